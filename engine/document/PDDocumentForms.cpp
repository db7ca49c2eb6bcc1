// The engine document's form-field and signature operations.
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDModelResStrings.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDXFADocument.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

bool RefersTo(const TkxPDBaseObject* AStored, uint32_t ANumber) {
  return AStored && AStored->IsIndirectRef() && AStored->GetObjNumber() == ANumber;
}

// Removes from AArray, searching from its end, the first reference to ANumber; with
// AIntoKids also inside the /Kids arrays of the array's fields (one level, as forms
// nest their widgets). True when one was removed.
bool RemoveReference(TkxPDArray& AArray, uint32_t ANumber, bool AIntoKids) {
  for (int32_t i = AArray.GetLength() - 1; i >= 0; --i) {
    if (RefersTo(AArray.GetRefObj(i), ANumber)) {
      AArray.Remove(i);
      AArray.SetIsChanged(true);
      return true;
    }
    if (!AIntoKids) continue;
    TkxPDDictionary* field = AsDictionary(AArray.Get(i));
    TkxPDBaseObject* kids = field ? field->LookUp("Kids") : nullptr;
    if (kids && kids->IsArray() && RemoveReference(static_cast<TkxPDArray&>(*kids), ANumber, false)) {
      field->SetIsChanged(true);
      return true;
    }
  }
  return false;
}

}  // namespace

TkxPDFormField* TkxPDDocument::GetFormField(int32_t APageNo, int32_t Index) {
  TkxPDPage* page = GetPage(APageNo);
  return page ? page->GetFormField(Index) : nullptr;
}

TkxPDFormField* TkxPDDocument::GetFormField(int32_t APageNo, const std::string& AFieldName) {
  TkxPDPage* page = GetPage(APageNo);
  return page ? page->GetFormField(AFieldName) : nullptr;
}

void TkxPDDocument::RemoveFormField(int32_t APageNo, int32_t Index) {
  TkxPDFormField* field = GetFormField(APageNo, Index);
  TkxPDDictionary* dict = field ? field->GetDict() : nullptr;
  if (!dict || dict->IsDirectObject()) return;
  const uint32_t number = dict->GetObjNumber();
  // A kid widget leaves the /Kids of its field; a field leaves /Fields.
  TkxPDDictionary* catalog = FCatalog->GetCatalogDict();
  TkxPDDictionary* form = catalog ? AsDictionary(catalog->LookUp("AcroForm")) : nullptr;
  if (TkxPDBaseObject* fields = form ? form->LookUp("Fields") : nullptr; fields && fields->IsArray())
    if (RemoveReference(static_cast<TkxPDArray&>(*fields), number, true)) form->SetIsChanged(true);
  TkxPDPage* page = GetPage(APageNo);
  TkxPDDictionary* pageDict = AsDictionary(page->GetBaseObject());
  if (TkxPDBaseObject* annots = pageDict ? pageDict->LookUp("Annots") : nullptr; annots && annots->IsArray()) {
    auto& array = static_cast<TkxPDArray&>(*annots);
    if (TkxPDBaseObject* kids = dict->LookUp("Kids"); kids && kids->IsArray()) {
      const auto& kidArray = static_cast<TkxPDArray&>(*kids);
      for (int32_t k = 0; k < kidArray.GetLength(); ++k)
        if (TkxPDBaseObject* kid = kidArray.GetRefObj(k); kid && kid->IsIndirectRef())
          RemoveReference(array, kid->GetObjNumber(), false);
    }
    RemoveReference(array, number, false);
    pageDict->SetIsChanged(true);
  }
  // The field object leaves the lists that point at it, then goes.
  if (auto* signatureField = dynamic_cast<TkxPDSignatureField*>(field)) {
    if (FSignatureFields) FSignatureFields->Remove(signatureField);
    if (FSignatures) FSignatures->Remove(signatureField->GetSignature());
  }
  page->GetAnnots()->Remove(field);
}

void TkxPDDocument::RemoveFormField(int32_t APageNo, const std::string& AFieldName) {
  TkxPDPage* page = GetPage(APageNo);
  if (!page) return;
  for (int32_t i = 1; i <= page->GetFormFieldCount(); ++i)
    if (page->GetFormField(i)->GetFieldName() == AFieldName) {
      // The XFA data is read first: damaged packets raise before anything changed.
      TkxPDXFADocument* xfa = FCatalog->GetPDXFADoc();
      RemoveFormField(APageNo, i);
      if (xfa) {
        const std::string node = AFieldName.substr(0, AFieldName.find('['));
        xfa->DeleteNodeInTemplate(xfa->GetTempRootNode(), node);
        xfa->DeleteNodeInDataSets(xfa->GetDataRootNode(), node);
      }
      return;
    }
}

TkxPDFormField* TkxPDDocument::GetFormFieldByRef(TkxPDBaseObject* AFormFieldRef) {
  return FCatalog ? FCatalog->GetAcroFormField(AFormFieldRef) : nullptr;
}

void TkxPDDocument::AddFormField(TkxPDFormField* /*AFormField*/, int32_t /*APageNo*/) {
  // Writing field and widget dictionaries (and their appearances) onto a page comes
  // with the form-field code; refusing here keeps the document unchanged instead of
  // marking it for a signature that would have no field.
  throw EDocforge(ErrModelFormFieldWriting);
}

int32_t TkxPDDocument::AddSignature(const std::string& APFXFileName, const std::string& APFXPassword,
                                    int32_t APageNumber, const TkxPDRect& APosition, const std::string& AFieldName,
                                    const std::string& AReason, const std::string& ALocation,
                                    const std::string& AContactInfo, double ADateTime,
                                    TkxSigDisplayOptions ATextDIsplayOptions,
                                    const TkxPDColorValue& ABackGroundColor, const TkxFont* AFont) {
  TkxPDSignatureField field;
  field.SetFieldName(AFieldName);
  TkxPDRect* rect = field.GetRect();
  rect->SetLeft(APosition.GetLeft());
  rect->SetTop(APosition.GetTop());
  rect->SetRight(APosition.GetRight());
  rect->SetBottom(APosition.GetBottom());
  const bool visible = rect->GetLeft() != rect->GetRight() && rect->GetTop() != rect->GetBottom();
  field.SetVisible(visible);
  field.SetBackGroundColor(ABackGroundColor);
  auto font = std::make_unique<TkxFont>();
  if (AFont) {
    font->SetName(AFont->GetName());
    font->SetColor(AFont->GetColor());
    font->SetSize(AFont->GetSize());
    font->SetStyle(AFont->GetStyle());
  }
  field.SetFont(std::move(font));
  TkxPDSignature& signature = *field.GetSignature();
  signature.Reason = AReason;
  signature.Location = ALocation;
  signature.ContactInfo = AContactInfo;
  signature.PFXFileName = APFXFileName;
  signature.PFXPassword = APFXPassword;
  signature.DateTime = ADateTime;
  signature.SigDispOptions = ATextDIsplayOptions;
  signature.Visible = visible;
  AddFormField(&field, APageNumber);
  return 0;
}

// ---- Signature lists

TkxPDSignatureFields* TkxPDDocument::GetSigFields() {
  if (!FSignatureFields) {
    FSignatureFields = std::make_unique<TkxPDSignatureFields>();
    const int32_t pages = GetPageCount();
    for (int32_t number = 1; number <= pages; ++number) {
      TkxPDPage* page = GetPage(number);
      for (int32_t i = 1; i <= page->GetFormFieldCount(); ++i)
        if (auto* field = dynamic_cast<TkxPDSignatureField*>(page->GetFormField(i))) FSignatureFields->Add(field);
    }
  }
  return FSignatureFields.get();
}

// Only fields that carry a signature value count as signed: an empty signature field
// is a place for a signature, not one.
TkxPDSignatures* TkxPDDocument::GetSignatures() {
  if (!FSignatures) {
    FSignatures = std::make_unique<TkxPDSignatures>();
    TkxPDSignatureFields* fields = GetSigFields();
    for (int32_t i = 0; i < fields->GetCount(); ++i)
      if (TkxPDSignatureField* field = fields->GetItem(i); !field->GetIsBlank())
        FSignatures->Add(field->GetSignature());
  }
  return FSignatures.get();
}

int32_t TkxPDDocument::GetSignatureCount() { return GetSigFields()->GetCount(); }

int32_t TkxPDDocument::GetSignatureFieldCount() { return GetSignatures()->GetCount(); }

bool TkxPDDocument::GetIsSigned() { return GetSignatures()->GetCount() > 0; }

void TkxPDDocument::ReleaseFieldLists() {
  FSignatures.reset();
  FSignatureFields.reset();
}

}  // namespace pdcore
