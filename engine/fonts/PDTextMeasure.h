#pragma once
// Measures of text that the engine writes, taken from the font program through the font
// processor in place of the screen's text extents: widths, heights, underline and
// strike-out in points at the font's size, and the embedding of the program.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/Font.h"

namespace pdcore {

class TkxFontProcessor;
class TkxPDBaseDoc;
class TkxPDDictionary;

class TkxTextMeasure {
public:
  // AFont's program: its file or stream, else the installed font closest to it.
  explicit TkxTextMeasure(const TkxFont& AFont);
  // Face AFaceIndex of the file AFileName at AFont's size (AFont alone when the name is
  // empty): the exact program that shaped a run.
  TkxTextMeasure(const TkxFont& AFont, const std::string& AFileName, int32_t AFaceIndex);
  ~TkxTextMeasure();

  // The processor's result code (0: a program was opened).
  int32_t GetError() const { return FError; }
  // Null when no program was opened.
  TkxFontProcessor* GetProcessor() const { return FError == 0 ? FProcessor.get() : nullptr; }
  int32_t GetSize() const { return FSize; }

  // Points at the font's size; 0 without a program.
  double Width(std::u16string_view AText) const;
  // The height of a line of the font: ascent to descent.
  double Height() const;
  double UnderlineThickness() const;
  // Below the baseline: negative.
  double UnderlinePosition() const;
  // Above the baseline, halfway between the descent and ascent lines.
  double StrikeOutPosition() const;

private:
  std::unique_ptr<TkxFontProcessor> FProcessor;
  int32_t FError = 0;
  int32_t FSize = 0;
};

// A text's width and height in pixels of the screen (96 per inch) in AFont.
struct TkxTextSize {
  int32_t cx = 0;
  int32_t cy = 0;
};
TkxTextSize TextSize(std::string_view AText, const TkxFont& AFont);
TkxTextSize TextSize(std::u16string_view AText, const TkxFont& AFont);

// Embeds AProgram into the descriptor: /FontFile2 for TrueType outlines (with /Length1,
// the program's size), else (OpenType with CFF outlines) /FontFile3 with /Subtype /OpenType.
void EmbedFontProgram(TkxPDBaseDoc& ADoc, TkxPDDictionary& ADescriptor, const std::vector<uint8_t>& AProgram,
                      bool ATrueType);
// The same as /FontFile3 with that /Subtype, or as /FontFile2 when it is null.
void EmbedFontProgram(TkxPDBaseDoc& ADoc, TkxPDDictionary& ADescriptor, const std::vector<uint8_t>& AProgram,
                      const char* AFontFile3Subtype);

}  // namespace pdcore
