// Watermark templates and their placement rule.
#include "components/document/kxPDFWatermarks.h"

#include "components/document/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

// X and Y are read as well as written: a custom axis converts the value the caller passed in,
// while the other positions overwrite it unread. The axes are settled separately, so a custom X
// can go with vpBottom.
void TkxCustomWatermarkTemplate::GetXY(double PageWidth, double PageHeight, double& X, double& Y, double AWidth,
                                       double AHeight, TkxMeasurementUnit AUnit, int32_t Angle) const {
  const double w = PageWidth, h = PageHeight, tw = AWidth, th = AHeight;
  const int32_t a = Angle;
  // The first matching row of each column counts; "A <= 90" includes negative angles.
  auto pick = [&](double A0, double A45, double ALow, double AUpTo180, double A270, double ABelow270, double AOver270) {
    // The tests for 0 and 45 must stay ahead of "a <= 90", which would take both. An angle of 30
    // or -30 ends in ALow, 135 in AUpTo180, 225 in ABelow270 and 300 in AOver270.
    if (a == 0) return A0;
    if (a == 45) return A45;
    if (a <= 90) return ALow;
    if (a <= 180) return AUpTo180;
    if (a == 270) return A270;
    if (a < 270) return ABelow270;
    return AOver270;
  };
  switch (FHorizPos) {
    case hpLeft: X = pick(0, 2 * th, 2 * th, 1.4 * tw, th, th, 0); break;
    case hpCenter:
      // At angle 0 an object 200 points wide on a page 600 wide gets 300 - 100 = 200. At 270
      // degrees its height counts instead: 40 points high gives 300 + 20 = 320.
      X = pick(w / 2 - tw / 2, w / 2 - tw / 4.5, w / 2 - th / 4, w / 2 + tw / 2, w / 2 + th / 2, w / 2 - tw / 2,
               w / 2 - tw / 2);
      break;
    case hpRight: X = pick(w - tw, w - th, w - th, w, w, w, w - tw); break;
    case hpCustom: X = ConvertToPDFUnit(AUnit, X); break;
  }
  // The vertical table has no row of its own for 45 degrees.
  switch (FVertPos) {
    case vpTop: Y = pick(0, 2.8 * th, 2.8 * th, -th, -th, -th, -th); break;
    case vpMiddle:
      Y = pick(h / 2 - th / 2, h / 2 + th / 2, h / 2 + th / 2, h / 2 - th, h / 2 - tw, h / 2 - th / 2,
               h / 2 - th / 2);
      break;
    case vpBottom: Y = pick(h - th, h - th, h - th, h - th, -th, h - th, h - th); break;
    case vpCustom: Y = ConvertToPDFUnit(AUnit, Y); break;
  }
}

void TkxImageWatermarkTemplate::SetImage(const QImage& AValue) {
  if (AValue.isNull()) throw EUnsupportedImageError(kxPDFResStrs::SUnsupportedImage);
  FImage = AValue;
}

// The index returned stays good for GetWatermarkAt, since no method of the class removes an entry.
int32_t TkxCompositeWatermarkTemplate::AddWatermark(TkxWatermarkTemplate* ATemplate) {
  FList.push_back(ATemplate);
  return GetCount() - 1;
}

namespace {

// Runs before the callers cast the index to size_t, where -1 would become a huge position. With
// three entries, 0 to 2 pass.
void CheckIndex(int32_t AIndex, int32_t ACount) {
  if (AIndex < 0 || AIndex >= ACount)
    throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AIndex)}));
}

}  // namespace

TkxWatermarkTemplate* TkxCompositeWatermarkTemplate::GetWatermarkAt(int32_t AIndex) const {
  CheckIndex(AIndex, GetCount());
  return FList[static_cast<size_t>(AIndex)];
}

// Replaces an existing entry only: AIndex equal to GetCount() raises. The pointer it overwrites is
// not deleted.
void TkxCompositeWatermarkTemplate::SetWatermarkAt(int32_t AIndex, TkxWatermarkTemplate* ATemplate) {
  CheckIndex(AIndex, GetCount());
  FList[static_cast<size_t>(AIndex)] = ATemplate;
}

// Lines are appended to whatever ALines already holds.
bool ProcessControlStrings(const std::string& AText, std::vector<std::string>& ALines) {
  bool broken = false;
  std::string line;
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    // Dropping the CR of a CR LF pair makes the pair end one line, not two.
    if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      ALines.push_back(line);
      line.clear();
      broken = true;
      continue;
    }
    line += c;
  }
  // The rest after the last break is a line even when empty: "a\n" gives "a" and "".
  if (!AText.empty()) ALines.push_back(line);
  return broken;
}

}  // namespace pdcomps
