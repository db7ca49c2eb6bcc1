/*
 * Builds the font object of a standard PDF font from compiled-in tables. MakeBuiltInFont looks the
 * name up in BuiltInFonts and uses the index it finds for both the metrics row here and the width
 * table in cBuiltInFontWidths, so all three must keep the same order. GetWidth then searches that
 * width table alone; an object made directly through the constructor has no table and gives -1.
 */
#include "engine/fonts/PDBuiltInFontMap.h"

#include <algorithm>

namespace pdcore {

namespace {

struct TkxBuiltInFontMetrics {
  const char* Name;
  int32_t Ascent;
  int32_t Descent;
  int32_t Box[4];  // left, bottom, right, top
  TkxEncodingType Encoding;
  const char* EncodingName;
};

// In the order of BuiltInFonts.
constexpr TkxBuiltInFontMetrics cMetrics[] = {
    {"Courier", 629, -157, {-23, -250, 715, 805}, etStandard, "StandardEncoding"},
    {"Courier-Bold", 629, -157, {-113, -250, 749, 801}, etStandard, "StandardEncoding"},
    {"Courier-BoldOblique", 629, -157, {-57, -250, 869, 801}, etStandard, "StandardEncoding"},
    {"Courier-Oblique", 629, -157, {-27, -250, 849, 805}, etStandard, "StandardEncoding"},
    {"Helvetica", 718, -207, {-166, -225, 1000, 931}, etStandard, "StandardEncoding"},
    {"Helvetica-Bold", 718, -207, {-170, -228, 1003, 962}, etStandard, "StandardEncoding"},
    {"Helvetica-BoldOblique", 718, -207, {-174, -228, 1114, 962}, etStandard, "StandardEncoding"},
    {"Helvetica-Oblique", 718, -207, {-170, -225, 1116, 931}, etStandard, "StandardEncoding"},
    {"Symbol", 1010, -293, {-180, -293, 1090, 1010}, etSymbol, "CustomEncoding"},
    {"Times-Bold", 683, -217, {-168, -218, 1000, 935}, etStandard, "StandardEncoding"},
    {"Times-BoldItalic", 683, -217, {-200, -218, 996, 921}, etStandard, "StandardEncoding"},
    {"Times-Italic", 683, -217, {-169, -217, 1010, 883}, etStandard, "StandardEncoding"},
    {"Times-Roman", 683, -217, {-168, -218, 1000, 898}, etStandard, "StandardEncoding"},
    {"ZapfDingbats", 820, -143, {-1, -143, 981, 820}, etZapfDingbats, "CustomEncoding"},
};
// Compares the counts only: swapped rows still compile and would pair one font's metrics with
// another's widths.
static_assert(std::size(cMetrics) == BuiltInFonts.size());

}  // namespace

// GetBBox dereferences FBBox, so it must point to a rectangle from the start.
TkxBuiltInFont::TkxBuiltInFont(std::string AName) : FName(std::move(AName)), FBBox(std::make_unique<TkxPDRect>()) {}

std::unique_ptr<TkxBuiltInFont> TkxBuiltInFont::MakeBuiltInFont(std::string_view AFontName) {
  for (size_t i = 0; i < BuiltInFonts.size(); ++i) {
    // "Symbol" matches at i = 8, which gives ascent 1010, descent -293 and the symbol encoding.
    if (AFontName != BuiltInFonts[i]) continue;
    const TkxBuiltInFontMetrics& m = cMetrics[i];
    auto font = std::make_unique<TkxBuiltInFont>(m.Name);
    font->FDefaultBaseEnc = GetEncoding(m.Encoding);
    font->FEncodingName = m.EncodingName;
    font->FAscent = m.Ascent;
    font->FDescent = m.Descent;
    font->FBBox = std::make_unique<TkxPDRect>(m.Box[0], m.Box[1], m.Box[2], m.Box[3]);
    font->FWidths = &fonttables::cBuiltInFontWidths[i];
    return font;
  }
  return nullptr;
}

double TkxBuiltInFont::GetWidth(std::string_view AChar) const {
  if (AChar.empty() || !FWidths) return -1;
  const char* const* end = FWidths->Names + FWidths->Count;
  // The binary search needs the names in ascending byte order. It stops at the first name not less
  // than the key, which may be a different glyph, hence the equality test below.
  const char* const* it = std::lower_bound(FWidths->Names, end, AChar,
                                           [](const char* AName, std::string_view AKey) { return AName < AKey; });
  return it != end && *it == AChar ? FWidths->Widths[it - FWidths->Names] : -1;
}

}  // namespace pdcore
