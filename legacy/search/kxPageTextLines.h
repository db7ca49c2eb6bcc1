#pragma once
// The text lines of a page: its text runs ordered top to bottom and left to right, runs of
// the same vertical position joined into one line of 8-bit text, with spaces estimated
// from the gaps between runs and from large TJ adjustments, and empty lines for the
// vertical gaps between lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "legacy/search/kxPageElements.h"

namespace legacy {

class TkxExProPDFDocument;
class TkxMeasuringFonts;

// Points per character of the leading indent and of the estimated end of a run.
inline constexpr double cPointsPerChar = 7;
// Points per empty line between lines.
inline constexpr double cPointsPerLine = 14;
// TJ adjustments (thousandths of the text size) per space, before the division by 7.
inline constexpr double cTJUnitsPerStep = 25;
inline constexpr int64_t cTJStepsPerSpace = 7;
// A run that repeats the text of a run kept before it, no farther from it than this part
// of its text height across and down, is the same text drawn again (a common fake bold)
// and is left out, so that the line reads once. The narrowest glyphs advance about twice
// as far, so neighbouring letters of a word are never taken for repeats.
inline constexpr double cRepeatedRunTolerance = 0.1;
// Positions from a damaged page can be huge: spaces added for one gap, and empty lines
// added for one vertical gap, stop here.
inline constexpr int64_t cMaxGapSpaces = 1024;
inline constexpr int64_t cMaxSpacerLines = 1024;

// One run of a line: where its text starts in the line and which of its characters each
// byte of that text stands at, so that a hit is measured from the run it falls in.
struct TkxLineRun {
  // 0-based offset of the run's first byte in the line.
  int32_t Offset = 0;
  // For each byte of the run's text: the 0-based index of the character of RawText whose
  // start position it has (a space from a TJ adjustment stands at the next character).
  std::vector<int32_t> CharOfByte;
  std::unique_ptr<TkxPDFTextElement> Element;
};

// One string of the line list with its object: spacer lines have no element.
struct TkxPDFTextLine {
  std::string Text;  // 8-bit, Windows-1252
  // The line element: a new element with the data of the line's first run.
  std::unique_ptr<TkxPDFTextElement> Element;
  std::vector<TkxLineRun> Runs;
};

// The line list, which owns its line elements.
class TkxPDFTextLines {
public:
  int32_t Count() const { return static_cast<int32_t>(FLines.size()); }
  // 0-based; an index outside the list raises rtl::EListError.
  const std::string& GetString(int32_t AIndex) const { return Line(AIndex).Text; }
  TkxPDFTextElement* GetObject(int32_t AIndex) const { return Line(AIndex).Element.get(); }
  const TkxPDFTextLine& Line(int32_t AIndex) const;
  TkxPDFTextLine& Add(std::string AText, std::unique_ptr<TkxPDFTextElement> AElement);

private:
  std::vector<TkxPDFTextLine> FLines;
};

// The 8-bit form of one character of a run: its byte in the code page, the letters of a
// Latin ligature (U+FB00 to U+FB06), otherwise '?'.
void AppendAnsiChar(std::string& AOut, char16_t AChar);

// The 8-bit text of the text element at AIndex, with spaces where its TJ adjustments are
// large (round(|adjustment| / 25) div 7 before each character). Not a text element:
// empty.
std::string TextWithTJSpaces(const TkxPDFPageElementList& AElements, int32_t AIndex);

// Builds the lines from a page's elements, taking its text elements over (they end up in
// the lines' runs, repeated runs left out); AElements is left empty.
std::unique_ptr<TkxPDFTextLines> BuildPageTextLines(TkxPDFPageElementList& AElements);

// The lines of page APageNumber (1-based) of ADocument, from its text elements read with
// the fonts AFonts (see GetPageElements), which give the runs their widths and text
// sizes. Page and parse errors propagate.
std::unique_ptr<TkxPDFTextLines> GetPageTextLines(TkxExProPDFDocument& ADocument, TkxMeasuringFonts& AFonts,
                                                  int32_t APageNumber);

}  // namespace legacy
