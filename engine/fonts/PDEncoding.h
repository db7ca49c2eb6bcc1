#pragma once
// The encodings of simple fonts: 256 glyph names by code, an empty name for a code
// without a glyph, and the names under which fonts and their dictionaries refer to them.
#include <array>
#include <string>
#include <string_view>

namespace pdcore {

using TkxEncodingArray = std::array<std::string, 256>;

enum TkxEncodingType { etMac, etMacExpert, etWinAnsi, etStandard, etExpert, etSymbol, etZapfDingbats };

// The encoding names that fonts store (the render device chooses a character map by them).
inline constexpr std::array<const char*, 6> TkxPDFFontEncoding = {
    "StandardEncoding", "MacRomanEncoding", "WinAnsiEncoding", "PDFDocEncoding", "MacExpertEncoding",
    "CustomEncoding"};

// The tables; built once, shared, never changed.
const TkxEncodingArray& GetEncoding(TkxEncodingType AType);
inline const TkxEncodingArray& MacRomanEncoding() { return GetEncoding(etMac); }
inline const TkxEncodingArray& MacExpertEncoding() { return GetEncoding(etMacExpert); }
inline const TkxEncodingArray& WinAnsiEncoding() { return GetEncoding(etWinAnsi); }
inline const TkxEncodingArray& StandardEncoding() { return GetEncoding(etStandard); }
inline const TkxEncodingArray& ExpertEncoding() { return GetEncoding(etExpert); }
inline const TkxEncodingArray& SymbolEncoding() { return GetEncoding(etSymbol); }
inline const TkxEncodingArray& ZapfDingbatsEncoding() { return GetEncoding(etZapfDingbats); }
// The encoding of PDF text strings, for written fonts that declare it.
const TkxEncodingArray& PDFDocEncoding();

// The table of an encoding name as /Encoding and /BaseEncoding give it ("WinAnsiEncoding",
// "MacRomanEncoding", "MacExpertEncoding", "StandardEncoding", "PDFDocEncoding"); null
// for any other name.
const TkxEncodingArray* FindEncoding(std::string_view AName);

}  // namespace pdcore
