#pragma once
// Turns a Unicode text into runs of shaped glyphs for a font: items of one script and
// direction in visual order, each shaped with the font or, where it lacks glyphs, with
// an installed font that has them. The content writer shows each run in a composite
// font; the glyphs' clusters map them back to the text for the ToUnicode CMap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/Font.h"

namespace pdcore {

// Runs are shaped at this size in points, so that an advance in screen pixels becomes a
// width in 1000-unit glyph space by × 72 / 96 (see TkxGlyphInfo::GetAdvWidth).
inline constexpr int32_t kxShapingFontSize = 1000;

// A glyph's ink: left bearing, black-box width and right bearing, in the same pixels as
// its advance (A + B + C is the advance).
struct TkxABC {
  int32_t abcA = 0;
  uint32_t abcB = 0;
  int32_t abcC = 0;
};

using TkxWordArray = std::vector<uint16_t>;

// The font that shaped a glyph, shared by all glyphs of that font from one analysis.
struct TkxGlyphFont {
  std::string Name;      // the requested font's name, or an installed font's family
  std::string FileName;  // its program's file; empty for a program given as a stream
  int32_t FaceIndex = 0; // the face in that file
};

class TkxGlyphInfo;
using TkxGlyphInfoList = std::vector<TkxGlyphInfo>;
// One run: its text, its index among the runs in visual order and their count, whether
// its script is complex, and its glyphs, which the callback may take over (move from).
using TkxScriptRunCallback = std::function<void(const std::u16string& AText, int32_t ARunIndex, int32_t ARunCount,
                                                bool AIsComplex, TkxGlyphInfoList& AGlyphInfoList)>;

class TkxGlyphInfo {
public:
  TkxGlyphInfo(uint16_t AID, int32_t AAdvWidth, TkxABC AABCWidth, int32_t APos, std::string AFontName)
      : TkxGlyphInfo(AID, AAdvWidth, AABCWidth, APos,
                     std::make_shared<const TkxGlyphFont>(TkxGlyphFont{std::move(AFontName), {}, 0})) {}
  TkxGlyphInfo(uint16_t AID, int32_t AAdvWidth, TkxABC AABCWidth, int32_t APos,
               std::shared_ptr<const TkxGlyphFont> AFont)
      : FID(AID), FAdvWidth(AAdvWidth), FABCWidth(AABCWidth), FPosition(APos), FFont(std::move(AFont)) {}

  // Glyph id in the font that shaped it.
  uint16_t GetID() const { return FID; }
  // Advance in pixels of the screen (96 per inch) of the font at kxShapingFontSize
  // points; round(GetAdvWidth() × 72 / 96) is the glyph's width in glyph units.
  int32_t GetAdvWidth() const { return FAdvWidth; }
  TkxABC GetABCWidth() const { return FABCWidth; }
  // Running number of the glyph over the whole text, from 0, in the order made.
  int32_t GetPosition() const { return FPosition; }
  // The requested font's name, or the family of the installed font that shaped the glyph.
  const std::string& GetFontName() const { return FFont->Name; }

  // The text the glyph shows: UTF-16 offset in its run's text of the cluster's first
  // character, and the cluster's length. All glyphs of a cluster (a ligature's one glyph,
  // a reordered syllable's several) share both; GetClusterStart marks the first of them in
  // glyph order, which carries the cluster's text in a ToUnicode map.
  int32_t GetCluster() const { return FCluster; }
  int32_t GetClusterLength() const { return FClusterLength; }
  bool GetClusterStart() const { return FClusterStart; }
  // For writers that join the texts of several runs: the cluster moves with its text.
  void SetCluster(int32_t AValue) { FCluster = AValue; }
  void SetClusterInfo(int32_t ACluster, int32_t ALength, bool AStart) {
    FCluster = ACluster;
    FClusterLength = ALength;
    FClusterStart = AStart;
  }
  // Exact advance and mark offsets in 1000-unit glyph space (GetAdvWidth is rounded).
  double GetAdvance() const { return FAdvance; }
  double GetXOffset() const { return FXOffset; }
  double GetYOffset() const { return FYOffset; }
  void SetPlacement(double AAdvance, double AXOffset, double AYOffset) {
    FAdvance = AAdvance;
    FXOffset = AXOffset;
    FYOffset = AYOffset;
  }
  // The program that shaped the glyph, for writers that embed it: its file (empty for a
  // program given as a stream) and face in it.
  const std::string& GetFontFileName() const { return FFont->FileName; }
  int32_t GetFaceIndex() const { return FFont->FaceIndex; }
  const std::shared_ptr<const TkxGlyphFont>& GetFont() const { return FFont; }

  // Shapes AText with AFont (its file, stream or installed font; its size plays no part)
  // and reports every run to ACallback in visual order. Nothing for an empty text or a
  // missing callback. A run that no single font can show whole is split where the font
  // changes; characters that no installed font has are shown with the missing glyph of
  // the requested font, so no text is dropped.
  static void StringAnalyze(std::u16string_view AText, const TkxFont& AFont, const TkxScriptRunCallback& ACallback);
  // True when one of the first ACount ids (at most AHigh + 1) is 0, a missing glyph.
  static bool ZeroGlyphs(const TkxWordArray& AGlyphs, int32_t AHigh, int32_t ACount);
  // A font for entry AIndex of the installed fonts that shaping falls back to, with
  // AFont's size, and AIndex moved on; null (AIndex unchanged) beyond the list.
  static std::unique_ptr<TkxFont> GetNextFont(const TkxFont& AFont, int32_t& AIndex);

private:
  uint16_t FID = 0;
  int32_t FAdvWidth = 0;
  TkxABC FABCWidth;
  int32_t FPosition = 0;
  std::shared_ptr<const TkxGlyphFont> FFont;
  int32_t FCluster = 0, FClusterLength = 0;
  bool FClusterStart = true;
  double FAdvance = 0, FXOffset = 0, FYOffset = 0;
};

}  // namespace pdcore
