// The engine document's form-field and signature operations.
#include "engine/document/PDCatalog.h"
#include "engine/document/PDFDFDocument.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

#include <utility>
#include <vector>

namespace pdcore {

TkxPDFormField* TkxPDDocument::GetFormField(int32_t APageNo, int32_t Index) {
  TkxPDPage* page = GetPage(APageNo);
  return page ? page->GetFormField(Index) : nullptr;
}

TkxPDFormField* TkxPDDocument::GetFormField(int32_t APageNo, const std::string& AFieldName) {
  TkxPDPage* page = GetPage(APageNo);
  return page ? page->GetFormField(AFieldName) : nullptr;
}

void TkxPDDocument::RemoveFormField(int32_t APageNo, int32_t Index) {
  if (TkxPDPage* page = GetPage(APageNo)) page->RemoveFormField(Index);
  // The keys must be marked stale by hand: GetSignatureFieldKeys compares only the form, its
  // /Fields array and that array's length, and removing a field nested under a parent's /Kids can
  // leave all three as they were.
  FSignatureFieldKeys.Walked = false;
}

void TkxPDDocument::RemoveFormField(int32_t APageNo, const std::string& AFieldName) {
  if (TkxPDPage* page = GetPage(APageNo)) page->RemoveFormField(AFieldName);
  FSignatureFieldKeys.Walked = false;
}

TkxPDFormField* TkxPDDocument::GetFormFieldByRef(TkxPDBaseObject* AFormFieldRef) {
  return FCatalog ? FCatalog->GetAcroFormField(AFormFieldRef) : nullptr;
}

namespace {

// Whether the form has a top-level field named AName. A new field stands at the top of
// the form, so its full name is its own name, and only top-level fields can have it.
bool TopLevelNameTaken(TkxObject* ADoc, const std::u16string& AName) {
  // Without a form or a /Fields array the loop does not run and the name counts as free.
  TkxPDArray* fields = LookUpArray(FormDictOf(ADoc), "Fields");
  for (int32_t i = 0; fields && i < fields->GetLength(); ++i)
    if (TkxPDDictionary* field = AsDictionary(fields->Get(i)))
      if (auto* title = dynamic_cast<TkxPDString*>(field->LookUp("T")); title && DecodePDFTextString(*title) == AName)
        return true;
  return false;
}

}  // namespace

void TkxPDDocument::AddFormField(TkxPDFormField* AFormField, int32_t APageNo) {
  TkxPDPage* page = GetPage(APageNo);
  if (!page) throw ExBadFormField(ErrFieldNoPage + std::to_string(APageNo));
  if (!AFormField) throw ExBadFormField(ErrFieldNoWriter);
  // These checks run before the page is touched, so a refused field changes nothing. An unnamed
  // field skips the name test.
  if (const std::u16string name = AFormField->GetFieldNameW(); !name.empty() && TopLevelNameTaken(this, name))
    throw ExBadFormField(ErrFieldNameTaken + AFormField->GetFieldName());
  page->AddFormField(*AFormField);
  FSignatureFieldKeys.Walked = false;
  // The document is marked for signing only once the field has been written; an exception from the
  // page's AddFormField leaves the mark as it was.
  if (auto* field = dynamic_cast<TkxPDSignatureField*>(AFormField); field && !field->GetSignature()->PFXFileName.empty())
    FBaseDoc->SetSignDoc(true);
}

int32_t TkxPDDocument::AddSignature(const std::string& APFXFileName, const std::string& APFXPassword,
                                    int32_t APageNumber, const TkxPDRect& APosition, const std::string& AFieldName,
                                    const std::string& AReason, const std::string& ALocation,
                                    const std::string& AContactInfo, double ADateTime,
                                    TkxSigDisplayOptions ATextDIsplayOptions,
                                    const TkxPDColorValue& ABackGroundColor, const TkxFont* AFont) {
  // The field lives only for this call and serves as a template: AddFormField writes it onto the
  // page, so every property has to be set before that call.
  TkxPDSignatureField field;
  field.SetFieldName(AFieldName);
  TkxPDRect* rect = field.GetRect();
  rect->SetLeft(APosition.GetLeft());
  rect->SetTop(APosition.GetTop());
  rect->SetRight(APosition.GetRight());
  rect->SetBottom(APosition.GetBottom());
  // No width or no height is enough to make the field invisible: left 100, right 100, top 20,
  // bottom 60 gives false. The field and its signature both receive this result.
  const bool visible = rect->GetLeft() != rect->GetRight() && rect->GetTop() != rect->GetBottom();
  field.SetVisible(visible);
  field.SetBackGroundColor(ABackGroundColor);
  // The caller's font is copied property by property, since the field takes ownership of the font
  // it is given. Without a caller's font the field gets a default-constructed one.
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
  // A non-empty file name here is what makes AddFormField mark the document for signing.
  signature.PFXFileName = APFXFileName;
  signature.PFXPassword = APFXPassword;
  signature.DateTime = ADateTime;
  signature.SigDispOptions = ATextDIsplayOptions;
  signature.Visible = visible;
  AddFormField(&field, APageNumber);
  return 0;
}

bool TkxPDDocument::ExportToFDF(const std::string& FDFDocumentPath) {
  return TkxPDFDFDocument(this, FDFDocumentPath).ExportToFDFDocument();
}

// ---- Signature lists

TkxPDSignatureFields* TkxPDDocument::GetSigFields() {
  // The list borrows its fields from the pages, so it has to be dropped through ReleaseFieldLists
  // before a page frees them. The first call visits every page; form fields are numbered from 1,
  // so the inner loop includes the count itself.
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
  // Built from GetSigFields, so the first request may make both lists. The entries are the
  // signatures held by the fields themselves, and they become invalid together with those fields.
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

// Must be called while the field is still alive, because its signature is read from it to find the
// second entry. A list not yet made stays unmade.
void TkxPDDocument::ForgetSignatureField(TkxPDFormField* AField) {
  auto* field = dynamic_cast<TkxPDSignatureField*>(AField);
  if (!field) return;
  if (FSignatureFields) FSignatureFields->Remove(field);
  if (FSignatures) FSignatures->Remove(field->GetSignature());
}

void TkxPDDocument::ReleaseFieldLists() {
  FSignatures.reset();
  FSignatureFields.reset();
  FSignatureFieldKeys.Walked = false;
}

// The reference returned is to the cached set itself, whose contents are replaced by the next
// walk; a caller that needs the keys for longer has to copy them.
const std::unordered_set<uint64_t>& TkxPDDocument::GetSignatureFieldKeys() {
  TSignatureFieldKeys& cache = FSignatureFieldKeys;
  TkxPDDictionary* form = FCatalog ? AsDictionary(FCatalog->GetAcroFormFieldDict()) : nullptr;
  TkxPDArray* fields = form ? LookUpArray(form, "Fields") : nullptr;
  const int32_t length = fields ? fields->GetLength() : 0;
  // The stored pointers are only compared, never followed, so they may outlive the objects they
  // once pointed at. The length catches a field appended to the same array, for example when it
  // grows from 3 to 4.
  if (cache.Walked && cache.Form == form && cache.Fields == fields && cache.Length == length) return cache.Keys;
  // Replacing the whole record also empties the old keys. Without a form it stores null pointers
  // and length 0 as walked, so the next call returns the empty set at once.
  cache = TSignatureFieldKeys{true, form, fields, length, {}};
  std::unordered_set<uint64_t> walked;
  // Arrays still to be read wait in this list with their depth, so nested fields do not use up the
  // call stack. The last one added is read first; the order does not matter, as the result is a
  // set.
  std::vector<std::pair<TkxPDArray*, int32_t>> pending;
  if (fields) pending.emplace_back(fields, 0);
  while (!pending.empty()) {
    // The pair is copied out, not referenced, because pop_back destroys the element and the loop
    // below may add new ones.
    auto [kids, depth] = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < kids->GetLength(); ++i) {
      // A field met before (a /Kids loop, or one listed twice) is read once.
      const uint64_t key = AnnotDictKey(kids->GetRefObj(i));
      if (!walked.insert(key).second) continue;
      TkxPDDictionary* field = AsDictionary(kids->Get(i));
      if (!field) continue;
      if (const TkxPDBaseObject* type = field->LookUp("FT"); type && type->IsName("Sig")) cache.Keys.insert(key);
      // The /Fields array has depth 0 and each /Kids array one more than its parent's, so arrays
      // are read up to depth kxMaxFieldDepth - 1. A field in the deepest array still has its own
      // type checked, but its kids are left out.
      if (TkxPDArray* next = LookUpArray(field, "Kids"); next && depth + 1 < kxMaxFieldDepth)
        pending.emplace_back(next, depth + 1);
    }
  }
  return cache.Keys;
}

}  // namespace pdcore
