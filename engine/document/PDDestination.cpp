/*
 * Turns a destination, either an array in a loaded document or values set by a caller, into a
 * page, a display option and a rectangle. With an array, each getter reads its part on first
 * request and keeps it, and values already set win over the array. Element 0 of the array is the
 * page, element 1 the view name, and the numbers start at element 2. GetRect depends on
 * GetDisplayOption, because the view name decides which numbers exist. Named destinations are
 * turned into such an array by the static ResolveExplicit.
 */
#include "engine/document/PDDestination.h"
#include "engine/document/PDObjectUtils.h"

#include <array>
#include <string>

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDNameTree.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

struct TDisplayName {
  TkxPageDisplayOptions Option;
  const char* Name;
};
// Searched in both directions, so each option and each name may appear once only. None has no
// entry, which is why it has no name.
constexpr std::array<TDisplayName, 8> kDisplayNames{{
    {TkxPageDisplayOptions::FitZoom, "XYZ"},
    {TkxPageDisplayOptions::FitAll, "Fit"},
    {TkxPageDisplayOptions::FitHeight, "FitH"},
    {TkxPageDisplayOptions::FitWidth, "FitV"},
    {TkxPageDisplayOptions::FitRect, "FitR"},
    {TkxPageDisplayOptions::FitBoundingBox, "FitB"},
    {TkxPageDisplayOptions::FitBoundingBoxHeight, "FitBH"},
    {TkxPageDisplayOptions::FitBoundingBoxWidth, "FitBV"},
}};

// A missing element, a null or anything but a number reads as 0.
double NumberAt(const TkxPDArray& AArray, int32_t AIndex) {
  double value = 0;
  return NumberOf(AArray.Get(AIndex), value) ? value : 0.0;
}

// A named destination's value: the array itself, or a dictionary's /D.
TkxPDArray* ExplicitOf(TkxPDBaseObject* AValue) {
  if (TkxPDDictionary* dict = AsDictionary(AValue)) return LookUpArray(dict, "D");
  return AsArray(AValue);
}

}  // namespace

TkxPDArray* TkxPDDestination::ResolveExplicit(TkxObject* AParentDoc, TkxPDBaseObject* ADest) {
  if (!ADest) return nullptr;
  if (ADest->IsArray()) return static_cast<TkxPDArray*>(ADest);
  const bool isName = ADest->IsName();
  if (!isName && !ADest->IsString()) return nullptr;
  const std::string key = isName ? static_cast<TkxPDName*>(ADest)->GetValue()
                                 : NameTreeKeyBytes(*static_cast<TkxPDString*>(ADest));
  TkxPDDictionary* catalog = NavCatalogDict(AParentDoc);
  const TkxPDDictionary* dests = LookUpDict(catalog, "Dests");
  const TkxPDDictionary* tree = LookUpDict(LookUpDict(catalog, "Names"), "Dests");
  // Both searches are lambdas so that the second place is searched only when the first gives no
  // array. An entry that holds no usable array counts as not found, and the search moves on.
  auto fromDests = [&] { return dests ? ExplicitOf(dests->LookUp(key)) : nullptr; };
  auto fromTree = [&] { return ExplicitOf(LookUpNameTree(tree, key)); };
  if (isName) {
    if (TkxPDArray* found = fromDests()) return found;
    return fromTree();
  }
  if (TkxPDArray* found = fromTree()) return found;
  return fromDests();
}

// AOption is written only on a match, so a caller's earlier value survives an unknown name.
bool TkxPDDestination::DisplayOptionOfName(const std::string& AName, TkxPageDisplayOptions& AOption) {
  for (const TDisplayName& entry : kDisplayNames)
    if (AName == entry.Name) {
      AOption = entry.Option;
      return true;
    }
  return false;
}

const char* TkxPDDestination::NameOfDisplayOption(TkxPageDisplayOptions AOption) {
  for (const TDisplayName& entry : kDisplayNames)
    if (entry.Option == AOption) return entry.Name;
  return "";
}

TkxPDDestination::TkxPDDestination() : FRect(std::make_unique<TkxPDRect>()) {}

TkxPDDestination::TkxPDDestination(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : FRect(std::make_unique<TkxPDRect>()) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
}

// No array is attached here, so the getters return the values given and never look into a
// document.
TkxPDDestination::TkxPDDestination(TkxObject* AParentDoc, TkxPDPage* APage, TkxPageDisplayOptions ADisplayOption,
                                   const TkxPDRect* ARect)
    : FPage(APage), FDisplayOption(ADisplayOption), FRect(std::make_unique<TkxPDRect>()) {
  FParentDoc = AParentDoc;
  if (ARect) {
    FRect->SetValues(ARect->GetLeft(), ARect->GetTop(), ARect->GetRight(), ARect->GetBottom());
    FIsRectSet = true;
  }
}

// Defined here, where TkxPDRect is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TkxPDDestination::~TkxPDDestination() = default;

// The null test comes before CheckValid, so a destination without an array passes without that
// check. A base object of another type also gives null.
TkxPDArray* TkxPDDestination::Array() const {
  if (!FBaseObject) return nullptr;
  CheckValid();
  return FBaseObject->IsArray() ? static_cast<TkxPDArray*>(FBaseObject) : nullptr;
}

// None doubles as "not read yet": an unknown view name leaves it in place, and the array is read
// again on the next call.
TkxPageDisplayOptions TkxPDDestination::GetDisplayOption() {
  if (FDisplayOption == TkxPageDisplayOptions::None)
    if (TkxPDArray* array = Array()) {
      TkxPDBaseObject* name = array->Get(1);
      if (name && name->IsName()) DisplayOptionOfName(static_cast<TkxPDName*>(name)->GetValue(), FDisplayOption);
    }
  return FDisplayOption;
}

// A page given by the constructor or SetPage is returned without touching the array.
TkxPDPage* TkxPDDestination::GetPage() {
  if (!FPage && !FPageLookedUp)
    if (TkxPDArray* array = Array()) {
      // A reference that names no page stays unresolved; it is looked up once.
      FPageLookedUp = true;
      FPage = NavPageByRef(FParentDoc, array->GetRefObj(0));
    }
  return FPage;
}

void TkxPDDestination::SetPageRefObject(std::unique_ptr<TkxPDBaseObject> AValue) {
  FPageRefObject = std::move(AValue);
}

// An entry kept by SetPageRefObject wins over the array's own and stays owned by this destination.
TkxPDBaseObject* TkxPDDestination::GetPageRefObject() const {
  if (FPageRefObject) return FPageRefObject.get();
  TkxPDArray* array = Array();
  return array ? array->GetRefObj(0) : nullptr;
}

TkxPDRect* TkxPDDestination::GetRect() {
  TkxPDArray* array = Array();
  if (!array || FIsRectSet) return FRect.get();
  // Numbers go to the sides in SetValues order: left, top, right, bottom. For example [page /XYZ
  // 100 700 2] gives left 100, top 700 and the zoom 2 in the right side, while [page /FitH 700]
  // gives only top 700.
  const auto n = [&](int32_t AIndex) { return NumberAt(*array, AIndex); };
  switch (GetDisplayOption()) {
    case TkxPageDisplayOptions::FitZoom: FRect->SetValues(n(2), n(3), n(4), 0); break;
    case TkxPageDisplayOptions::FitAll:
    case TkxPageDisplayOptions::FitBoundingBox: FRect->SetValues(0, 0, 0, 0); break;
    case TkxPageDisplayOptions::FitHeight:
    case TkxPageDisplayOptions::FitBoundingBoxHeight: FRect->SetValues(0, n(2), 0, 0); break;
    case TkxPageDisplayOptions::FitWidth:
    case TkxPageDisplayOptions::FitBoundingBoxWidth: FRect->SetValues(n(2), 0, 0, 0); break;
    case TkxPageDisplayOptions::FitRect: FRect->SetValues(n(2), n(3), n(4), n(5)); break;
    // The rectangle keeps its blank sides but still counts as read.
    case TkxPageDisplayOptions::None: break;
  }
  FIsRectSet = true;
  return FRect.get();
}

}  // namespace pdcore
