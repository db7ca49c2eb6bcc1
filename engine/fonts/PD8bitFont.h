#pragma once
// Simple fonts, whose codes are one byte: Type 1 (multiple master fonts read as Type 1),
// compact Type 1, Type 3, TrueType and fonts of an unknown subtype; read from their
// dictionaries, or made from a font description for writing text.
#include <array>
#include <bitset>
#include <memory>

#include "engine/fonts/Font.h"
#include "engine/fonts/PDEncoding.h"
#include "engine/fonts/PDFont.h"
#include "engine/fonts/PDTextMeasure.h"

namespace fonts {
class TFontFace;
}
namespace pdcore {

class TkxBuiltInFont;
class TkxPDArray;
struct TkxWrittenFace;

using TkxCharWidthArray = std::array<double, 256>;

// What the dictionary a simple font writes is made from: the font that the description
// writes (a standard font, or an installed program) and its encoding, not its size,
// colour or rules. Writers that share dictionaries key them by it; empty for a program
// of the caller's own stream, which is never shared.
std::string WrittenFontDictKey(const TkxFont& ADescription);

// Appends the text of a glyph name (GlyphNameValues, at most kxMaxGlyphNameValues
// values), the Latin ligatures spelled out as letters; false when it gives none.
inline constexpr size_t kxMaxGlyphNameValues = 16;
bool AppendGlyphNameText(std::string_view AName, bool AZapfDingbats, std::u16string& AText);

class TkxPD8bitFont : public TkxPDFont {
public:
  // The reading constructor: names and aliases, standard-14 metrics, the descriptor,
  // the encoding with its /Differences, the widths and the ToUnicode CMap.
  TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict, std::string ATag,
                std::string AName, TkxPDFontType AFontType);
  // A new font for writing text with AFont; it has no resource name and no dictionary.
  TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont);
  ~TkxPD8bitFont() override;

  void DecodeChar(const uint8_t* AData, size_t ASize, size_t APos, TkxShownChar& AChar) override;
  double GetCharWidth(int32_t ACharCode) const override;

  // The glyph name of each code; empty: no glyph.
  const TkxEncodingArray& GetEncoding() const { return FEncoding; }
  const std::string& GetEncoding(int32_t AIndex) const { return FEncoding[static_cast<uint8_t>(AIndex)]; }
  bool GetHasEncoding() const { return FHasEncoding; }
  bool GetHasDifferences() const { return FHasDifferences; }
  bool IsMacRomanEnc() const { return FUsesMacRomanEnc; }

  // A Type 3 font's glyph procedure for a code: the /CharProcs stream of the name that
  // /Differences (or an explicit base encoding) gives the code; null when there is none.
  TkxPDStream* GetCharProc(uint8_t ACode) const;

  // Embeds the whole of AFontFile (from position 0) as a new unfiltered stream object
  // referenced by /FontFile2 of the descriptor; the font keeps a copy of the bytes as
  // its embedded font stream.
  void EmbedFontFile(TkxPDDictionary* AFontDescriptor, rtl::TStream* AFontFile);
  // ---- Writing (PD8bitFontWriter.cpp)

  // The descriptor (with the written program embedded, when the font writes one) and
  // the font dictionary: the written font's name and widths for codes 32 to 255.
  // Nothing for a font with a dictionary.
  void CreateFontDict() override;
  // Measures of the written text in points at the description's size, from the font
  // that is written: its widths, and the height of its (or its standard metrics')
  // installed face.
  double GetWidth(const std::string& AText);
  double GetHeight();
  // The character spacing that stretches the written widths of AText to its width
  // (none: the text is measured with those widths).
  double GetPDFCharSpacing(const std::string& AText);
  // Descriptor flags of the written font: fixed pitch, serif, symbolic or not, italic.
  uint32_t GetFontFlag() const;
  // The font embeds an installed (or the description's own) program.
  bool WritesProgram();
  const TkxTextMeasure& GetWritingMeasure();
  // The /Widths of a written font (codes 32 to 255) and one code's width, glyph units.
  std::unique_ptr<TkxPDArray> WrittenWidths();
  double GetWrittenWidth(uint8_t ACode);
  // The /Encoding name a written font declares.
  std::string GetWrittenEncodingName() const;
  // The description the font was made from (default description for read fonts).
  const TkxFont& GetFontDescription() const { return FFont; }

protected:
  bool GetFallbackUnicode(uint32_t ACode, std::u16string& AText) override;

private:
  // The standard font whose metrics the font takes, by name after the alias table.
  std::unique_ptr<TkxBuiltInFont> ApplyStandardName();
  void ApplySystemFontName();
  void ReadEncoding(const TkxBuiltInFont* AMetrics);
  void ReadDifferences(const TkxPDArray& ADifferences);
  void ReadWidths(const TkxBuiltInFont* AMetrics);
  // The widths of the codes' glyphs in the embedded program, for a font without
  // /Widths; false when the program gives none.
  bool ProgramWidths();
  // The code a device draws for the byte (the four-way rule of the font's kind).
  int32_t DrawnCode(uint8_t AByte) const;
  // Fills FDrawnCodes and FCharNames once the encoding is known.
  void PrepareCodes();

  TkxEncodingArray FEncoding;
  bool FHasEncoding = false;
  bool FHasDifferences = false;
  bool FUsesMacRomanEnc = false;
  // The codes whose glyph name the dictionary itself gives (Type 3 procedures).
  std::bitset<256> FNamedCodes;
  TkxCharWidthArray FWidths{};
  // DrawnCode of each byte, and the glyph name each byte reports (empty: none).
  std::array<int32_t, 256> FDrawnCodes{};
  std::array<const std::string*, 256> FCharNames{};
  // The name says Symbol / ZapfDingbats (which changes how codes are decoded).
  bool FIsSymbolName = false;
  bool FIsZapfName = false;
  bool FHasProgramRef = false;
  TkxFont FFont;
  // Writing: the written font chosen and its metrics taken, once.
  void PrepareWriting();
  void PrepareStandard(const std::string& AName, const TkxEncodingArray* ADeclared);
  void PrepareProgram(const fonts::TFontFace& AProgram, const TkxEncodingArray& AEncoding);
  int32_t WrittenItalicAngle() const;
  std::unique_ptr<TkxWrittenFace> FWrittenFace;
  std::unique_ptr<TkxTextMeasure> FWritingMeasure;
};

}  // namespace pdcore
