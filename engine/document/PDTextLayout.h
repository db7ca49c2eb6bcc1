#pragma once
// Laying text out in a box: breaking it into lines that fit a width, and where each
// line and each of its words stands when the lines are aligned or justified. Plain
// geometry over a width function, so that it holds for any font and measure.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/kxTypes.h"

namespace pdcore {

// The width of a piece of text in points.
using TkxTextWidthFunc = std::function<double(std::u16string_view)>;

// A word of a line: its place in the line's text, and where it starts from the line's
// left edge when the line is set at its natural width.
struct TkxLayoutWord {
  size_t Start = 0;
  size_t Length = 0;
  double X = 0;
  double Width = 0;
};

struct TkxLayoutLine {
  // The line as shown: a paragraph's leading blanks stay (an indent), the blanks it
  // was broken at and those after its last word do not.
  std::u16string Text;
  std::vector<TkxLayoutWord> Words;
  // Natural width, from the start of the text to the end of its last word.
  double Width = 0;
  // The last line of its paragraph (before a line end, or at the end of the text).
  bool LastOfParagraph = false;
};

// Lines of AText no wider than AWidth where possible: paragraphs end at CR, LF and
// CR LF; lines break at blanks; a word wider than AWidth stands on a line of its own.
// A tab counts as ATabBlanks blanks; backspace and form feed show nothing. An empty
// paragraph is an empty line.
std::vector<TkxLayoutLine> BreakTextIntoLines(const std::u16string& AText, double AWidth,
                                              const TkxTextWidthFunc& AMeasure, int32_t ATabBlanks);

// A line set in a box AWidth wide: where its words start from the box's left edge.
// A justified line fills the box by widening the gaps between its words (its blanks
// keep their own widths); a line without gaps, or one wider than the box, is aligned
// instead.
std::vector<double> PlaceLineWords(const TkxLayoutLine& ALine, double AWidth, TkxHAlignment AHAlign, bool AJustify);

// Whether a line is justified: all of a paragraph's lines but its last when AJustify,
// the last one too when AJustifyLastLine as well.
bool JustifiesLine(const TkxLayoutLine& ALine, bool AJustify, bool AJustifyLastLine);

// The top of the first of ALineCount lines ALineHeight apart, from the top of a box
// AHeight high.
double BlockTop(size_t ALineCount, double ALineHeight, double AHeight, TkxVAlignment AVAlign);

}  // namespace pdcore
