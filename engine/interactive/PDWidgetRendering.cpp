#include "engine/interactive/PDWidgetRendering.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_set>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDMatrix.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDResource.h"
#include "engine/interactive/PDAppearanceStream.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// Annotation flags that keep a widget from being drawn.
constexpr int32_t kInvisibleFlag = 1;
constexpr int32_t kHiddenFlag = 2;

constexpr const char* kWidgetSubtype = "Widget";
constexpr const char* kSignatureType = "Sig";

using TWalked = std::unordered_set<uint64_t>;

std::string ValueOf(const TkxPDBaseObject* AValue) {
  if (!AValue) return std::string();
  if (AValue->IsName()) return static_cast<const TkxPDName*>(AValue)->GetValue();
  if (AValue->IsString()) {
    const auto& text = static_cast<const TkxPDString&>(*AValue);
    return text.IsHexString() ? text.GetHexToString() : text.GetString();
  }
  return std::string();
}

bool HasFlag(const TkxPDDictionary& AWidget, int32_t AFlags) {
  int32_t flags = 0;
  return ReadIntegerEntry(&AWidget, "F", flags) && (flags & AFlags) != 0;
}

bool HasNameEntry(const TkxPDDictionary& ADict, const char* AKey, const char* AName) {
  const TkxPDBaseObject* value = ADict.LookUp(AKey);
  return value && value->IsName(AName);
}

struct TBounds {
  double Left, Bottom, Right, Top;
  bool HasArea() const { return Right > Left && Top > Bottom; }
};

TBounds Normalised(const TkxPDRect& ARect) {
  return {std::min(ARect.GetLeft(), ARect.GetRight()), std::min(ARect.GetTop(), ARect.GetBottom()),
          std::max(ARect.GetLeft(), ARect.GetRight()), std::max(ARect.GetTop(), ARect.GetBottom())};
}

// The appearance's box as its /Matrix turns it, in the smallest upright rectangle.
TBounds TransformedBox(TkxPDForm& AForm) {
  const TkxPDRect& box = *AForm.GetBBox();
  const TkxPDMatrix identity;
  const TkxPDMatrix& m = AForm.GetMatrix() ? *AForm.GetMatrix() : identity;
  const double xs[2] = {box.GetLeft(), box.GetRight()};
  const double ys[2] = {box.GetTop(), box.GetBottom()};
  TBounds bounds{0, 0, 0, 0};
  bool first = true;
  for (double x : xs)
    for (double y : ys) {
      const double px = m.GetM11() * x + m.GetM21() * y + m.GetDx();
      const double py = m.GetM12() * x + m.GetM22() * y + m.GetDy();
      if (first) bounds = {px, py, px, py};
      bounds = {std::min(bounds.Left, px), std::min(bounds.Bottom, py), std::max(bounds.Right, px),
                std::max(bounds.Top, py)};
      first = false;
    }
  return bounds;
}

// The matrix that maps the appearance onto the widget's rectangle: its box, as the
// form's /Matrix turns it, is scaled and moved onto the rectangle, so that appearances
// made for a turned field or for another size land inside the widget. Without a box
// the appearance is only moved to the rectangle's lower left corner. False when there
// is nothing to show (a box without area).
bool Placement(TkxPDForm* AForm, const TBounds& ARect, TkxPDMatrix& AMatrix) {
  AMatrix.SetValues(1, 0, 0, 1, ARect.Left, ARect.Bottom);
  if (!AForm || !AForm->GetBBox()) return true;
  const TBounds box = TransformedBox(*AForm);
  if (!box.HasArea()) return false;
  const double sx = (ARect.Right - ARect.Left) / (box.Right - box.Left);
  const double sy = (ARect.Top - ARect.Bottom) / (box.Top - box.Bottom);
  AMatrix.SetValues(sx, 0, 0, sy, ARect.Left - box.Left * sx, ARect.Bottom - box.Bottom * sy);
  return true;
}

// An appearance without fonts of its own uses the page's: one without any resources
// draws with the page's resources, one whose resources hold no fonts gets the page's
// font list. The page keeps both; the form is freed before them.
void LendPageResources(TkxPDForm& AForm, TkxPDPage& APage) {
  TkxPDResource* page = APage.GetResource();
  if (!page) return;
  TkxPDResource* own = AForm.GetResources();
  if (!own) {
    AForm.SetResources(page);
    return;
  }
  if (own->GetFontCount() != 0) return;
  if (TkxPDFontList* fonts = page->GetFontList()) own->SetFontResource(fonts);
}

void DrawWidget(TkxPDPage& APage, TkxPDDictionary& AWidget, const std::string& AValue, TkxPDExportDevice& ADevice) {
  if (HasFlag(AWidget, kInvisibleFlag | kHiddenFlag)) return;
  TkxPDAppearanceStream appearance(APage.GetParentDoc(), &AWidget, AValue);
  DrawAppearance(APage, appearance, ADevice, nullptr);
}

void RenderTree(TkxPDPage& APage, TkxPDBaseObject* AAnnot, const std::string& AValue, TkxPDExportDevice& ADevice,
                TWalked& AWalked, int32_t ADepth) {
  TkxPDDictionary* dict = AsDictionary(AAnnot);
  if (!dict) return;
  if (HasNameEntry(*dict, "Subtype", kWidgetSubtype)) {
    try {
      DrawWidget(APage, *dict, AValue, ADevice);
    } catch (const std::exception&) {
      // A widget whose appearance cannot be read is left out.
    }
    return;
  }
  TkxPDArray* kids = LookUpArray(dict, "Kids");
  if (!kids || ADepth >= kxMaxFieldDepth) return;
  // The field's value names the state of all its widgets (radio buttons, check boxes).
  std::string value;
  if (const TkxPDBaseObject* v = dict->LookUp("V"); v && v->IsName()) value = ValueOf(v);
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    // A kid met before in this walk (a /Kids loop, or one listed twice) is drawn once.
    if (!AWalked.insert(AnnotDictKey(kids->GetRefObj(i))).second) continue;
    RenderTree(APage, kids->Get(i), value, ADevice, AWalked, ADepth + 1);
  }
}

}  // namespace

TkxWidgetValues::TkxWidgetValues(const TkxPDArray& AAnnots) {
  for (int32_t i = 0; i < AAnnots.GetLength(); ++i) {
    const TkxPDDictionary* entry = AsDictionary(AAnnots.Get(i));
    if (!entry) continue;
    const std::string value = WidgetStateValue(*entry);
    FValues.emplace(AnnotDictKey(AAnnots.GetRefObj(i)), value);
    if (const TkxPDArray* kids = LookUpArray(entry, "Kids"))
      for (int32_t k = 0; k < kids->GetLength(); ++k) FValues.emplace(AnnotDictKey(kids->GetRefObj(k)), value);
  }
}

std::string TkxWidgetValues::Find(const TkxPDBaseObject* AEntry) const {
  auto it = FValues.find(AnnotDictKey(AEntry));
  return it == FValues.end() ? std::string() : it->second;
}

std::string WidgetStateValue(const TkxPDDictionary& AField) { return ValueOf(AField.LookUp("V")); }

void DrawAppearance(TkxPDPage& APage, TkxPDAppearanceStream& AAppearance, TkxPDExportDevice& ADevice,
                    const TkxPDMatrix* AThen) {
  TkxPDRect* rect = AAppearance.GetDestRect();
  if (!rect) return;
  const TBounds bounds = Normalised(*rect);
  if (!bounds.HasArea()) return;
  TkxPDXObject* xobject = AAppearance.GetXObject();
  TkxPDForm* form = xobject && xobject->IsForm() ? static_cast<TkxPDForm*>(xobject) : nullptr;
  TkxPDMatrix placement;
  if (!Placement(form, bounds, placement)) return;

  TkxPDState state(72, 72, 0, rect);
  state.SetPageNumber(APage.GetPageNum());
  ADevice.ResetDevice(&state);
  ADevice.SaveState(&state);
  try {
    state.GetCTM().SetValues(1, 0, 0, 1, 0, 0);
    if (AThen) state.ConcatCTM(*AThen);
    state.ConcatCTM(placement);
    ADevice.UpdateCTM(&state, state.GetCTM());
    if (form) LendPageResources(*form, APage);
    ADevice.DrawFormXObject(&state, form);
  } catch (const std::exception&) {
    // A broken appearance ends its annotation, as a broken form ends itself in content.
  }
  ADevice.RestoreState(&state);
}

void RenderWidgetTree(TkxPDPage& APage, TkxPDBaseObject* AAnnot, const std::string& AValue,
                      TkxPDExportDevice& ADevice) {
  TWalked walked;
  walked.insert(AnnotDictKey(AAnnot));
  RenderTree(APage, AAnnot, AValue, ADevice, walked, 0);
}

}  // namespace pdcore
