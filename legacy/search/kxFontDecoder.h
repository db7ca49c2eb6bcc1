#pragma once
// Turns the strings that text operators show into Unicode text, code by code, through
// the selected font: its ToUnicode map, /Differences, base encoding, character
// collection and embedded program, in that order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/search/kxFontObject.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

// Marks the further characters of a code that gave several.
inline constexpr uint32_t cContinuationCode = 0xFFFFFFFFu;
// Entry 0 of a TJ array's adjustments, which belongs to no character.
inline constexpr double cTJLeadingEntry = 10.0;
// Characters one shown string gives at most.
inline constexpr size_t cMaxDecodedChars = 1 << 20;

struct TkxDecodedText {
  rtl::WideString Text;
  // Per character of Text: the code (simple fonts) or CID (composite fonts) that gave it,
  // cContinuationCode on the later characters of one code.
  std::vector<uint32_t> Codes;
  // Entry k + 1 holds the TJ number after character k; entry 0 belongs to no character.
  std::vector<double> Adjustments;
};

// The bytes of a literal string's inside (between the outer parentheses), unescaped.
std::string LiteralStringBytes(std::string_view AInner);
// The bytes of a hexadecimal string's digits (white space skipped, a last odd digit
// padded with 0).
std::string HexStringBytes(std::string_view ADigits);

class TkxFontDecoder {
public:
  // AFont nil: one-byte codes, each the character of the system code page.
  explicit TkxFontDecoder(const TkxPDFFontObject* AFont) : FFont(AFont) {}

  // Appends the text of a string's bytes.
  void AppendBytes(std::string_view ABytes, TkxDecodedText& AText) const;
  // The text of a whole operand token: "(…)", "<…>" or "[…]"; another token gives none.
  TkxDecodedText DecodeToken(std::string_view AToken) const;
  // The Unicode text of one code; ACID receives the CID of a composite font's code.
  rtl::WideString MapCode(const TkxCharCode& ACode, uint32_t& ACID) const;

private:
  rtl::WideString MapSimple(uint8_t AByte) const;
  rtl::WideString MapComposite(uint32_t ACode, uint32_t& ACID) const;
  rtl::WideString FromProgram(uint32_t AGlyph) const;

  const TkxPDFFontObject* FFont;
};

}  // namespace legacy
