// Lines built from text runs: order, indents, gaps, TJ spaces, spacer lines, the line
// element, and the limits that keep damaged positions from growing a line without end.
#include "legacy/search/kxPageTextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "tests/legacy/search/kxSearchTestRuns.h"

using namespace legacy;
using searchtest::MakeList;
using searchtest::TRunSample;

namespace {

std::vector<std::string> Strings(const TkxPDFTextLines& ALines) {
  std::vector<std::string> LStrings;
  for (int32_t i = 0; i < ALines.Count(); ++i) LStrings.push_back(ALines.GetString(i));
  return LStrings;
}

std::vector<std::string> Build(const std::vector<TRunSample>& ASamples) {
  // Building the lines empties the list, so each call makes a new one.
  auto LList = MakeList(ASamples);
  return Strings(*BuildPageTextLines(*LList));
}

TEST(PageTextLines, RunsOfOneLineAreJoinedWithEstimatedGaps) {
  // 10 leading spaces (round(72 / 7)), then 5 for the gap round((144 - 107) / 7).
  EXPECT_EQ(Build({{72, 0, u"Hello"}, {144, 0, u"world"}}),
            std::vector<std::string>{std::string(10, ' ') + "Hello" + std::string(5, ' ') + "world"});
  // A run that starts before the estimated end of the previous one gets no gap.
  EXPECT_EQ(Build({{0, 0, u"abc"}, {10, 0, u"def"}}), std::vector<std::string>{"abcdef"});
}

TEST(PageTextLines, SpacerLinesStandForVerticalGaps) {
  // The first line counts from the top of the page: 70 / 14 = 5 spacers. Then come (84 - 70) / 14
  // = 1 and (126 - 84) / 14 = 3.
  EXPECT_EQ(Build({{0, 70, u"one"}, {0, 84, u"two"}, {0, 126, u"three"}}),
            (std::vector<std::string>{"", "", "", "", "", "one", "", "two", "", "", "", "three"}));
  // Halves go to the even neighbour: 21 / 14 = 1.5 gives 2, 7 / 14 = 0.5 gives 0.
  EXPECT_EQ(Build({{0, 7, u"a"}, {0, 28, u"b"}}), (std::vector<std::string>{"a", "", "", "b"}));
}

TEST(PageTextLines, AnyDifferenceInYMakesAnotherLine) {
  // There is no tolerance when runs are grouped into lines, but a gap this small rounds to 0
  // spacers.
  EXPECT_EQ(Build({{0, 0, u"a"}, {0, 0.001, u"b"}}), (std::vector<std::string>{"a", "b"}));
}

TEST(PageTextLines, RunsAreOrderedTopToBottomThenLeftToRight) {
  // A character is estimated at 7 wide: "c" ends at 7, and (14 - 7) / 7 gives one space before
  // "d". The negative start of "a" adds no indent.
  EXPECT_EQ(Build({{14, 14, u"d"}, {0, 0, u"b"}, {0, 14, u"c"}, {-7, 0, u"a"}}),
            (std::vector<std::string>{"ab", "", "c d"}));
}

// The four runs at the origin compare as equal, so the sort has to be stable. "top" comes last in
// the content but first by Y, and round(20 / 14) = 1 spacer follows it.
TEST(PageTextLines, RunsAtTheSamePlaceKeepTheOrderOfTheContent) {
  // Shown strings without a positioning operator between them share one position.
  EXPECT_EQ(Build({{0, 0, u"z"}, {0, 0, u"one "}, {0, 0, u"two "}, {0, 0, u"three"}, {-50, -20, u"top"}}),
            (std::vector<std::string>{"top", "", "zone two three"}));
}

// The last two cases differ only in the width. Without widths the position does not move on after
// a string, so an equal origin proves nothing and both are kept. With widths the second string
// would stand further right, so an equal origin means a repeat.
TEST(PageTextLines, TextDrawnAgainAtNearlyThePlaceIsLeftOut) {
  struct TCase {
    const char* Name;
    std::vector<TRunSample> Runs;
    std::vector<std::string> Lines;
  };
  // Size 10: runs count as repeats up to 1 point apart.
  const TCase LCases[] = {
      {"letters drawn twice", {{0, 0, u"a"}, {0.3, 0, u"a"}, {6, 0, u"b"}, {6.3, 0, u"b"}}, {"ab"}},
      {"a word drawn twice, a little lower", {{0, 0, u"word"}, {0.2, 0.3, u"word"}}, {"word"}},
      {"three times", {{0, 0, u"x"}, {0.5, 0, u"x"}, {0.9, 0.4, u"x"}}, {"x"}},
      {"the same letter next to itself", {{0, 0, u"l"}, {2.2, 0, u"l"}}, {"ll"}},
      {"another text at the place", {{0, 0, u"a"}, {0.3, 0, u"b"}}, {"ab"}},
      {"farther than the tolerance", {{0, 0, u"a"}, {1.5, 0, u"a"}}, {"aa"}},
      // Shown one after the other by one parse without widths: same origin, no repeat.
      {"strings in a row", {{0, 0, u"la"}, {0, 0, u"la"}}, {"lala"}},
      {"strings in a row with widths", {{0, 0, u"la", {}, 500}, {0, 0, u"la", {}, 500}}, {"la"}},
  };
  for (const TCase& LCase : LCases) EXPECT_EQ(Build(LCase.Runs), LCase.Lines) << LCase.Name;
}

TEST(PageTextLines, LargeTJAdjustmentsBecomeSpaces) {
  struct TCase {
    double Adjustment;
    const char* Line;
  };
  // The sign does not matter, only the size. 162.5 is still too small for a space and 163 is
  // enough; the second space comes in between 330 and 337.5.
  const TCase LCases[] = {
      {-250, "Hello world"},  {-150, "Helloworld"},   {162.5, "Helloworld"},
      {163, "Hello world"},   {-337.5, "Hello  world"}, {-330, "Hello world"},
  };
  for (const TCase& LCase : LCases) {
    // Entry 5 is the number after the fifth character.
    std::vector<double> LTJ(11, 0.0);
    // Ten letters have eleven entries, since entry 0 stands before the first letter.
    LTJ[5] = LCase.Adjustment;
    auto LList = MakeList({{0, 0, u"Helloworld", LTJ}});
    EXPECT_EQ(TextWithTJSpaces(*LList, 0), LCase.Line) << LCase.Adjustment;
  }
}

TEST(PageTextLines, CharactersBecomeCodePageBytes) {
  // Ligatures are split into their letters, so one character can give up to three bytes here. The
  // Chinese character has no byte in the code page and becomes a question mark, while the dash
  // becomes 0x96, as in Windows-1252.
  auto LList = MakeList({{0, 0, u"caf\u00E9 \uFB01ne \uFB03x \u4E2D \u2013"}});
  EXPECT_EQ(TextWithTJSpaces(*LList, 0), "caf\xE9 fine ffix ? \x96");
  auto LEmpty = MakeList({{0, 0, u""}});
  EXPECT_EQ(TextWithTJSpaces(*LEmpty, 0), "");
}

TEST(PageTextLines, OtherElementsAreSkipped) {
  auto LList = MakeList({{0, 0, u"text"}});
  LList->Add(std::make_unique<TkxPDFLineElement>());
  LList->Add(std::make_unique<TkxPDFImageElement>());
  // An index that holds no text element gives an empty string rather than an error.
  EXPECT_EQ(TextWithTJSpaces(*LList, 1), "");
  EXPECT_EQ(Strings(*BuildPageTextLines(*LList)), std::vector<std::string>{"text"});
  // Elements that add nothing to the lines are removed from the list as well.
  EXPECT_TRUE(LList->IsEmpty());
}

TEST(PageTextLines, TheLineElementCopiesTheFirstRun) {
  std::vector<double> LTJ = {0, -10, 20};
  auto LList = MakeList({{30, 50, u"abc", LTJ, 500, 12}, {100, 50, u"next"}}, 3);
  auto* LFirst = static_cast<TkxPDFTextElement*>(LList->GetItem(0));
  LFirst->Color = 0x0000FF;
  LFirst->CharSpacing = 1.5;
  LFirst->WordSpacing = 2.5;
  LFirst->UseWidths = true;
  LFirst->CTM = QTransform(2, 0, 0, 2, 0, 0);
  LFirst->Angle = 90;
  const auto LLines = BuildPageTextLines(*LList);
  // Counted from the end, because the Y of 50 puts spacer lines in front of the text line.
  const TkxPDFTextElement* LLine = LLines->GetObject(LLines->Count() - 1);
  ASSERT_NE(LLine, nullptr);
  EXPECT_EQ(LLines->GetObject(0), nullptr);  // a spacer line
  // Only the text of the first run, although the line itself is made of two.
  EXPECT_EQ(LLine->Text, u"abc");
  EXPECT_EQ(LLine->PageNumber, 3);
  EXPECT_EQ(LLine->X, 30);
  EXPECT_EQ(LLine->Y, 50);
  EXPECT_EQ(LLine->Color, 0x0000FF);
  EXPECT_EQ(LLine->CharSpacing, 1.5);
  EXPECT_EQ(LLine->WordSpacing, 2.5);
  EXPECT_TRUE(LLine->UseWidths);
  EXPECT_EQ(LLine->TJAdjustments, LTJ);
  EXPECT_EQ(LLine->CTM, QTransform(2, 0, 0, 2, 0, 0));
  EXPECT_EQ(LLine->WorldTransform, QTransform::fromTranslate(30, 50));
  EXPECT_EQ(LLine->FontResourceName, "/F1");
  EXPECT_EQ(LLine->Font.Size, 12);
  EXPECT_EQ(LLine->Angle, 0);  // not copied
  ASSERT_EQ(LLines->Line(LLines->Count() - 1).Runs.size(), 2u);
  // Count() is the first index outside the lines.
  EXPECT_THROW(LLines->GetString(LLines->Count()), rtl::EListError);
}

TEST(PageTextLines, RunsRecordWhereTheirBytesStand) {
  std::vector<double> LTJ = {0, 0, -400};  // two spaces before the third character
  auto LList = MakeList({{0, 0, u"a\uFB01b", LTJ}, {70, 0, u"c"}});
  const auto LLines = BuildPageTextLines(*LList);
  const TkxPDFTextLine& LLine = LLines->Line(0);
  // The gap is estimated from the three characters of the run, not its six bytes: (70 - 3 * 7) / 7
  // = 7 spaces.
  EXPECT_EQ(LLine.Text, "afi  b" + std::string(7, ' ') + "c");
  ASSERT_EQ(LLine.Runs.size(), 2u);
  EXPECT_EQ(LLine.Runs[0].Offset, 0);
  // One entry per byte: both letters of the ligature point to character 1, and the two inserted
  // spaces to character 2, which they precede.
  EXPECT_EQ(LLine.Runs[0].CharOfByte, (std::vector<int32_t>{0, 1, 1, 2, 2, 2}));
  // 6 bytes of the first run and 7 gap spaces, which belong to neither run.
  EXPECT_EQ(LLine.Runs[1].Offset, 13);
  EXPECT_EQ(LLine.Runs[1].CharOfByte, (std::vector<int32_t>{0}));
}

TEST(PageTextLines, DamagedPositionsAreBounded) {
  // The list of runs is gone when the lambda returns, so the lines must not depend on it
  // afterwards.
  const auto LLines = [] {
    auto LList = MakeList({{1e300, 1e300, u"far"}, {std::nan(""), std::nan(""), u"nan"}, {0, -1e300, u"up"}});
    return BuildPageTextLines(*LList);
  }();
  ASSERT_GT(LLines->Count(), 0);
  // At most three text lines, each with no more than cMaxSpacerLines in front of it.
  EXPECT_LE(LLines->Count(), 3 + 3 * cMaxSpacerLines);
  for (int32_t i = 0; i < LLines->Count(); ++i) EXPECT_LE(LLines->GetString(i).size(), cMaxGapSpaces + 8u);
  std::vector<double> LTJ = {0, -1e308};
  auto LList = MakeList({{0, 0, u"ab", LTJ}});
  // The two letters plus the largest gap allowed, however big the adjustment is.
  EXPECT_EQ(TextWithTJSpaces(*LList, 0).size(), static_cast<size_t>(cMaxGapSpaces) + 2);
}

}  // namespace
