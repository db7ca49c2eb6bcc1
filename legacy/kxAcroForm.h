#pragma once
// Interactive form fields of the legacy generation: one flat list entry per field, read
// from the document's AcroForm, and the text-string decoding the field names need.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFTypes.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

enum TkxAcroFieldType : uint8_t { atButton, atRadio, atCheckBox, atTextField, atChoice, atSignature };

// Deepest nesting of /Kids the reader follows.
inline constexpr int32_t cMaxFieldDepth = 64;
// Most fields listed for one document.
inline constexpr int32_t cMaxFormFields = 100000;

// Field flags (/Ff) and annotation flags (/F) the form code reads.
inline constexpr int32_t cFieldReadOnly = 0x1;
inline constexpr int32_t cFieldMultiLine = 0x1000;
inline constexpr int32_t cFieldNoToggleToOff = 0x4000;
inline constexpr int32_t cFieldRadio = 0x8000;
inline constexpr int32_t cFieldPushButton = 0x10000;
inline constexpr int32_t cFieldCombo = 0x20000;
inline constexpr int32_t cFieldEdit = 0x40000;
inline constexpr int32_t cAnnotHidden = 0x2;
inline constexpr int32_t cAnnotPrint = 0x4;

// One entry of the field list. The field's dictionary belongs to the document's store.
class TkxAcroFormField {
public:
  TkxAcroFormField(TkxPDFObjectStore* AStore, TkxPDFIndirectObject* AFieldObject)
      : Store(AStore), FieldObject(AFieldObject) {}

  TkxPDFDictObject* FieldDict() const { return FieldObject ? AsKind<TkxPDFDictObject>(FieldObject->Value.get()) : nullptr; }
  // The allowed value equal to AValue regardless of case, -1 when none.
  int32_t IndexOfAllowed(const std::string& AValue) const;
  // Adds AValue unless the list holds it already (regardless of case).
  void AddAllowed(const std::string& AValue);

  TkxPDFObjectStore* Store;
  TkxPDFIndirectObject* FieldObject;
  std::string FullName;
  std::string Value;
  std::string DefaultValue;
  TkxAcroFieldType Kind = atTextField;
  std::unique_ptr<TkxFontInfo> FontInfo;
  bool ReadOnly = false;
  int32_t AnnotFlags = 0;
  bool MultiLine = false;
  int32_t MaxLen = 0;
  std::vector<std::string> AllowedValues;
  int32_t Flags = 0;
  uint8_t Justification = 0;
};

using TkxAcroFormFields = std::vector<std::unique_ptr<TkxAcroFormField>>;

// The kind of a field from its /FT name text ("/Btn") and /Ff.
TkxAcroFieldType GetAcroFieldType(std::string_view AFieldType, int32_t AFlags);

// A PDF text string, given in its stored form ("(…)" with raw bytes or "<…>" with hex
// digits), as Unicode text.
rtl::WideString DecodeTextString(std::string_view AText);
// A string object's text decoded and brought to the 8-bit code page.
std::string TextStringToAnsi(const TkxPDFStringObject& AString);

// A name's text without its "/" and with its "#xx" escapes undone, and the reverse.
std::string NameToText(std::string_view AName);
std::string TextToName(std::string_view AText);

}  // namespace legacy
