/*
 * Prepares a form's signature field for a signed save and reads back what a field already carries.
 * Fill stores the settings in the field's signature, and CreateSigDictionary copies them to the
 * base document and registers a one-entry placeholder, which Fill then sets as /V before it asks
 * the save to sign. Since those document settings describe one signer, DropPendingPlaceholders
 * first walks the field tree and removes /V where a placeholder is still unfilled. GetSignature
 * and GetIsBlank read /V, the first once and the second on each call.
 */
#include "engine/interactive/PDSignatureField.h"

#include <unordered_set>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxSigner.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

bool IsSignatureField(const TkxPDDictionary& AField) {
  TkxPDBaseObject* type = AField.LookUp("FT");
  return type && type->IsName() && static_cast<TkxPDName*>(type)->GetValue() == "Sig";
}

// A placeholder a save has not filled yet: the reserved room and nothing else.
bool IsPendingPlaceholder(const TkxPDDictionary* AValue) {
  // The test rests on CreateSigDictionary adding exactly one entry. A value with a second entry,
  // such as /Contents, no longer counts as pending and keeps its place.
  return AValue && AValue->GetLength() == 1 && AValue->LookupRefObj(kxSigPlaceholderKey);
}

// Handles the node itself, then its kids. The depth limit ends a nest of direct dictionaries,
// which have no object number to remember.
void DropIn(TkxPDBaseObject* ANode, int32_t ADepth, std::unordered_set<uint32_t>& AVisited) {
  TkxPDDictionary* node = AsDictionary(ANode);
  if (!node || ADepth > kxMaxFieldDepth) return;
  if (IsSignatureField(*node) && IsPendingPlaceholder(LookUpDict(node, "V"))) node->Remove("V");
  TkxPDArray* kids = LookUpArray(node, "Kids");
  if (!kids) return;
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    TkxPDBaseObject* element = kids->GetRefObj(i);
    // insert answers false for an object number already met, so a /Kids loop or a field listed
    // twice is walked once.
    if (element && element->IsIndirectRef() && !AVisited.insert(element->GetObjNumber()).second) continue;
    DropIn(kids->Get(i), ADepth + 1, AVisited);
  }
}

}  // namespace

void DropPendingPlaceholders(TkxObject* ADoc) {
  TkxPDArray* fields = LookUpArray(FormDictOf(ADoc), "Fields");
  if (!fields) return;
  // Shared by the whole walk, so a field reached from two top-level entries is also visited once.
  std::unordered_set<uint32_t> visited;
  for (int32_t i = 0; i < fields->GetLength(); ++i) {
    TkxPDBaseObject* element = fields->GetRefObj(i);
    if (element && element->IsIndirectRef() && !visited.insert(element->GetObjNumber()).second) continue;
    DropIn(fields->Get(i), 0, visited);
  }
}

TkxPDSignatureField::TkxPDSignatureField() : TkxPDFormField(ftSignature) {}

TkxPDSignatureField::TkxPDSignatureField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                         TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {
  FFieldType = ftSignature;
}

TkxPDSignatureField::~TkxPDSignatureField() = default;

// The copy is a blank field: caption, signature and document binding are not carried over.
std::unique_ptr<TkxPDFormField> TkxPDSignatureField::Clone() const {
  return std::make_unique<TkxPDSignatureField>();
}

std::string TkxPDSignatureField::GetNormalCaption() {
  TkxPDDictionary* mk = LookUpDict(GetDict(), "MK");
  // Without a /CA string the caption held last is returned, which is how a field with no
  // dictionary answers what SetNormalCaption stored.
  if (TkxPDBaseObject* ca = mk ? mk->LookUp("CA") : nullptr; ca && ca->IsString())
    FNormalCaption = DecodeTextStringAnsi(static_cast<TkxPDString&>(*ca));
  return FNormalCaption;
}

void TkxPDSignatureField::SetNormalCaption(const std::string& AValue) {
  FNormalCaption = AValue;
  if (GetDict()) WriteLiteralEntry(&OwnMK(), "CA", AValue);
}

// Worked out afresh on each call, so a /Contents string that appears in /V later is noticed.
bool TkxPDSignatureField::GetIsBlank() {
  FIsBlank = true;
  if (TkxPDDictionary* v = LookUpDict(GetDict(), "V"))
    if (TkxPDBaseObject* contents = v->LookUp("Contents"); contents && contents->IsString()) FIsBlank = false;
  return FIsBlank;
}

TkxPDSignature* TkxPDSignatureField::GetSignature() {
  // /V is read only when the signature is first made. Later changes to the dictionary do not reach
  // it, and values set through the returned pointer stay.
  if (!FSignature) {
    TkxPDDictionary* v = LookUpDict(GetDict(), "V");
    FSignature = v ? std::make_unique<TkxPDSignature>(*v) : std::make_unique<TkxPDSignature>();
  }
  return FSignature.get();
}

// Throws for any value, with the text in the 8-bit code page as part of the message.
void TkxPDSignatureField::WriteValueEntries(TkxPDDictionary&, const std::u16string& AValue) {
  throw ExBadFormField(std::string(ErrFieldSignatureValue) + rtl::WideToAnsi(AValue));
}

std::unique_ptr<TkxPDIndirectRef> TkxPDSignatureField::CreateSigDictionary(TkxObject* ADoc,
                                                                           const TkxPDSignature& ASignature,
                                                                           const std::string& AFieldName) {
  TkxPDBaseDoc* base = AsBaseDoc(ADoc);
  TkxPDXRef* xref = base ? base->GetReaderXRef() : nullptr;
  // Checked before anything is changed, so a null result leaves earlier placeholders and the
  // document's settings as they were.
  if (!xref) return nullptr;
  // The settings hold one signer: a placeholder prepared before would stay a field
  // value of blanks.
  DropPendingPlaceholders(ADoc);
  // The new number is recorded at once, so that the next object does not take it too. With 41 as
  // the last number, the placeholder becomes object 42 and the returned reference is 42 0.
  const uint32_t number = xref->GetLastObjectNumber() + 1;
  xref->SetLastObjectNumber(number);
  auto dict = std::make_unique<TkxPDDictionary>(number, 0, base);
  dict->Add(kxSigPlaceholderKey, TkxPDName::FromDecoded(std::string(kxSigPlaceholderBlanks, ' ')));
  dict->SetIsChanged(true);
  // Ownership moves to the document here; dict must not be used below, and the result is built
  // from the number alone.
  base->AddToCollection(std::move(dict));

  // Overwrites the settings of any signature prepared before, which is why its placeholder had to
  // go.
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
  settings.FieldName = AFieldName;
  return std::make_unique<TkxPDIndirectRef>(number, 0);
}

void TkxPDSignatureField::Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
                               const std::string& AReason, const std::string& ALocation,
                               const std::string& AContactInfo) {
  TkxPDDictionary* dict = GetDict();
  if (!dict || dict->LookUp("V")) return;
  // The signature may already exist: values the caller set on it, such as Author or Handler, are
  // kept and go into the placeholder's settings.
  TkxPDSignature& signature = *GetSignature();
  signature.PFXFileName = APFXFileName;
  signature.PFXPassword = APFXPassword;
  signature.Reason = AReason;
  signature.Location = ALocation;
  signature.ContactInfo = AContactInfo;
  signature.DateTime = ADateTime;
  const std::string name = FFullQualifiedName.empty() ? GetFieldName() : FFullQualifiedName;
  std::unique_ptr<TkxPDIndirectRef> ref = CreateSigDictionary(GetParentDoc(), signature, name);
  // On failure the field stays without /V and no signing is requested, but its signature keeps the
  // new settings.
  if (!ref) return;
  // Must follow CreateSigDictionary, whose clean-up removes pending placeholders from the form and
  // would take this one as well.
  dict->SetKeyValue("V", std::move(ref));
  if (TkxPDBaseDoc* base = AsBaseDoc(GetParentDoc())) base->SetSignDoc(true);
}

void TkxPDSignatureField::Fill(const std::string& APFXFileName, const std::string& APFXPassword,
                               const std::string& AReason, const std::string& ALocation,
                               const std::string& AContactInfo) {
  // A date of 0 stands for none.
  Fill(APFXFileName, APFXPassword, 0, AReason, ALocation, AContactInfo);
}

TkxPDSignatureField* TkxPDSignatureFields::GetItem(int32_t Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

}  // namespace pdcore
