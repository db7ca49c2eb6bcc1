#pragma once
// The tables that scripts/gen_font_tables.py generates from Debian package data. Only the
// units over them (PDEncoding, PDAdobeGlyphList, PDBuiltInFontMap, PDPredefinedCMaps)
// include this header; everyone else asks those units.
#include <cstdint>

namespace pdcore::fonttables {

// Glyph names by code of MacRoman, MacExpert, WinAnsi, Standard, Expert, Symbol,
// ZapfDingbats (the order of TkxEncodingType) and PDFDocEncoding; "" for unused codes.
extern const char* const cEncodingGlyphNames[8][256];

struct TkxGlyphListEntry {
  const char* GlyphName;
  int32_t ScalarValue;
};
// Both ordered by the bytes of the names.
extern const TkxGlyphListEntry cAdobeGlyphList[4281];
extern const TkxGlyphListEntry cZapfDingbatsList[201];

struct TkxBuiltInFontWidthTable {
  const char* const* Names;  // ordered by their bytes
  const int16_t* Widths;     // the advance of each name
  uint32_t Count;
};
// In the order of BuiltInFonts.
extern const TkxBuiltInFontWidthTable cBuiltInFontWidths[14];

// A CMap compiled into varints (see PDPredefinedCMaps.cpp), zlib-compressed.
struct TkxCompiledCMap {
  const char* Name;
  const char* Data;
  uint32_t Size;
  uint32_t RawSize;
};
// Ordered by the bytes of the names.
extern const TkxCompiledCMap cPredefinedCMaps[];
extern const uint32_t cPredefinedCMapCount;

}  // namespace pdcore::fonttables
