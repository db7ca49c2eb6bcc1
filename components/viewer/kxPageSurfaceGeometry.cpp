// A page surface's geometry: where the page's user space lies on the surface, so that
// widgets and link areas sit where the picture shows their annotations, and which
// widget annotations of the page belong to which field.
#include <algorithm>
#include <cmath>

#include "components/document/kxPDFFormField.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcomps {

namespace {

bool Number(pdcore::TkxPDBaseObject* AObject, double& AValue) {
  if (!AObject) return false;
  if (AObject->IsInteger()) AValue = static_cast<pdcore::TkxPDInteger*>(AObject)->GetValue();
  else if (AObject->IsReal()) AValue = static_cast<pdcore::TkxPDReal*>(AObject)->GetValue();
  else return false;
  return std::isfinite(AValue);
}

}  // namespace

void TkxPageSurface::ReadGeometry() {
  // Read by the layout at its activation, so that a surface made while the rendering
  // thread renders does not wait for it.
  const std::vector<TkxPageProperties>& props = FViewer.GetPageManager().GetPageProps();
  FGeometry = FConnectedPage >= 1 && static_cast<size_t>(FConnectedPage) <= props.size()
                  ? props[static_cast<size_t>(FConnectedPage - 1)].FGeometry
                  : TkxPageGeometry();
}

TkxRect TkxPageSurface::PlaceUserRect(double AX1, double AY1, double AX2, double AY2) const {
  const TkxRect page = FGeometry.RectToPageSpace(AX1, AY1, AX2, AY2);
  const TkxRect shown = FViewer.GetPageManager().PageRectToSurface(page, FConnectedPage);
  // Rounding in the layout may reach a pixel past the surface: a widget stays on it.
  const double w = width(), h = height();
  auto cut = [](double AValue, double AHigh) { return std::clamp(AValue, 0.0, std::max(AHigh, 0.0)); };
  return {cut(shown.Left, w), cut(shown.Top, h), cut(shown.Right, w), cut(shown.Bottom, h)};
}

std::optional<TkxRect> TkxPageSurface::PlaceAnnotRect(const pdcore::TkxPDDictionary* AAnnot) const {
  pdcore::TkxPDArray* rect = AAnnot ? pdcore::LookUpArray(AAnnot, "Rect") : nullptr;
  double sides[4];
  if (!rect || rect->GetLength() < 4) return std::nullopt;
  for (int32_t i = 0; i < 4; ++i)
    if (!Number(rect->Get(i), sides[i])) return std::nullopt;
  return PlaceUserRect(sides[0], sides[1], sides[2], sides[3]);
}

void TkxPageSurface::GroupFieldWidgets() {
  FFieldWidgets.clear();
  TkxViewerDocument* document = FViewer.GetViewerDocument();
  if (!document) return;
  // Read as the fields and annotations are, without the rendering lock.
  pdcore::TkxPDPage* page = document->GetEnginePage(FConnectedPage);
  pdcore::TkxPDArray* annots = page ? pdcore::LookUpArray(page->GetPageDict(), "Annots") : nullptr;
  if (!annots) return;
  const int32_t count = std::min(annots->GetLength(), pdcore::kxMaxPageAnnots);
  for (int32_t i = 0; i < count; ++i) {
    pdcore::TkxPDDictionary* annot = pdcore::AsDictionary(annots->Get(i));
    if (!annot || !pdcore::IsWidgetDict(*annot)) continue;
    std::vector<pdcore::TkxPDDictionary*>& own = FFieldWidgets[annot];
    // A dictionary listed twice is one widget.
    if (std::find(own.begin(), own.end(), annot) != own.end()) continue;
    // The widget of the field it is (merged), and of the field above it unless it is a
    // field of its own (a name of its own).
    own.push_back(annot);
    if (annot->LookUp("T")) continue;
    if (pdcore::TkxPDDictionary* parent = pdcore::LookUpDict(annot, "Parent"); parent && parent != annot)
      FFieldWidgets[parent].push_back(annot);
  }
}

const std::vector<pdcore::TkxPDDictionary*>& TkxPageSurface::GetFieldWidgets(const TkxPDFFormField& AField) const {
  static const std::vector<pdcore::TkxPDDictionary*> none;
  pdcore::TkxPDFormField* engine = AField.GetPDFormField();
  const pdcore::TkxPDDictionary* dict = engine ? engine->GetDict() : nullptr;
  const auto found = dict ? FFieldWidgets.find(dict) : FFieldWidgets.end();
  return found == FFieldWidgets.end() ? none : found->second;
}

}  // namespace pdcomps
