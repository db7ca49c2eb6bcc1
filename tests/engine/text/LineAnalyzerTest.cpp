// Line analysis on runs made by hand: rows by baseline in plain mode and by overlap in
// formatting mode, splits and fills at gaps measured against the run's own space
// advance, spaces between words, sub- and superscripts, fragments, repeated runs, and
// the readers of the resulting list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/PDLineAnalyzer.h"
#include "engine/content/PDSearchDev.h"
#include "engine/content/PDTextLine.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

const char* const kFamily = "DejaVu Sans";
constexpr int32_t kSize = 10;
constexpr double kCharWidth = 5;
constexpr double kCharHeight = 7;
// The runs' space advance (a quarter em) and the gap that separates their words.
constexpr double kSpace = 2.5;
constexpr double kWordGap = 1.25;

TkxFont RunFont(int32_t ASize = kSize) { return TkxFont(kFamily, ASize, {}, 0); }

// A run of AText on the baseline ABottom from AX with characters kCharWidth apart (plus
// AExtra after the character at AGapAfter), finished as the collector finishes its runs.
std::unique_ptr<TkxFormatingTextElement> MakeRun(const std::u16string& AText, double AX, double ABottom,
                                                 double AHeight = kCharHeight, int32_t ASize = kSize,
                                                 size_t AGapAfter = std::u16string::npos, double AExtra = 0) {
  auto run = std::make_unique<TkxFormatingTextElement>();
  run->FFont = RunFont(ASize);
  run->FEmSize = ASize;
  run->FSpaceWidth = kSpace * ASize / kSize;
  run->FWordGap = kWordGap * ASize / kSize;
  run->FBoundingRect = {AX, ABottom, 0, 0};
  double x = AX;
  for (size_t i = 0; i < AText.size(); ++i) {
    run->Add(AText[i], {x, ABottom - AHeight, kCharWidth, AHeight});
    x += kCharWidth + (i == AGapAfter ? AExtra : 0);
  }
  run->Finish();
  return run;
}

struct TAnalysed {
  std::unique_ptr<TkxWideStringList> Lines = newLines();
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < linesGetCount(Lines.get()); ++i) texts.push_back(rtl::WideToUtf8(linesGetText(Lines.get(), i)));
    return texts;
  }
  const TkxLine& Line(int AIndex) const { return *dynamic_cast<const TkxLine*>(Lines->kxGetObject(AIndex)); }
};

TAnalysed Analyse(TkxTextRunList& ARuns, bool AFormatting) {
  TAnalysed result;
  TkxLineAnalyzer analyzer(ARuns, *result.Lines);
  analyzer.FNeedFormatting = AFormatting;
  analyzer.Analyze();
  for (int i = 0; i < result.Lines->GetCount(); ++i) {
    const TkxLine& line = result.Line(i);
    EXPECT_EQ(line.GetRectSize(), static_cast<int32_t>(line.FText.size())) << "line " << i;
    EXPECT_EQ(line.getYFactor(), kxLineYFactor);
  }
  return result;
}


class LineAnalyzerTest : public ::testing::Test {
protected:
  const double W = kSpace;
};

TEST_F(LineAnalyzerTest, NoRunsAddNothing) {
  TkxTextRunList runs;
  EXPECT_EQ(Analyse(runs, false).Lines->GetCount(), 0);
  EXPECT_EQ(Analyse(runs, true).Lines->GetCount(), 0);
}

TEST_F(LineAnalyzerTest, OneCharacterIsOneLineWithOneRectangle) {
  TkxTextRunList runs;
  runs.push_back(MakeRun(u"A", 10, 20));
  const TAnalysed result = Analyse(runs, false);
  ASSERT_EQ(result.Texts(), std::vector<std::string>{"A"});
  const TkxCharRect& r = *result.Line(0).GetRect(0);
  EXPECT_DOUBLE_EQ(r.Left, 10);
  EXPECT_DOUBLE_EQ(r.Top, 20 - kCharHeight);
  EXPECT_DOUBLE_EQ(r.Right, 10 + kCharWidth);
  EXPECT_DOUBLE_EQ(r.Bottom, 20);
}

TEST_F(LineAnalyzerTest, LinesComeTopDownAndLeftToRight) {
  TkxTextRunList runs;
  runs.push_back(MakeRun(u"lower", 10, 60));
  runs.push_back(MakeRun(u"right", 300, 20));
  runs.push_back(MakeRun(u"left", 10, 20));
  EXPECT_EQ(Analyse(runs, false).Texts(), (std::vector<std::string>{"left", "right", "lower"}));
}

TEST_F(LineAnalyzerTest, RowsFollowBaselinesWhateverTheInk) {
  // Runs of one baseline whose first characters reach down to different bottoms (a
  // descender) share a row: far apart they are two lines of it, left to right, and in
  // formatting mode one line with the gap filled.
  const auto make = [] {
    TkxTextRunList runs;
    auto descender = MakeRun(u"gap", 10, 20, kCharHeight + 2);
    for (TkxFormatingRect& r : descender->FCharBoundingRect) r.SetY(r.GetTop() + 2);
    descender->Finish();
    runs.push_back(std::move(descender));
    runs.push_back(MakeRun(u"word", 200, 20));
    return runs;
  };
  TkxTextRunList plain = make();
  EXPECT_EQ(Analyse(plain, false).Texts(), (std::vector<std::string>{"gap", "word"}));
  TkxTextRunList formatted = make();
  const std::vector<std::string> texts = Analyse(formatted, true).Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "gap\t word");

  // Baselines a twentieth of an em apart (per-glyph placement) are one row; half an
  // em apart they are two.
  struct TCase {
    double Drift;
    std::vector<std::string> Texts;
  };
  for (const TCase& c : {TCase{0.5, {"ab cd"}}, TCase{5, {"ab", "cd"}}}) {
    TkxTextRunList runs;
    runs.push_back(MakeRun(u"ab", 10, 20));
    runs.push_back(MakeRun(u"cd", 10 + 2 * kCharWidth + 2 * W, 20 + c.Drift, 3));
    EXPECT_EQ(Analyse(runs, false).Texts(), c.Texts) << c.Drift;
  }
}

TEST_F(LineAnalyzerTest, RunsOfOneRowComeInTheOrderOfTheirX) {
  TkxTextRunList runs;
  runs.push_back(MakeRun(u"yogurt", 100, 20));
  runs.push_back(MakeRun(u"apple", 10, 20));
  runs.push_back(MakeRun(u"pie", 10 + 5 * kCharWidth + W, 20));
  EXPECT_EQ(Analyse(runs, false).Texts(), (std::vector<std::string>{"apple pie", "yogurt"}));
}

TEST_F(LineAnalyzerTest, ARunRepeatedAtNearlyThePlaceIsKeptOnce) {
  // Fake bold: the same text again a fraction of a glyph to the right; further away it
  // is text of its own.
  struct TCase {
    double Shift;
    std::vector<std::string> Texts;
  };
  for (const TCase& c : {TCase{0, {"Bold"}}, TCase{0.4, {"Bold"}}, TCase{4 * kCharWidth + W, {"Bold Bold"}}}) {
    TkxTextRunList runs;
    runs.push_back(MakeRun(u"Bold", 10, 20));
    runs.push_back(MakeRun(u"Bold", 10 + c.Shift, 20));
    EXPECT_EQ(Analyse(runs, false).Texts(), c.Texts) << c.Shift;
  }
}

TEST_F(LineAnalyzerTest, FormattingFillsGapsWithSpacesOrOneTab) {
  // The gap is measured from the first run's right edge; H is the space width. The
  // fill goes to the end of the first run; the lines then put one space in front of a
  // run that stands more than a space width after the one before it.
  struct TCase {
    double Gap;
    std::string Text;
  };
  const TCase cases[] = {
      {0.2 * W, "abcd"}, {1.9 * W, "ab cd"}, {2.1 * W, "ab  cd"}, {6.5 * W, "ab    cd"}, {8.1 * W, "ab\t cd"},
      {400 * W, "ab\t cd"}};
  for (const TCase& c : cases) {
    TkxTextRunList runs;
    runs.push_back(MakeRun(u"ab", 10, 20));
    runs.push_back(MakeRun(u"cd", 10 + 2 * kCharWidth + c.Gap, 20));
    const TAnalysed result = Analyse(runs, true);
    // The inserted characters carry the rectangle before them, one unit wider.
    ASSERT_EQ(result.Texts(), std::vector<std::string>{c.Text}) << c.Gap / W;
    if (c.Gap > 2 * W) {
      const TkxCharRect& b = *result.Line(0).GetRect(1);
      const TkxCharRect& fill = *result.Line(0).GetRect(2);
      EXPECT_DOUBLE_EQ(fill.Left, b.Left);
      EXPECT_DOUBLE_EQ(fill.Right, b.Right + 1);
    }
  }
}

TEST_F(LineAnalyzerTest, PlainModeSplitsWideGapsAndJoinsCloseFragments) {
  struct TCase {
    double Gap;
    std::vector<std::string> Texts;
  };
  // Above 2 W the row splits; below 3 W the fragment pass joins it again (with a space
  // in front of the second run, whose gap exceeds W).
  const TCase cases[] = {{1.5 * W, {"ab cd"}}, {2.5 * W, {"ab cd"}}, {3.5 * W, {"ab", "cd"}}};
  for (const TCase& c : cases) {
    TkxTextRunList runs;
    runs.push_back(MakeRun(u"ab", 10, 20));
    runs.push_back(MakeRun(u"cd", 10 + 2 * kCharWidth + c.Gap, 20));
    EXPECT_EQ(Analyse(runs, false).Texts(), c.Texts) << c.Gap / W;
  }
}

TEST_F(LineAnalyzerTest, GapsWiderThanTheWordGapAreSpaces) {
  TkxTextRunList runs;
  runs.push_back(MakeRun(u"abcdefghij", 10, 20, kCharHeight, kSize, 4, W + 1));
  // The first character of a run is a word of its own too ("a word").
  runs.push_back(MakeRun(u"xyz", 10, 60, kCharHeight, kSize, 0, 10 * W));
  // Kerning and overlaps are no spaces.
  runs.push_back(MakeRun(u"kern", 10, 100, kCharHeight, kSize, 1, 0.1 * kSize));
  runs.push_back(MakeRun(u"back", 10, 140, kCharHeight, kSize, 1, -0.5 * kSize));
  runs.push_back(MakeRun(u"word", 10, 180, kCharHeight, kSize, 1, 0.15 * kSize));
  const TAnalysed result = Analyse(runs, false);
  ASSERT_EQ(result.Texts(), (std::vector<std::string>{"abcde fghij", "x yz", "kern", "back", "wo rd"}));
  EXPECT_EQ(result.Line(0).GetRectSize(), 11);
  const TkxCharRect& e = *result.Line(0).GetRect(4);
  const TkxCharRect& space = *result.Line(0).GetRect(5);
  EXPECT_DOUBLE_EQ(space.Left, e.Left);
  EXPECT_DOUBLE_EQ(space.Right, e.Right + 1);
}

TEST_F(LineAnalyzerTest, SuperscriptAndSubscriptJoinTheirLine) {
  // A small run raised above the end of a tall one, and one lowered after it.
  TkxTextRunList runs;
  runs.push_back(MakeRun(u"x", 10, 20, 10));
  runs.push_back(MakeRun(u"2", 10 + kCharWidth, 16, 5));
  runs.push_back(MakeRun(u"H", 100, 20, 10));
  runs.push_back(MakeRun(u"i", 100 + kCharWidth, 23, 5));
  const TAnalysed result = Analyse(runs, false);
  EXPECT_EQ(result.Texts(), (std::vector<std::string>{"x2", "Hi"}));
  EXPECT_EQ(runs[1]->FTextAlignment, ftaSuperScript);
  EXPECT_EQ(runs[3]->FTextAlignment, ftaSubScript);
}

TEST(LineReadersTest, ReadersAnswerForMissingListsLinesAndCharacters) {
  std::unique_ptr<TkxWideStringList> lines = newLines();
  auto line = std::make_unique<TkxLine>();
  line->FText = u"ab";
  line->AddRect({1.5, 2.5, 3.2, 4.7});
  line->AddRect({3.5, 2.5, 5.0, 4.7});
  lines->AddObject(u"ab", line.release());
  lines->Add(u"no record");

  EXPECT_EQ(linesGetCount(nullptr), 0);
  EXPECT_EQ(linesGetCount(lines.get()), 2);
  EXPECT_EQ(linesGetText(lines.get(), 0), u"ab");
  EXPECT_EQ(linesGetText(lines.get(), 2), u"");
  EXPECT_EQ(linesGetText(nullptr, 0), u"");

  TkxIntRect rect{9, 9, 9, 9};
  ASSERT_TRUE(lineGetCharRect(lines.get(), 0, 1, rect));
  EXPECT_EQ(rect.Left, 1);
  EXPECT_EQ(rect.Top, 2);
  EXPECT_EQ(rect.Right, 4);
  EXPECT_EQ(rect.Bottom, 5);
  rect = {9, 9, 9, 9};
  EXPECT_FALSE(lineGetCharRect(lines.get(), 1, 1, rect));
  EXPECT_EQ(rect.Left, 9);
  EXPECT_FALSE(lineGetCharRect(lines.get(), 5, 1, rect));
  EXPECT_FALSE(lineGetCharRect(nullptr, 0, 1, rect));
  EXPECT_EQ(rect.Left, 9);
  EXPECT_FALSE(lineGetCharRect(lines.get(), 0, 3, rect));
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Bottom, 0);

  auto other = std::make_unique<TkxLine>();
  other->FStartY = 7;
  lines->AddObject(u"later", other.release());
  EXPECT_EQ(SortByYCord(*lines, 0, 2), -1);
  EXPECT_EQ(SortByYCord(*lines, 2, 0), 1);
  EXPECT_EQ(SortByYCord(*lines, 0, 0), 0);

  EXPECT_TRUE(freeLines(lines));
  EXPECT_EQ(lines, nullptr);
  EXPECT_TRUE(freeLines(lines));
}

}  // namespace
