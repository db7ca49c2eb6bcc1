/*
 * Stores PDF dictionaries as a list of key and value entries and writes them out as PDF text. The
 * list is sorted lazily: additions go to its end, and the first keyed access afterwards sorts it,
 * so that both ends of a run of equal keys can be found by binary search. A dictionary object
 * wraps this reference-counted storage, which several dictionary objects can share, and adds
 * object numbers and a changed flag. Saving has two halves: the first settles the object number
 * and collects references in a step record, and the second reads that record to write the text or
 * take the number back.
 */
#include "engine/objects/PDDictionary.h"

#include <algorithm>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

namespace {
// This order must agree with the plain text comparison used by the binary searches in Find and
// Remove, or they would miss entries.
bool KeyLess(const TkxDictEntry& A, const TkxDictEntry& B) { return A.Key < B.Key; }
// Lists up to this length are sorted by insertion (real dictionaries hold a few keys).
constexpr size_t kInsertionSortEntries = 32;
}  // namespace

// ---- TkxDict

void TkxDict::Sort() const {
  // Entries below FSortedCount are already in key order, so an unchanged list costs one comparison
  // here.
  if (FSortedCount == FEntries.size()) return;
  if (FEntries.size() <= kInsertionSortEntries) {
    // Each new entry moves back past the greater keys only, so that older entries of a
    // key stay before newer ones; no scratch memory, unlike the library's stable sort.
    for (size_t i = FSortedCount; i < FEntries.size(); ++i) {
      // An entry not less than its predecessor is already in place, which leaves equal keys in
      // order of addition.
      if (i == 0 || !KeyLess(FEntries[i], FEntries[i - 1])) continue;
      TkxDictEntry entry = std::move(FEntries[i]);
      size_t j = i;
      // With keys A, C sorted and B added, C moves up to index 2, the loop stops at A, and B lands
      // at index 1.
      for (; j > 0 && KeyLess(entry, FEntries[j - 1]); --j) FEntries[j] = std::move(FEntries[j - 1]);
      FEntries[j] = std::move(entry);
    }
    FSortedCount = static_cast<uint32_t>(FEntries.size());
    return;
  }
  // Only the entries added since the last sort are sorted; the stable merge keeps older
  // entries of a key before newer ones, as one stable sort of the whole list would.
  const auto middle = FEntries.begin() + static_cast<std::ptrdiff_t>(FSortedCount);
  // With 40 sorted entries and 3 new ones, the 3 are sorted alone and then merged into the 40.
  std::stable_sort(middle, FEntries.end(), KeyLess);
  std::inplace_merge(FEntries.begin(), middle, FEntries.end(), KeyLess);
  FSortedCount = static_cast<uint32_t>(FEntries.size());
}

inline void TkxDict::Append(TkxDictEntry&& AEntry) {
  // Worked out before the push, while back() is still the old last entry and AEntry still holds
  // its key. An equal key counts as in order because the newer entry belongs behind. After A, C,
  // adding another C keeps the list sorted; adding B does not, and later additions then stay
  // outside the sorted part until the next Sort.
  const bool stillSorted =
      FSortedCount == FEntries.size() && (FEntries.empty() || !(AEntry.Key < FEntries.back().Key));
  FEntries.push_back(std::move(AEntry));
  if (stillSorted) FSortedCount = static_cast<uint32_t>(FEntries.size());
}

void TkxDict::Add(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  Append(TkxDictEntry{TkxNameAtom(AKey), TkxValueSlot(std::move(AValue))});
}

void TkxDict::Add(TkxNameAtom AKey, TkxValueSlot AValue) { Append(TkxDictEntry{std::move(AKey), std::move(AValue)}); }

void TkxDict::AddRange(std::span<TkxDictEntry> AEntries) {
  const size_t needed = FEntries.size() + AEntries.size();
  // Exactly sized when the list is new; geometric growth when ranges keep coming.
  if (FEntries.capacity() < needed) FEntries.reserve(std::max(needed, 2 * FEntries.capacity()));
  for (TkxDictEntry& entry : AEntries) Append(std::move(entry));
}

bool TkxDict::Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue) {
  if (!AKey || !AKey->IsName()) return false;
  Add(static_cast<const TkxPDName*>(AKey)->GetAtom(), TkxValueSlot(std::move(AValue)));
  return true;
}

// May reorder the entries, so an index obtained before a keyed look-up can name another entry
// afterwards. The result holds only until the list is next changed or sorted.
int32_t TkxDict::Find(std::string_view AKey) const {
  if (FEntries.empty()) return -1;
  Sort();
  // The last entry of the run of equal keys.
  auto it = std::upper_bound(FEntries.begin(), FEntries.end(), AKey,
                             [](std::string_view AK, const TkxDictEntry& AEntry) { return AK < AEntry.Key.Text(); });
  // The search stops at the first greater key, so the match, if there is one, is just before it.
  // For B in A, B, B, C it stops at 3 and the result is 2. Stopping at the beginning means that
  // every key is greater.
  if (it == FEntries.begin() || std::prev(it)->Key.Text() != AKey) return -1;
  return static_cast<int32_t>(std::prev(it) - FEntries.begin());
}

// Without a parent document a reference cannot be followed and is returned as the reference object
// itself.
inline TkxPDBaseObject* TkxDict::Resolved(const TkxValueSlot& AValue) const {
  uint32_t number;
  if (FParentDoc && AValue.IsReference(number)) return FParentDoc->GetObject(number);
  return AValue.get();
}

TkxPDBaseObject* TkxDict::LookupRefObj(std::string_view AKey) const {
  const int32_t index = Find(AKey);
  return index < 0 ? nullptr : FEntries[static_cast<size_t>(index)].Value.get();
}

TkxPDBaseObject* TkxDict::LookUp(std::string_view AKey) const {
  const int32_t index = Find(AKey);
  return index < 0 ? nullptr : Resolved(FEntries[static_cast<size_t>(index)].Value);
}

std::string TkxDict::GetKey(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetLength()) return std::string();
  return FEntries[static_cast<size_t>(AIndex)].Key.Text();
}

TkxPDBaseObject* TkxDict::GetValueRefObj(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetLength()) return nullptr;
  return FEntries[static_cast<size_t>(AIndex)].Value.get();
}

TkxPDBaseObject* TkxDict::GetValue(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetLength()) return nullptr;
  return Resolved(FEntries[static_cast<size_t>(AIndex)].Value);
}

// Takes the oldest of several equal keys, whereas Find returns the newest; a look-up that found a
// value before can therefore still find the same one after a removal.
bool TkxDict::Remove(std::string_view AKey) {
  if (FEntries.empty()) return false;
  Sort();
  // The first entry of the run goes.
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), AKey,
                             [](const TkxDictEntry& AEntry, std::string_view AK) { return AEntry.Key.Text() < AK; });
  if (it == FEntries.end() || it->Key.Text() != AKey) return false;
  FEntries.erase(it);
  // Sort has just ordered the whole list, and taking one entry out leaves the rest in order.
  FSortedCount = static_cast<uint32_t>(FEntries.size());
  return true;
}

void TkxDict::SetKey(int32_t AIndex, std::string_view AKey) {
  if (AIndex < 0 || AIndex >= GetLength()) return;
  FEntries[static_cast<size_t>(AIndex)].Key = TkxNameAtom(AKey);
  // Only the entries before the renamed one are still known to be in order. With 5 sorted entries,
  // renaming index 2 leaves a count of 2; a count already below AIndex stays. The renamed entry
  // may move at the next keyed access.
  FSortedCount = std::min(FSortedCount, static_cast<uint32_t>(AIndex));
}

std::unique_ptr<TkxPDBaseObject> TkxDict::SetValue(int32_t AIndex, std::unique_ptr<TkxPDBaseObject> AValue) {
  // Outside the range nothing is stored and the caller gets its own value back, not a previous
  // one.
  if (AIndex < 0 || AIndex >= GetLength()) return AValue;
  TkxValueSlot& slot = FEntries[static_cast<size_t>(AIndex)].Value;
  // Taken out before the slot is overwritten, so that the caller receives the old value. The key
  // is untouched, so the sort order stands.
  std::unique_ptr<TkxPDBaseObject> previous = slot.release();
  slot = std::move(AValue);
  return previous;
}

// "Types" counts only when there is no "Type" at all; a "Type" with another name gives false. The
// look-up may sort the entries, so even this test can change their order.
bool TkxDict::Isof(std::string_view AType) const {
  int32_t index = Find("Type");
  if (index < 0) index = Find("Types");
  return index >= 0 && FEntries[static_cast<size_t>(index)].Value.IsNameText(AType);
}

TkxDictRef TkxDict::Clone() const {
  TkxNestingGuard guard;
  TkxDictRef clone(new TkxDict(FParentDoc));
  clone->FEntries.reserve(FEntries.size());
  for (const TkxDictEntry& entry : FEntries) clone->FEntries.push_back(TkxDictEntry{entry.Key, entry.Value.Copy()});
  // The copies were appended in the source's order, so its sorted part is sorted here too and Sort
  // has only the rest to place. The source's own order is left alone.
  clone->FSortedCount = std::min(FSortedCount, static_cast<uint32_t>(clone->FEntries.size()));
  clone->Sort();
  return clone;
}

// ---- TkxPDDictionary

TkxPDDictionary::TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxPDBaseDoc* AParentDoc)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FDict(new TkxDict(AParentDoc)) {
  SetFlag(kfChanged, true);
}

// The storage is shared, not copied: a change through one dictionary shows in every other one over
// the same storage, while the changed flag belongs to each object. Null storage is replaced by an
// empty one without a parent document.
TkxPDDictionary::TkxPDDictionary(uint32_t AObjNumber, uint32_t AGenNumber, TkxDictRef AStorage)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FDict(AStorage ? std::move(AStorage) : TkxDictRef(new TkxDict())) {
  SetFlag(kfChanged, true);
}

TkxPDDictionary::TkxPDDictionary(TkxPDBaseDoc* AParentDoc)
    : TkxPDDictionary(kxDirectObjNumber, kxDirectObjNumber, AParentDoc) {}

TkxPDDictionary::TkxPDDictionary(TkxDictRef AStorage)
    : TkxPDDictionary(kxDirectObjNumber, kxDirectObjNumber, std::move(AStorage)) {}

void TkxPDDictionary::Add(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  FDict->Add(AKey, std::move(AValue));
  SetIsChanged(true);
}

bool TkxPDDictionary::Add(const TkxPDBaseObject* AKey, std::unique_ptr<TkxPDBaseObject>& AValue) {
  const bool added = FDict->Add(AKey, AValue);
  SetIsChanged(true);
  return added;
}

// Clones the target of a reference, whereas LookupRefObjClone clones the reference itself. An
// absent key gives a null object, not a null pointer.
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

// The new entry is added last and so sorts behind any equal key that remains. With K holding 1 and
// 2, setting 3 removes the 1, and look-ups then give 3.
void TkxPDDictionary::SetKeyValue(std::string_view AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  Remove(AKey);
  Add(AKey, std::move(AValue));
}

void TkxPDDictionary::GetIndirectRefs(TkxPDBaseObjects& AList) const {
  TkxNestingGuard guard;
  for (const TkxDictEntry& entry : FDict->GetEntries()) CollectIndirectRefs(entry.Value, AList);
}

void TkxPDDictionary::GetIndirectRefNumbers(std::vector<uint32_t>& AList) const {
  TkxNestingGuard guard;
  for (const TkxDictEntry& entry : FDict->GetEntries()) CollectIndirectRefNumbers(entry.Value, AList);
}

std::unique_ptr<TkxPDBaseObject> TkxPDDictionary::Clone() const {
  return std::make_unique<TkxPDDictionary>(GetObjNumber(), GetGenNumber(), FDict->Clone());
}

// Existing entries stay: 2 entries here and 3 in the source make 5. For a key in both, the copied
// entry is newer and wins the look-up. A source that is not a dictionary contributes only what the
// base class assigns.
void TkxPDDictionary::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxNestingGuard guard;
  TkxPDBaseObject::Assign(ASourceObj);
  if (!ASourceObj.IsDict()) return;
  const auto& source = static_cast<const TkxPDDictionary&>(ASourceObj);
  // Copy first: the source may be this dictionary. A scalar in a slot copies as the
  // object made and assigned from it would.
  std::vector<TkxDictEntry> copies;
  copies.reserve(source.FDict->GetEntries().size());
  for (const TkxDictEntry& entry : source.FDict->GetEntries()) {
    const TkxPDBaseObject* object = entry.Value.Object();
    copies.push_back(TkxDictEntry{entry.Key, entry.Value.IsInline() ? entry.Value.Copy()
                                             : object               ? TkxValueSlot(AssignedCopy(*object, GetParentDoc()))
                                                                    : TkxValueSlot()});
  }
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
  // Kept before a new number is taken, so that SaveEnd can put it back if nothing is written.
  AStep.RememberedNumber = GetObjNumber();
  if (!IsDirectObject()) {
    if (OnlyChanged && IsDict("Page")) {
      // Pages keep their numbers in an incremental save: unchanged objects of the file
      // refer to them. Their entry is recorded when they are actually written.
      if (XRef) XRef->NoteRenumbered(*this);
      SetGenNumber(0);
    } else {
      TakeNextNumber(XRef);
      AStep.TookNumber = true;
    }
    SetIsWritten(true);
  }
  // Read after the renumbering above, so an indirect dictionary uses the number it is written
  // under. A direct one uses the number its container handed down: a dictionary written as object
  // 12 passes 12 to a nested one, which passes 12 on to its own values.
  AStep.KeyNumber = IsDirectObject() ? GetValidObjNumber() : GetObjNumber();
  AStep.EncryptStrings = doc && doc->IsEncryptingOnSave();
  if (doc) GetIndirectRefNumbers(AStep.Refs);
}

uint32_t TkxPDDictionary::SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  const bool indirect = !IsDirectObject();
  const bool changed = GetIsChanged();
  uint32_t written = 0;
  if (!OnlyChanged || changed) {
    if (indirect) written += WriteObjHeader(Stream, XRef);
    written += WriteText(Stream, "<<");
    std::string text;
    for (const TkxDictEntry& entry : FDict->GetEntries()) {
      const TkxNameAtom& key = entry.Key;
      text.assign(1, '/');
      text += key.IsPlain() ? key.Text() : TkxPDName::GetEncodedName(key.Text());
      text += ' ';
      written += WriteText(Stream, text);
      TkxPDBaseObject* value = entry.Value.Object();
      if (entry.Value.IsInline()) {
        written += WriteInlineValue(entry.Value, AStep.Doc, OnlyChanged, Stream);
      } else if (!value) {
        written += WriteText(Stream, "null");
      } else if (value->IsIndirectRef()) {
        written += WriteReference(value->GetObjNumber(), AStep.Doc, OnlyChanged, Stream);
      } else {
        // A direct value has no object of its own in the file and must be written along with its
        // container. Left unchanged, a nested dictionary would write nothing in an incremental
        // save, and its key would stand without a value.
        if (changed) value->SetIsChanged(true);
        if (AStep.EncryptStrings && value->IsString() && key != "U" && key != "O") {
          // The encryption dictionary's /U and /O are written as they are.
          WriteEncryptedString(static_cast<TkxPDString&>(*value), Stream, OnlyChanged, XRef);
        } else if (key == "ID" && value->IsArray()) {
          // The file identifier takes part in deriving the encryption key, so a reader needs it
          // before it can decrypt anything.
          written += static_cast<TkxPDArray*>(value)->WriteIDWithoutEncrypting(Stream, OnlyChanged, XRef);
        } else {
          value->SetValidObjNumber(AStep.KeyNumber);
          written += value->SaveToStream(Stream, OnlyChanged, XRef);
        }
      }
      written += WriteText(Stream, " ");
    }
    // A direct dictionary ends at the brackets because the text of its container continues after
    // it.
    written += WriteText(Stream, indirect ? ">>\r\nendobj\r\n" : ">>");
  } else if (indirect) {
    SetObjNumber(AStep.RememberedNumber);
    // The counter steps back only if SaveBegin took a number; a page in an incremental save kept
    // its own.
    if (AStep.TookNumber && XRef) XRef->SetLastObjectNumber(XRef->GetLastObjectNumber() - 1);
  }
  return written;
}

// The result holds raw bytes, not hexadecimal digits: the unit 0x20AC becomes the bytes 0x20 and
// 0xAC, high byte first. A character stored as a surrogate pair gives four bytes.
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
