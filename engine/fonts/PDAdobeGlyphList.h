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

// The Unicode values a glyph name stands for by the glyph list's whole rules, at most
// AMax of them into AValues; their count (0 when none). A name GetScalarCode knows gives
// its value; otherwise the part from the first "." on is left out ("a.sc",
// "eight.oldstyle"), "_" separates components ("f_f_i"), and each component is a listed
// name, "uni" with groups of four hexadecimal digits (one value each) or "uXXXX" to
// "uXXXXXX"; a component that is none of these gives nothing.
size_t GlyphNameValues(std::string_view AGlyphName, bool AZapfDingbats, int32_t* AValues, size_t AMax);

// The code of the Symbol font that shows a Unicode value; 0 when there is none.
uint16_t GetSymbolCode(uint16_t AValue);

}  // namespace pdcore
