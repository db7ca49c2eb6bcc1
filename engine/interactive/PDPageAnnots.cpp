/*
 * Turns a page's /Annots into annotation objects on first use and keeps one list with two views of
 * it: the form fields and the attachments. Read and Append both pass what the factory makes to
 * Add, which drops a dictionary already listed and stores the object if ownership came with it.
 * The getters read first when FRead is unset, so callers need no set-up call. Both Remove
 * overloads keep the list, its views and the set of keys in step, and leave FOwned alone.
 */
#include "engine/interactive/PDPageAnnots.h"

#include <algorithm>

#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// Keys of direct dictionaries, which have no object number, carry this bit.
constexpr uint64_t kDirectKeyBit = uint64_t{1} << 63;

}  // namespace

TkxPDPageAnnots::TkxPDPageAnnots(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* APageDict)
    : FParentDoc(AParentDoc), FPage(APage), FPageDict(APageDict) {}

TkxPDPageAnnots::~TkxPDPageAnnots() = default;

uint64_t AnnotDictKey(const TkxPDBaseObject* AObject) {
  if (!AObject) return 0;
  // A reference to object 12 and object 12 itself both give 12, so an array element can be matched
  // with the dictionary of an object already made.
  if (AObject->IsIndirectRef() || !AObject->IsDirectObject()) return AObject->GetObjNumber();
  return reinterpret_cast<uintptr_t>(AObject) | kDirectKeyBit;
}

void TkxPDPageAnnots::Read() {
  // Set before the early returns, so a page without a usable /Annots stays an empty list and is
  // not looked up again.
  FRead = true;
  // Through the page element, which refuses once a save has freed the object table.
  TkxPDBaseObject* pageDict = FPage ? FPage->GetBaseObject() : FPageDict;
  if (!pageDict || !pageDict->IsDict()) return;
  TkxPDBaseObject* annots = static_cast<TkxPDDictionary*>(pageDict)->LookUp("Annots");
  if (!annots || !annots->IsArray()) return;
  auto& array = static_cast<TkxPDArray&>(*annots);
  const int32_t count = std::min(array.GetLength(), kxMaxPageAnnots);
  for (int32_t i = 0; i < count; ++i) {
    TkxPDBaseObject* entry = array.Get(i);
    // An entry listed already needs no second object (the factory's widget look-up is
    // the costly part).
    if (!entry || (!entry->IsDirectObject() && FListed.count(AnnotDictKey(entry)))) continue;
    Add(TkxPDAnnot::MakeAnnot(FParentDoc, FPage, entry));
  }
}

TkxPDAnnot* TkxPDPageAnnots::Add(TkxMadeAnnot AMade) {
  TkxPDAnnot* annot = AMade.Get();
  if (!annot) return nullptr;
  // The key comes from the made object's dictionary, not from the entry: widgets with different
  // object numbers can lead to one field, and the second is refused here. A refused object that
  // AMade owns is freed with AMade.
  if (!FListed.insert(AnnotDictKey(annot->GetBaseObject())).second) return nullptr;
  if (AMade.Owned) FOwned.push_back(std::move(AMade.Owned));
  FAnnots.push_back(annot);
  if (auto* field = dynamic_cast<TkxPDFormField*>(annot)) FFields.push_back(field);
  return annot;
}

const std::vector<TkxPDAnnot*>& TkxPDPageAnnots::GetAnnots() {
  if (!FRead) Read();
  return FAnnots;
}

TkxPDAnnot* TkxPDPageAnnots::GetAnnot(int32_t AIndex) {
  const auto& annots = GetAnnots();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < annots.size() ? annots[static_cast<size_t>(AIndex)] : nullptr;
}

int32_t TkxPDPageAnnots::GetFormFieldCount() {
  if (!FRead) Read();
  return static_cast<int32_t>(FFields.size());
}

TkxPDFormField* TkxPDPageAnnots::GetFormField(int32_t AIndex) {
  // GetFormFieldCount also triggers the read, so FFields is filled before it is indexed; index 1
  // gives FFields[0].
  if (AIndex < 1 || AIndex > GetFormFieldCount()) return nullptr;
  return FFields[static_cast<size_t>(AIndex - 1)];
}

TkxPDFormField* TkxPDPageAnnots::GetFormField(const std::string& AName) { return GetFormField(rtl::AnsiToWide(AName)); }

TkxPDFormField* TkxPDPageAnnots::GetFormField(const std::u16string& AName) {
  if (!FRead) Read();
  for (TkxPDFormField* field : FFields)
    if (field->GetFieldNameW() == AName) return field;
  return nullptr;
}

int32_t TkxPDPageAnnots::GetAttachmentCount() {
  // Rebuilt on each call, so appended annotations show up; GetAttachment relies on this call to
  // fill the vector it indexes.
  FAttachments.clear();
  for (TkxPDAnnot* annot : GetAnnots())
    if (auto* attachment = dynamic_cast<TkxPDFileAttachmentAnnot*>(annot)) FAttachments.push_back(attachment);
  return static_cast<int32_t>(FAttachments.size());
}

TkxPDFileAttachmentAnnot* TkxPDPageAnnots::GetAttachment(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetAttachmentCount()) return nullptr;
  return FAttachments[static_cast<size_t>(AIndex)];
}

TkxPDAnnot* TkxPDPageAnnots::Append(TkxPDBaseObject* AAnnotDict) {
  // Reading first keeps the /Annots order: a later read would put the older entries after this
  // one.
  if (!FRead) Read();
  return Add(TkxPDAnnot::MakeAnnot(FParentDoc, FPage, AAnnotDict));
}

void TkxPDPageAnnots::Remove(const TkxPDAnnot* AAnnot) {
  if (!AAnnot) return;
  const auto listed = std::find(FAnnots.begin(), FAnnots.end(), AAnnot);
  // An object taken out earlier must not reach the erasing of keys, since its dictionary may have
  // been listed again through another object.
  if (listed == FAnnots.end()) return;
  FAnnots.erase(listed);
  FListed.erase(AnnotDictKey(AAnnot->GetBaseObject()));
  std::erase(FFields, AAnnot);
  std::erase(FAttachments, AAnnot);
}

void TkxPDPageAnnots::Remove(const std::unordered_set<const TkxPDAnnot*>& AAnnots) {
  if (AAnnots.empty()) return;
  const auto gone = [&](const auto* AAnnot) { return AAnnots.count(AAnnot) > 0; };
  // Keys are released while FAnnots still holds the objects, and just for those listed; after the
  // erasing below, none would be found.
  for (const TkxPDAnnot* annot : FAnnots)
    if (gone(annot)) FListed.erase(AnnotDictKey(annot->GetBaseObject()));
  std::erase_if(FAnnots, gone);
  std::erase_if(FFields, gone);
  std::erase_if(FAttachments, gone);
}

}  // namespace pdcore
