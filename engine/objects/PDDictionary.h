#pragma once
// PDF dictionaries and their entry storage.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDCompactVector.h"
#include "engine/objects/PDNameAtom.h"
#include "engine/objects/PDValueSlot.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDString;

struct TkxDictEntry {
  // The name's decoded text, without the slash; interned (it converts to the text).
  TkxNameAtom Key;
  // The value: get() gives it as an object (see TkxValueSlot).
  TkxValueSlot Value;
};
// From the document's arena when the dictionary is read from its file.
using TkxDictEntries = TkxCompactVector<TkxDictEntry>;

// Entry storage of dictionaries; owns its values. A key may occur more than once.
//
// Key look-ups see the entries sorted by key (byte order, case-sensitive; a stable sort,
// so equal keys keep the order of addition and a look-up takes the last of them). The
// list is sorted in place by the first keyed access after a change, which is also the
// order in which the entries are then written and indexed; until then new entries follow
// in the order of addition.
class TkxDict : public TkxPooled {
public:
  explicit TkxDict(TkxPDBaseDoc* AParentDoc = nullptr) : FParentDoc(AParentDoc) {}
  TkxDict(const TkxDict&) = delete;
  TkxDict& operator=(const TkxDict&) = delete;

  // The count shared by the dictionaries over this storage (RefPtr calls these).
  int32_t IncRef() noexcept { return ++FRefCount; }
  int32_t DecRef() noexcept { return --FRefCount; }
  int32_t GetRefCount() const noexcept { return FRefCount; }

  // Appends the pair; entries with the same key stay.
  void Add(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue);
  void Add(TkxNameAtom AKey, TkxValueSlot AValue);
  // Adds every entry of AEntries in order, as Add would, taking them over; the list
  // grows once.
  void AddRange(std::span<TkxDictEntry> AEntries);
  // Room for ACount entries in all, so that adding up to them grows the list no more.
  void Reserve(size_t ACount) { FEntries.reserve(ACount); }
  // When AKey is a name: adds under its text, takes AValue and returns true; otherwise
  // leaves AValue with the caller and returns false.
  bool Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue);
  // Index of the last entry with AKey, or -1.
  int32_t Find(std::string_view AKey) const;
  // The value of AKey, a reference resolved through the parent document; null when
  // absent or unresolvable. The caller never frees it.
  TkxPDBaseObject* LookUp(std::string_view AKey) const;
  TkxPDBaseObject* LookupRefObj(std::string_view AKey) const;
  // Empty outside the range.
  std::string GetKey(int32_t AIndex) const;
  TkxPDBaseObject* GetValue(int32_t AIndex) const;
  TkxPDBaseObject* GetValueRefObj(int32_t AIndex) const;
  int32_t GetLength() const { return static_cast<int32_t>(FEntries.size()); }
  const TkxDictEntries& GetEntries() const { return FEntries; }
  // Removes and frees the first entry with AKey; true when there was one.
  bool Remove(std::string_view AKey);
  void SetKey(int32_t AIndex, std::string_view AKey);
  // Replaces one value and hands the previous one back to the caller.
  std::unique_ptr<TkxPDBaseObject> SetValue(int32_t AIndex, std::unique_ptr<TkxPDBaseObject> AValue);
  // The value of "Type", or without a "Type" entry that of "Types", is the name AType
  // (references are not resolved).
  bool Isof(std::string_view AType) const;
  // New storage, same document, every value cloned, sorted as for look-up.
  rtl::RefPtr<TkxDict> Clone() const;
  TkxPDBaseDoc* GetParentDoc() const { return FParentDoc; }
  void SetParentDoc(TkxPDBaseDoc* AValue) { FParentDoc = AValue; }

private:
  void Sort() const;
  void Append(TkxDictEntry&& AEntry);
  // The value resolved as LookUp resolves it.
  TkxPDBaseObject* Resolved(const TkxValueSlot& AValue) const;

  TkxPDBaseDoc* FParentDoc;
  // Look-ups reorder the list (see above); they are const all the same.
  mutable TkxDictEntries FEntries;
  // FEntries[0..FSortedCount) is in key order; later entries were added since.
  mutable uint32_t FSortedCount = 0;
  int32_t FRefCount = 0;
};

using TkxDictRef = rtl::RefPtr<TkxDict>;

class TkxPDDictionary : public TkxPDBaseObject {
public:
  // A new dictionary starts changed.
  TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxPDBaseDoc* AParentDoc);
  TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxDictRef AStorage);
  explicit TkxPDDictionary(TkxPDBaseDoc* AParentDoc = nullptr);
  explicit TkxPDDictionary(TkxDictRef AStorage);

  // The storage's Add, then changed.
  void Add(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue);
  bool Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue);
  TkxPDBaseObject* LookUp(std::string_view AKey) const { return FDict->LookUp(AKey); }
  TkxPDBaseObject* LookupRefObj(std::string_view AKey) const { return FDict->LookupRefObj(AKey); }
  // A clone of LookUp / LookupRefObj, or a new direct null; the caller owns it.
  std::unique_ptr<TkxPDBaseObject> LookUpClone(std::string_view AKey) const;
  std::unique_ptr<TkxPDBaseObject> LookupRefObjClone(std::string_view AKey) const;
  TkxPDBaseObject* GetValue(int32_t AIndex) const { return FDict->GetValue(AIndex); }
  TkxPDBaseObject* GetValueRefObj(int32_t AIndex) const { return FDict->GetValueRefObj(AIndex); }
  std::string GetKey(int32_t AIndex) const { return FDict->GetKey(AIndex); }
  int32_t GetLength() const { return FDict->GetLength(); }
  void SetKey(int32_t AIndex, std::string_view AKey) { FDict->SetKey(AIndex, AKey); }
  std::unique_ptr<TkxPDBaseObject> SetValue(int32_t AIndex, std::unique_ptr<TkxPDBaseObject> AValue) {
    return FDict->SetValue(AIndex, std::move(AValue));
  }
  TkxPDBaseDoc* GetParentDoc() const { return FDict->GetParentDoc(); }
  void SetParentDoc(TkxPDBaseDoc* AValue) { FDict->SetParentDoc(AValue); }
  const TkxDictRef& GetStorage() const { return FDict; }
  // Removes one entry with AKey and marks the dictionary changed; nothing when absent.
  void Remove(std::string_view AKey);
  // Replaces the entries of AKey by one (removing one occurrence first), then changed.
  void SetKeyValue(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue);
  void SetRetainObjNumber(bool AValue) { SetFlag(kfRetainObjNumber, AValue); }
  // As for arrays, over the values.
  void GetIndirectRefs(TkxPDBaseObjects& AList) const;
  void GetIndirectRefNumbers(std::vector<uint32_t>& AList) const;

  void SetIsChanged(bool AValue) override { TkxPDBaseObject::SetIsChanged(AValue); }
  bool IsDict() const override { return true; }
  bool IsDict(const std::string& ADictType) const override { return FDict->Isof(ADictType); }
  // A deep copy (direct arrays among the values still share storage, as their clones
  // do); same numbers, changed.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  // Appends copies of the source's entries (containers deep, stream data shared).
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  // Writes one string value encrypted, with this dictionary's key numbers.
  uint32_t WriteEncryptedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged,
                                TkxPDXRef* XRef);

  // The UTF-16BE bytes of AText, two per code unit, without byte-order mark.
  static std::string ToUnicodeHex(std::u16string_view AText);

protected:
  bool SavesInSteps() const override { return true; }
  void SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  uint32_t SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  void WriteReferencedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override {
    WriteEncryptedString(AString, Stream, OnlyChanged, XRef);
  }

private:
  static constexpr uint16_t kfRetainObjNumber = kfOwn1;

  TkxDictRef FDict;
};

}  // namespace pdcore
