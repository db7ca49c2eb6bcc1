/*
 * Opens a font held in memory through FreeType and answers questions about its codes, glyph names,
 * Unicode values and advances. Load opens the face and has ReadGlyphs fill two tables once, code
 * to glyph and glyph to Unicode. GlyphOfCode and UnicodeOfGlyph then just index those tables,
 * while GlyphName and AdvanceWidth go back to the open face. Each program holds its own FreeType
 * library, its face and the bytes the face reads from, and all three must live equally long.
 */
#include "legacy/search/kxFontProgram.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace legacy {

namespace {

// Glyphs whose Unicode values are indexed at most.
constexpr int32_t cMaxIndexedGlyphs = 65536;
// Unicode cmap entries walked at most.
constexpr int32_t cMaxCMapWalk = 200000;

FT_Face Face(void* AFace) { return static_cast<FT_Face>(AFace); }

// Matches the exact platform and encoding ids, which FT_Select_Charmap cannot do because it takes
// an encoding tag. True means the map is now the face's current one, so the next FT_Get_Char_Index
// calls go through it.
bool SelectCharMap(FT_Face AFace, FT_UShort APlatform, FT_UShort AEncoding) {
  for (FT_Int i = 0; i < AFace->num_charmaps; ++i) {
    FT_CharMap map = AFace->charmaps[i];
    if (map->platform_id == APlatform && map->encoding_id == AEncoding) return FT_Set_Charmap(AFace, map) == 0;
  }
  return false;
}

}  // namespace

rtl::RefPtr<TkxFontProgram> TkxFontProgram::Load(std::vector<uint8_t> AData) {
  if (AData.empty()) return {};
  rtl::RefPtr<TkxFontProgram> program(new TkxFontProgram());
  // The bytes move in before the face is opened because FT_New_Memory_Face does not copy them. On
  // a later failure the early return drops the program, and its destructor closes what was stored
  // so far.
  program->FData = std::move(AData);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  program->FLibrary = library;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, program->FData.data(), static_cast<FT_Long>(program->FData.size()), 0, &face) != 0)
    return {};
  program->FFace = face;
  program->FFamily = face->family_name ? face->family_name : "";
  program->FGlyphCount = static_cast<int32_t>(face->num_glyphs);
  program->FHasNames = FT_HAS_GLYPH_NAMES(face);
  program->ReadGlyphs();
  return program;
}

TkxFontProgram::~TkxFontProgram() {
  // The face goes before its library, since FT_Done_FreeType would also destroy the face and leave
  // FFace dangling.
  if (FFace) FT_Done_Face(Face(FFace));
  if (FLibrary) FT_Done_FreeType(static_cast<FT_Library>(FLibrary));
}

void TkxFontProgram::ReadGlyphs() {
  FT_Face face = Face(FFace);
  // The codes of a simple font: the built-in encoding of a Type 1 or CFF program, a
  // symbolic TrueType's (3,0) cmap at code or 0xF000 + code, a (1,0) cmap, else Unicode.
  const bool sfnt = FT_IS_SFNT(face);
  bool haveCodes = false;
  if (!sfnt) {
    haveCodes = FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) == 0 || FT_Select_Charmap(face, FT_ENCODING_ADOBE_STANDARD) == 0;
    if (haveCodes)
      for (uint32_t c = 0; c < 256; ++c) FCodeGlyphs[c] = FT_Get_Char_Index(face, c);
  } else if (SelectCharMap(face, 3, 0)) {
    haveCodes = true;
    for (uint32_t c = 0; c < 256; ++c) {
      // Code 0x41 is looked up as 0xF041 first and as plain 0x41 only when that gives glyph 0.
      FCodeGlyphs[c] = FT_Get_Char_Index(face, 0xF000 + c);
      if (FCodeGlyphs[c] == 0) FCodeGlyphs[c] = FT_Get_Char_Index(face, c);
    }
  } else if (SelectCharMap(face, 1, 0)) {
    haveCodes = true;
    for (uint32_t c = 0; c < 256; ++c) FCodeGlyphs[c] = FT_Get_Char_Index(face, c);
  }
  // Unicode values by glyph, from the Unicode cmap.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    if (!haveCodes)
      for (uint32_t c = 0; c < 256; ++c) FCodeGlyphs[c] = FT_Get_Char_Index(face, c);
    FGlyphUnicode.assign(static_cast<size_t>(std::min(std::max(FGlyphCount, 0), cMaxIndexedGlyphs)), U'\0');
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    for (int32_t walked = 0; glyph != 0 && walked < cMaxCMapWalk; ++walked) {
      // Codes come in ascending order and the first one stays: a glyph mapped from both U+0020 and
      // U+00A0 is recorded as U+0020.
      if (glyph < FGlyphUnicode.size() && FGlyphUnicode[glyph] == U'\0') FGlyphUnicode[glyph] = static_cast<char32_t>(code);
      code = FT_Get_Next_Char(face, code, &glyph);
    }
  }
}

uint32_t TkxFontProgram::GlyphOfCode(uint8_t ACode) const { return FCodeGlyphs[ACode]; }

std::string TkxFontProgram::GlyphName(uint32_t AGlyph) const {
  // Glyph 0 stands for a missing glyph, so a code without a glyph gets no name either.
  if (!FHasNames || AGlyph == 0 || AGlyph >= static_cast<uint32_t>(FGlyphCount)) return {};
  char name[64] = {};
  if (FT_Get_Glyph_Name(Face(FFace), AGlyph, name, sizeof name) != 0) return {};
  return name;
}

char32_t TkxFontProgram::UnicodeOfGlyph(uint32_t AGlyph) const {
  return AGlyph < FGlyphUnicode.size() ? FGlyphUnicode[AGlyph] : U'\0';
}

int32_t TkxFontProgram::AdvanceWidth(uint32_t AGlyph) const {
  FT_Face face = Face(FFace);
  if (AGlyph >= static_cast<uint32_t>(FGlyphCount)) return -1;
  if (FT_Load_Glyph(face, AGlyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0) return -1;
  const int32_t units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  // The unscaled advance is in font units: 1024 units in a 2048-unit em give 500. The division
  // drops any fraction.
  return static_cast<int32_t>(face->glyph->metrics.horiAdvance * 1000 / units);
}

}  // namespace legacy
