#pragma once
// The PDF side of an installed font: its metrics for the font descriptor and /Widths,
// the mapping of Unicode text to glyph codes through the font's cmap, the ToUnicode
// CMap, and the TrueType subset of the glyphs used. The installed fonts are reached
// through the platform font layer (fontconfig and FreeType).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxFontTypes.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RefPtr.h"

namespace legacy {

// TkxPDFFontInfo::Kind
enum : uint8_t { fkTrueType = 0, fkDevice = 1, fkOther = 2 };

// Metrics in text space units (1/1000 of the font size) unless said otherwise.
class TkxPDFFontInfo {
public:
  // The defaults of a font whose metrics cannot be read; the strike-out and underline
  // values derive from AFont's size.
  explicit TkxPDFFontInfo(const TFont& AFont);

  std::array<int32_t, 224> Widths;  // codes 32 … 255
  int32_t Flags = 0;
  std::array<int32_t, 4> FontBBox{-250, -200, 1000, 900};  // left, top, right, bottom
  double Ascent = 800;
  double Descent = -200;
  double CapHeight = 700;
  int32_t AvgWidth = 576;
  int32_t MaxWidth = 576;  // also /MissingWidth
  int32_t StemV = 0;
  int32_t ItalicAngle = 0;
  // In points for the font's own size.
  int32_t StrikeoutSize = 0;
  int32_t StrikeoutPosition = 0;
  int32_t UnderlineSize = 0;
  int32_t UnderlinePosition = -1;
  uint8_t Kind = fkOther;
  bool FixedPitch = false;

  // Width of an 8-bit code; 0 below 32.
  int32_t WidthOf(uint8_t ACode) const { return ACode < 32 ? 0 : Widths[ACode - 32]; }
};

// Largest number of glyphs a font may claim (maxp allows 65535).
inline constexpr int32_t cMaxGlyphs = 65535;

class TkxPDFFont {
public:
  // ACharsetCheck: the font must support AFont's character set to count as having font
  // data. ATrack: TextToGlyphCodes records the characters for the subset.
  TkxPDFFont(const TFont& AFont, bool ACharsetCheck, bool ATrack);
  ~TkxPDFFont();
  TkxPDFFont(const TkxPDFFont&) = delete;
  TkxPDFFont& operator=(const TkxPDFFont&) = delete;

  // The whole font program (Kind 0 only; nothing otherwise).
  void GetFontFile(rtl::TStream& AStream) const;
  bool HasFontData(bool ACharsetCheck) const;
  // Four upper-case hex digits (the glyph id) per character the cmap maps; others are
  // dropped. With tracking, every character other than a blank is recorded once.
  std::string TextToGlyphCodes(const rtl::WideString& AText, uint8_t ACharset);
  // The ToUnicode CMap of the font's mapping (nothing when the mapping is empty).
  void WriteCMap(rtl::TStream& AStream) const;
  // The font program cut down to the glyphs of the recorded characters (with the
  // missing glyph and the components of composite glyphs); the whole program when
  // the subset would not be smaller or the font cannot be cut.
  void Subset(rtl::TStream& AStream);
  // Charset 0, or the default charset while the system code page is 1252.
  bool IsANSIFont() const;

  const TkxPDFFontInfo& GetFontInfo() const { return *FFontInfo; }
  const TFont& GetFont() const { return FFont; }
  // A TrueType font whose program can be embedded.
  bool IsTrueTypeWithData() const { return FFontInfo->Kind == fkTrueType; }
  // The standard-14 style name (see the implementation); no dictionary uses it.
  std::string StandardName() const;

  // The cmap mapping, in code order: parallel glyph ids and Unicode code points.
  const std::vector<uint16_t>& GetGlyphList() const { return FGlyphList; }
  const std::vector<char32_t>& GetCodeList() const { return FCodeList; }
  // Glyph id → advance in text space units (every glyph of the font).
  const std::vector<int32_t>& GetWidthList() const { return FWidthList; }
  // The recorded characters, in order of first use.
  const std::vector<char32_t>& GetUsedCharacters() const { return FUsedCharacters; }
  // Records the characters of AText (without blanks) as used, as tracking does.
  void MarkUsed(const rtl::WideString& AText);
  // The face measured, nil when no font could be loaded.
  const fonts::TFontFace* GetFace() const { return FFace.Get(); }

private:
  void ReadMetrics();
  void ReadMapping();
  uint32_t GlyphOf(char32_t ACodePoint) const;
  bool SubsetInto(const std::vector<uint8_t>& AProgram, std::vector<uint8_t>& AResult) const;

  TFont FFont;
  bool FCharsetCheck;
  bool FTrack;
  rtl::RefPtr<fonts::TFontFace> FFace;
  bool FCoversCharset = false;
  std::unique_ptr<TkxPDFFontInfo> FFontInfo;
  std::vector<uint16_t> FGlyphList;
  std::vector<char32_t> FCodeList;
  std::vector<int32_t> FWidthList;
  std::vector<char32_t> FUsedCharacters;
  std::unordered_set<char32_t> FUsedSet;
};

// The TrueType program AProgram with the outlines of every glyph but 0, AGlyphs and
// their components emptied (glyph ids, cmap and metrics kept); false when the program
// lacks a table the subset needs or its data are damaged.
bool SubsetTrueTypeProgram(const std::vector<uint8_t>& AProgram, const std::vector<uint32_t>& AGlyphs,
                           std::vector<uint8_t>& AResult);

// The charset of a code page (874 → 222 …, others → 0) and the code page of a charset
// (0 → 1252 …, others → the system code page).
uint8_t CodePageCharset(int32_t ACodePage);
int32_t CharsetCodePage(uint8_t ACharset);
// The ANSI code page of this system: the toolkit's conversions are Windows-1252.
inline constexpr int32_t cSystemCodePage = 1252;

// Width and height in pixels of a text in a font, as a screen device context measures
// it (the height is that of the text cell: ascent + descent). The 8-bit form is read
// through the toolkit's code page (Windows-1252).
struct TkxTextExtent {
  int32_t Width = 0;
  int32_t Height = 0;
};
TkxTextExtent MeasureText(std::string_view AText, const TFont& AFont);
TkxTextExtent MeasureTextW(const rtl::WideString& AText, const TFont& AFont);

}  // namespace legacy
