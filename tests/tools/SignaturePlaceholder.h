#pragma once
// A signature field on the first page of a base document, written by the engine's own
// field writer: the field with its placeholder value, listed in /AcroForm /Fields and
// the page's /Annots, and the signing settings naming it. The caller fills the rest of
// the signing settings (certificate, password, entries) afterwards. Used by the signing
// tests, which work on base documents without an engine document.
#include <memory>
#include <string>

#include "engine/document/PDPage.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"

namespace sigplaceholder {

inline pdcore::TkxPDDictionary* AsDict(pdcore::TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<pdcore::TkxPDDictionary*>(AObject) : nullptr;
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

// Adds an invisible signature field named AName with its placeholder; returns the
// placeholder dictionary.
inline pdcore::TkxPDDictionary* AddSignatureField(pdcore::TkxPDBaseDoc& ADoc, const std::string& AName = "Signature1") {
  pdcore::TkxPDPage page(&ADoc, nullptr, FirstPage(ADoc));
  pdcore::TkxPDSignatureField field;
  field.SetFieldName(AName);
  field.GetRect()->SetValues(0, 0, 0, 0);
  // Any certificate name makes the placeholder; the caller sets the real one.
  field.GetSignature()->PFXFileName = "to be set";
  page.AddFormField(field);
  pdcore::TkxPDArray* fields =
      static_cast<pdcore::TkxPDArray*>(AsDict(AsDict(ADoc.GetDocRoot())->LookUp("AcroForm"))->LookUp("Fields"));
  return AsDict(AsDict(fields->Get(fields->GetLength() - 1))->LookUp("V"));
}

}  // namespace sigplaceholder
