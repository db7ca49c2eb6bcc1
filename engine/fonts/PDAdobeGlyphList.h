#pragma once
// Glyph names to Unicode values: the Adobe Glyph List, the ITC Zapf Dingbats glyph list,
// and the codes of the Symbol font by Unicode value.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/fonts/PDFontTables.h"

namespace pdcore {

using TGlyphList = fonttables::TkxGlyphListEntry;

// Ordered by the bytes of the names. For the names that the Adobe list maps to several
// code points, the first.
std::span<const TGlyphList> AdobeGlyphList();
// a1 to a206 without a80 and a113 to a116; "space" is not in it.
std::span<const TGlyphList> ZapfDigBatsList();

// The Unicode value of a glyph name, 0 when unknown or empty. In the Zapf Dingbats list,
// where every name sorts before them, "four" gives U+2714 and "l" U+25CF: forms show
// their check boxes and radio buttons with these standard names. In the Adobe list a
// name outside it that spells a value, "uniXXXX" or "uXXXX" to "uXXXXXX", gives that value.
int32_t GetScalarCode(std::string_view AGlyphName, bool AZapfDingbats);

// The code of the Symbol font that shows a Unicode value; 0 when there is none.
uint16_t GetSymbolCode(uint16_t AValue);

}  // namespace pdcore
