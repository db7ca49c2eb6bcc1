#include "engine/interactive/PDPageAnnots.h"

#include <algorithm>
#include <unordered_set>

#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDPageAnnots::TkxPDPageAnnots(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* APageDict)
    : FParentDoc(AParentDoc), FPage(APage), FPageDict(APageDict) {}

TkxPDPageAnnots::~TkxPDPageAnnots() = default;

void TkxPDPageAnnots::Read() {
  FRead = true;
  if (!FPageDict || !FPageDict->IsDict()) return;
  TkxPDBaseObject* annots = static_cast<TkxPDDictionary*>(FPageDict)->LookUp("Annots");
  if (!annots || !annots->IsArray()) return;
  auto& array = static_cast<TkxPDArray&>(*annots);
  std::unordered_set<uint32_t> seen;
  const int32_t count = std::min(array.GetLength(), kxMaxPageAnnots);
  for (int32_t i = 0; i < count; ++i) {
    TkxPDBaseObject* stored = array.GetRefObj(i);
    if (stored && stored->IsIndirectRef() && !seen.insert(stored->GetObjNumber()).second) continue;
    std::unique_ptr<TkxPDAnnot> annot = TkxPDAnnot::MakeAnnot(FParentDoc, FPage, array.Get(i));
    if (!annot) continue;
    if (auto* field = dynamic_cast<TkxPDFormField*>(annot.get())) FFields.push_back(field);
    else if (auto* attachment = dynamic_cast<TkxPDFileAttachmentAnnot*>(annot.get())) FAttachments.push_back(attachment);
    FAnnots.push_back(std::move(annot));
  }
}

const std::vector<std::unique_ptr<TkxPDAnnot>>& TkxPDPageAnnots::GetAnnots() {
  if (!FRead) Read();
  return FAnnots;
}

int32_t TkxPDPageAnnots::GetFormFieldCount() {
  if (!FRead) Read();
  return static_cast<int32_t>(FFields.size());
}

TkxPDFormField* TkxPDPageAnnots::GetFormField(int32_t AIndex) {
  if (AIndex < 1 || AIndex > GetFormFieldCount()) return nullptr;
  return FFields[static_cast<size_t>(AIndex - 1)];
}

TkxPDFormField* TkxPDPageAnnots::GetFormField(const std::string& AName) {
  if (!FRead) Read();
  for (TkxPDFormField* field : FFields)
    if (field->GetFieldName() == AName) return field;
  return nullptr;
}

int32_t TkxPDPageAnnots::GetAttachmentCount() {
  if (!FRead) Read();
  return static_cast<int32_t>(FAttachments.size());
}

TkxPDFileAttachmentAnnot* TkxPDPageAnnots::GetAttachment(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetAttachmentCount()) return nullptr;
  return FAttachments[static_cast<size_t>(AIndex)];
}

void TkxPDPageAnnots::Remove(const TkxPDAnnot* AAnnot) {
  std::erase(FFields, AAnnot);
  std::erase(FAttachments, AAnnot);
  std::erase_if(FAnnots, [AAnnot](const std::unique_ptr<TkxPDAnnot>& AItem) { return AItem.get() == AAnnot; });
}

}  // namespace pdcore
