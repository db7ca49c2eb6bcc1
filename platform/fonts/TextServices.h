#pragma once
// The text services: font matching, fallback fonts, bidi and script itemisation, shaping.
// They stand on fontconfig, ICU and HarfBuzz, which are large and slow to load, so they
// live in their own library (pdcore-text) that is loaded on first use: a program that only
// reads and writes files never loads them. The public functions of FontMatch.h,
// FontFallback.h, TextItemizer.h and TextShaper.h reach the library through this table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts/FontFallback.h"
#include "platform/fonts/FontMatch.h"
#include "platform/fonts/TextItemizer.h"
#include "platform/fonts/TextShaper.h"

namespace fonts {

// Changes whenever the table does, so that a stale library is refused.
inline constexpr uint32_t cTextServicesVersion = 1;
// The library's file name and the one symbol it exports (a function returning the table).
inline constexpr const char* cTextServicesLibrary = "libpdcore-text.so.5";
inline constexpr const char* cTextServicesEntry = "pd_text_services";

struct TTextServices {
  uint32_t Version;
  bool (*FindFont)(const TFontRequest& ARequest, TFontMatch& AMatch);
  void (*ItemizeText)(std::u16string_view AText, std::vector<TTextItem>& AItems, std::vector<size_t>& AVisualOrder);
  bool (*IsInvisibleCodePoint)(char32_t ACodePoint);
  bool (*IsMarkCodePoint)(char32_t ACodePoint);
  const TInstalledFonts& (*InstalledFonts)();
  bool (*Covers)(const TInstalledFonts& AFonts, size_t AIndex, std::u32string_view ACodePoints);
  size_t (*NextCovering)(const TInstalledFonts& AFonts, size_t AFrom, std::u32string_view ACodePoints);
  // A shaping font (hb_font_t) over a font file's bytes, which must outlive it, scaled to
  // font units; fontconfig's named instance of a variable font is in the index's high half.
  void* (*CreateShapingFont)(const uint8_t* AData, size_t ASize, int AFaceIndex, int AUnitsPerEm);
  void (*DestroyShapingFont)(void* AFont);
  void (*ShapeText)(void* AFont, std::u16string_view AText, size_t AStart, size_t ALength, bool ARightToLeft,
                    uint32_t AScript, std::vector<TShapedGlyph>& AGlyphs);
  bool (*GlyphInkExtents)(void* AFont, uint32_t AGlyph, int32_t& AXBearing, int32_t& AWidth);
};

// The library's table, loaded on the first call; raises EFontError when the library
// cannot be loaded.
const TTextServices& TextServices();

}  // namespace fonts
