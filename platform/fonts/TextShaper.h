#pragma once
// Shapes one item of a text into glyphs with HarfBuzz over a loaded face, in place of the
// system's script processor. Values are in font units (the face's units per em).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts/FontFace.h"

namespace fonts {

struct TShapedGlyph {
  uint32_t Glyph = 0;    // 0: the face has no glyph for the character
  uint32_t Cluster = 0;  // UTF-16 offset in the whole text of the first character it shows
  int32_t XAdvance = 0, YAdvance = 0;
  int32_t XOffset = 0, YOffset = 0;
};

// Shapes AText[AStart, AStart + ALength) in direction and script (ISO 15924 tag); the
// text around it is context (Arabic joining across items). Glyphs come in visual order.
void ShapeText(const TFontFace& AFace, std::u16string_view AText, size_t AStart, size_t ALength, bool ARightToLeft,
               uint32_t AScript, std::vector<TShapedGlyph>& AGlyphs);

// Left side bearing and width of a glyph's ink, in font units; false for a glyph
// without ink.
bool GlyphInkExtents(const TFontFace& AFace, uint32_t AGlyph, int32_t& AXBearing, int32_t& AWidth);

}  // namespace fonts
