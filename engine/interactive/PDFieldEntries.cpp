/*
 * Converts field colours and texts to PDF objects and back, and finds the widget states and form
 * dictionary they belong to. The builders return new objects that the caller owns, while the
 * dictionary lookups return pointers into the document's own objects. No state is kept between
 * calls. After editing the form dictionary found by FormDictOf, a caller passes it to
 * MarkFormChanged.
 */
#include "engine/interactive/PDFieldEntries.h"

#include <algorithm>

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDEncoding.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

constexpr size_t kMaxColorComponents = 4;

// Works on ASCII alone, without the locale, so bytes outside a to z are compared exactly.
char AsciiUpper(char AChar) { return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 'a' + 'A') : AChar; }

}  // namespace

// A /Subtype that is present decides alone: a /Link annotation with a /Rect is no widget, and
// neither is a dictionary whose /Subtype is not a name.
bool IsWidgetDict(const TkxPDDictionary& ADict) {
  TkxPDBaseObject* subtype = ADict.LookUp("Subtype");
  if (subtype) return subtype->IsName() && static_cast<TkxPDName*>(subtype)->GetValue() == "Widget";
  return ADict.LookUp("Rect") != nullptr;
}

std::vector<std::string> AppearanceStates(const TkxPDDictionary& AWidget) {
  std::vector<std::string> states;
  TkxPDDictionary* normal = LookUpDict(LookUpDict(&AWidget, "AP"), "N");
  if (!normal) return states;
  states.reserve(static_cast<size_t>(normal->GetLength()));
  for (int32_t i = 0; i < normal->GetLength(); ++i) states.push_back(normal->GetKey(i));
  return states;
}

bool SameStateName(std::string_view A, std::string_view B) {
  // Equal lengths also keep B[i] in range below. "Yes" matches "YES", but "Off" does not match
  // "Off1".
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (AsciiUpper(A[i]) != AsciiUpper(B[i])) return false;
  return true;
}

void ReadFieldColor(const TkxPDBaseObject* AArray, TkxPDColorValue& AValue) {
  if (!AArray || !AArray->IsArray()) return;
  const auto& array = static_cast<const TkxPDArray&>(*AArray);
  const size_t count = static_cast<size_t>(array.GetLength());
  for (size_t i = 0; i < count && i < kMaxColorComponents; ++i) {
    double value = 0;
    // An element that is no number leaves its component as the caller set it, yet still counts for
    // the colour space: [0.2 null 0.4] sets components 0 and 2 and makes DeviceRGB.
    if (NumberOf(array.Get(static_cast<int32_t>(i)), value)) AValue.Value[i] = value;
  }
  if (count == 1) AValue.ColorSpace = TkxPDColorSpaceType::DeviceGray;
  else if (count == 3) AValue.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  else if (count == 4) AValue.ColorSpace = TkxPDColorSpaceType::DeviceCMYK;
}

std::unique_ptr<TkxPDArray> FieldColorArray(const TkxPDColorValue& AValue) {
  size_t count = 3;
  switch (AValue.ColorSpace) {
    // The empty array does not carry transparency by itself: ReadFieldColor leaves the colour
    // space alone for a count of 0.
    case TkxPDColorSpaceType::Transparent: count = 0; break;
    case TkxPDColorSpaceType::DeviceGray: count = 1; break;
    case TkxPDColorSpaceType::DeviceRGB: count = 3; break;
    case TkxPDColorSpaceType::DeviceCMYK: count = 4; break;
  }
  auto array = std::make_unique<TkxPDArray>();
  for (size_t i = 0; i < count; ++i) array->Add(std::make_unique<TkxPDReal>(AValue.Value[i]));
  return array;
}

std::unique_ptr<TkxPDString> TextStringObject(std::u16string_view AText) {
  // Printable ASCII and the white space a text may hold read the same in every encoding
  // of text strings.
  const bool plain = std::all_of(AText.begin(), AText.end(), [](char16_t AUnit) {
    return (AUnit >= 0x20 && AUnit < 0x7F) || AUnit == '\t' || AUnit == '\n' || AUnit == '\r';
  });
  if (!plain) return std::make_unique<TkxPDString>(AText);
  // Copying cuts each unit to one byte, which loses nothing after the test above. A single ë
  // (0xEB) sends the whole text to the UTF-16 form instead.
  return std::make_unique<TkxPDString>(std::string(AText.begin(), AText.end()), false);
}

std::u16string DecodePDFTextString(const TkxPDString& AString) {
  std::string bytes = AString.GetString();
  // The digits are decoded before the marks are looked for, as the marks are bytes of the content.
  if (AString.IsHexString() && IsHex(bytes)) {
    const Bytes raw = HexToByteArray(bytes);
    bytes.assign(raw.begin(), raw.end());
  }
  // Unsigned, because a plain char may be negative and would then never equal 0xFE or index the
  // table.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) return DecodeTextString(TkxPDString(bytes, false));
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
    return rtl::Utf8ToWide(std::string_view(bytes).substr(3));
  const TkxEncodingArray& names = PDFDocEncoding();
  std::u16string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The byte leads to a glyph name and that to a code: 0xA0 is Euro, which gives U+20AC. A code
    // above 0xFFFF would not fit one unit, so the byte is kept then too.
    const int32_t code = names[byte(i)].empty() ? 0 : GetScalarCode(names[byte(i)], false);
    // Codes PDFDocEncoding leaves undefined keep their value.
    text += static_cast<char16_t>(code > 0 && code <= 0xFFFF ? code : byte(i));
  }
  return text;
}

TkxPDDictionary* CatalogDictOf(TkxObject* AParentDoc) {
  TkxPDBaseDoc* doc = AsBaseDoc(AParentDoc);
  return doc ? AsDictionary(doc->GetDocRoot()) : nullptr;
}

TkxPDDictionary* FormDictOf(TkxObject* AParentDoc) { return LookUpDict(CatalogDictOf(AParentDoc), "AcroForm"); }

void MarkFormChanged(TkxObject* AParentDoc, TkxPDDictionary& AForm) {
  AForm.SetIsChanged(true);
  // A direct dictionary has no object number of its own, so it can only be rewritten inside the
  // catalog.
  if (AForm.IsDirectObject())
    if (TkxPDDictionary* catalog = CatalogDictOf(AParentDoc)) catalog->SetIsChanged(true);
}

}  // namespace pdcore
