#pragma once
// Measures, embeds and outlines one font program for the text that the engine writes:
// a font file, a stream holding a program, or the installed font closest to a font
// description. Faces are loaded once per file and shared (see platform/fonts).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/Font.h"
#include "engine/objects/kxObject.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RefPtr.h"

namespace fonts {
class TFontFace;
}

namespace pdcore {

// Result codes of the constructors and operations (0 is success; other values are
// FreeType's own error codes, passed through).
inline constexpr int32_t kxFontErrNone = 0;
// The platform has no font program for the description.
inline constexpr int32_t kxFontErrNoFontData = 24;
// No charmap maps the character, or no glyph was found.
inline constexpr int32_t kxFontErrNoGlyph = 25;
// The glyph is not an outline (a bitmap glyph).
inline constexpr int32_t kxFontErrNotOutline = 26;
// The face index is beyond the face count, or the face cannot be opened.
inline constexpr int32_t kxFontErrInvalidFace = 27;

// The screen resolution that the text measures in pixels assume (pixels per inch).
inline constexpr int32_t kxScreenPixelsPerInch = 96;

// Outline records (see fonts::TGlyphOutline): 1 x y, 2 x y, 3 cx cy x y, 4 c1x c1y c2x c2y x y,
// in points of the requested size, y pointing down.
using TkxPointsList = std::vector<double>;
using TShortIntArray = std::vector<uint8_t>;
enum TGlyphType : uint8_t { kxCharacterCode, kxGlyphIndex, kxGlyphName };
struct TGlyphMetrics {
  int32_t Width = 0, Height = 0;
};
using TkxOnDrawChar = std::function<void(const TkxPointsList& AGlyphPoints, double AdvanceWidth, double AdvanceHeight,
                                         bool EvenOddFill, bool ReverseFill)>;

class TkxFontProcessor : public TkxObject {
public:
  struct TkxRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
  };

  // A font file at ASize points; the details of its first face are loaded.
  TkxFontProcessor(const std::string& AFileName, int32_t ASize, uint32_t AHorzRes, uint32_t AVertRes,
                   int32_t& AErrorCode);
  // A stream holding a font program, read whole from position 0. No face details are
  // loaded until InitFace is called; outlines and measuring work before that.
  TkxFontProcessor(rtl::TStream& AStream, int32_t ASize, uint32_t AHorzRes, uint32_t AVertRes,
                   int32_t& AErrorCode);
  // The program AFont names (its file or stream when it has one), else the installed
  // font closest to its name and style: of a collection, the face fontconfig matched.
  // AError is 0 on success, kxFontErrNoFontData without data, else kxFontErrInvalidFace.
  TkxFontProcessor(const TkxFont& AFont, int32_t& AError);
  ~TkxFontProcessor() override;

  // The face AFont stands for, as the constructor above finds it; null with AError set
  // when there is none. AFamilyFound as GetFamilyFound.
  static rtl::RefPtr<fonts::TFontFace> FaceOf(const TkxFont& AFont, int32_t& AError, bool* AFamilyFound = nullptr);

  // Loads the details of face AIndex of the program.
  int32_t InitFace(int32_t AIndex);

  // Width of a text at the processor's size, in points: the glyphs' advances, exact.
  // Characters that no charmap maps count 0.
  double GetTextWidth(std::u16string_view AText) const;
  // The rounded vertical advance of the text's first byte at the processor's size; 0
  // for an empty text.
  double GetTextHeight(std::string_view AText) const;
  // Rounded horizontal and vertical advance of a character at the processor's size.
  TGlyphMetrics GetCharSize(uint32_t ACode) const;
  // Reads the widths of the codes 32 to 255 (done by InitFace).
  void GetGlyphWidths();
  // The glyph of a code through the charmaps in the face's order; kxFontErrNoGlyph
  // (and 0) when none maps it.
  int32_t SetCharmap(uint32_t ACode, uint32_t& AGlyphIndex) const;
  void SetFlagBit(int32_t ABit) { FFlag |= ABit; }
  static TkxRect kxRect(double ALeft, double ATop, double ARight, double ABottom) {
    return TkxRect{ALeft, ATop, ARight, ABottom};
  }
  void ClearFontDetails();

  // A memory stream over the program to embed, made on first request and owned by the
  // processor (of a collection: its face alone, as a font file of its own); null for a
  // processor made from a file name, or when no program was loaded.
  rtl::TMemoryStream* GetFontStream();

  // One glyph by code, index or name at ASize points; result 0 or an error code.
  int32_t DecomposeOutlineGlyph(uint32_t ACharCode, uint32_t AGlyphIndex, const std::string& AGlyphName,
                                int32_t ASize, TkxPointsList& AGlyphPoints, double& AAdvanceWidth,
                                double& AAdvanceHeight, bool& AEvenOddFill, bool& AReverseFill, TGlyphType AGlyphType);
  // The first character of AText (or the whole text as a glyph name) at the pen
  // position, which then advances by the glyph's width.
  int32_t DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, double& APenX, double& APenY,
                                bool AKerning, const TkxOnDrawChar& AOnDrawChar, TGlyphType AGlyphType);
  // Every character of AText in turn from the running pen position, which is kept
  // between calls; glyphs that fail are skipped.
  int32_t DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, bool AKerning,
                                const TkxOnDrawChar& AOnDrawChar, TGlyphType AGlyphType);
  // Every character of AText as a character code from (APenX, APenY); APenX receives the
  // final pen position.
  int32_t DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, double& APenX, double& APenY,
                                const TkxOnDrawChar& AOnDrawChar);

  uint32_t get_EncodingType() const { return FEncodingType; }
  void set_EncodingType(uint32_t AValue) { FEncodingType = AValue; }

  int32_t GetFlag() const { return FFlag; }
  // The property of the widths that GetGlyphWidths reads, indexed by code.
  const TkxPointsList& GetGlyphWidthList() const { return FGlyphWidths; }
  int32_t GetFirstCharCode() const { return FFirstCharCode; }
  int32_t GetLastCharCode() const { return FLastCharCode; }
  double GetAscent() const { return FAscent; }
  double GetDescent() const { return FDescent; }
  int32_t GetCharacterMapCount() const { return FCharMapCount; }
  int32_t GetFaceCount() const { return FFaceCount; }
  const std::string& GetFamilyName() const { return FFamilyName; }
  const std::string& GetPostscriptName() const { return FpsName; }
  const std::string& GetStyleName() const { return FstyleName; }
  const TkxRect& GetGlobalBBox() const { return FBBox; }
  double GetLeading() const { return FLeading; }
  double GetUnderscorePosition() const { return FunderscorePosition; }
  double GetUnderscoreSize() const { return FunderscoreSize; }
  double GetUnitsPerEm() const { return FunitsPerEm; }
  uint32_t GetHorzRes() const { return FHorzRes; }
  uint32_t GetVertRes() const { return FVertRes; }
  double GetCapHeight() const { return FCapHeight; }
  double GetStemV() const { return FStemV; }
  int32_t GetMaxWidth() const { return FMaxWidth; }
  int32_t GetItalicAngle() const { return FItalicAngle; }
  double GetAvgWidth() const { return FAvgWidth; }
  uint32_t GetFontSize() const { return FFontSize; }

  // The face in use (null when none could be opened), for shaping and the font writers.
  fonts::TFontFace* GetFace() const { return FFace.Get(); }
  // The face is of the family asked for (or a program the caller named), not a
  // substitute the platform chose: embedding a substitute under another font's name
  // would misdraw the text.
  bool GetFamilyFound() const { return FFamilyFound; }

private:
  bool OpenFace(int32_t AIndex);
  const fonts::TFontFace* OperationFace();
  void LoadFontDetails();
  int32_t DecomposeGlyph(uint32_t AGlyphIndex, TkxPointsList& AGlyphPoints, double& AAdvanceWidth,
                         double& AAdvanceHeight, bool& AEvenOddFill, bool& AReverseFill);
  int32_t GlyphFor(uint32_t ACharCode, uint32_t AGlyphIndex, const std::string& AGlyphName, TGlyphType AGlyphType,
                   uint32_t& AGlyph);
  int32_t DecomposeText(std::u16string_view AText, int32_t ASize, double& APenX, double APenY,
                        const TkxOnDrawChar& AOnDrawChar, TGlyphType AGlyphType, bool AFirstOnly);

  rtl::RefPtr<fonts::TFontFace> FFace;
  std::string FFontFileName;
  TShortIntArray FFontStreamArray;
  std::unique_ptr<rtl::TMemoryStream> FFontStream;
  bool FFamilyFound = false;

  double FAscent = 0, FDescent = 0;
  int32_t FCharMapCount = 0;
  int32_t FFaceCount = 0;
  std::string FFamilyName, FpsName, FstyleName;
  TkxRect FBBox;
  int32_t FGlyphCount = 0;
  double FLeading = 0;
  bool FUseKerning = false;
  double FunderscorePosition = 0, FunderscoreSize = 0;
  double FunitsPerEm = 0;
  uint32_t FEncodingType = 0;
  uint32_t FPreviousGlyphIndex = 0;
  TkxPointsList FGlyphWidths;
  int32_t FFirstCharCode = 0, FLastCharCode = 0;
  uint32_t FHorzRes = 0, FVertRes = 0;
  double FCapHeight = 0, FStemV = 0;
  int32_t FMaxWidth = 0;
  double FAvgWidth = 0;
  int32_t FItalicAngle = 0;
  int32_t FFlag = 0;
  uint32_t FFontSize = 0;
  double FNextXPos = 0, FKerningValue = 0;
};

}  // namespace pdcore
