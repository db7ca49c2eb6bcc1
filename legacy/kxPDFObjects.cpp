/*
 * Implements the PDF object tree: scalars, arrays, dictionaries, streams, references and indirect
 * objects, with copying, lookup and editing. Containers own their children through unique_ptr:
 * adding hands an object over, getters lend a raw pointer, and the replacing or extracting methods
 * that return a unique_ptr give ownership back. Clone copies a tree in depth but stops at
 * references, which carry only numbers. A dictionary keeps keys and values in two parallel lists
 * in insertion order, and every lookup by key goes through IndexOf, which adds a hash index once
 * the dictionary is large. Code that removes entries must invalidate that index.
 */
#include "legacy/kxPDFObjects.h"

#include "legacy/kxPDFConsts.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"

namespace legacy {

// The name table has no entry taken for Int64, which gets its own literal; the kinds in the
// default branch are found at their enum value minus one.
std::string_view TkxPDFObject::KindName() const {
  switch (FKind) {
    case okBoolean: return ObjectKindNames[0];
    case okInteger: return ObjectKindNames[1];
    case okInt64: return "Int64 Object";
    default: return ObjectKindNames[static_cast<size_t>(FKind) - 1];
  }
}

// Accepts a null pointer, which has its own entry in the name table.
std::string_view KindNameOf(const TkxPDFObject* AObject) {
  return AObject ? AObject->KindName() : ObjectKindNames[8];
}

std::unique_ptr<TkxPDFObject> TkxPDFBooleanObject::Clone() const { return std::make_unique<TkxPDFBooleanObject>(Value); }
std::unique_ptr<TkxPDFObject> TkxPDFIntegerObject::Clone() const { return std::make_unique<TkxPDFIntegerObject>(Value); }
std::unique_ptr<TkxPDFObject> TkxPDFInt64Object::Clone() const { return std::make_unique<TkxPDFInt64Object>(Value); }
std::unique_ptr<TkxPDFObject> TkxPDFRealObject::Clone() const { return std::make_unique<TkxPDFRealObject>(Value); }
std::unique_ptr<TkxPDFObject> TkxPDFStringObject::Clone() const {
  return std::make_unique<TkxPDFStringObject>(Text, IsHex);
}
std::unique_ptr<TkxPDFObject> TkxPDFNameObject::Clone() const { return std::make_unique<TkxPDFNameObject>(Text); }
std::unique_ptr<TkxPDFObject> TkxPDFNullObject::Clone() const { return std::make_unique<TkxPDFNullObject>(); }

std::string TkxPDFRealObject::AsText() const { return FloatToStrFDot(ffFixed, 10, 10, Value); }

// Text holds the string with its delimiters, and this drops the first and last character: (abc)
// gives abc. Text shorter than two characters gives an empty string.
std::string TkxPDFStringObject::Content() const {
  return Text.size() < 2 ? std::string() : Text.substr(1, Text.size() - 2);
}

rtl::WideString TkxPDFStringObject::AsWideString() const {
  return IsHex ? HexTextToWide(Content()) : rtl::AnsiToWide(Content());
}

// Accepts the three numeric kinds; for another kind it returns false and leaves AValue as it was.
// An Int64 beyond 2^53 may be rounded by the conversion to double.
bool NumberValue(const TkxPDFObject* AObject, double& AValue) {
  if (const auto* LInt = AsKind<TkxPDFIntegerObject>(AObject)) AValue = LInt->Value;
  else if (const auto* LInt64 = AsKind<TkxPDFInt64Object>(AObject)) AValue = static_cast<double>(LInt64->Value);
  else if (const auto* LReal = AsKind<TkxPDFRealObject>(AObject)) AValue = LReal->Value;
  else return false;
  return true;
}

// Strings come back with their delimiters, unlike Content. A null pointer and the non-scalar kinds
// give an empty text, whereas a PDF null object gives "null".
std::string ScalarText(const TkxPDFObject* AObject) {
  if (!AObject) return {};
  switch (AObject->Kind()) {
    case okBoolean: return static_cast<const TkxPDFBooleanObject*>(AObject)->AsText();
    case okInteger: return static_cast<const TkxPDFIntegerObject*>(AObject)->AsText();
    case okInt64: return static_cast<const TkxPDFInt64Object*>(AObject)->AsText();
    case okReal: return static_cast<const TkxPDFRealObject*>(AObject)->AsText();
    case okString: return static_cast<const TkxPDFStringObject*>(AObject)->Text;
    case okName: return static_cast<const TkxPDFNameObject*>(AObject)->Text;
    case okNull: return "null";
    default: return {};
  }
}

// ---- array ----

namespace {
[[noreturn]] void RaiseIndex() { throw EInvalidIndex(resstrs::SIndexOutOfBounds); }
}  // namespace

std::unique_ptr<TkxPDFObject> TkxPDFArrayObject::Clone() const {
  auto copy = std::make_unique<TkxPDFArrayObject>();
  copy->FItems.reserve(FItems.size());
  // Empty slots are copied as empty slots, so the indexes in the copy match those of the source.
  for (const auto& item : FItems) copy->FItems.push_back(item ? item->Clone() : nullptr);
  return copy;
}

// Takes ownership and returns the index of the new item.
int32_t TkxPDFArrayObject::Add(std::unique_ptr<TkxPDFObject> AObject) {
  FItems.push_back(std::move(AObject));
  return Count() - 1;
}

int32_t TkxPDFArrayObject::AddInteger(int32_t AValue) { return Add(std::make_unique<TkxPDFIntegerObject>(AValue)); }

void TkxPDFArrayObject::Insert(int32_t AIndex, std::unique_ptr<TkxPDFObject> AObject) {
  // An index equal to Count is allowed and appends.
  if (AIndex < 0 || AIndex > Count()) RaiseIndex();
  FItems.insert(FItems.begin() + AIndex, std::move(AObject));
}

// The swap leaves the previous item in AObject, so the caller receives it and owns it; ignoring
// the result destroys it.
std::unique_ptr<TkxPDFObject> TkxPDFArrayObject::SetItem(int32_t AIndex, std::unique_ptr<TkxPDFObject> AObject) {
  if (AIndex < 0 || AIndex >= Count()) RaiseIndex();
  std::swap(FItems[static_cast<size_t>(AIndex)], AObject);
  return AObject;
}

// Unlike Insert and SetItem, an index out of range is ignored here rather than raised.
void TkxPDFArrayObject::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
}

// The array keeps ownership. Null can mean either an index out of range or an empty slot, so
// compare with Count to tell them apart.
TkxPDFObject* TkxPDFArrayObject::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Finds the first item whose ScalarText equals AText, whatever its kind: 5 matches both an integer
// and a name with that text. Strings must be given with their delimiters. Int64 and null objects
// are not compared, nor are containers.
int32_t TkxPDFArrayObject::IndexOfValue(std::string_view AText) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TkxPDFObject* item = FItems[static_cast<size_t>(i)].get();
    if (!item) continue;
    switch (item->Kind()) {
      case okBoolean: case okInteger: case okReal: case okString: case okName:
        if (ScalarText(item) == AText) return i;
        break;
      default: break;
    }
  }
  return -1;
}

// ---- dictionary ----

std::unique_ptr<TkxPDFObject> TkxPDFDictObject::Clone() const {
  auto copy = std::make_unique<TkxPDFDictObject>();
  copy->FKeys.reserve(FKeys.size());
  copy->FValues.reserve(FValues.size());
  for (size_t i = 0; i < FKeys.size(); ++i) {
    // Fills the two lists directly, keeping order, repeated keys and empty values; the hash index
    // is not copied.
    copy->FKeys.push_back(std::make_unique<TkxPDFNameObject>(FKeys[i]->Text));
    copy->FValues.push_back(FValues[i] ? FValues[i]->Clone() : nullptr);
  }
  return copy;
}

// Appends without looking for an existing key, so a key can occur twice; use SetValue to replace.
// A null key becomes an empty name.
void TkxPDFDictObject::Add(std::unique_ptr<TkxPDFNameObject> AKey, std::unique_ptr<TkxPDFObject> AValue) {
  if (!AKey) AKey = std::make_unique<TkxPDFNameObject>(std::string());
  // Must run before the push_back, while Count is still the position of the new entry. emplace
  // leaves an existing key alone, so the first of two equal keys is still the one found, as in the
  // linear search.
  if (FIndexValid) FIndex.emplace(AKey->Text, Count());
  FKeys.push_back(std::move(AKey));
  FValues.push_back(std::move(AValue));
}

void TkxPDFDictObject::AddObject(std::string_view AKey, std::unique_ptr<TkxPDFObject> AValue) {
  Add(std::make_unique<TkxPDFNameObject>(std::string(AKey)), std::move(AValue));
}

// An empty name adds no entry at all, whereas SetName stores it.
void TkxPDFDictObject::AddName(std::string_view AKey, std::string_view ANameText) {
  if (ANameText.empty()) return;
  AddObject(AKey, std::make_unique<TkxPDFNameObject>(std::string(ANameText)));
}

void TkxPDFDictObject::AddInteger(std::string_view AKey, int32_t AValue) {
  AddObject(AKey, std::make_unique<TkxPDFIntegerObject>(AValue));
}
void TkxPDFDictObject::AddReal(std::string_view AKey, double AValue) {
  AddObject(AKey, std::make_unique<TkxPDFRealObject>(AValue));
}
void TkxPDFDictObject::AddInt64(std::string_view AKey, int64_t AValue) {
  AddObject(AKey, std::make_unique<TkxPDFInt64Object>(AValue));
}

// Returns the position of the first entry with this key, or -1. Small dictionaries are searched in
// order; larger ones use an index built on the first lookup after it was invalidated, so even this
// const method can change FIndex.
int32_t TkxPDFDictObject::IndexOf(std::string_view AKey) const {
  if (FKeys.size() <= cHashedLookupThreshold) {
    for (size_t i = 0; i < FKeys.size(); ++i)
      if (FKeys[i]->Text == AKey) return static_cast<int32_t>(i);
    return -1;
  }
  if (!FIndexValid) {
    FIndex.clear();
    // Going from front to back with emplace keeps the lowest position of a repeated key, matching
    // the linear search.
    for (size_t i = 0; i < FKeys.size(); ++i) FIndex.emplace(FKeys[i]->Text, static_cast<int32_t>(i));
    FIndexValid = true;
  }
  auto it = FIndex.find(std::string(AKey));
  return it == FIndex.end() ? -1 : it->second;
}

// Null means either that the key is absent or that its entry has no value; IndexOf tells the two
// apart.
TkxPDFObject* TkxPDFDictObject::GetValue(std::string_view AKey) const {
  const int32_t i = IndexOf(AKey);
  return i < 0 ? nullptr : FValues[static_cast<size_t>(i)].get();
}

// Positions are checked strictly here and in ValueAt: a bad index throws, whereas the array's
// GetItem returns null.
const TkxPDFNameObject* TkxPDFDictObject::KeyAt(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) RaiseIndex();
  return FKeys[static_cast<size_t>(AIndex)].get();
}

TkxPDFObject* TkxPDFDictObject::ValueAt(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) RaiseIndex();
  return FValues[static_cast<size_t>(AIndex)].get();
}

// Replaces the value of the first matching entry and destroys the old one, or appends a new entry.
// A replaced entry keeps its position, so the hash index stays valid.
void TkxPDFDictObject::SetValue(std::string_view AKey, std::unique_ptr<TkxPDFObject> AValue) {
  const int32_t i = IndexOf(AKey);
  if (i >= 0) FValues[static_cast<size_t>(i)] = std::move(AValue);
  else AddObject(AKey, std::move(AValue));
}

void TkxPDFDictObject::SetValueByName(const TkxPDFNameObject& AKey, std::unique_ptr<TkxPDFObject> AValue) {
  SetValue(AKey.Text, std::move(AValue));
}

void TkxPDFDictObject::SetName(std::string_view AKey, std::string_view ANameText) {
  SetValue(AKey, std::make_unique<TkxPDFNameObject>(std::string(ANameText)));
}
void TkxPDFDictObject::SetBoolean(std::string_view AKey, bool AValue) {
  SetValue(AKey, std::make_unique<TkxPDFBooleanObject>(AValue));
}
void TkxPDFDictObject::SetInteger(std::string_view AKey, int32_t AValue) {
  SetValue(AKey, std::make_unique<TkxPDFIntegerObject>(AValue));
}

// Hands the previous value to the caller, in the same way as the array's SetItem.
std::unique_ptr<TkxPDFObject> TkxPDFDictObject::SetValueAt(int32_t AIndex, std::unique_ptr<TkxPDFObject> AValue) {
  if (AIndex < 0 || AIndex >= Count()) RaiseIndex();
  std::swap(FValues[static_cast<size_t>(AIndex)], AValue);
  return AValue;
}

// Removes the first matching entry and passes its value to the caller. If the key occurs again,
// the next lookup finds that later entry.
std::unique_ptr<TkxPDFObject> TkxPDFDictObject::Extract(std::string_view AKey) {
  const int32_t i = IndexOf(AKey);
  if (i < 0) return nullptr;
  // Moved out before DeleteAt, which would otherwise destroy the value with its slot.
  std::unique_ptr<TkxPDFObject> value = std::move(FValues[static_cast<size_t>(i)]);
  DeleteAt(i);
  return value;
}

// Both lists must be erased together to stay parallel. The entries behind move down by one, which
// makes the positions in the hash index stale.
void TkxPDFDictObject::DeleteAt(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) RaiseIndex();
  FKeys.erase(FKeys.begin() + AIndex);
  FValues.erase(FValues.begin() + AIndex);
  InvalidateIndex();
}

void TkxPDFDictObject::Remove(std::string_view AKey) {
  const int32_t i = IndexOf(AKey);
  if (i >= 0) DeleteAt(i);
}

// Copies every entry of AOther into this dictionary, with AOther winning on equal keys: A=1, B=2
// merged with B=3, C=4 gives A=1, B=3, C=4. Values are cloned, so AOther keeps its own. An empty
// value there also replaces one here.
void TkxPDFDictObject::Merge(const TkxPDFDictObject* AOther) {
  if (!AOther || AOther == this) return;
  for (int32_t i = 0; i < AOther->Count(); ++i) {
    const TkxPDFObject* v = AOther->ValueAt(i);
    SetValue(AOther->KeyAt(i)->Text, v ? v->Clone() : nullptr);
  }
}

// ---- stream, reference, indirect object ----

TkxPDFStreamObject::TkxPDFStreamObject(std::unique_ptr<TkxPDFDictObject> ADict)
    : TkxPDFObject(ClassKind), Dict(ADict ? std::move(ADict) : std::make_unique<TkxPDFDictObject>()) {}

// The delegated constructor creates an empty Dict when none is given, which Clone relies on when
// it dereferences Dict. Data may stay null.
TkxPDFStreamObject::TkxPDFStreamObject(std::unique_ptr<TkxPDFDictObject> ADict,
                                       std::unique_ptr<rtl::TMemoryStream> AData)
    : TkxPDFStreamObject(std::move(ADict)) {
  Data = std::move(AData);
}

std::unique_ptr<TkxPDFObject> TkxPDFStreamObject::Clone() const {
  auto copy = std::make_unique<TkxPDFStreamObject>(CloneAs(*Dict));
  if (Data) {
    copy->Data = std::make_unique<rtl::TMemoryStream>();
    const auto& bytes = Data->Bytes();
    if (!bytes.empty()) copy->Data->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, so it is reset for the copy to be read from the
    // start.
    copy->Data->SetPosition(0);
  }
  return copy;
}

// Copies the numbers, not the object they refer to, so cloning a tree with circular references
// still ends.
std::unique_ptr<TkxPDFObject> TkxPDFIndirectReference::Clone() const {
  return std::make_unique<TkxPDFIndirectReference>(DocumentId, ObjectNumber, Generation);
}

TkxPDFIndirectObject::TkxPDFIndirectObject(int32_t ADocumentId, int32_t AObjectNumber, uint16_t AGeneration,
                                           std::unique_ptr<TkxPDFObject> AValue, bool AMarkUsed)
    : TkxPDFObject(ClassKind),
      DocumentId(ADocumentId),
      ObjectNumber(AObjectNumber),
      Generation(AGeneration),
      UseCount(AMarkUsed ? 1 : 0),
      Value(std::move(AValue)) {}

// Copies the value in depth but keeps the same document id, number and generation, so the copy has
// the same identity as the source.
std::unique_ptr<TkxPDFObject> TkxPDFIndirectObject::Clone() const {
  auto copy = std::make_unique<TkxPDFIndirectObject>(DocumentId, ObjectNumber, Generation,
                                                     Value ? Value->Clone() : nullptr);
  // The constructor does not take NewNumber and could set UseCount only to 0 or 1, so both are
  // copied afterwards.
  copy->NewNumber = NewNumber;
  copy->UseCount = UseCount;
  return copy;
}

}  // namespace legacy
