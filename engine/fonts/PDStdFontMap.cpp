/*
 * Holds two constant name tables and an exact, linear lookup in each. A name from a document goes
 * through FindStdFontAlias to a standard name, and that name through FindSystemFontName to a
 * system font: "Arial,Bold" gives "Helvetica-Bold", which gives "ArialBold". Case, blanks and
 * punctuation count in both lookups.
 */
#include "engine/fonts/PDStdFontMap.h"

namespace pdcore {

// The array size in the header must match the number of rows. A larger size would leave rows of
// null names at the end, and comparing a string_view with a null pointer is undefined.
const TkxStdFontMapTable StdFontMapTable = {{
    {"Arial", "Helvetica"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
    {"Arial-BoldMT", "Helvetica-Bold"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-ItalicMT", "Helvetica-Oblique"},
    {"Helvetica-Compressed", "Helvetica"},
    {"ArialMT", "Helvetica"},
    {"CourierNew", "Courier"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"CourierNew-Bold", "Courier-Bold"},
    {"CourierNew-BoldItalic", "Courier-BoldOblique"},
    {"CourierNew-Italic", "Courier-Oblique"},
    {"CourierNewPS-BoldItalicMT", "Courier-BoldOblique"},
    {"CourierNewPS-BoldMT", "Courier-Bold"},
    {"CourierNewPS-ItalicMT", "Courier-Oblique"},
    {"CourierNewPSMT", "Courier"},
    {"Helvetica,Bold", "Helvetica-Bold"},
    {"Helvetica,BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica,Italic", "Helvetica-Oblique"},
    {"Helvetica-BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica-Italic", "Helvetica-Oblique"},
    {"Symbol,Bold", "Symbol"},
    {"Symbol,BoldItalic", "Symbol"},
    {"Symbol,Italic", "Symbol"},
    {"TimesNewRoman", "Times-Roman"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"TimesNewRoman-Bold", "Times-Bold"},
    {"TimesNewRoman-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman-Italic", "Times-Italic"},
    {"TimesNewRomanPS", "Times-Roman"},
    {"TimesNewRomanPS-Bold", "Times-Bold"},
    {"TimesNewRomanPS-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
    {"TimesNewRomanPS-Italic", "Times-Italic"},
    {"TimesNewRomanPS-ItalicMT", "Times-Italic"},
    {"TimesNewRomanPSMT", "Times-Roman"},
    {"TimesNewRomanPSMT,Bold", "Times-Bold"},
    {"TimesNewRomanPSMT,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPSMT,Italic", "Times-Italic"},
}};

// Only standard names are keys here, so an alias such as "ArialMT" finds nothing until
// FindStdFontAlias has turned it into "Helvetica".
const std::array<TkxStdToSystemFont, 14> StdToSystemFontTable = {{
    {"Courier", "CourierNew"},
    {"Courier-Bold", "CourierNewBold"},
    {"Courier-BoldOblique", "CourierNewBoldItalic"},
    {"Courier-Oblique", "CourierNewItalic"},
    {"Helvetica", "Arial"},
    {"Helvetica-Bold", "ArialBold"},
    {"Helvetica-BoldOblique", "ArialBoldItalic"},
    {"Helvetica-Oblique", "ArialItalic"},
    {"Symbol", "Symbol"},
    {"Times-Bold", "TimesNewRomanBold"},
    {"Times-BoldItalic", "TimesNewRomanBoldItalic"},
    {"Times-Italic", "TimesNewRomanItalic"},
    {"Times-Roman", "TimesNewRoman"},
    {"ZapfDingbats", "ArialUnicodeMS"},
}};

// Callers should use the row's ProperName, as AlternateName need not be the name asked for:
// "Helvetica" matches the first row, whose alternate name is "Arial". Styled Symbol names all lead
// to plain "Symbol", so their style is lost. "ZapfDingbats" is in no row and gives null, although
// it is a standard name.
const TkxStdFontMapEntry* FindStdFontAlias(std::string_view AName) {
  for (const TkxStdFontMapEntry& entry : StdFontMapTable)
    if (AName == entry.AlternateName || AName == entry.ProperName) return &entry;
  return nullptr;
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* FindSystemFontName(std::string_view AName) {
  for (const TkxStdToSystemFont& entry : StdToSystemFontTable)
    if (AName == entry.StandardName) return entry.SystemName;
  return nullptr;
}

}  // namespace pdcore
