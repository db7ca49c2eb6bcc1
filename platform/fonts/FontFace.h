#pragma once
// One loaded font face over FreeType: its file data (whole or by table), metrics in
// font units, glyph advances, the Unicode map and text extents. Faces are shared and
// reference-counted; a face is immutable once loaded and safe to read from several
// threads (FreeType access is serialised inside).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fonts/FontMatch.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RefPtr.h"

namespace fonts {

class EFontError : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

// Largest font file that is read (fonts beyond this are treated as unreadable).
inline constexpr int64_t cMaxFontFileSize = 64 * 1024 * 1024;

// The family class a font mapper uses for substitution and the PDF descriptor flags.
enum class TFamilyKind : uint8_t { Unknown, Roman, Swiss, Modern, Script, Decorative };

struct TFontMetrics {
  int32_t UnitsPerEm = 1000;
  int32_t Ascent = 0;      // above the baseline (the OS/2 Windows ascent, else hhea)
  int32_t Descent = 0;     // below the baseline, positive
  int32_t CapHeight = 0;   // 0 when the font does not say
  int32_t XHeight = 0;
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // head bounding box
  double ItalicAngle = 0;  // degrees, negative leaning right
  int32_t AvgCharWidth = 0;
  int32_t MaxAdvance = 0;
  int32_t UnderlinePosition = 0;   // top of the underline, negative below the baseline
  int32_t UnderlineThickness = 0;
  int32_t StrikeoutPosition = 0;   // above the baseline
  int32_t StrikeoutSize = 0;
  int32_t Weight = 400;            // 100 … 900
  bool FixedPitch = false;
  bool Italic = false;
  bool Symbolic = false;           // has a symbol cmap (3,0) and no Unicode one
  TFamilyKind FamilyKind = TFamilyKind::Unknown;
  int32_t NumGlyphs = 0;
};

class TFontFace : public rtl::TRefCounted {
public:
  // Loads face AFaceIndex of the file; EFontError when it cannot be read or parsed.
  static rtl::RefPtr<TFontFace> Load(const std::string& AFileName, int AFaceIndex = 0);
  // The same over font data in memory (copied).
  static rtl::RefPtr<TFontFace> LoadFromMemory(std::vector<uint8_t> AData, int AFaceIndex = 0);
  ~TFontFace() override;
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const std::string& FileName() const { return FFileName; }
  const std::string& FamilyName() const { return FFamily; }
  const std::string& StyleName() const { return FStyle; }
  std::string PostScriptName() const;
  // An sfnt font whose outlines are TrueType (a glyf table).
  bool IsTrueType() const { return FTrueType; }
  bool IsSfnt() const { return FSfnt; }
  bool IsScalable() const { return FScalable; }
  const TFontMetrics& Metrics() const { return FMetrics; }

  // The whole font program as a standalone file (a face of a collection is taken out of
  // it); empty for a font that is not sfnt.
  const std::vector<uint8_t>& FontData() const;
  // One table by its four-character tag ("glyf"); empty when absent.
  std::vector<uint8_t> TableData(std::string_view ATag) const;

  // 0 when the character has no glyph.
  uint32_t GlyphIndex(char32_t ACodePoint) const;
  // Through the symbol cmap (code, then 0xF000 + code); 0 when none.
  uint32_t SymbolGlyphIndex(uint32_t ACode) const;
  // Advance width in font units; 0 for a glyph outside the font.
  int32_t AdvanceWidth(uint32_t AGlyph) const;
  // Points of the glyph's outline (composite glyphs with their components); -1 when the
  // glyph cannot be loaded.
  int32_t OutlinePointCount(uint32_t AGlyph) const;
  // Every Unicode code point with a glyph, ascending, with its glyph.
  const std::vector<std::pair<char32_t, uint32_t>>& UnicodeMap() const;

  // Width and line height (ascent + descent) of a text at AEmSize (any unit: pixels,
  // points), characters without a glyph measured as the missing glyph.
  double TextWidth(std::u32string_view AText, double AEmSize) const;
  double LineHeight(double AEmSize) const;

private:
  TFontFace() = default;
  void Open(int AFaceIndex);
  void ReadMetrics();
  void BuildFontData();

  std::string FFileName;
  std::vector<uint8_t> FFileBytes;
  std::vector<uint8_t> FFontData;
  void* FFace = nullptr;  // FT_Face
  bool FTrueType = false, FSfnt = false, FScalable = false;
  bool FHasUnicodeMap = false, FHasSymbolMap = false;
  std::string FFamily, FStyle;
  TFontMetrics FMetrics;
  std::vector<int32_t> FAdvances;  // per glyph, font units
  mutable std::once_flag FMapOnce;
  mutable std::vector<std::pair<char32_t, uint32_t>> FUnicodeMap;
};

// The face for a request, loaded once per file and face and shared. Falls back as
// FindFont does; nil when no font could be loaded.
rtl::RefPtr<TFontFace> FindFace(const TFontRequest& ARequest, bool* ACoversLanguage = nullptr,
                                bool* AFamilyFound = nullptr);

}  // namespace fonts
