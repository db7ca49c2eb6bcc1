#include "engine/interactive/PDAnnotRemoval.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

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

// Removes from AArray every entry with a key of AKeys, in one pass, and does the same
// in the /Kids arrays of the entries that stay, down to the field-depth bound; AWalked
// stops /Kids loops. AOwner is the dictionary that holds AArray, marked changed with it.
void RemoveEntries(TkxPDArray& AArray, TkxPDDictionary& AOwner, const TKeys& AKeys, TKeys& AWalked,
                   int32_t ADepth) {
  const int32_t removed =
      AArray.RemoveIf([&](const TkxPDBaseObject* AStored) { return AKeys.count(AnnotDictKey(AStored)) > 0; });
  if (removed > 0) AOwner.SetIsChanged(true);
  if (ADepth >= kxMaxFieldDepth) return;
  for (int32_t i = 0; i < AArray.GetLength(); ++i) {
    if (!AWalked.insert(AnnotDictKey(AArray.GetRefObj(i))).second) continue;
    TkxPDDictionary* entry = AsDictionary(AArray.Get(i));
    if (TkxPDArray* kids = LookUpArray(entry, "Kids")) RemoveEntries(*kids, *entry, AKeys, AWalked, ADepth + 1);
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

void RemovePageAnnots(TkxPDPage& APage, const std::vector<TkxPDAnnot*>& AAnnots) {
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;
  // The keys of what leaves /Fields (fields) and /Annots (widgets, annotations, kids),
  // so that each array is walked once whatever the count.
  TKeys fieldKeys, annotKeys;
  std::unordered_set<const TkxPDAnnot*> listed;
  std::unordered_set<const TkxPDFormField*> fields;
  for (TkxPDAnnot* annot : AAnnots) {
    TkxPDDictionary* dict = annot ? annot->GetDict() : nullptr;
    auto* field = dynamic_cast<TkxPDFormField*>(annot);
    // A field without a dictionary is nowhere to be taken from.
    if (!annot || (field && !dict) || !listed.insert(annot).second) continue;
    if (dict) {
      if (field) fieldKeys.insert(AnnotDictKey(dict));
      // A field's widgets: the field itself when it is merged with its widget, and its kids.
      annotKeys.insert(AnnotDictKey(dict));
      CollectKids(*dict, annotKeys, 0);
    }
    if (field) {
      fields.insert(field);
      if (document) document->ForgetSignatureField(field);
    }
  }
  if (listed.empty()) return;
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(listed);
  if (catalog) catalog->ForgetFormFields(fields);
  for (const TkxPDAnnot* annot : listed) KeepDirectDictionary(APage, *const_cast<TkxPDAnnot*>(annot));
  if (catalog && !fieldKeys.empty())
    RemoveFromArrayOf(AsDictionary(catalog->GetAcroFormFieldDict()), "Fields", fieldKeys);
  RemoveFromArrayOf(PageDictOf(APage), "Annots", annotKeys);
}

void RemovePageFormField(TkxPDPage& APage, TkxPDFormField* AField) { RemovePageAnnots(APage, {AField}); }

void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot) { RemovePageAnnots(APage, {AAnnot}); }

}  // namespace pdcore
