/*
 * Turns text into lines of measured words and computes where they stand. BreakTextIntoLines cuts
 * the text at line ends, passes each paragraph through ShownParagraph and lets BreakParagraph fill
 * the lines. The widths and word offsets stored there are what PlaceLineWords shifts or spreads,
 * while BlockTop needs just the number of lines. Nothing is kept between calls.
 */
#include "engine/document/PDTextLayout.h"

#include <algorithm>

namespace pdcore {

namespace {

// Rounding in the widths summed must not push a line that fits exactly onto two.
constexpr double kFitTolerance = 1e-6;

bool IsLineEnd(char16_t AChar) { return AChar == u'\n' || AChar == u'\r'; }

// One paragraph as shown: tabs as blanks, the controls that show nothing left out.
std::u16string ShownParagraph(std::u16string_view AText, int32_t ATabBlanks) {
  std::u16string out;
  out.reserve(AText.size());
  for (char16_t c : AText) {
    if (c == u'\t')
      out.append(static_cast<size_t>(ATabBlanks > 0 ? ATabBlanks : 1), u' ');
    else if (c != u'\b' && c != u'\f')
      out += c;
  }
  return out;
}

// Fills lines greedily: a word joins the current line while its gap and width still fit. With
// AWidth 50, blanks of 5 and three words of 20, the second word starts at 25 and ends at 45; the
// third would reach 70 and opens a new line at 0.
void BreakParagraph(const std::u16string& AText, double AWidth, const TkxTextWidthFunc& AMeasure, double ABlank,
                    std::vector<TkxLayoutLine>& ALines) {
  const size_t firstWord = AText.find_first_not_of(u' ');
  if (firstWord == std::u16string::npos) {
    ALines.push_back({{}, {}, 0, true});
    return;
  }
  TkxLayoutLine line;
  size_t lineStart = 0;  // a paragraph's first line keeps its indent
  double width = 0;
  size_t wordEnd = 0;
  auto emit = [&] {
    line.Text = AText.substr(lineStart, wordEnd - lineStart);
    line.Width = width;
    ALines.push_back(std::move(line));
    line = TkxLayoutLine();
  };
  for (size_t at = firstWord; at < AText.size();) {
    const size_t end = std::min(AText.find(u' ', at), AText.size());
    const double w = AMeasure(std::u16string_view(AText).substr(at, end - at));
    // Only the paragraph's first word finds the line empty, so its gap is the indent, counted from
    // lineStart. Later gaps run from the end of the word before.
    const double gap = static_cast<double>(at - (line.Words.empty() ? lineStart : wordEnd)) * ABlank;
    // Without the test for an existing word, a first word wider than AWidth would emit a line with
    // no words ahead of it.
    if (!line.Words.empty() && width + gap + w > AWidth + kFitTolerance) {
      // Must come before lineStart moves, since emit cuts the text from the old lineStart to the
      // end of the last word accepted.
      emit();
      lineStart = at;
      width = 0;
    } else {
      width += gap;
    }
    line.Words.push_back({at - lineStart, end - at, width, w});
    width += w;
    wordEnd = end;
    at = end < AText.size() ? AText.find_first_not_of(u' ', end) : end;
    if (at == std::u16string::npos) at = AText.size();
  }
  line.LastOfParagraph = true;
  emit();
}

}  // namespace

std::vector<TkxLayoutLine> BreakTextIntoLines(const std::u16string& AText, double AWidth,
                                              const TkxTextWidthFunc& AMeasure, int32_t ATabBlanks) {
  std::vector<TkxLayoutLine> lines;
  const double blank = AMeasure(u" ");
  // The body runs once even for empty text, which so gives one empty line. CR LF is stepped over
  // as a pair: "a", CR LF, CR LF, "b" makes three paragraphs, the middle one empty.
  for (size_t at = 0;;) {
    size_t end = at;
    while (end < AText.size() && !IsLineEnd(AText[end])) ++end;
    BreakParagraph(ShownParagraph(std::u16string_view(AText).substr(at, end - at), ATabBlanks), AWidth, AMeasure,
                   blank, lines);
    if (end >= AText.size()) break;
    at = end + (AText[end] == u'\r' && end + 1 < AText.size() && AText[end + 1] == u'\n' ? 2 : 1);
    // A line end at the very end of the text opens no further paragraph.
    if (at >= AText.size()) break;
  }
  return lines;
}

std::vector<double> PlaceLineWords(const TkxLayoutLine& ALine, double AWidth, TkxHAlignment AHAlign, bool AJustify) {
  std::vector<double> xs;
  xs.reserve(ALine.Words.size());
  const size_t gaps = ALine.Words.empty() ? 0 : ALine.Words.size() - 1;
  if (AJustify && gaps > 0 && ALine.Width <= AWidth) {
    const double extra = (AWidth - ALine.Width) / static_cast<double>(gaps);
    for (size_t i = 0; i < ALine.Words.size(); ++i) xs.push_back(ALine.Words[i].X + extra * static_cast<double>(i));
    return xs;
  }
  const double free = AWidth - ALine.Width;
  const double offset = AHAlign == haCenter ? free / 2 : AHAlign == haRight ? free : 0;
  for (const TkxLayoutWord& word : ALine.Words) xs.push_back(word.X + offset);
  return xs;
}

bool JustifiesLine(const TkxLayoutLine& ALine, bool AJustify, bool AJustifyLastLine) {
  return AJustify && (!ALine.LastOfParagraph || AJustifyLastLine);
}

double BlockTop(size_t ALineCount, double ALineHeight, double AHeight, TkxVAlignment AVAlign) {
  // Three lines of 20 in a box of 100 leave 40: the top is 20 when centred and 40 at the bottom.
  // Lines higher than the box make this negative, so the block then starts above it.
  const double free = AHeight - static_cast<double>(ALineCount) * ALineHeight;
  return AVAlign == vaCenter ? free / 2 : AVAlign == vaBottom ? free : 0;
}

}  // namespace pdcore
