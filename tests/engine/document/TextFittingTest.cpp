// Fitting lines into a box one step at a time: lines that are too wide give up their
// last word, lines that are too high lower the font, and repeated steps end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/PDTextFitting.h"
#include "engine/fonts/PDTextMeasure.h"

using namespace pdcore;

namespace {

TkxFont Sans(int32_t ASize) { return TkxFont("DejaVu Sans", ASize, TFontStyles(), 0); }

}  // namespace

TEST(TextFitting, WideLinesGiveUpTheirLastWord) {
  const struct {
    std::vector<std::u16string> Lines;
    double Width;
    std::vector<std::u16string> Expected;
    bool Fits;
  } cases[] = {
      {{u"ab"}, 1000, {u"ab"}, true},
      {{u"Supercalifragilistic"}, 10, {u"", u"Supercalifragilistic"}, false},
      {{u"alpha  beta gamma"}, 10, {u"alpha beta", u"gamma"}, false},
      {{u"ab", u"alpha beta"}, 30, {u"ab", u"alpha", u"beta"}, false},
      {{u""}, 10, {u""}, true},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> out;
    EXPECT_EQ(FitTextToWidth(c.Lines, Sans(12), c.Width, out), c.Fits);
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(TextFitting, RepeatedWidthStepsEnd) {
  std::vector<std::u16string> lines{u"one two three four five six seven eight nine ten"};
  const TkxFont font = Sans(12);
  // Wide enough for any single word of the line, far too narrow for the line.
  const double width = 60;
  bool fits = false;
  for (int step = 0; step < 20 && !fits; ++step) {
    std::vector<std::u16string> out;
    fits = FitTextToWidth(lines, font, width, out);
    lines = out;
  }
  EXPECT_TRUE(fits);
  std::u16string joined;
  for (const std::u16string& line : lines) {
    if (line.empty()) continue;
    EXPECT_LE(TextSize(line, font).cx * 0.75, width + 0.5) << std::string(line.begin(), line.end());
    joined += (joined.empty() ? u"" : u" ") + line;
  }
  EXPECT_EQ(joined, u"one two three four five six seven eight nine ten");
}

TEST(TextFitting, HighLinesLowerTheFontByTwo) {
  const std::vector<std::u16string> lines{u"Line one", u"Line two"};
  TkxFont font = Sans(12);
  const double line = TextSize(lines[0], font).cy;
  ASSERT_GT(line, 0);
  EXPECT_TRUE(FitTextToHeight(lines, font, 2 * line + 2, 2));
  EXPECT_EQ(font.GetSize(), 12);
  EXPECT_FALSE(FitTextToHeight(lines, font, 2 * line + 1, 2));
  EXPECT_EQ(font.GetSize(), 10);
  // A box no size fits: the steps still end, at the smallest size.
  int steps = 0;
  while (!FitTextToHeight(lines, font, 0, 2) && steps < 100) ++steps;
  EXPECT_LT(steps, 100);
  EXPECT_EQ(font.GetSize(), kxMinFittingFontSize);
}
