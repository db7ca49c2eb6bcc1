/*
 * Converts between the stored forms of PDF strings and names and plain text, and sorts form fields
 * into kinds by type and flags. A string comes in with its delimiters, is reduced to raw bytes and
 * is then decoded by the first encoding test that matches. Names go both ways: escapes are undone
 * for comparing and listing, and put back for writing. Adding an allowed value uses the same
 * case-blind comparison as looking one up.
 */
#include "legacy/kxAcroForm.h"

#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"

namespace legacy {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperByte(static_cast<uint8_t>(a[i])) != AnsiUpperByte(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

rtl::WideString Utf16BE(std::string_view ABytes, bool ASkipDots) {
  rtl::WideString LResult;
  for (size_t i = 0; i + 1 < ABytes.size(); i += 2) {
    if (ASkipDots && ABytes[i] == '.') {
      // A "." between joined names stands alone, not as the high byte of a pair.
      LResult += u'.';
      // Only one byte is consumed: back one here, on two in the loop header. At i = 0 the unsigned
      // value wraps and the += 2 brings it to 1.
      --i;
      continue;
    }
    LResult += static_cast<char16_t>((static_cast<uint8_t>(ABytes[i]) << 8) | static_cast<uint8_t>(ABytes[i + 1]));
  }
  return LResult;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t TkxAcroFormField::IndexOfAllowed(const std::string& AValue) const {
  for (size_t i = 0; i < AllowedValues.size(); ++i)
    if (SameText(AllowedValues[i], AValue)) return static_cast<int32_t>(i);
  return -1;
}

void TkxAcroFormField::AddAllowed(const std::string& AValue) {
  if (IndexOfAllowed(AValue) < 0) AllowedValues.push_back(AValue);
}

TkxAcroFieldType GetAcroFieldType(std::string_view AFieldType, int32_t AFlags) {
  if (AFieldType == "/Btn") {
    // -1 has every bit set and would pass the push button test below, so it is caught first.
    if (AFlags == -1) return atCheckBox;
    if (AFlags & cFieldPushButton) return atButton;
    if (AFlags & cFieldRadio) return atRadio;
    return atCheckBox;
  }
  if (AFieldType == "/Tx") return atTextField;
  if (AFieldType == "/Sig") return atSignature;
  return atChoice;
}

rtl::WideString DecodeTextString(std::string_view AText) {
  if (AText.size() < 2) return {};
  std::string LBytes;
  if (AText.front() == '<')
    LBytes = HexTextToBytes(AText.substr(1, AText.size() - 2));
  else if (AText.front() == '(')
    LBytes.assign(AText.substr(1, AText.size() - 2));
  else
    LBytes.assign(AText);
  if (LBytes.empty()) return {};
  if (LBytes.size() >= 2 && static_cast<uint8_t>(LBytes[0]) == 0xFE && static_cast<uint8_t>(LBytes[1]) == 0xFF)
    return Utf16BE(std::string_view(LBytes).substr(2), false);
  // The byte order mark may itself be spelled in hex digits, as in (FEFF0041); the bytes are then
  // hex text to be converted once more.
  if (LBytes.size() >= 4) {
    std::string LHead = LBytes.substr(0, 4);
    for (char& c : LHead) c = static_cast<char>(AnsiUpperByte(static_cast<uint8_t>(c)));
    if (LHead == "FEFF") return HexTextToWide(LBytes);
  }
  // A first byte of 32 or less is taken for the high byte of UTF-16BE without a mark: 00 41 gives
  // "A".
  if (static_cast<uint8_t>(LBytes[0]) <= 32) return Utf16BE(LBytes, true);
  return rtl::AnsiToWide(LBytes);
}

std::string TextStringToAnsi(const TkxPDFStringObject& AString) { return rtl::WideToAnsi(DecodeTextString(AString.Text)); }

std::string NameToText(std::string_view AName) {
  if (!AName.empty() && AName.front() == '/') AName.remove_prefix(1);
  std::string LResult;
  for (size_t i = 0; i < AName.size(); ++i) {
    // A "#" without two hex digits after it is kept: "A#20B" gives "A B", while "A#2" stays as it
    // is.
    if (AName[i] == '#' && i + 2 < AName.size()) {
      const int h = HexValue(AName[i + 1]), l = HexValue(AName[i + 2]);
      if (h >= 0 && l >= 0) {
        LResult += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    LResult += AName[i];
  }
  return LResult;
}

std::string TextToName(std::string_view AText) {
  static constexpr char CHex[] = "0123456789ABCDEF";
  std::string LResult = "/";
  for (char c : AText) {
    const auto b = static_cast<uint8_t>(c);
    const bool LRegular = b > 32 && b < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos;
    if (LRegular) {
      LResult += c;
    } else {
      LResult += '#';
      LResult += CHex[b >> 4];
      LResult += CHex[b & 15];
    }
  }
  return LResult;
}

}  // namespace legacy
