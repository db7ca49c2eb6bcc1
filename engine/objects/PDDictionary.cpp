#include "engine/objects/PDDictionary.h"

#include <algorithm>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

namespace {
bool KeyLess(const TkxDictEntry& A, const TkxDictEntry& B) { return A.Key < B.Key; }
}  // namespace

// ---- TkxDict

void TkxDict::Sort() const {
  if (FSortedCount == FEntries.size()) return;
  // Only the entries added since the last sort are sorted; the stable merge keeps older
  // entries of a key before newer ones, as one stable sort of the whole list would.
  const auto middle = FEntries.begin() + static_cast<std::ptrdiff_t>(FSortedCount);
  std::stable_sort(middle, FEntries.end(), KeyLess);
  std::inplace_merge(FEntries.begin(), middle, FEntries.end(), KeyLess);
  FSortedCount = FEntries.size();
}

inline void TkxDict::Append(TkxDictEntry&& AEntry) {
  const bool stillSorted =
      FSortedCount == FEntries.size() && (FEntries.empty() || !(AEntry.Key < FEntries.back().Key));
  FEntries.push_back(std::move(AEntry));
  if (stillSorted) FSortedCount = FEntries.size();
}

void TkxDict::Add(std::string AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  Append(TkxDictEntry{std::move(AKey), std::move(AValue)});
}

void TkxDict::AddRange(std::span<TkxDictEntry> AEntries) {
  const size_t needed = FEntries.size() + AEntries.size();
  // Exactly sized when the list is new; geometric growth when ranges keep coming.
  if (FEntries.capacity() < needed) FEntries.reserve(std::max(needed, 2 * FEntries.capacity()));
  for (TkxDictEntry& entry : AEntries) Append(std::move(entry));
}

bool TkxDict::Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue) {
  if (!AKey || !AKey->IsName()) return false;
  Add(static_cast<const TkxPDName*>(AKey)->GetValue(), std::move(AValue));
  return true;
}

int32_t TkxDict::Find(std::string_view AKey) const {
  if (FEntries.empty()) return -1;
  Sort();
  // The last entry of the run of equal keys.
  auto it = std::upper_bound(FEntries.begin(), FEntries.end(), AKey,
                             [](std::string_view AK, const TkxDictEntry& AEntry) { return AK < AEntry.Key; });
  if (it == FEntries.begin() || std::prev(it)->Key != AKey) return -1;
  return static_cast<int32_t>(std::prev(it) - FEntries.begin());
}

TkxPDBaseObject* TkxDict::LookupRefObj(std::string_view AKey) const {
  const int32_t index = Find(AKey);
  return index < 0 ? nullptr : FEntries[index].Value.get();
}

TkxPDBaseObject* TkxDict::LookUp(std::string_view AKey) const {
  TkxPDBaseObject* value = LookupRefObj(AKey);
  if (value && FParentDoc && value->IsIndirectRef()) return FParentDoc->GetObject(value->GetObjNumber());
  return value;
}

std::string TkxDict::GetKey(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetLength()) return std::string();
  return FEntries[AIndex].Key;
}

TkxPDBaseObject* TkxDict::GetValueRefObj(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetLength()) return nullptr;
  return FEntries[AIndex].Value.get();
}

TkxPDBaseObject* TkxDict::GetValue(int32_t AIndex) const {
  TkxPDBaseObject* value = GetValueRefObj(AIndex);
  if (value && FParentDoc && value->IsIndirectRef()) return FParentDoc->GetObject(value->GetObjNumber());
  return value;
}

bool TkxDict::Remove(std::string_view AKey) {
  if (FEntries.empty()) return false;
  Sort();
  // The first entry of the run goes.
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), AKey,
                             [](const TkxDictEntry& AEntry, std::string_view AK) { return AEntry.Key < AK; });
  if (it == FEntries.end() || it->Key != AKey) return false;
  FEntries.erase(it);
  FSortedCount = FEntries.size();
  return true;
}

void TkxDict::SetKey(int32_t AIndex, std::string AKey) {
  if (AIndex < 0 || AIndex >= GetLength()) return;
  FEntries[AIndex].Key = std::move(AKey);
  FSortedCount = std::min(FSortedCount, static_cast<size_t>(AIndex));
}

std::unique_ptr<TkxPDBaseObject> TkxDict::SetValue(int32_t AIndex, std::unique_ptr<TkxPDBaseObject> AValue) {
  if (AIndex < 0 || AIndex >= GetLength()) return AValue;
  std::swap(FEntries[AIndex].Value, AValue);
  return AValue;
}

bool TkxDict::Isof(std::string_view AType) const {
  TkxPDBaseObject* type = LookupRefObj("Type");
  if (!type) type = LookupRefObj("Types");
  return type && type->IsName() && static_cast<TkxPDName*>(type)->GetValue() == AType;
}

TkxDictRef TkxDict::Clone() const {
  TkxNestingGuard guard;
  TkxDictRef clone(new TkxDict(FParentDoc));
  clone->FEntries.reserve(FEntries.size());
  for (const TkxDictEntry& entry : FEntries)
    clone->FEntries.push_back(TkxDictEntry{entry.Key, entry.Value ? entry.Value->Clone() : nullptr});
  clone->FSortedCount = std::min(FSortedCount, clone->FEntries.size());
  clone->Sort();
  return clone;
}

// ---- TkxPDDictionary

TkxPDDictionary::TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxPDBaseDoc* AParentDoc)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FDict(new TkxDict(AParentDoc)) {
  FIsChanged = true;
}

TkxPDDictionary::TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxDictRef AStorage)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FDict(AStorage ? std::move(AStorage) : TkxDictRef(new TkxDict())) {
  FIsChanged = true;
}

TkxPDDictionary::TkxPDDictionary(TkxPDBaseDoc* AParentDoc)
    : TkxPDDictionary(kxDirectObjNumber, kxDirectObjNumber, AParentDoc) {}

TkxPDDictionary::TkxPDDictionary(TkxDictRef AStorage)
    : TkxPDDictionary(kxDirectObjNumber, kxDirectObjNumber, std::move(AStorage)) {}

void TkxPDDictionary::Add(std::string AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  FDict->Add(std::move(AKey), std::move(AValue));
  SetIsChanged(true);
}

bool TkxPDDictionary::Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue) {
  const bool added = FDict->Add(AKey, AValue);
  SetIsChanged(true);
  return added;
}

std::unique_ptr<TkxPDBaseObject> TkxPDDictionary::LookUpClone(std::string_view AKey) const {
  TkxPDBaseObject* value = LookUp(AKey);
  return value ? value->Clone() : std::make_unique<TkxPDNull>();
}

std::unique_ptr<TkxPDBaseObject> TkxPDDictionary::LookupRefObjClone(std::string_view AKey) const {
  TkxPDBaseObject* value = LookupRefObj(AKey);
  return value ? value->Clone() : std::make_unique<TkxPDNull>();
}

void TkxPDDictionary::Remove(std::string_view AKey) {
  if (FDict->Remove(AKey)) SetIsChanged(true);
}

void TkxPDDictionary::SetKeyValue(std::string AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  Remove(AKey);
  Add(std::move(AKey), std::move(AValue));
}

void TkxPDDictionary::GetIndirectRefs(TkxPDBaseObjects& AList) const {
  TkxNestingGuard guard;
  for (int32_t i = 0; i < GetLength(); ++i) CollectIndirectRefs(GetValueRefObj(i), AList);
}

std::unique_ptr<TkxPDBaseObject> TkxPDDictionary::Clone() const {
  return std::make_unique<TkxPDDictionary>(FObjNumber, FGenNumber, FDict->Clone());
}

void TkxPDDictionary::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxNestingGuard guard;
  TkxPDBaseObject::Assign(ASourceObj);
  if (!ASourceObj.IsDict()) return;
  const auto& source = static_cast<const TkxPDDictionary&>(ASourceObj);
  // Copy first: the source may be this dictionary.
  TkxDictEntries copies;
  for (const TkxDictEntry& entry : source.FDict->GetEntries())
    copies.push_back(TkxDictEntry{entry.Key, entry.Value ? AssignedCopy(*entry.Value, GetParentDoc()) : nullptr});
  for (TkxDictEntry& copy : copies) FDict->Add(std::move(copy.Key), std::move(copy.Value));
}

uint32_t TkxPDDictionary::WriteEncryptedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged,
                                               TkxPDXRef* XRef) {
  return WriteStringWithKey(AString, GetParentDoc(), Stream, OnlyChanged, XRef);
}

uint32_t TkxPDDictionary::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveGraph(Stream, OnlyChanged, XRef);
}

void TkxPDDictionary::SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  TkxPDBaseDoc* doc = GetParentDoc();
  // A page tree node that was changed (page operations rewrite the root's /Kids) is
  // written in an incremental save like any other changed object: left out, the update
  // would lose the operations.
  AStep.Doc = doc;
  AStep.RememberedNumber = FObjNumber;
  if (!IsDirectObject()) {
    if (OnlyChanged && IsDict("Page")) {
      // Pages keep their numbers in an incremental save: unchanged objects of the file
      // refer to them. Their entry is recorded when they are actually written.
      if (XRef) XRef->NoteRenumbered(*this);
      FGenNumber = 0;
    } else {
      TakeNextNumber(XRef);
      AStep.TookNumber = true;
    }
    FIsWritten = true;
  }
  AStep.KeyNumber = IsDirectObject() ? FValidObjNumber : FObjNumber;
  AStep.EncryptStrings = doc && doc->IsEncryptingOnSave();
  if (doc) GetIndirectRefs(AStep.Refs);
}

uint32_t TkxPDDictionary::SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  const bool indirect = !IsDirectObject();
  uint32_t written = 0;
  if (!OnlyChanged || FIsChanged) {
    if (indirect) written += WriteObjHeader(Stream, XRef);
    written += WriteText(Stream, "<<");
    for (int32_t i = 0; i < GetLength(); ++i) {
      const std::string key = GetKey(i);
      written += WriteText(Stream, "/" + TkxPDName::GetEncodedName(key) + " ");
      TkxPDBaseObject* value = GetValueRefObj(i);
      if (!value) {
        written += WriteText(Stream, "null");
      } else if (value->IsIndirectRef()) {
        written += WriteReference(*value, AStep.Doc, OnlyChanged, Stream);
      } else {
        if (FIsChanged) value->SetIsChanged(true);
        if (AStep.EncryptStrings && value->IsString() && key != "U" && key != "O") {
          // The encryption dictionary's /U and /O are written as they are.
          WriteEncryptedString(static_cast<TkxPDString&>(*value), Stream, OnlyChanged, XRef);
        } else if (key == "ID" && value->IsArray()) {
          written += static_cast<TkxPDArray*>(value)->WriteIDWithoutEncrypting(Stream, OnlyChanged, XRef);
        } else {
          value->SetValidObjNumber(AStep.KeyNumber);
          written += value->SaveToStream(Stream, OnlyChanged, XRef);
        }
      }
      written += WriteText(Stream, " ");
    }
    written += WriteText(Stream, indirect ? ">>\r\nendobj\r\n" : ">>");
  } else if (indirect) {
    FObjNumber = AStep.RememberedNumber;
    if (AStep.TookNumber && XRef) XRef->SetLastObjectNumber(XRef->GetLastObjectNumber() - 1);
  }
  return written;
}

std::string TkxPDDictionary::ToUnicodeHex(std::u16string_view AText) {
  std::string result;
  result.reserve(AText.size() * 2);
  for (char16_t unit : AText) {
    result += static_cast<char>(static_cast<uint16_t>(unit) >> 8);
    result += static_cast<char>(static_cast<uint16_t>(unit) & 0xFF);
  }
  return result;
}

}  // namespace pdcore
