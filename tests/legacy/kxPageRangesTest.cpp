/*
 * Turns page range texts into page lists and checks the messages for bad ones, then checks the
 * comma text splitting and joining, whose quoting and spacing rules also show in the ranges.
 */
#include "legacy/kxPageRanges.h"

#include <gtest/gtest.h>

#include "legacy/kxCommaText.h"
#include "legacy/kxCstPDFDoc.h"

using namespace legacy;

// Order and repeats are kept, and an open end runs to the first or last page. Spaces separate
// items, so "1 - 3" on 4 pages is "1", "-" and "3": page 1, then 1 to 4, then 3.
TEST(kxPageRangesTest, RangesGiveTheirPagesInOrder) {
  struct Case {
    const char* Range;
    int32_t Pages;
    TkxPageNumbers Expected;
  } LCases[] = {
      {"", 4, {1, 2, 3, 4}},
      {"1,3,5-12", 12, {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"3,1-2,3", 5, {3, 1, 2, 3}},
      {"-2", 5, {1, 2}},
      {"3-", 5, {3, 4, 5}},
      {"1 - 3", 4, {1, 1, 2, 3, 4, 3}},
      {" 2 , 4 ", 4, {2, 4}},
      {"\"2-3\"", 4, {2, 3}},
      {"4-4", 4, {4}},
  };
  for (const Case& c : LCases) EXPECT_EQ(ParsePageRange(c.Range, c.Pages), c.Expected) << c.Range;
}

// A range with numbers out of bounds is named alone, as "4-2" in "1,4-2". Text that cannot be
// parsed is quoted whole, as "1,x-3".
TEST(kxPageRangesTest, BadRangesNameWhatIsWrong) {
  struct Case {
    const char* Range;
    int32_t Pages;
    const char* Message;
  } LCases[] = {
      {"0", 5, "Invalid page number (0)"},
      {"6", 5, "Invalid page number (6)"},
      {"2-9", 5, "Invalid page range (2-9)"},
      {"1,4-2", 5, "Invalid page range (4-2)"},
      {"0-2", 5, "Invalid page range (0-2)"},
      {"a", 5, "Invalid page range (a)"},
      {"1,x-3", 5, "Invalid page range (1,x-3)"},
      {"1,,2", 5, "Invalid page range (1,,2)"},
      {"1,", 5, "Invalid page range (1,)"},
      {"5-12", 12 - 8, "Invalid page range (5-12)"},
      {"", 0, "Invalid page range (1-0)"},
      {"99999999999", 5, "Invalid page range (99999999999)"},
  };
  for (const Case& c : LCases) {
    try {
      ParsePageRange(c.Range, c.Pages);
      ADD_FAILURE() << c.Range;
    } catch (const EInvalidPageError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Range;
    }
  }
}

TEST(kxPageRangesTest, CommaTextRoundTrips) {
  EXPECT_EQ(SplitCommaText("a, b c,\"d e\",\"q\"\"x\""), (std::vector<std::string>{"a", "b", "c", "d e", "q\"x"}));
  const std::vector<std::string> LItems{"Off", "Yes", "United States", "", "a,b"};
  // Items with spaces or commas and empty items need quotes to survive the way back.
  EXPECT_EQ(JoinCommaText(LItems), "Off,Yes,\"United States\",\"\",\"a,b\"");
  EXPECT_EQ(SplitCommaText(JoinCommaText(LItems)), LItems);
}
