/*
 * Gives navigation elements access to the document, its catalog and its pages, and makes numbered
 * objects for them. The reading helpers answer null or 0 when the document or page is missing,
 * while those that create objects or numbers throw ExInvalidObject on a null document.
 */
#include "engine/document/PDNavContext.h"

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

TkxPDPage* NavPageByRef(TkxObject* AParentDoc, TkxPDBaseObject* APageRef) {
  if (!APageRef || (!APageRef->IsIndirectRef() && !APageRef->IsDict())) return nullptr;
  // A parent that is null or another kind of object fails the cast and gives null.
  if (auto* doc = dynamic_cast<TkxPDDocument*>(AParentDoc)) return doc->GetPageByIndRef(APageRef);
  return nullptr;
}

TkxPDDictionary* NavCatalogDict(TkxObject* AParentDoc) {
  auto* doc = dynamic_cast<TkxPDDocument*>(AParentDoc);
  return doc && doc->GetCatalog() ? doc->GetCatalog()->GetCatalogDict() : nullptr;
}

TkxObject* NavPageDoc(const TkxPDPage* APage) { return APage ? APage->GetParentDoc() : nullptr; }

TkxPDBaseObject* NavPageObject(const TkxPDPage* APage) { return APage ? APage->GetBaseObject() : nullptr; }

double NavPageHeight(const TkxPDPage* APage) {
  return APage ? const_cast<TkxPDPage*>(APage)->GetPageHeight() : 0.0;
}

uint32_t NavNextObjectNumber(TkxPDBaseDoc* ADoc) {
  if (!ADoc) throw PDBaseExceptions::ExInvalidObject();
  return ADoc->NewObjectNumber();
}

TkxPDBaseObject* NavAddIndirect(TkxPDBaseDoc* ADoc, std::unique_ptr<TkxPDBaseObject> AObject) {
  if (!ADoc) throw PDBaseExceptions::ExInvalidObject();
  return ADoc->AddNewObject(std::move(AObject));
}

TkxPDDictionary* NavNewIndirectDict(TkxPDBaseDoc* ADoc) {
  auto dict = std::make_unique<TkxPDDictionary>(kxDirectObjNumber, 0, ADoc);
  // The cast relies on AddNewObject handing back the object it was given; on a null document the
  // new dictionary is freed as the exception leaves.
  return static_cast<TkxPDDictionary*>(NavAddIndirect(ADoc, std::move(dict)));
}

}  // namespace pdcore
