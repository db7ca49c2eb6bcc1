/*
 * Shapes runs of UTF-16 text into positioned glyphs with HarfBuzz. CreateShapingFont makes an
 * hb_font_t and returns it as an untyped pointer, which ShapeText and GlyphInkExtents take back;
 * DestroyShapingFont must come after the last use of it. The scale set at creation makes advances,
 * offsets and extents come out in font units.
 */
#include "platform/fonts/text/TextLibrary.h"

#include <hb.h>

namespace fonts::text {

namespace {

// One buffer per thread, reused for every item: shaping allocates nothing per item
// once the buffer has grown to the longest one.
hb_buffer_t* ThreadBuffer() {
  // The destructor frees the buffer when its thread ends.
  struct TOwner {
    hb_buffer_t* Buffer = hb_buffer_create();
    ~TOwner() { hb_buffer_destroy(Buffer); }
  };
  static thread_local TOwner owner;
  return owner.Buffer;
}

}  // namespace

void* CreateShapingFont(const uint8_t* AData, size_t ASize, int AFaceIndex, int AUnitsPerEm) {
  // HarfBuzz reads the same bytes FreeType opened, without a copy: the face outlives it.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(AData), static_cast<unsigned>(ASize),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  // The low 16 bits pick the face in the file. The high half counts named instances from 1, with 0
  // for none: 0x00020001 is face 1 with HarfBuzz's instance 1.
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(AFaceIndex) & 0xFFFF);
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, AUnitsPerEm, AUnitsPerEm);
  if ((AFaceIndex >> 16) > 0) hb_font_set_var_named_instance(font, static_cast<unsigned>(AFaceIndex >> 16) - 1);
  // The font keeps a reference to the face, and the face to the blob, so both live until the font
  // is destroyed.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return font;
}

void DestroyShapingFont(void* AFont) { hb_font_destroy(static_cast<hb_font_t*>(AFont)); }

void ShapeText(void* AFont, std::u16string_view AText, size_t AStart, size_t ALength, bool ARightToLeft,
               uint32_t AScript, std::vector<TShapedGlyph>& AGlyphs) {
  AGlyphs.clear();
  // Subtracting only after AStart is checked keeps the unsigned difference from wrapping. With 5
  // units, start 3 and length 3, 3 > 2 returns with no glyphs.
  if (ALength == 0 || AStart > AText.size() || ALength > AText.size() - AStart) return;
  auto* font = static_cast<hb_font_t*>(AFont);
  hb_buffer_t* buffer = ThreadBuffer();
  hb_buffer_reset(buffer);
  // The whole text goes in with the item's range, which gives HarfBuzz the context and makes
  // clusters count from the start of the text.
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(AText.data()), static_cast<int>(AText.size()),
                      static_cast<unsigned>(AStart), static_cast<int>(ALength));
  hb_buffer_set_direction(buffer, ARightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(AScript));
  hb_buffer_set_language(buffer, hb_language_get_default());
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  // Only an item that touches an end of the whole text is marked so: units 4 to 10 of 10 get the
  // end flag alone.
  if (AStart == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (AStart + ALength == AText.size()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  AGlyphs.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    TShapedGlyph& g = AGlyphs[i];
    // After shaping, codepoint holds a glyph index and no longer a character.
    g.Glyph = infos[i].codepoint;
    g.Cluster = infos[i].cluster;
    g.XAdvance = positions[i].x_advance;
    g.YAdvance = positions[i].y_advance;
    g.XOffset = positions[i].x_offset;
    g.YOffset = positions[i].y_offset;
  }
}

bool GlyphInkExtents(void* AFont, uint32_t AGlyph, int32_t& AXBearing, int32_t& AWidth) {
  hb_glyph_extents_t extents{};
  AXBearing = AWidth = 0;
  if (!hb_font_get_glyph_extents(static_cast<hb_font_t*>(AFont), AGlyph, &extents)) return false;
  AXBearing = extents.x_bearing;
  AWidth = extents.width;
  return true;
}

}  // namespace fonts::text
