// The page's field writer for signature fields: the field dictionary with its
// placeholder value, the lines a visible signature shows and their appearance.
#include <algorithm>

#include "engine/document/PDPage.h"
#include "engine/document/PDTextFitting.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldContent.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDEnvelope.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSigner.h"
#include "platform/crypto/Pkcs12.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

constexpr const char* kDatePrefix = "D:";

// The lines are fitted to the box less this on each axis.
constexpr double kSigTextMargin = 4;
// Field font sizes are pixels; appearances are drawn in points.
constexpr double kPixelsToPoints = 0.75;
// Fitting makes the field font 2 smaller at a time, and stops at the smallest size that
// still draws legible text.
constexpr int32_t kSigFontStep = 2;
constexpr int32_t kMinSigFontSize = 4;
// A field font without a size starts from this one.
constexpr int32_t kDefaultSigFontSize = 16;

int32_t DrawnSize(int32_t APixels) { return static_cast<int32_t>(rtl::PascalRound(APixels * kPixelsToPoints)); }

// The lines as the written font (the code page's encoding) can show them: a line break
// starts a new line, and characters without a glyph there (controls, codes the code
// page leaves undefined) become blanks.
std::vector<std::u16string> ShowableLines(const std::vector<std::string>& ALines) {
  std::vector<std::u16string> shown;
  for (const std::string& line : ALines)
    for (std::u16string part : fieldcontent::SplitLines(rtl::AnsiToWide(line))) {
      std::replace_if(part.begin(), part.end(), [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); },
                      u' ');
      shown.push_back(std::move(part));
    }
  return shown;
}

// ALines as lines no wider than AWidth for FitTextToWidth: a line that is too wide is
// broken at blanks, each part taking as many words as fit. False when a word alone is
// wider (it keeps a line of its own).
bool WrapToWidth(const std::vector<std::u16string>& ALines, const TkxFont& AFont, double AWidth,
                 std::vector<std::u16string>& AOut) {
  std::vector<std::u16string> probe;
  auto fits = [&](const std::u16string& AText) {
    probe.clear();
    return FitTextToWidth({AText}, AFont, AWidth, probe);
  };
  bool all = true;
  for (const std::u16string& line : ALines) {
    if (fits(line)) {
      AOut.push_back(line);
      continue;
    }
    std::u16string current;
    for (size_t at = line.find_first_not_of(u' '); at != std::u16string::npos; at = line.find_first_not_of(u' ', at)) {
      const size_t end = std::min(line.find(u' ', at), line.size());
      std::u16string word = line.substr(at, end - at);
      at = end;
      if (current.empty()) {
        all = all && fits(word);
        current = std::move(word);
      } else if (std::u16string joined = current + u' ' + word; fits(joined)) {
        current = std::move(joined);
      } else {
        AOut.push_back(std::move(current));
        all = all && fits(word);
        current = std::move(word);
      }
    }
    AOut.push_back(std::move(current));
  }
  return all;
}

// ALines fitted into a box of AW by AH points with AFieldFont (pixels): at each size,
// wrapped to the width, and kept when the wrapped lines fit the height too; otherwise
// the size goes down a step. ASize receives the size the lines are drawn at (points),
// which they are measured at. Lines are drawn one font size apart, which their heights
// (ascent to descent) already cover: no spacing is added between them.
std::vector<std::u16string> FitSigLines(const std::vector<std::u16string>& ALines, const TkxFont& AFieldFont,
                                        double AW, double AH, int32_t& ASize) {
  const double width = static_cast<double>(rtl::PascalRound(AW)) - kSigTextMargin;
  // FitTextToHeight counts pixels.
  const double height = (static_cast<double>(rtl::PascalRound(AH)) - kSigTextMargin) / kPixelsToPoints;
  TkxFont measure(AFieldFont);
  // Measured as the appearance's font is written.
  if (measure.GetName().empty()) measure.SetName(kxDefaultFontName);
  std::vector<std::u16string> fitted;
  for (int32_t size = AFieldFont.GetSize() > 0 ? AFieldFont.GetSize() : kDefaultSigFontSize;; size -= kSigFontStep) {
    const bool last = size - kSigFontStep < kMinSigFontSize;
    ASize = std::max(1, DrawnSize(size));
    measure.SetSize(ASize);
    // Wrapping only adds lines: when the lines as they are fit no height, no wrap will.
    if (!last && !FitTextToHeight(ALines, measure, height, 0)) continue;
    fitted.clear();
    const bool wide = WrapToWidth(ALines, measure, width, fitted);
    if (last || (wide && FitTextToHeight(fitted, measure, height, 0))) return fitted;
  }
}

}  // namespace

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateSigFieldDict(TkxPDSignatureField& AField,
                                                                      std::string& AFontName) {
  auto dict = NewDict();
  AddCommonWidgetEntries(AField, *dict);
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  dict->Add("MK", std::move(mk));
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) dict->Add("AP", std::move(appearance));
  dict->Add("FT", TkxPDName::FromDecoded("Sig"));
  const TkxPDBaseObject* page = FPage.GetPageDict();
  dict->Add("P", std::make_unique<TkxPDIndirectRef>(page->GetObjNumber(), page->GetGenNumber()));
  const TkxPDSignature& signature = *AField.GetSignature();
  if (!signature.PFXFileName.empty()) {
    if (std::unique_ptr<TkxPDIndirectRef> value = FPage.CreateSigDict(signature)) {
      dict->Add("V", std::move(value));
      // The save signs this field, not one prepared before it.
      PageBaseDoc(FPage.GetParentDoc())->GetSignature()->FieldName = AField.GetFieldName();
    }
  }
  AddFlagEntries(AField, *dict);
  return dict;
}

std::vector<std::string> TkxPDFieldWriter::GetSigText(const TkxPDSignature& ASignature) {
  std::vector<std::string> lines;
  const TkxSigDisplayOptions options = ASignature.SigDispOptions;
  const bool labels = options.Contains(sdoLabels);
  auto add = [&](const char* ALabel, const std::string& AText) { lines.push_back((labels ? ALabel : "") + AText); };
  if (options.Contains(sdoName)) {
    TkxPKCS7 pkcs7;
    const TkxCertContext certificate = pkcs7.GetPFXCertWithPvtKey(ASignature.PFXFileName, ASignature.PFXPassword);
    add(SSigSignedBy, pkcs7.GetCertificateName(*certificate));
  }
  if (options.Contains(sdoReason)) add(SSigReason, ASignature.Reason);
  if (options.Contains(sdoLocation)) add(SSigLocation, ASignature.Location);
  if (options.Contains(sdoDate)) {
    std::string date;
    if (ASignature.DateTime != 0) {
      date = DateToPDFString(DateTimeToPDDate(ASignature.DateTime));
      if (date.rfind(kDatePrefix, 0) == 0) date.erase(0, std::char_traits<char>::length(kDatePrefix));
    }
    add(SSigDate, date);
  }
  return lines;
}

std::string TkxPDFieldWriter::GetSigFormStream(double AW, double AH, const TkxFieldLook& ALook, int32_t AVariant,
                                               TkxPDSignatureField& AField) {
  if (AVariant != 0) return {};
  const TkxPDSignature& signature = *AField.GetSignature();
  std::vector<std::u16string> lines;
  if (!signature.PFXFileName.empty()) lines = ShowableLines(GetSigText(signature));
  int32_t size = 0;
  lines = FitSigLines(lines, *AField.GetFont(), AW, AH, size);
  return fieldcontent::Signature(AW, AH, ALook, lines, size);
}

}  // namespace pdcore
