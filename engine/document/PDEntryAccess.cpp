/*
 * Reads and writes single dictionary entries by type. The read functions share one null-tolerant
 * lookup, check the kind of the object found and assign the output only on a match, so a caller
 * can preset a default. The write functions change an existing object of the right kind in place
 * and mark both it and the dictionary as changed; otherwise they put a new object under the key.
 * Both string writers run through one helper and differ only in the string they create for a new
 * entry.
 */
#include "engine/document/PDEntryAccess.h"

#include <memory>
#include <string>

#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

void SetStringKeepingForm(TkxPDString& AString, std::string_view ABytes) {
  // For a hex string the value held is its digits: the bytes "AB" are stored as "4142". Raw bytes
  // put there would be taken for digits.
  if (AString.IsHexString())
    AString.SetString(StringToHex2(ABytes));
  else
    AString.SetString(std::string(ABytes));
  AString.SetIsChanged(true);
}

namespace {

TkxPDBaseObject* Entry(const TkxPDDictionary* ADict, std::string_view AKey) {
  return ADict ? ADict->LookUp(AKey) : nullptr;
}

// ANewIsText matters only when a new string is made; an existing one keeps its form whichever
// writer was called.
void WriteString(TkxPDDictionary* ADict, std::string_view AKey, std::string_view ABytes, bool ANewIsText) {
  if (!ADict) return;
  TkxPDBaseObject* value = ADict->LookUp(AKey);
  if (value && value->IsString()) {
    // The object itself is kept and only its content replaced, so pointers to it held elsewhere
    // stay valid and see the new value.
    SetStringKeepingForm(static_cast<TkxPDString&>(*value), ABytes);
    ADict->SetIsChanged(true);
    return;
  }
  std::unique_ptr<TkxPDBaseObject> fresh;
  if (ANewIsText)
    fresh = TkxPDString::CreateTextString(ABytes);
  else
    fresh = std::make_unique<TkxPDString>(std::string(ABytes), false);
  // Reached when the key is absent or holds something other than a string; the new string then
  // takes the key.
  ADict->SetKeyValue(std::string(AKey), std::move(fresh));
}

}  // namespace

bool ReadStringEntry(const TkxPDDictionary* ADict, std::string_view AKey, std::string& AValue) {
  TkxPDBaseObject* value = Entry(ADict, AKey);
  if (!value || !value->IsString()) return false;
  // The cast relies on the IsString test just above; the same pairing of test and static_cast
  // holds in the other accessors.
  AValue = static_cast<TkxPDString*>(value)->GetString();
  return true;
}

void WriteStringEntry(TkxPDDictionary* ADict, std::string_view AKey, std::string_view ABytes) {
  WriteString(ADict, AKey, ABytes, true);
}

void WriteLiteralEntry(TkxPDDictionary* ADict, std::string_view AKey, std::string_view ABytes) {
  WriteString(ADict, AKey, ABytes, false);
}

bool ReadBoolEntry(const TkxPDDictionary* ADict, std::string_view AKey, bool& AValue) {
  TkxPDBaseObject* value = Entry(ADict, AKey);
  if (!value || !value->IsBoolean()) return false;
  AValue = static_cast<TkxPDBoolean*>(value)->GetValue();
  return true;
}

void WriteBoolEntry(TkxPDDictionary* ADict, std::string_view AKey, bool AValue) {
  if (!ADict) return;
  TkxPDBaseObject* value = ADict->LookUp(AKey);
  // The kind is tested before the value is reused, so an entry of another kind, such as a name, is
  // replaced by a boolean and not cast to one.
  if (value && value->IsBoolean()) {
    static_cast<TkxPDBoolean*>(value)->SetBool(AValue);
    value->SetIsChanged(true);
    ADict->SetIsChanged(true);
    return;
  }
  ADict->SetKeyValue(std::string(AKey), std::make_unique<TkxPDBoolean>(AValue));
}

bool ReadNameEntry(const TkxPDDictionary* ADict, std::string_view AKey, std::string& AValue) {
  TkxPDBaseObject* value = Entry(ADict, AKey);
  if (!value || !value->IsName()) return false;
  AValue = static_cast<TkxPDName*>(value)->GetValue();
  return true;
}

void WriteNameEntry(TkxPDDictionary* ADict, std::string_view AKey, const std::string& AValue) {
  if (!ADict) return;
  TkxPDBaseObject* value = ADict->LookUp(AKey);
  if (value && value->IsName()) {
    static_cast<TkxPDName*>(value)->SetName(AValue);
    value->SetIsChanged(true);
    ADict->SetIsChanged(true);
    return;
  }
  ADict->SetKeyValue(std::string(AKey), TkxPDName::FromDecoded(AValue));
}

bool ReadIntegerEntry(const TkxPDDictionary* ADict, std::string_view AKey, int32_t& AValue) {
  TkxPDBaseObject* value = Entry(ADict, AKey);
  // A real number is refused here, even one like 3.0; NumberOf is the function that takes both
  // kinds.
  if (!value || !value->IsInteger()) return false;
  AValue = static_cast<TkxPDInteger*>(value)->GetValue();
  return true;
}

void WriteIntegerEntry(TkxPDDictionary* ADict, std::string_view AKey, int32_t AValue) {
  if (!ADict) return;
  TkxPDBaseObject* value = ADict->LookUp(AKey);
  if (value && value->IsInteger()) {
    static_cast<TkxPDInteger*>(value)->SetValue(AValue);
    value->SetIsChanged(true);
    ADict->SetIsChanged(true);
    return;
  }
  ADict->SetKeyValue(std::string(AKey), std::make_unique<TkxPDInteger>(AValue));
}

bool NumberOf(const TkxPDBaseObject* AObject, double& AValue) {
  if (!AObject) return false;
  if (AObject->IsInteger()) {
    // Every int32_t fits a double exactly, so integers lose nothing on the way.
    AValue = static_cast<const TkxPDInteger*>(AObject)->GetValue();
    return true;
  }
  if (AObject->IsReal()) {
    AValue = static_cast<const TkxPDReal*>(AObject)->GetValue();
    return true;
  }
  return false;
}

}  // namespace pdcore
