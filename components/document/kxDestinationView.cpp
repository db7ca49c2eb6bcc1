/*
 * Turns a destination into a page number, a view type and coordinates on the page as displayed.
 * TargetView and OpenActionView only find the destination and both end in DestinationView. That
 * function resolves it to an explicit array, takes the page from element 0 and the type from
 * element 1, and lets ReadView interpret the numbers after them. ReadView sends the coordinates
 * through TShownPage, which holds the box, rotation and unit of that one page.
 */
#include "components/document/kxDestinationView.h"

#include <algorithm>
#include <cmath>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcomps {

namespace {

using pdcore::TkxPageDisplayOptions;

// A number of the array; none for null, a missing element or anything else.
std::optional<double> NumberAt(const pdcore::TkxPDArray& AArray, int32_t AIndex) {
  double number = 0;
  // An infinity or NaN counts as absent too, so it cannot reach the coordinate arithmetic.
  if (!pdcore::NumberOf(AArray.Get(AIndex), number) || !std::isfinite(number)) return std::nullopt;
  return number;
}

// A point of the page's user space as the page shows it: from the visible box's
// top-left corner, y downwards, turned with the page. Sides not given stay absent.
class TShownPage {
public:
  explicit TShownPage(pdcore::TkxPDPage& APage) {
    const std::unique_ptr<pdcore::TkxPDRect> box = APage.GetVisibleBox();
    // The box's sides are ordered: Top holds the lower y, Bottom the upper one.
    FX0 = box->GetLeft();
    // The upper edge is the zero line of the downward y that Map computes.
    FY1 = box->GetBottom();
    FWidth = box->GetRight() - box->GetLeft();
    FHeight = box->GetBottom() - box->GetTop();
    FUnit = APage.GetUserUnit();
    // The C++ remainder keeps the sign, so -90 has to be lifted to 270 to reach its case in Map.
    // An angle that is no multiple of 90 is treated as unturned.
    FRotate = ((APage.GetRotate() % 360) + 360) % 360;
  }

  // A quarter turn exchanges the axes, so at 90 and 270 degrees the shown x exists only if AY was
  // given, and the shown y only if AX was. For a 612 x 792 box at the origin, unit 1 and /Rotate
  // 90, the point (100, 700) has dx 100 and dy 92 and is shown at (700, 100).
  void Map(std::optional<double> AX, std::optional<double> AY, std::optional<double>& AShownX,
           std::optional<double>& AShownY) const {
    // The 0 for a side that was not given does not get out: scaled returns nullopt for it.
    const double dx = AX ? *AX - FX0 : 0;
    const double dy = AY ? FY1 - *AY : 0;
    auto scaled = [this](bool AGiven, double AValue) {
      return AGiven ? std::optional<double>(AValue * FUnit) : std::nullopt;
    };
    switch (FRotate) {
      case 90:
        AShownX = scaled(AY.has_value(), FHeight - dy);
        AShownY = scaled(AX.has_value(), dx);
        break;
      case 180:
        AShownX = scaled(AX.has_value(), FWidth - dx);
        AShownY = scaled(AY.has_value(), FHeight - dy);
        break;
      case 270:
        AShownX = scaled(AY.has_value(), dy);
        AShownY = scaled(AX.has_value(), FWidth - dx);
        break;
      default:
        AShownX = scaled(AX.has_value(), dx);
        AShownY = scaled(AY.has_value(), dy);
        break;
    }
  }

private:
  double FX0 = 0, FY1 = 0, FWidth = 0, FHeight = 0, FUnit = 1;
  int32_t FRotate = 0;
};

TkxPDFDestinationType TypeOfName(const pdcore::TkxPDBaseObject* AName) {
  TkxPageDisplayOptions option = TkxPageDisplayOptions::None;
  if (AName && AName->IsName())
    pdcore::TkxPDDestination::DisplayOptionOfName(static_cast<const pdcore::TkxPDName*>(AName)->GetValue(), option);
  // A view the reader does not know shows the page as it is.
  return DestinationTypeOf(option, dtXYZ);
}

// AView.Type must be set before the call, since it decides which side each number from index 2 on
// describes.
void ReadView(const pdcore::TkxPDArray& AArray, const TShownPage& AShown, TkxDestinationView& AView) {
  const auto n = [&](int32_t AIndex) { return NumberAt(AArray, AIndex); };
  switch (AView.Type) {
    case dtXYZ:
      AShown.Map(n(2), n(3), AView.Left, AView.Top);
      // A negative zoom is dropped like 0.
      if (const std::optional<double> zoom = n(4); zoom && *zoom > 0) AView.Zoom = zoom;
      break;
    case dtFitH:
    case dtFitBH: AShown.Map(std::nullopt, n(2), AView.Left, AView.Top); break;
    case dtFitV:
    case dtFitBV: AShown.Map(n(2), std::nullopt, AView.Left, AView.Top); break;
    case dtFitR: {
      std::optional<double> x0, y0, x1, y1;
      // The array holds left, bottom, right, top, so the first call takes left and top, the second
      // right and bottom. With the turned page of Map's example, [100 200 300 700] gives (700,
      // 100) and (200, 300), so the smaller x comes from the second corner.
      AShown.Map(n(2), n(5), x0, y0);
      AShown.Map(n(4), n(3), x1, y1);
      // One missing number leaves the whole rectangle absent, though the type stays dtFitR.
      if (!x0 || !y0 || !x1 || !y1) break;
      // Turned, the corners may swap.
      AView.Left = std::min(*x0, *x1);
      AView.Top = std::min(*y0, *y1);
      AView.Right = std::max(*x0, *x1);
      AView.Bottom = std::max(*y0, *y1);
      break;
    }
    case dtFit:
    case dtFitB: break;
  }
}

// A GoTo action's /D; null for any other action.
pdcore::TkxPDBaseObject* GoToTarget(pdcore::TkxPDBaseObject* AAction) {
  pdcore::TkxPDDictionary* action = pdcore::AsDictionary(AAction);
  const pdcore::TkxPDBaseObject* kind = action ? action->LookUp("S") : nullptr;
  // The kind has to be checked before /D is read, because a GoToR action also has a /D, which
  // points into another file.
  if (!kind || !kind->IsName("GoTo")) return nullptr;
  return action->LookUp("D");
}

}  // namespace

std::optional<TkxDestinationView> DestinationView(pdcore::TkxPDDocument& ADocument, pdcore::TkxPDBaseObject* ADest) {
  pdcore::TkxPDArray* array = pdcore::TkxPDDestination::ResolveExplicit(&ADocument, ADest);
  pdcore::TkxPDPage* page = array ? pdcore::NavPageByRef(&ADocument, array->GetRefObj(0)) : nullptr;
  // A page without a number of at least 1 has no place in the document to go to.
  if (!page || page->GetPageNum() < 1) return std::nullopt;
  TkxDestinationView view;
  view.PageNo = page->GetPageNum();
  view.Type = TypeOfName(array->Get(1));
  ReadView(*array, TShownPage(*page), view);
  return view;
}

std::optional<TkxDestinationView> TargetView(pdcore::TkxPDDocument& ADocument, pdcore::TkxPDDictionary* AItem) {
  if (!AItem) return std::nullopt;
  // A /Dest that is present decides alone: if it resolves to no page, the action is not tried.
  if (pdcore::TkxPDBaseObject* dest = AItem->LookUp("Dest")) return DestinationView(ADocument, dest);
  if (pdcore::TkxPDBaseObject* target = GoToTarget(AItem->LookUp("A"))) return DestinationView(ADocument, target);
  return std::nullopt;
}

std::optional<TkxDestinationView> OpenActionView(pdcore::TkxPDDocument& ADocument) {
  pdcore::TkxPDDictionary* catalog = pdcore::NavCatalogDict(&ADocument);
  pdcore::TkxPDBaseObject* open = catalog ? catalog->LookUp("OpenAction") : nullptr;
  if (!open) return std::nullopt;
  // A dictionary here is an action, anything else a destination itself. An action other than GoTo
  // makes open null and so gives no view.
  if (pdcore::AsDictionary(open)) open = GoToTarget(open);
  return open ? DestinationView(ADocument, open) : std::nullopt;
}

}  // namespace pdcomps
