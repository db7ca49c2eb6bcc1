#pragma once
// Glyph widths of the standard fonts, for fonts whose own widths the search does not use.
#include <cstdint>
#include <string_view>
#include <vector>

namespace legacy {

namespace resources {
extern const int16_t cHelveticaWidths[224], cHelveticaBoldWidths[224], cHelveticaObliqueWidths[224],
    cHelveticaBoldObliqueWidths[224], cTimesRomanWidths[224], cTimesBoldWidths[224], cTimesItalicWidths[224],
    cTimesBoldItalicWidths[224], cSymbolWidths[224];
}  // namespace resources

// Widths in thousandths of the text size laid out for the parser's look-up at
// |code - AFirstCode|: entry i is the width of code AFirstCode + i (codes from 32 to 255;
// outside them 0).
std::vector<int32_t> StandardWidthsByName(std::string_view ABaseName, bool ABold, bool AItalic, int32_t AFirstCode);
std::vector<int32_t> HelveticaWidths(bool ABold, bool AItalic, int32_t AFirstCode);

}  // namespace legacy
