/*
 * Takes one step at a time towards fitting lines into a box, either lowering the font size or
 * splitting the last word off lines that are too wide. Neither function repeats its step, so the
 * changed font or the new lines have to be passed in again. Heights are compared in pixels, widths
 * in points.
 */
#include "engine/document/PDTextFitting.h"

#include <algorithm>

#include "engine/fonts/PDTextMeasure.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Pixels at 96 dpi to points.
constexpr double kPixelsToPoints = 0.75;

std::vector<std::u16string> Words(const std::u16string& ALine) {
  std::vector<std::u16string> words;
  size_t at = 0;
  while (at < ALine.size()) {
    const size_t start = ALine.find_first_not_of(u' ', at);
    if (start == std::u16string::npos) break;
    const size_t end = ALine.find(u' ', start);
    words.push_back(ALine.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    at = end == std::u16string::npos ? ALine.size() : end;
  }
  return words;
}

std::u16string Trimmed(const std::u16string& AText) {
  const size_t first = AText.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return AText.substr(first, AText.find_last_not_of(u' ') - first + 1);
}

}  // namespace

bool FitTextToHeight(const std::vector<std::u16string>& ALines, TkxFont& AFont, double AHeight, double ASpacing) {
  if (AFont.GetSize() <= kxMinFittingFontSize) return true;
  double height = 0;
  for (const std::u16string& line : ALines) height += TextSize(line, AFont).cy;
  if (ALines.size() > 1) height += ASpacing * static_cast<double>(ALines.size() - 1);
  if (height <= AHeight) return true;
  // Size 12 becomes 10, and 2 becomes 1 because the floor replaces 0. The lines are not measured
  // again here, so the result is false even if the new size would fit.
  AFont.SetSize(std::max(kxMinFittingFontSize, AFont.GetSize() - 2));
  return false;
}

bool FitTextToWidth(const std::vector<std::u16string>& ALines, const TkxFont& AFont, double AWidth,
                    std::vector<std::u16string>& AOutLines) {
  bool fits = true;
  for (const std::u16string& line : ALines) {
    if (rtl::PascalRound(TextSize(line, AFont).cx * kPixelsToPoints) <= AWidth) {
      AOutLines.push_back(line);
      continue;
    }
    fits = false;
    AOutLines.emplace_back();
    const std::vector<std::u16string> words = Words(line);
    // A line "one two three" that is too wide comes out as "one two" and "three". Runs of blanks
    // shrink to one, and Trimmed takes off the blank this loop puts before the first word.
    for (size_t i = 0; i + 1 < words.size(); ++i) AOutLines.back() += u" " + words[i];
    AOutLines.back() = Trimmed(AOutLines.back());
    if (!words.empty()) AOutLines.push_back(words.back());
  }
  return fits;
}

}  // namespace pdcore
