/*
 * Turns built-in glyph width tables into a vector that begins at a font's first code, so a caller
 * finds the width of a code at the index code minus first code. The base name and the bold and
 * italic flags choose the table, and Layout shifts it into place.
 */
#include "legacy/search/kxStandardWidths.h"

namespace legacy {

namespace {

constexpr int32_t cFirstTableCode = 32;
constexpr int32_t cTableSize = 224;
constexpr int32_t cCourierWidth = 600;
// Entries laid out: the codes up to 255 from the first code.
constexpr int32_t cLastCode = 255;

std::vector<int32_t> Layout(const int16_t* ATable, int32_t AFirstCode) {
  std::vector<int32_t> widths;
  // A first code outside 0 to 255 is taken as 32, so the result is never empty.
  if (AFirstCode < 0 || AFirstCode > cLastCode) AFirstCode = cFirstTableCode;
  for (int32_t code = AFirstCode; code <= cLastCode; ++code) {
    const int32_t i = code - cFirstTableCode;
    // With AFirstCode 30, entries 0 and 1 are 0 and entry 2 is ATable[0], the width of code 32. A
    // null ATable gives the fixed Courier width instead.
    widths.push_back(i >= 0 && i < cTableSize ? (ATable ? ATable[i] : cCourierWidth) : 0);
  }
  return widths;
}

}  // namespace

std::vector<int32_t> HelveticaWidths(bool ABold, bool AItalic, int32_t AFirstCode) {
  using namespace resources;
  const int16_t* table = ABold ? (AItalic ? cHelveticaBoldObliqueWidths : cHelveticaBoldWidths)
                               : (AItalic ? cHelveticaObliqueWidths : cHelveticaWidths);
  return Layout(table, AFirstCode);
}

std::vector<int32_t> StandardWidthsByName(std::string_view ABaseName, bool ABold, bool AItalic, int32_t AFirstCode) {
  using namespace resources;
  if (ABaseName == "Times-Roman" || ABaseName == "TimesNewRomanPS" || ABaseName == "TimesNewRomanPSMT" ||
      ABaseName == "TimesNewRoman" || ABaseName == "Times") {
    const int16_t* table = ABold ? (AItalic ? cTimesBoldItalicWidths : cTimesBoldWidths)
                                 : (AItalic ? cTimesItalicWidths : cTimesRomanWidths);
    return Layout(table, AFirstCode);
  }
  if (ABaseName == "CourierNewPS" || ABaseName == "CourierNewPSMT" || ABaseName == "Courier")
    return Layout(nullptr, AFirstCode);
  if (ABaseName == "SymbolPS" || ABaseName == "SymbolMT" || ABaseName == "SymbolPSMT" || ABaseName == "Symbol")
    return Layout(cSymbolWidths, AFirstCode);
  // Names matched by no rule above get Helvetica's widths.
  return HelveticaWidths(ABold, AItalic, AFirstCode);
}

}  // namespace legacy
