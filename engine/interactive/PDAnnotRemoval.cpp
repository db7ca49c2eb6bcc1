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

// The keys of ADict's kids, their kids and so on, down to the field-depth bound; a kid
// met before (a /Kids loop) is not walked again.
void CollectKids(const TkxPDDictionary& ADict, TKeys& AKeys, int32_t ADepth) {
  if (ADepth >= kxMaxFieldDepth) return;
  TkxPDArray* kids = LookUpArray(&ADict, "Kids");
  if (!kids) return;
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    if (!AKeys.insert(AnnotDictKey(kids->GetRefObj(i))).second) continue;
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
    if (AKeys.count(AnnotDictKey(stored))) {
      AArray.Remove(i);
      removed = true;
      continue;
    }
    if (ADepth >= kxMaxFieldDepth || !AWalked.insert(AnnotDictKey(stored)).second) continue;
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

// A direct dictionary dies with the array entry that holds it. The annotation is moved
// onto a dictionary that shares its entries, which the base document keeps until its
// objects end, so that the object stays usable after the removal.
void KeepDirectDictionary(TkxPDPage& APage, TkxPDAnnot& AAnnot) {
  TkxPDDictionary* dict = AAnnot.GetDict();
  TkxPDBaseDoc* doc = PageBaseDoc(APage.GetParentDoc());
  if (!dict || !dict->IsDirectObject() || !doc) return;
  auto keeper = std::make_unique<TkxPDDictionary>(dict->GetStorage());
  AAnnot.SetBaseObject(keeper.get());
  doc->AddGarbageStream(std::move(keeper));
}

}  // namespace

void RemovePageFormField(TkxPDPage& APage, TkxPDFormField* AField) { RemovePageFormFields(APage, {AField}); }

void RemovePageFormFields(TkxPDPage& APage, const std::vector<TkxPDFormField*>& AFields) {
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;
  TKeys fields, widgets;
  std::unordered_set<const TkxPDFormField*> forgotten;
  for (TkxPDFormField* field : AFields) {
    TkxPDDictionary* dict = field ? field->GetDict() : nullptr;
    if (!dict) continue;
    // The widgets: the field itself when it is merged with its widget, and its kids.
    fields.insert(AnnotDictKey(dict));
    widgets.insert(AnnotDictKey(dict));
    CollectKids(*dict, widgets, 0);
    if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(field);
    forgotten.insert(field);
    if (document) document->ForgetSignatureField(field);
    KeepDirectDictionary(APage, *field);
  }
  if (fields.empty()) return;
  if (catalog) catalog->ForgetFormFields(forgotten);
  if (catalog) RemoveFromArrayOf(AsDictionary(catalog->GetAcroFormFieldDict()), "Fields", fields);
  RemoveFromArrayOf(PageDictOf(APage), "Annots", widgets);
}

void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot) {
  if (!AAnnot) return;
  if (auto* field = dynamic_cast<TkxPDFormField*>(AAnnot)) return RemovePageFormField(APage, field);
  TkxPDDictionary* dict = AAnnot->GetDict();
  TKeys keys;
  if (dict) {
    keys.insert(AnnotDictKey(dict));
    CollectKids(*dict, keys, 0);
  }
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(AAnnot);
  KeepDirectDictionary(APage, *AAnnot);
  if (dict) RemoveFromArrayOf(PageDictOf(APage), "Annots", keys);
}

}  // namespace pdcore
