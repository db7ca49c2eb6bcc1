#include "legacy/search/kxGetPageElements.h"

#include <algorithm>

#include <QTransform>
#include <cmath>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFTypes.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxPageBoxes.h"
#include "legacy/search/kxDrawingSurface.h"
#include "legacy/search/kxPageContent.h"
#include "legacy/search/kxSearchExtension.h"
#include "legacy/search/kxWidgetElements.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// Page sides taken at most, in points (far beyond the largest page PDF allows), so that
// a damaged box still rounds to an integer.
constexpr double cMaxPageSide = 1e7;

int32_t RoundedSide(double ALow, double AHigh) {
  const double side = std::fabs(ALow - AHigh);
  return static_cast<int32_t>(rtl::PascalRound(std::isfinite(side) ? std::min(side, cMaxPageSide) : 0.0));
}

// Positions count from the top-left corner of the page as it is shown: of the box, which
// need not start at the origin, turned by the page's /Rotate (clockwise, in quarter
// turns). The result maps the flipped content space (x, -y) onto those positions.
QTransform PageSetupOf(const TkxPageBox& ABox, int32_t ARotate) {
  auto side = [](double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, -cMaxPageSide, cMaxPageSide) : 0.0; };
  const double l = side(std::min(ABox[0], ABox[2])), r = side(std::max(ABox[0], ABox[2]));
  const double b = side(std::min(ABox[1], ABox[3])), t = side(std::max(ABox[1], ABox[3]));
  switch (((ARotate % 360) + 360) % 360) {
    case 90: return QTransform(0, 1, -1, 0, -b, -l);
    case 180: return QTransform(-1, 0, 0, -1, r, -b);
    case 270: return QTransform(0, -1, 1, 0, t, r);
    default: return QTransform(1, 0, 0, 1, -l, t);
  }
}

}  // namespace

TkxPageBox GetPageMediaBox(const TkxCustomPDFDocument& ADocument, TkxMeasurementUnit AUnit, int32_t APageNumber) {
  if (APageNumber < 0 || APageNumber > ADocument.GetPageCount())
    throw EInvalidPageError(rtl::FormatMessage(resstrs::SInvalidPageNumber, {std::to_string(APageNumber)}));
  if (APageNumber == 0) throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {"-1"}));
  TkxPageBox box = cDefaultMediaBox;
  const TkxPDFIndirectObject* page = ADocument.Pages[static_cast<size_t>(APageNumber - 1)];
  const auto* dict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
  TkxPDFObject* value = dict ? dict->GetValue("/MediaBox") : nullptr;
  if (value && ADocument.Objects) value = ADocument.Objects->ResolveDirect(value);
  if (const auto* array = AsKind<TkxPDFArrayObject>(value)) {
    TkxPDFArrayObject numbers;
    for (int32_t i = 0; i < 4; ++i) {
      TkxPDFObject* item = array->GetItem(i);
      if (item && ADocument.Objects) item = ADocument.Objects->ResolveDirect(item);
      numbers.Add(item ? item->Clone() : std::make_unique<TkxPDFNullObject>());
    }
    TkxRect r;
    RectFromArray(numbers, r);
    box = {r.X1, r.Y1, r.X2, r.Y2};
  } else if (value) {
    throw EUnexpectedObjectError(resstrs::SUnexpectedObject);
  }
  for (double& v : box) v = PointsToUnit(v, AUnit);
  return box;
}

std::unique_ptr<TkxPDFPageElementList> GetPageElements(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts,
                                                       int32_t APageNumber, uint8_t AKinds) {
  auto list = std::make_unique<TkxPDFPageElementList>();
  const TkxPageBox box = GetPageMediaBox(ADocument, muPoints, APageNumber);
  if (AKinds & (cElementText | cElementImages | cElementPaths)) {
    TkxDrawingSurface surface;
    auto content = GetPageContent(ADocument, APageNumber);
    TkxPDFContentStreamParser parser(*content);
    content.reset();
    parser.PageWidth = RoundedSide(box[0], box[2]);
    parser.PageHeight = RoundedSide(box[1], box[3]);
    parser.PageSetup = PageSetupOf(box, ADocument.GetPageRotate(APageNumber));
    parser.HasPageSetup = true;
    parser.PageNumber = APageNumber;
    parser.SetSurface(&surface);
    TkxSearchExtension extension(ADocument, AFonts);
    parser.SetExtension(&extension);
    try {
      parser.ParsePageContent(&ADocument, AKinds, list.get());
    } catch (...) {
      // The font side forgets what it kept for this parser on every way out.
      extension.EndParse(parser);
      throw;
    }
  }
  if (AKinds & cElementWidgets) GetPageWidgetElements(ADocument, AFonts, APageNumber, *list);
  return list;
}

}  // namespace legacy
