/*
 * Turns one boolean entry of the preferences dictionary into a cached flag and back. Get looks a
 * key up on the first call and answers later calls from the cache. Set edits the dictionary, marks
 * what has to be saved and refreshes the same cache, so a later Get agrees with the last Set.
 */
#include "engine/document/PDViewerPref.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDViewerPref::TkxPDViewerPref(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
}

bool TkxPDViewerPref::Get(int32_t& ACache, const char* AKey) {
  if (ACache == -1) {
    TkxPDBaseObject* value = nullptr;
    if (TkxPDDictionary* dict = AsDictionary(GetBaseObject())) value = dict->LookUp(AKey);
    // A missing key, a value that is not a boolean and a base object that is not a dictionary all
    // end as a cached 0, so none of them is looked up again.
    ACache = value && value->IsBoolean() && static_cast<TkxPDBoolean*>(value)->GetValue() ? 1 : 0;
  }
  return ACache == 1;
}

void TkxPDViewerPref::Set(int32_t& ACache, const char* AKey, bool AValue) {
  if (TkxPDDictionary* dict = AsDictionary(GetBaseObject())) {
    TkxPDBaseObject* value = dict->LookupRefObj(AKey);
    if (value && value->IsBoolean()) {
      static_cast<TkxPDBoolean*>(value)->SetBool(AValue);
      dict->SetIsChanged(true);
    } else {
      dict->SetKeyValue(AKey, std::make_unique<TkxPDBoolean>(AValue));
    }
    // A direct dictionary is written with the catalog that holds it: an incremental save
    // writes only changed objects.
    if (dict->IsDirectObject() && FParentElement)
      if (TkxPDBaseObject* catalog = FParentElement->GetBaseObject()) catalog->SetIsChanged(true);
  }
  ACache = AValue ? 1 : 0;
}

}  // namespace pdcore
