#pragma once
// Inside the text services library: shaping over a HarfBuzz font (the engine's side holds
// the font in its font face and passes it in).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts/TextShaper.h"

namespace fonts::text {

void* CreateShapingFont(const uint8_t* AData, size_t ASize, int AFaceIndex, int AUnitsPerEm);
void DestroyShapingFont(void* AFont);
void ShapeText(void* AFont, std::u16string_view AText, size_t AStart, size_t ALength, bool ARightToLeft,
               uint32_t AScript, std::vector<TShapedGlyph>& AGlyphs);
bool GlyphInkExtents(void* AFont, uint32_t AGlyph, int32_t& AXBearing, int32_t& AWidth);

}  // namespace fonts::text
