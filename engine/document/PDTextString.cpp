/*
 * Converts between Unicode text and the bytes of PDF text strings and URIs. One table, built from
 * the encoding's glyph names, serves both directions of the text strings: EncodeTextString
 * searches Codes, DecodeTextBytes indexes Unicode. StringBytes first undoes the hexadecimal form
 * of a string object. The URI functions do not use the table but go through UTF-8 and percent
 * escapes.
 */
#include "engine/document/PDTextString.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <unordered_map>

#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDEncoding.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// PDFDocEncoding by code, from the encoding's glyph names. Unnamed codes read as the
// Latin-1 character of the code; of them only tab, line feed and carriage return are
// ever written.
struct TPdfDocTable {
  std::array<char16_t, 256> Unicode{};
  std::unordered_map<char16_t, uint8_t> Codes;
  TPdfDocTable() {
    const TkxEncodingArray& names = PDFDocEncoding();
    for (size_t code = 0; code < 256; ++code) {
      const int32_t value = names[code].empty() ? 0 : GetScalarCode(names[code], false);
      Unicode[code] = value > 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : static_cast<char16_t>(code);
      // emplace keeps the first entry, so a character that several codes share is written with the
      // lowest of them.
      if (value > 0 && value <= 0xFFFF) Codes.emplace(static_cast<char16_t>(value), static_cast<uint8_t>(code));
    }
    for (const char control : {'\t', '\n', '\r'})
      Codes.emplace(static_cast<char16_t>(control), static_cast<uint8_t>(control));
  }
};

const TPdfDocTable& PdfDoc() {
  // Built on the first call and shared by later ones; the language runs the constructor once even
  // if several threads arrive together.
  static const TPdfDocTable table;
  return table;
}

bool StartsWith(std::string_view ABytes, std::string_view AMark) { return ABytes.substr(0, AMark.size()) == AMark; }

int HexValue(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  return -1;
}

// The byte of "%XX" at APos, or -1.
int EscapedByte(std::string_view AText, size_t APos) {
  // The whole escape must lie inside the text: a "%4" cut off at the end gives -1 and is then kept
  // as plain characters.
  if (APos + 2 >= AText.size() || AText[APos] != '%') return -1;
  const int high = HexValue(AText[APos + 1]), low = HexValue(AText[APos + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

std::string StringBytes(const TkxPDString& AString) {
  std::string bytes = AString.GetString();
  if (!AString.IsHexString()) return bytes;
  std::string digits;
  // Blanks and other non-digits are dropped before pairing, so they cannot shift the pairs. The
  // digits 4 8 6 become 4860, the bytes 48 and 60.
  for (const char c : bytes)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2) digits += '0';
  const Bytes raw = HexToByteArray(digits);
  return std::string(raw.begin(), raw.end());
}

std::string EncodeTextString(std::u16string_view AText) {
  const TPdfDocTable& table = PdfDoc();
  std::string bytes;
  bytes.reserve(AText.size());
  for (const char16_t unit : AText) {
    const auto code = table.Codes.find(unit);
    // One string cannot mix both forms, so the first character without a code discards the bytes
    // gathered so far and writes the whole text again as UTF-16BE. Units go out high byte first,
    // U+0416 as 04 16; surrogate pairs pass through as two units.
    if (code == table.Codes.end()) {
      std::string wide = "\xFE\xFF";
      wide.reserve(2 + 2 * AText.size());
      for (const char16_t each : AText) {
        wide += static_cast<char>(each >> 8);
        wide += static_cast<char>(each & 0xFF);
      }
      return wide;
    }
    bytes += static_cast<char>(code->second);
  }
  return bytes;
}

std::u16string DecodeTextBytes(std::string_view ABytes) {
  // The marks are tested before the table is used, which would otherwise turn their bytes into
  // characters of the text.
  if (StartsWith(ABytes, "\xFE\xFF")) return ReadTwoByteString(ABytes);
  if (StartsWith(ABytes, "\xEF\xBB\xBF")) return rtl::Utf8ToWide(ABytes.substr(3));
  const TPdfDocTable& table = PdfDoc();
  std::u16string text;
  text.reserve(ABytes.size());
  for (const char byte : ABytes) text += table.Unicode[static_cast<uint8_t>(byte)];
  return text;
}

std::string EncodeURI(std::u16string_view AURI) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : rtl::WideToUtf8(AURI)) {
    const auto byte = static_cast<uint8_t>(c);
    // A percent sign is ASCII and passes unchanged, so escapes already present are not escaped
    // twice. U+00E9 is C3 A9 in UTF-8 and becomes %C3%A9.
    if (byte < 0x80) {
      uri += c;
    } else {
      uri += '%';
      uri += kDigits[byte >> 4];
      uri += kDigits[byte & 0xF];
    }
  }
  return uri;
}

std::u16string DecodeURI(std::string_view ABytes) {
  std::u16string text;
  for (size_t i = 0; i < ABytes.size();) {
    // A run of escaped bytes beyond ASCII, decoded when it is whole UTF-8 (which the
    // way back gives unchanged).
    std::string run;
    size_t end = i;
    // An ASCII escape ends the run, and so does the -1 for no escape: %C3%A9%20 gives the run C3
    // A9 and leaves %20 as it stands.
    for (int byte; (byte = EscapedByte(ABytes, end)) >= 0x80; end += 3) run += static_cast<char>(byte);
    const std::u16string decoded = rtl::Utf8ToWide(run);
    // Converting back exposes bytes that are not whole UTF-8. A lone %E9 fails the comparison, so
    // its percent sign is kept and the scan goes on one byte further.
    if (!run.empty() && rtl::WideToUtf8(decoded) == run) {
      text += decoded;
      i = end;
    } else {
      // Other bytes as the engine's code page has them.
      text += rtl::AnsiToWide(ABytes.substr(i++, 1));
    }
  }
  return text;
}

}  // namespace pdcore
