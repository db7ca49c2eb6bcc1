/*
 * Maps character codes to glyph names through one table per encoding, and converts a code to
 * WinAnsi by looking its glyph name up in a reverse map of the WinAnsi table.
 */
#include "legacy/search/kxEncodings.h"

#include <array>
#include <string>
#include <unordered_map>

namespace legacy {

namespace resources {
extern const char* const cEncodingGlyphNames[6][256];
}

namespace {

// Has to match the first dimension of the table; the TkxEncodingKind values serve as its row
// index.
constexpr size_t cEncodingCount = 6;

// Glyph name → WinAnsi code, built once.
const std::unordered_map<std::string_view, uint8_t>& WinAnsiCodes() {
  // Filled on the first call and shared afterwards. The keys are views of the table's own strings,
  // so no names are copied.
  static const auto codes = [] {
    std::unordered_map<std::string_view, uint8_t> m;
    const auto& names = resources::cEncodingGlyphNames[static_cast<size_t>(TkxEncodingKind::ekWinAnsi)];
    for (int code = 255; code >= 0; --code)  // the lowest code of a glyph wins
      if (names[code][0] != '\0') m[names[code]] = static_cast<uint8_t>(code);
    return m;
  }();
  return codes;
}

}  // namespace

std::string_view EncodingGlyphName(TkxEncodingKind AEncoding, uint8_t ACode) {
  const size_t i = static_cast<size_t>(AEncoding);
  // A value outside the table gives an empty name, which callers treat like a code without a
  // glyph.
  if (i >= cEncodingCount) return {};
  return resources::cEncodingGlyphNames[i][ACode];
}

// Names are matched with their leading slash; for any other name AEncoding is left as it was.
bool EncodingOfName(std::string_view AName, TkxEncodingKind& AEncoding) {
  if (AName == "/StandardEncoding") AEncoding = TkxEncodingKind::ekStandard;
  else if (AName == "/MacRomanEncoding") AEncoding = TkxEncodingKind::ekMacRoman;
  else if (AName == "/WinAnsiEncoding") AEncoding = TkxEncodingKind::ekWinAnsi;
  else if (AName == "/PDFDocEncoding") AEncoding = TkxEncodingKind::ekPDFDoc;
  else return false;
  return true;
}

bool ConvertToWinAnsi(TkxEncodingKind AFrom, uint8_t ACode, uint8_t& AWinAnsi) {
  const std::string_view name = EncodingGlyphName(AFrom, ACode);
  if (name.empty()) return false;
  const auto& codes = WinAnsiCodes();
  const auto it = codes.find(name);
  // The glyph exists in the source encoding but not in WinAnsi; AWinAnsi stays unchanged, as for a
  // code without a glyph.
  if (it == codes.end()) return false;
  AWinAnsi = it->second;
  return true;
}

// Returns a decimal number that reads as the octal form: 65 gives digits 1, 0 and 1 from the
// right, so 1 + 0 + 100 = 101.
int32_t OctalDigits(int32_t AValue) {
  if (AValue < 0) return 0;
  int32_t result = 0, scale = 1;
  uint32_t v = static_cast<uint32_t>(AValue);
  // Ten octal digits overflow the decimal result; codes never come near them.
  for (int digits = 0; v != 0 && digits < 9; ++digits, scale *= 10, v >>= 3) result += static_cast<int32_t>(v & 7) * scale;
  return result;
}

}  // namespace legacy
