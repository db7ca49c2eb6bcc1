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

// Results of glyph loading besides 0 (success) and FreeType's own (positive) error codes.
inline constexpr int cGlyphNotOutline = -1;  // a bitmap or other non-outline glyph
inline constexpr int cGlyphNotLoaded = -2;   // glyph index or size out of range

// One glyph's outline as flat records of Doubles, each opened by its operation code:
// 1 x y (move to, a new contour), 2 x y (line to), 3 cx cy x y (conic Bézier),
// 4 c1x c1y c2x c2y x y (cubic Bézier). Contours are not closed by a record of their own.
// y points up, as in the font.
enum TOutlineOp : uint8_t { opMoveTo = 1, opLineTo = 2, opConicTo = 3, opCubicTo = 4 };

struct TGlyphOutline {
  std::vector<double> Records;
  double AdvanceX = 0, AdvanceY = 0;  // the glyph slot's advance
  double VertAdvance = 0;             // advance in vertical layout (synthesised without vmtx)
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // control box of the outline
  bool EvenOdd = false;  // the outline is filled by the even-odd rule
  bool Reverse = false;  // its contours run the other way than TrueType's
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
  // The face of the file that was opened (of a collection: its position in it) and the
  // number of faces the file holds.
  int FaceIndex() const { return FFaceIndex; }
  int FaceCount() const { return FFaceCount; }
  // The bytes the face was opened from (a whole collection for a collection face).
  const std::vector<uint8_t>& FileBytes() const { return FFileBytes; }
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

  // The glyph for a code through the charmaps in the face's own order: the first that
  // maps it wins. With AOnlyEncoding (a FreeType encoding tag, not 0) the charmaps of
  // other encodings are skipped, except the last one. 0 when none maps the code.
  uint32_t CharmapGlyphIndex(uint32_t ACode, uint32_t AOnlyEncoding = 0) const;
  // The encoding tag of the face's first charmap (0 without charmaps), and their number.
  uint32_t FirstCharmapEncoding() const { return FFirstEncoding; }
  // The charmap FreeType makes current on opening: the Unicode one, else the first.
  uint32_t DefaultEncoding() const { return FDefaultEncoding; }
  int CharmapCount() const { return FCharmapCount; }
  // A CFF program keyed by CIDs (not glyph names) names its glyphs by the CIDs of its
  // charset, which need not be their indices; false for any other program.
  bool IsCIDKeyed() const;
  // The glyph's CID in such a program; the glyph index itself for any other one.
  uint32_t GlyphCID(uint32_t AGlyph) const;
  // 0 when the face has no glyph of that name.
  uint32_t GlyphIndexByName(const std::string& AName) const;
  // The PostScript private dictionary asks for bold rendering (never for TrueType).
  bool ForceBold() const { return FForceBold; }
  // The face's line spacing (FreeType's height) in font units.
  int32_t LineSpacing() const { return FLineSpacing; }
  // The ascender and descender as FreeType gives them (hhea, else OS/2), in font units;
  // the descender is negative below the baseline.
  int32_t HheaAscender() const { return FHheaAscender; }
  int32_t HheaDescender() const { return FHheaDescender; }

  // The outline of a glyph scaled to AEmSize pixels per em (72 dpi, so points at that
  // size), or in font units when AEmSize is 0; hinted as FreeType does by default when
  // AHinted. 0 on success, cGlyphNotOutline, cGlyphNotLoaded, or FreeType's error code.
  int GlyphOutline(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AOutline) const;
  // The same without the records: advances and control box only.
  int GlyphMetrics(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AMetrics) const;
  // Kerning of a glyph pair from the kern table at AEmSize pixels per em, x only.
  double Kerning(uint32_t ALeft, uint32_t ARight, double AEmSize) const;

  // HarfBuzz's font over this face (hb_font_t*), scaled to font units; made once.
  void* ShapingFont() const;

  // Width and line height (ascent + descent) of a text at AEmSize (any unit: pixels,
  // points), characters without a glyph measured as the missing glyph.
  double TextWidth(std::u32string_view AText, double AEmSize) const;
  double LineHeight(double AEmSize) const;

private:
  TFontFace() = default;
  void Open(int AFaceIndex);
  void ReadMetrics();
  void BuildFontData();
  int LoadGlyph(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AOutline, bool ARecords) const;
  bool SetEmSize(double AEmSize) const;

  std::string FFileName;
  int FFaceIndex = 0, FFaceCount = 1, FCharmapCount = 0;
  uint32_t FFirstEncoding = 0, FDefaultEncoding = 0;
  bool FForceBold = false;
  int32_t FLineSpacing = 0, FHheaAscender = 0, FHheaDescender = 0;
  mutable double FSizeSet = -1;  // the char size last set on the FreeType face
  mutable std::once_flag FShapingOnce;
  mutable void* FShapingFont = nullptr;  // hb_font_t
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

// Face AFaceIndex of a file, loaded once per process and shared; nil when it cannot be read.
rtl::RefPtr<TFontFace> SharedFace(const std::string& AFileName, int AFaceIndex);

// The face for a request, loaded once per file and face and shared. Falls back as
// FindFont does; nil when no font could be loaded.
rtl::RefPtr<TFontFace> FindFace(const TFontRequest& ARequest, bool* ACoversLanguage = nullptr,
                                bool* AFamilyFound = nullptr);

}  // namespace fonts
