#pragma once
// The simple fonts' standard encodings as glyph names by code, and the conversion of a
// code of one encoding to another through the glyph it names.
#include <cstdint>
#include <string_view>

namespace legacy {

// The order of the Latin character set table's columns.
enum class TkxEncodingKind : uint8_t { ekStandard, ekMacRoman, ekWinAnsi, ekPDFDoc, ekSymbol, ekZapfDingbats };

// The glyph name of ACode in the encoding; empty when the code is unused.
std::string_view EncodingGlyphName(TkxEncodingKind AEncoding, uint8_t ACode);
// The encoding of a name ("/WinAnsiEncoding"); false for another name.
bool EncodingOfName(std::string_view AName, TkxEncodingKind& AEncoding);
// ACode of AFrom as a code of WinAnsiEncoding naming the same glyph; false when
// WinAnsiEncoding has no code for it.
bool ConvertToWinAnsi(TkxEncodingKind AFrom, uint8_t ACode, uint8_t& AWinAnsi);

// The integer whose decimal digits are the octal digits of AValue (65 gives 101).
int32_t OctalDigits(int32_t AValue);

}  // namespace legacy
