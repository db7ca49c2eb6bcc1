#include "engine/interactive/PDAnnotRemoval.h"

#include <cstdint>
#include <unordered_set>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

using TKeys = std::unordered_set<uint64_t>;

// Keys of direct dictionaries, which have no object number, carry this bit.
constexpr uint64_t kDirectKeyBit = uint64_t{1} << 63;

// What identifies an array element or a dictionary: the object number it refers to or
// has, or for a direct dictionary the dictionary itself.
uint64_t KeyOf(const TkxPDBaseObject* AObject) {
  if (!AObject) return 0;
  if (AObject->IsIndirectRef() || !AObject->IsDirectObject()) return AObject->GetObjNumber();
  return reinterpret_cast<uintptr_t>(AObject) | kDirectKeyBit;
}

// The keys of ADict's kids, their kids and so on, down to the field-depth bound; a kid
// met before (a /Kids loop) is not walked again.
void CollectKids(const TkxPDDictionary& ADict, TKeys& AKeys, int32_t ADepth) {
  if (ADepth >= kxMaxFieldDepth) return;
  TkxPDArray* kids = LookUpArray(&ADict, "Kids");
  if (!kids) return;
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    if (!AKeys.insert(KeyOf(kids->GetRefObj(i))).second) continue;
    if (TkxPDDictionary* kid = AsDictionary(kids->Get(i))) CollectKids(*kid, AKeys, ADepth + 1);
  }
}

// Removes from AArray every entry with a key of AKeys, and does the same in the /Kids
// arrays of the entries that stay, down to the field-depth bound; AWalked stops /Kids
// loops. AOwner is the dictionary that holds AArray, marked changed with it.
void RemoveEntries(TkxPDArray& AArray, TkxPDDictionary& AOwner, const TKeys& AKeys, TKeys& AWalked,
                   int32_t ADepth) {
  bool removed = false;
  for (int32_t i = AArray.GetLength() - 1; i >= 0; --i) {
    TkxPDBaseObject* stored = AArray.GetRefObj(i);
    if (AKeys.count(KeyOf(stored))) {
      AArray.Remove(i);
      removed = true;
      continue;
    }
    if (ADepth >= kxMaxFieldDepth || !AWalked.insert(KeyOf(stored)).second) continue;
    TkxPDDictionary* entry = AsDictionary(AArray.Get(i));
    if (TkxPDArray* kids = LookUpArray(entry, "Kids")) RemoveEntries(*kids, *entry, AKeys, AWalked, ADepth + 1);
  }
  if (removed) {
    AArray.SetIsChanged(true);
    AOwner.SetIsChanged(true);
  }
}

void RemoveFromArrayOf(TkxPDDictionary* AOwner, const char* AKey, const TKeys& AKeys) {
  TkxPDArray* array = LookUpArray(AOwner, AKey);
  if (!array) return;
  TKeys walked;
  RemoveEntries(*array, *AOwner, AKeys, walked, 0);
}

TkxPDDictionary* PageDictOf(TkxPDPage& APage) { return AsDictionary(APage.GetBaseObject()); }

}  // namespace

void RemovePageFormField(TkxPDPage& APage, TkxPDFormField* AField) {
  TkxPDDictionary* dict = AField ? AField->GetDict() : nullptr;
  if (!dict) return;
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;

  const TKeys field{KeyOf(dict)};
  if (catalog) RemoveFromArrayOf(AsDictionary(catalog->GetAcroFormFieldDict()), "Fields", field);
  // The widgets: the field itself when it is merged with its widget, and its kids.
  TKeys widgets = field;
  CollectKids(*dict, widgets, 0);
  RemoveFromArrayOf(PageDictOf(APage), "Annots", widgets);

  if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(AField);
  if (catalog) catalog->ForgetFormField(AField);
  // The signature lists are built again on the next request, without this field.
  if (document) document->ReleaseFieldLists();
}

void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot) {
  if (!AAnnot) return;
  if (auto* field = dynamic_cast<TkxPDFormField*>(AAnnot)) return RemovePageFormField(APage, field);
  TkxPDDictionary* dict = AAnnot->GetDict();
  if (dict) {
    TKeys keys{KeyOf(dict)};
    CollectKids(*dict, keys, 0);
    RemoveFromArrayOf(PageDictOf(APage), "Annots", keys);
  }
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(AAnnot);
}

}  // namespace pdcore
