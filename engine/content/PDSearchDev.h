#pragma once
// The text collector: an output device that records every character a page shows
// with its Unicode text, font and box, and at the end of the page turns the runs into
// lines (TkxLineAnalyzer) appended to the caller's list. One collector serves one page.
// Also the readers of such a list of lines.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDGlyphBoxes.h"
#include "engine/content/PDLineAnalyzer.h"
#include "engine/content/PDTextLine.h"
#include "engine/objects/PDTypes.h"
#include "engine/objects/kxWidestrings.h"

namespace pdcore {

class TkxPDColorSpace;

// The box of a character without a measured one and without an advance.
inline constexpr double kxFallbackCharWidth = 3.6;
inline constexpr double kxFallbackCharHeight = 7.0;
// A font's space advance in units of its size: the width for code 32 when it lies
// between the bounds, else the usual one.
inline constexpr double kxMinSpaceAdvance = 0.1;
inline constexpr double kxMaxSpaceAdvance = 1.2;
inline constexpr double kxDefaultSpaceAdvance = 0.25;
// The gap that separates words: half the font's space advance, kept within these
// shares of the font size, where both peers put a space and kerning never reaches.
inline constexpr double kxMinWordGap = 0.11;
inline constexpr double kxMaxWordGap = 0.125;

class TkxSearchDevice : public TkxPDExportDevice {
public:
  // AStrList receives the page's lines at EndPage; the caller keeps it.
  explicit TkxSearchDevice(TkxWideStringList* AStrList);
  ~TkxSearchDevice() override;

  // "name=value" entries mapping font names to installed families; set before the page
  // is displayed. Not owned.
  void SetFontList(const std::vector<std::string>* AFontList) { FFontList = AFontList; }
  // Glyph measurement shared with the collectors of other pages of the same document,
  // which then read each font program once; not owned, outlives the device. Without
  // one the device measures with its own, made at StartPage.
  void SetGlyphBoxes(TkxGlyphBoxes* ABoxes) { FSharedBoxes = ABoxes; }
  bool GetMaintainTableAndColumn() const { return FMaintainTableAndColumn; }
  void SetMaintainTableAndColumn(bool AValue) { FMaintainTableAndColumn = AValue; }
  // The runs collected so far (until EndPage).
  const TkxTextRunList& GetTextItems() const { return FTextItems; }

  bool CheckPageSlice(TkxPDPage*, double, double, int32_t, bool, bool, double, double, double, double) override {
    return true;
  }
  void StartPage(int32_t nPage, TkxPDState* AState) override;
  void EndPage() override;
  void UpdateFont(TkxPDState* AState) override;
  void UpdateTextMatrix(TkxPDState*) override { FNewTJ = true; }
  void UpdateTextPos(TkxPDState*) override { FNewTJ = true; }
  void DrawChar(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                const std::string& ACharName) override;
  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override;

protected:
  TkxWideStringList* FLines;
  bool FMaintainTableAndColumn = false;

private:
  // The text of the character being shown into FUnicode, without control characters;
  // false when none is left.
  bool CharText(TkxPDFont& AFont, uint32_t ACode);
  void DecodeText(TkxPDFont& AFont, uint32_t ACode);
  // The texts of simple fonts' bytes decoded so far on the page, by font.
  struct TByteTexts {
    std::u16string Text[256];
    std::bitset<256> Known;
  };
  std::unordered_map<const TkxPDFont*, std::unique_ptr<TByteTexts>> FByteTexts;
  const TkxPDFont* FTextFont = nullptr;
  TByteTexts* FTextBytes = nullptr;
  void ForgetFonts();
  // One character (of the Unicode units a code gives) with its box and pen positions.
  void AddChar(char16_t AChar, const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin);
  void StartRun(char16_t AChar, const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin);
  TkxFormatingRect CharRect(const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin,
                            const TkxFormatingRect* APrevious) const;
  void SetRunMeasures(TkxFormatingTextElement& ARun) const;
  // The font's space advance in units of its size.
  double SpaceAdvance(TkxPDFont& AFont);
  // The run font for the state, made again only when the state's font, size or colour
  // changed.
  const TkxFont& StateFont(const TkxPDState& AState);
  void NormaliseLines();

  TkxTextRunList FTextItems;
  bool FNewTJ = true;
  const std::vector<std::string>* FFontList = nullptr;
  // The measurement in use: FSharedBoxes, or the device's own FOwnBoxes.
  TkxGlyphBoxes* FBoxes = nullptr;
  TkxGlyphBoxes* FSharedBoxes = nullptr;
  std::unique_ptr<TkxGlyphBoxes> FOwnBoxes;
  TkxGlyphBoxes& Boxes();
  double FPageHeight = 0;
  double FPageWidth = 0;
  // The glyph lies wholly outside the page's visible area: it is no text of the page.
  bool OutsidePage(const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin) const;
  std::u16string FUnicode;
  // The measures of the character being shown (see TkxFormatingTextElement).
  double FEmSize = 0, FSpaceWidth = 0, FWordGap = 0;
  const TkxPDFont* FSpaceFont = nullptr;
  double FSpaceAdvance = kxDefaultSpaceAdvance;
  // The font of the state last seen, and its key.
  TkxFont FStateFont;
  uint64_t FStateFontGeneration = 0;
  uint64_t FLastRunFontGeneration = 0;
  const TkxPDFont* FKeyFont = nullptr;
  double FKeySize = 0;
  TkxColor FKeyColor;
  const TkxPDColorSpace* FKeySpace = nullptr;
};

// ---- Readers of a list of lines (line indices 0-based, character indices 1-based)

// An integer rectangle of page space.
struct TkxIntRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// A new empty list that owns its lines.
std::unique_ptr<TkxWideStringList> newLines();
// Frees the list and its lines; false when that raised.
bool freeLines(std::unique_ptr<TkxWideStringList>& AList);
int32_t linesGetCount(const TkxWideStringList* AList);
// Empty for no list or an index outside it.
std::u16string linesGetText(const TkxWideStringList* AList, int32_t AIndex);
// The rectangle of character ACharIndex of line AIndex, left and top rounded down,
// right and bottom up. False with ARect untouched for no list, an index outside it or
// a line without object; false with ARect all zero for a character beyond the line.
bool lineGetCharRect(const TkxWideStringList* AList, int32_t AIndex, int32_t ACharIndex, TkxIntRect& ARect);
// The comparison by the lines' FStartY: -1, 0 or 1.
int SortByYCord(TkxWideStringList& AList, int AIndex1, int AIndex2);

}  // namespace pdcore
