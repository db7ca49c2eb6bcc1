#pragma once
// An embedded font program read from memory (never written to a file, never installed in
// the system): what the text search needs of it is the glyph names and Unicode values
// behind its codes and glyph ids, and its advance widths.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/RefPtr.h"

namespace legacy {

class TkxFontProgram : public rtl::TRefCounted {
public:
  // Nil when FreeType cannot read the data.
  static rtl::RefPtr<TkxFontProgram> Load(std::vector<uint8_t> AData);
  ~TkxFontProgram() override;
  TkxFontProgram(const TkxFontProgram&) = delete;
  TkxFontProgram& operator=(const TkxFontProgram&) = delete;

  std::string FamilyName() const { return FFamily; }
  int32_t GlyphCount() const { return FGlyphCount; }
  // The glyph of a simple font's code: through the font's built-in encoding (Type 1,
  // CFF), or its (3,0), (1,0) or Unicode cmap for TrueType; 0 when none.
  uint32_t GlyphOfCode(uint8_t ACode) const;
  // The glyph's name ("" when the font has none or the glyph is unnamed).
  std::string GlyphName(uint32_t AGlyph) const;
  // The built-in encoding's glyph name of a code ("" when none).
  std::string CodeGlyphName(uint8_t ACode) const { return GlyphName(GlyphOfCode(ACode)); }
  // A Unicode value whose cmap entry gives the glyph, 0 when none.
  char32_t UnicodeOfGlyph(uint32_t AGlyph) const;
  // Advance in thousandths of the em; -1 for a glyph outside the font.
  int32_t AdvanceWidth(uint32_t AGlyph) const;

private:
  TkxFontProgram() = default;
  void ReadGlyphs();

  std::vector<uint8_t> FData;  // FreeType reads the face over these bytes
  void* FLibrary = nullptr;    // FT_Library
  void* FFace = nullptr;       // FT_Face
  std::string FFamily;
  int32_t FGlyphCount = 0;
  bool FHasNames = false;
  uint32_t FCodeGlyphs[256] = {};
  std::vector<char32_t> FGlyphUnicode;  // per glyph, 0 when no cmap entry
};

}  // namespace legacy
