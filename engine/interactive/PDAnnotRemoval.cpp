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

// The fields above the removed ones that have no kids left leave /Fields as well, and
// the catalog's field list, and so on upwards: a field of no kids and no widget is no
// field. Only the removed fields' own ancestors are looked at.
void RemoveEmptiedParents(TkxPDCatalog& ACatalog, const std::vector<TkxPDDictionary*>& AParents) {
  TkxPDDictionary* form = AsDictionary(ACatalog.GetAcroFormFieldDict());
  if (!form) return;
  std::vector<TkxPDDictionary*> parents = AParents;
  TKeys seen;
  for (int32_t depth = 0; !parents.empty() && depth < kxMaxFieldDepth; ++depth) {
    TKeys emptied;
    std::vector<TkxPDDictionary*> above;
    for (TkxPDDictionary* parent : parents) {
      const TkxPDArray* kids = LookUpArray(parent, "Kids");
      if (!kids || kids->GetLength() != 0 || !seen.insert(AnnotDictKey(parent)).second) continue;
      emptied.insert(AnnotDictKey(parent));
      if (TkxPDDictionary* up = LookUpDict(parent, "Parent")) above.push_back(up);
    }
    if (emptied.empty()) return;
    RemoveFromArrayOf(form, "Fields", emptied);
    std::unordered_set<const TkxPDFormField*> gone;
    for (TkxPDFormField* field : ACatalog.GetFormFieldList())
      if (emptied.count(AnnotDictKey(field->GetDict()))) gone.insert(field);
    ACatalog.ForgetFormFields(gone);
    parents = std::move(above);
  }
}

}  // namespace

void RemovePageAnnots(TkxPDPage& APage, const std::vector<TkxPDAnnot*>& AAnnots, bool ARemoveEmptiedParents) {
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;
  // The keys of what leaves /Fields (fields) and /Annots (widgets, annotations, kids),
  // so that each array is walked once whatever the count.
  TKeys fieldKeys, annotKeys;
  std::unordered_set<const TkxPDAnnot*> listed;
  std::unordered_set<const TkxPDFormField*> fields;
  std::vector<TkxPDDictionary*> parents;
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
      if (TkxPDDictionary* parent = ARemoveEmptiedParents ? LookUpDict(dict, "Parent") : nullptr)
        parents.push_back(parent);
    }
  }
  if (listed.empty()) return;
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) annots->Remove(listed);
  if (catalog) catalog->ForgetFormFields(fields);
  for (const TkxPDAnnot* annot : listed) KeepDirectDictionary(APage, *const_cast<TkxPDAnnot*>(annot));
  if (catalog && !fieldKeys.empty())
    RemoveFromArrayOf(AsDictionary(catalog->GetAcroFormFieldDict()), "Fields", fieldKeys);
  RemoveFromArrayOf(PageDictOf(APage), "Annots", annotKeys);
  if (catalog && !parents.empty()) RemoveEmptiedParents(*catalog, parents);
}

void RemovePageFormField(TkxPDPage& APage, TkxPDFormField* AField) { RemovePageAnnots(APage, {AField}); }

void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot) { RemovePageAnnots(APage, {AAnnot}); }

}  // namespace pdcore
