#include "engine/interactive/PDSignatureField.h"
#include "engine/document/PDObjectUtils.h"

#include "engine/document/PDDocument.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxSigner.h"

namespace pdcore {

TkxPDSignatureField::TkxPDSignatureField() : TkxPDFormField(ftSignature) {}

TkxPDSignatureField::TkxPDSignatureField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                         TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {
  FFieldType = ftSignature;
}

TkxPDSignatureField::~TkxPDSignatureField() = default;

std::unique_ptr<TkxPDFormField> TkxPDSignatureField::Clone() const {
  return std::make_unique<TkxPDSignatureField>();
}

bool TkxPDSignatureField::GetIsBlank() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* v = dict ? dict->LookUp("V") : nullptr;
  if (!v || !v->IsDict()) return true;
  TkxPDBaseObject* contents = static_cast<TkxPDDictionary*>(v)->LookUp("Contents");
  return !contents || !contents->IsString();
}

TkxPDSignature* TkxPDSignatureField::GetSignature() {
  if (!FSignature) {
    TkxPDDictionary* dict = GetDict();
    TkxPDBaseObject* v = dict ? dict->LookUp("V") : nullptr;
    FSignature = v && v->IsDict() ? std::make_unique<TkxPDSignature>(static_cast<TkxPDDictionary&>(*v))
                                  : std::make_unique<TkxPDSignature>();
  }
  return FSignature.get();
}

std::unique_ptr<TkxPDIndirectRef> TkxPDSignatureField::CreateSigDictionary(TkxObject* ADoc,
                                                                           const TkxPDSignature& ASignature) {
  TkxPDBaseDoc* base = AsBaseDoc(ADoc);
  TkxPDXRef* xref = base ? base->GetReaderXRef() : nullptr;
  if (!xref) return nullptr;
  const uint32_t number = xref->GetLastObjectNumber() + 1;
  xref->SetLastObjectNumber(number);
  auto dict = std::make_unique<TkxPDDictionary>(number, 0, base);
  dict->Add(kxSigPlaceholderKey, TkxPDName::FromDecoded(std::string(kxSigPlaceholderBlanks, ' ')));
  dict->SetIsChanged(true);
  base->AddToCollection(std::move(dict));

  TkxSignature& settings = *base->GetSignature();
  settings.Author = ASignature.Author;
  settings.ContactInfo = ASignature.ContactInfo;
  settings.Location = ASignature.Location;
  settings.Reason = ASignature.Reason;
  settings.Filter = ASignature.Handler;
  settings.PFXFileName = ASignature.PFXFileName;
  settings.PFXPassWord = ASignature.PFXPassword;
  settings.DateTime = ASignature.DateTime;
  settings.Subfilter = SigSubfilterName(ASignature.SubFilter);
  return std::make_unique<TkxPDIndirectRef>(number, 0);
}

void TkxPDSignatureField::Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
                               const std::string& AReason, const std::string& ALocation,
                               const std::string& AContactInfo) {
  TkxPDDictionary* dict = GetDict();
  if (!dict || dict->LookUp("V")) return;
  TkxPDSignature& signature = *GetSignature();
  signature.PFXFileName = APFXFileName;
  signature.PFXPassword = APFXPassword;
  signature.Reason = AReason;
  signature.Location = ALocation;
  signature.ContactInfo = AContactInfo;
  signature.DateTime = ADateTime;
  std::unique_ptr<TkxPDIndirectRef> ref = CreateSigDictionary(GetParentDoc(), signature);
  if (!ref) return;
  dict->SetKeyValue("V", std::move(ref));
  dict->SetIsChanged(true);
  if (TkxPDBaseDoc* base = AsBaseDoc(GetParentDoc())) base->SetSignDoc(true);
}

void TkxPDSignatureField::Fill(const std::string& APFXFileName, const std::string& APFXPassword,
                               const std::string& AReason, const std::string& ALocation,
                               const std::string& AContactInfo) {
  Fill(APFXFileName, APFXPassword, 0, AReason, ALocation, AContactInfo);
}

TkxPDSignatureField* TkxPDSignatureFields::GetItem(int32_t Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

}  // namespace pdcore
