#pragma once
// The signature placeholder as the form-field code hands it to the writer: a value
// dictionary that reserves the room of the signature, and a signature field widget on the
// first page that points at it, listed in /AcroForm /Fields with /SigFlags 3. Used by the
// round-trip driver and the signing tests until the engine's signature fields exist.
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxSigner.h"

namespace sigplaceholder {

inline pdcore::TkxPDDictionary* AsDict(pdcore::TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<pdcore::TkxPDDictionary*>(AObject) : nullptr;
}

inline uint32_t NewObjectNumber(pdcore::TkxPDBaseDoc& ADoc) {
  pdcore::TkxPDXRef* xref = ADoc.GetReaderXRef();
  const uint32_t number = xref->GetLastObjectNumber() + 1;
  xref->SetLastObjectNumber(number);
  return number;
}

inline pdcore::TkxPDDictionary* NewDict(pdcore::TkxPDBaseDoc& ADoc) {
  return static_cast<pdcore::TkxPDDictionary*>(
      ADoc.AddToCollection(std::make_unique<pdcore::TkxPDDictionary>(NewObjectNumber(ADoc), 0, &ADoc)));
}

inline std::unique_ptr<pdcore::TkxPDBaseObject> Ref(const pdcore::TkxPDBaseObject* AObject) {
  return std::make_unique<pdcore::TkxPDIndirectRef>(AObject->GetObjNumber(), AObject->GetGenNumber());
}

// The first page of the tree.
inline pdcore::TkxPDDictionary* FirstPage(pdcore::TkxPDBaseDoc& ADoc) {
  pdcore::TkxPDDictionary* node = AsDict(AsDict(ADoc.GetDocRoot())->LookUp("Pages"));
  while (node) {
    pdcore::TkxPDBaseObject* kids = node->LookUp("Kids");
    if (!kids || !kids->IsArray()) return node;
    node = AsDict(static_cast<pdcore::TkxPDArray*>(kids)->Get(0));
  }
  return nullptr;
}

// Adds the placeholder and its field; returns the placeholder dictionary.
inline pdcore::TkxPDDictionary* AddSignatureField(pdcore::TkxPDBaseDoc& ADoc, const std::string& AName = "Signature1") {
  using namespace pdcore;
  TkxPDDictionary* placeholder = NewDict(ADoc);
  placeholder->Add(kxSigPlaceholderKey, TkxPDName::FromDecoded(std::string(kxSigPlaceholderBlanks, ' ')));
  TkxPDDictionary* page = FirstPage(ADoc);
  TkxPDDictionary* field = NewDict(ADoc);
  field->Add("Type", std::make_unique<TkxPDName>("Annot"));
  field->Add("Subtype", std::make_unique<TkxPDName>("Widget"));
  field->Add("FT", std::make_unique<TkxPDName>("Sig"));
  field->Add("T", std::make_unique<TkxPDString>(AName, false));
  field->Add("F", std::make_unique<TkxPDInteger>(132));
  auto rect = std::make_unique<TkxPDArray>(&ADoc);
  for (int i = 0; i < 4; ++i) rect->Add(std::make_unique<TkxPDInteger>(0));
  field->Add("Rect", std::move(rect));
  field->Add("V", Ref(placeholder));
  field->Add("P", Ref(page));

  TkxPDBaseObject* annots = page->LookUp("Annots");
  if (annots && annots->IsArray()) {
    static_cast<TkxPDArray*>(annots)->Add(Ref(field));
    annots->SetIsChanged(true);
    page->SetIsChanged(true);
  } else {
    auto list = std::make_unique<TkxPDArray>(&ADoc);
    list->Add(Ref(field));
    page->SetKeyValue("Annots", std::move(list));
  }
  auto* root = AsDict(ADoc.GetDocRoot());
  TkxPDDictionary* form = AsDict(root->LookUp("AcroForm"));
  if (form) {
    static_cast<TkxPDArray*>(form->LookUp("Fields"))->Add(Ref(field));
    form->SetIsChanged(true);
    root->SetIsChanged(true);
  } else {
    auto newForm = std::make_unique<TkxPDDictionary>(&ADoc);
    auto fields = std::make_unique<TkxPDArray>(&ADoc);
    fields->Add(Ref(field));
    newForm->Add("Fields", std::move(fields));
    newForm->Add("SigFlags", std::make_unique<TkxPDInteger>(3));
    root->SetKeyValue("AcroForm", std::move(newForm));
  }
  return placeholder;
}

}  // namespace sigplaceholder
