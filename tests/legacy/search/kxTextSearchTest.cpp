// The search over page lines: columns, case and whole-word options, the order of hits
// across lines and pages, what a hit fills in the result element, and where it is placed.
#include "legacy/search/kxTextSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/legacy/search/kxSearchTestRuns.h"

using namespace legacy;
using searchtest::MakeList;
using searchtest::TRunSample;

namespace {

using TPages = std::vector<std::vector<TRunSample>>;

// One run per line (lines 14 points apart, so no spacer lines between them).
std::vector<TRunSample> LinesOf(const std::vector<std::u16string>& ALines) {
  std::vector<TRunSample> LRuns;
  for (size_t i = 0; i < ALines.size(); ++i) LRuns.push_back({0, 14.0 * static_cast<double>(i), ALines[i]});
  return LRuns;
}

class TextSearchTest : public ::testing::Test {
protected:
  std::unique_ptr<TkxTextSearch> Over(TPages APages) {
    FPages = std::move(APages);
    return std::make_unique<TkxTextSearch>(static_cast<int32_t>(FPages.size()), [this](int32_t APage) {
      ++FBuilt[APage];
      auto LList = MakeList(FPages[static_cast<size_t>(APage - 1)], APage);
      for (size_t i = 0; i < FPagesParse.size() && i < static_cast<size_t>(LList->Count()); ++i)
        static_cast<TkxPDFTextElement*>(LList->GetItem(static_cast<int32_t>(i)))->ParseSerial = FPagesParse[i];
      return BuildPageTextLines(*LList);
    });
  }
  // Every hit as (page, trimmed line, column).
  std::vector<std::tuple<int32_t, std::string, int32_t>> AllHits(TkxTextSearch& ASearch, const std::string& AText,
                                                                 uint8_t AOptions) {
    std::vector<std::tuple<int32_t, std::string, int32_t>> LHits;
    TkxPDFTextElement LResult;
    for (int32_t r = ASearch.SearchFirst(AText, LResult, AOptions); r != 0; r = ASearch.SearchNext(LResult)) {
      LHits.emplace_back(LResult.PageNumber, rtl::WideToAnsi(LResult.Text), r);
      if (LHits.size() > 100) break;
    }
    return LHits;
  }

  TPages FPages;
  std::vector<int32_t> FPagesParse;  // ParseSerial of the runs of every page, in order
  std::map<int32_t, int> FBuilt;
};

using THits = std::vector<std::tuple<int32_t, std::string, int32_t>>;

TEST(TextSearchHelpers, FindFromCountsFromTheStartColumn) {
  EXPECT_EQ(FindFrom("abcabc", "abc", 1), 1);
  EXPECT_EQ(FindFrom("abcabc", "abc", 2), 3);  // at column 4, the third of the part from 2
  EXPECT_EQ(FindFrom("abcabc", "abc", 5), 0);
  EXPECT_EQ(FindFrom("abc", "", 1), 0);
  EXPECT_EQ(FindFrom("abc", "c", 4), 0);
  EXPECT_EQ(FindFrom("abc", "c", 0), 0);
}

TEST(TextSearchHelpers, WholeWordsStandBetweenNonWordCharacters) {
  struct TCase {
    const char* Line;
    const char* Text;
    int32_t Column;
    bool Whole;
  };
  const TCase LCases[] = {
      {"concatenate", "cat", 4, false}, {"cat.", "cat", 1, true},   {"(cat)", "cat", 2, true},
      {"\xE9" "cat", "cat", 2, true},   {"cat9", "cat", 1, false},  {"_cat", "cat", 2, true},
      {"a cat", "cat", 3, true},        {"cats", "cat", 1, false},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(IsWholeWord(LCase.Line, LCase.Text, LCase.Column), LCase.Whole) << LCase.Line;
  EXPECT_EQ(TrimLine(" \t x y \x01"), "x y");
  EXPECT_EQ(LowerAscii("AbZ\xC9"), "abz\xC9");
}

TEST_F(TextSearchTest, CaseOption) {
  auto LSearch = Over({LinesOf({u"    the cat"})});
  TkxPDFTextElement LResult;
  EXPECT_EQ(LSearch->SearchFirst("Cat", LResult, 0), 5);  // in the trimmed line
  EXPECT_EQ(LResult.Text, u"the cat");
  EXPECT_EQ(LSearch->SearchFirst("Cat", LResult, cSearchCaseSensitive), 0);
  EXPECT_EQ(LSearch->SearchFirst("cat", LResult, cSearchCaseSensitive), 5);
}

TEST_F(TextSearchTest, WholeWordsMoveOnAfterRejectedMatches) {
  auto LSearch = Over({LinesOf({u"concatenate cat", u"xcat", u"cat. (cat)"})});
  EXPECT_EQ(AllHits(*LSearch, "cat", cSearchWholeWord),
            (THits{{1, "concatenate cat", 13}, {1, "cat. (cat)", 1}, {1, "cat. (cat)", 7}}));
  EXPECT_EQ(AllHits(*LSearch, "cat", 0).size(), 5u);
  auto LOnlyInside = Over({LinesOf({u"concatenate", u"scatter"})});
  EXPECT_TRUE(AllHits(*LOnlyInside, "cat", cSearchWholeWord).empty());
}

TEST_F(TextSearchTest, ARejectedMatchAtTheEndOfALineGoesOnWithTheNextLine) {
  auto LSearch = Over({LinesOf({u"xcat", u"cat"})});
  EXPECT_EQ(AllHits(*LSearch, "cat", cSearchWholeWord), (THits{{1, "cat", 1}}));
}

TEST_F(TextSearchTest, OverlappingOccurrencesAreAllFound) {
  auto LSearch = Over({LinesOf({u"aaa", u"aa"})});
  EXPECT_EQ(AllHits(*LSearch, "aa", 0), (THits{{1, "aaa", 1}, {1, "aaa", 2}, {1, "aa", 1}}));
}

TEST_F(TextSearchTest, NothingToFind) {
  auto LSearch = Over({LinesOf({u"some text", u"  "})});
  TkxPDFTextElement LResult;
  EXPECT_EQ(LSearch->SearchFirst("", LResult, 0), 0);
  EXPECT_EQ(LSearch->SearchFirst("   ", LResult, 0), 0);
  EXPECT_EQ(LSearch->SearchFirst("absent", LResult, 0), 0);
  EXPECT_EQ(LResult.Text, u"");
  auto LFresh = Over({LinesOf({u"text"})});
  EXPECT_EQ(LFresh->SearchNext(LResult), 0);  // before any SearchFirst
  auto LEmpty = Over({});
  EXPECT_EQ(LEmpty->SearchFirst("x", LResult, 0), 0);
}

TEST_F(TextSearchTest, HitsGoOnAcrossPages) {
  auto LSearch = Over({LinesOf({u"nothing here"}), LinesOf({u"a cat", u"and a cat"}), LinesOf({u"none"}),
                       LinesOf({u"last cat"})});
  EXPECT_EQ(AllHits(*LSearch, "cat", 0), (THits{{2, "a cat", 3}, {2, "and a cat", 7}, {4, "last cat", 6}}));
  // Each page is built once per pass, and the search keeps its place in the document.
  EXPECT_EQ(FBuilt, (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(LSearch->GetOptions(), cSearchEnded);
  EXPECT_EQ(LSearch->GetHitPage(), 4);
  EXPECT_EQ(LSearch->GetHitColumn(), 0);
  EXPECT_EQ(LSearch->GetHitLine(), 0);
  EXPECT_EQ(LSearch->GetLinesPage(), 4);
  // A new search starts from page 1 again.
  TkxPDFTextElement LResult;
  EXPECT_EQ(LSearch->SearchFirst("cat", LResult, cSearchCaseSensitive), 3);
  EXPECT_EQ(LResult.PageNumber, 2);
  EXPECT_EQ(LSearch->GetHitPage(), 2);
}

TEST_F(TextSearchTest, AHitFillsTheResultElement) {
  std::vector<TRunSample> LPage = {{100, 200, u"find the needle", {}, 500, 10}};
  auto LSearch = Over({{}, LPage});
  TkxPDFTextElement LResult;
  LResult.CharSpacing = 7;  // kept by a hit of SearchFirst
  ASSERT_EQ(LSearch->SearchFirst("needle", LResult, 0), 10);
  EXPECT_EQ(LResult.Text, u"find the needle");
  EXPECT_EQ(LResult.PageNumber, 2);
  EXPECT_EQ(LResult.Y, 200);
  EXPECT_EQ(LResult.Font.Name, "Arial");
  EXPECT_EQ(LResult.CharSpacing, 7);
  // Nine characters of 5 points before the match, six in it.
  EXPECT_DOUBLE_EQ(LResult.X, 145);
  EXPECT_DOUBLE_EQ(LResult.WorldScaleX, 30);
  EXPECT_DOUBLE_EQ(LResult.WorldScaleY, 10);
}

TEST_F(TextSearchTest, HitsAreMeasuredInTheRunTheyFallIn) {
  // The second run starts at 300 whatever the estimated gap before it says; its TJ
  // adjustment moves the characters after the first one.
  std::vector<double> LTJ = {0, -150};  // too small for a space in the line
  std::vector<TRunSample> LPage = {{72, 100, u"first", {}, 500, 10}, {300, 100, u"second word", LTJ, 600, 20}};
  auto LSearch = Over({LPage});
  TkxPDFTextElement LResult;
  ASSERT_NE(LSearch->SearchFirst("second", LResult, 0), 0);
  EXPECT_DOUBLE_EQ(LResult.X, 300);
  EXPECT_DOUBLE_EQ(LResult.WorldScaleX, 6 * 12 + 3);
  ASSERT_NE(LSearch->SearchFirst("word", LResult, 0), 0);
  EXPECT_DOUBLE_EQ(LResult.X, 300 + 7 * 12 + 3);
  ASSERT_NE(LSearch->SearchFirst("first", LResult, 0), 0);
  EXPECT_DOUBLE_EQ(LResult.X, 72);
  EXPECT_DOUBLE_EQ(LResult.WorldScaleX, 25);
}

TEST_F(TextSearchTest, StringsShownOneAfterTheOtherAreMeasuredInSequence) {
  // Runs do not advance the text position: consecutive strings carry the first one's.
  std::vector<TRunSample> LPage = {{72, 100, u"One ", {}, 500, 10}, {72, 100, u"Two ", {}, 600, 10},
                                 {72, 100, u"Three", {}, 500, 10}};
  auto LSearch = Over({LPage});
  TkxPDFTextElement LResult;
  ASSERT_NE(LSearch->SearchFirst("Three", LResult, 0), 0);
  EXPECT_DOUBLE_EQ(LResult.X, 72 + 4 * 5 + 4 * 6);
  EXPECT_DOUBLE_EQ(LResult.WorldScaleX, 25);
}

TEST_F(TextSearchTest, TextOfAnotherParseAtTheSamePlaceOverlaps) {
  std::vector<TRunSample> LPage = {{72, 100, u"under ", {}, 500, 10}, {72, 100, u"over", {}, 500, 10}};
  auto LSearch = Over({LPage});
  // The builder's parse numbers: the second run comes from a form run inside the page.
  FPagesParse = {1, 2};
  TkxPDFTextElement LResult;
  ASSERT_NE(LSearch->SearchFirst("over", LResult, 0), 0);
  EXPECT_DOUBLE_EQ(LResult.X, 72);
}

TEST_F(TextSearchTest, ACaseInsensitiveHitOfSearchNextCopiesTheSpacing) {
  std::vector<TRunSample> LPage = {{0, 0, u"x x"}};
  auto LSearch = Over({LPage});
  TkxPDFTextElement LResult;
  ASSERT_EQ(LSearch->SearchFirst("x", LResult, 0), 1);
  EXPECT_TRUE(LResult.TJAdjustments.empty());
  LResult.TJAdjustments = {1, 2};
  ASSERT_EQ(LSearch->SearchNext(LResult), 3);
  EXPECT_TRUE(LResult.TJAdjustments.empty());
  ASSERT_EQ(LSearch->SearchFirst("x", LResult, cSearchCaseSensitive), 1);
  LResult.TJAdjustments = {1, 2};
  ASSERT_EQ(LSearch->SearchNext(LResult), 3);
  EXPECT_EQ(LResult.TJAdjustments, (std::vector<double>{1, 2}));
}

}  // namespace
