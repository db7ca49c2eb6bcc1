#pragma once
// Reading and writing single entries of model dictionaries the way every accessor of
// the navigation elements does: a getter takes an entry of the right kind and leaves
// the field otherwise; a setter replaces the value of an existing entry, keeping a
// string's form, or adds a new one.
#include <string>
#include <string_view>

namespace pdcore {

class TkxPDDictionary;
class TkxPDString;

// A string value in the string's own form: a hex-form string gets the bytes as hex
// digits, so that it still saves as valid hex text; a literal one takes them as they are.
void SetStringKeepingForm(TkxPDString& AString, std::string_view ABytes);

// The stored value of a string entry (the digits of a hex string); false, AValue
// unchanged, when ADict is null or the entry is absent or no string.
bool ReadStringEntry(const TkxPDDictionary* ADict, std::string_view AKey, std::string& AValue);
// An existing string keeps its form; otherwise the entry becomes a new text string
// (UTF-16BE with the byte-order mark, hex form). Nothing when ADict is null.
void WriteStringEntry(TkxPDDictionary* ADict, std::string_view AKey, std::string_view ABytes);
// As WriteStringEntry, but a new entry is a literal string of the bytes.
void WriteLiteralEntry(TkxPDDictionary* ADict, std::string_view AKey, std::string_view ABytes);

bool ReadBoolEntry(const TkxPDDictionary* ADict, std::string_view AKey, bool& AValue);
void WriteBoolEntry(TkxPDDictionary* ADict, std::string_view AKey, bool AValue);
bool ReadNameEntry(const TkxPDDictionary* ADict, std::string_view AKey, std::string& AValue);
void WriteNameEntry(TkxPDDictionary* ADict, std::string_view AKey, const std::string& AValue);
bool ReadIntegerEntry(const TkxPDDictionary* ADict, std::string_view AKey, int32_t& AValue);
void WriteIntegerEntry(TkxPDDictionary* ADict, std::string_view AKey, int32_t AValue);

// The number of an integer or real object; false for any other object or null.
bool NumberOf(const class TkxPDBaseObject* AObject, double& AValue);

}  // namespace pdcore
