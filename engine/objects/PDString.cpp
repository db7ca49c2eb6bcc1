/*
 * Holds a PDF string either as plain bytes or as the text of its hexadecimal digits, with a flag
 * telling which, so FValue has to be read together with that flag. Plain saving puts the stored
 * form between its delimiters, cleaning the digits or escaping the bytes on the way out and
 * leaving FValue untouched. Encrypted saving first turns digits back into the bytes they stand
 * for, because the cipher works on those, and writes hexadecimal for both forms.
 */
#include "engine/objects/PDString.h"

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// The digits of a hexadecimal string as it is written: what the file held, without the
// characters that are no digits, and with a last odd digit followed by 0 as the format
// reads it. Well-formed digits come back unchanged.
std::string WellFormedHexDigits(const std::string& ADigits) {
  if (ADigits.size() % 2 == 0 && IsHex(ADigits)) return ADigits;
  std::string digits;
  digits.reserve(ADigits.size() + 1);
  for (char c : ADigits)
    if (isxdigit(c)) digits += c;
  // Parity is tested after filtering, since dropped characters change it: "4 1B" has four
  // characters but three digits, and becomes "41B0".
  if (digits.size() % 2) digits += '0';
  return digits;
}

}  // namespace

TkxPDString::TkxPDString(std::string AValue, bool AIsHex)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(std::move(AValue)) {
  SetIsHex(AIsHex);
}

TkxPDString::TkxPDString(std::string AValue, uint32_t AObjNumber, uint32_t AGenNumber, bool AIsHex)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FValue(std::move(AValue)) {
  SetIsHex(AIsHex);
}

TkxPDString::TkxPDString(std::u16string_view AStringForHex)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(StringToHex(AStringForHex)) {
  SetIsHex(true);
}

std::unique_ptr<TkxPDString> TkxPDString::CreateTextString(std::string_view AAnsiText) {
  return std::make_unique<TkxPDString>(rtl::AnsiToWide(AAnsiText));
}

std::string TkxPDString::GetHexToString() const {
  // Digits that fail the check are returned as stored, even though the flag says hexadecimal.
  if (IsHexString() && IsHex(FValue)) return HexToString(FValue);
  return FValue;
}

void TkxPDString::SetHexToString(std::string_view AText) {
  // The flag stays as it was; in the hexadecimal form the digits encode the widened text, not the
  // bytes of AText.
  if (IsHexString())
    FValue = StringToHex(rtl::AnsiToWide(AText));
  else
    FValue = std::string(AText);
}

std::unique_ptr<TkxPDBaseObject> TkxPDString::Clone() const {
  auto clone = std::make_unique<TkxPDString>(FValue, GetObjNumber(), GetGenNumber(), IsHexString());
  clone->SetFlag(kfChanged, GetIsChanged());
  clone->SetIsWritten(GetIsWritten());
  return clone;
}

void TkxPDString::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  // A source of another type leaves the value and its form alone; only the base part is assigned.
  if (auto* source = dynamic_cast<const TkxPDString*>(&ASourceObj)) {
    FValue = source->FValue;
    SetIsHex(source->IsHexString());
  }
}

std::string TkxPDString::EscapeLiteral(std::string_view ABytes) {
  std::string result;
  result.reserve(ABytes.size() + 2);
  result += '(';
  for (char c : ABytes) {
    switch (c) {
      case '\b': result += "\\b"; break;
      case '\t': result += "\\t"; break;
      case '\n': result += "\\n"; break;
      case '\f': result += "\\f"; break;
      // A raw carriage return inside a literal would be read back as a line feed, so it has to be
      // escaped.
      case '\r': result += "\\r"; break;
      case '(': result += "\\("; break;
      case ')': result += "\\)"; break;
      case '\\': result += "\\\\"; break;
      default: result += c;
    }
  }
  result += ')';
  return result;
}

uint32_t TkxPDString::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  if (IsHexString()) return SaveValue(Stream, OnlyChanged, XRef, "<" + WellFormedHexDigits(FValue) + ">");
  return SaveValue(Stream, OnlyChanged, XRef, EscapeLiteral(FValue));
}

uint32_t TkxPDString::SaveEncrypted(TkxStream* Stream, TkxPDXRef* XRef, TkxPDBaseDoc& ADoc,
                                    uint32_t AKeyObjNum, uint32_t AKeyGenNum) {
  CheckStream(Stream);
  const bool indirect = !IsDirectObject();
  uint32_t written = 0;
  if (indirect) {
    // The number is taken before the key numbers are set, so an indirect string is encrypted under
    // the number its header carries. A direct string keeps the key numbers the caller passed.
    TakeNextNumber(XRef);
    written += WriteObjHeader(Stream, XRef);
    AKeyObjNum = GetObjNumber();
    AKeyGenNum = GetGenNumber();
  }
  // The bytes themselves: a "FEFF" text string must stay UTF-16BE, not become the
  // 8-bit code page (which would lose its characters outside it).
  std::string plain = FValue;
  if (IsHexString()) {
    const Bytes raw = HexToByteArray(WellFormedHexDigits(FValue));
    plain.assign(raw.begin(), raw.end());
  }
  // An empty string skips encryption and is written as "<>".
  const std::string encrypted = plain.empty() ? std::string() : ADoc.EncryptData(plain, AKeyObjNum, AKeyGenNum);
  written += WriteText(Stream, "<" + StringToHex2(encrypted) + ">");
  SetIsWritten(true);
  if (indirect) written += WriteText(Stream, "\r\nendobj\r\n");
  return written;
}

}  // namespace pdcore
