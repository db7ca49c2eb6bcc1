// Page-range texts and their errors.
#include <gtest/gtest.h>

#include "components/document/kxPDFExceptions.h"
#include "components/document/kxPageRanges.h"

namespace {

using pdcomps::GetPages;
using pdcomps::TkxPageNumbers;

// A row expects either Pages or, when Error is set, an exception with exactly that message.
struct TRangeCase {
  const char16_t* Range;
  int32_t PageCount;
  TkxPageNumbers Pages;
  const char* Error;  // the message, when the range is refused
};

// Blanks separate items just as commas do, so "1 - 3" is three items: 1, then "-" for pages 1 to
// 4, then 3. "-1" is a range up to page 1, not a negative number. An empty text asks for 1 to
// PageCount, which is why a count of 0 fails as 1-0.
const TRangeCase kCases[] = {
    {u"", 5, {1, 2, 3, 4, 5}, nullptr},
    {u"", 0, {}, "Invalid page range (1-0)"},
    {u"1,3,5-7", 9, {1, 3, 5, 6, 7}, nullptr},
    {u"-3", 5, {1, 2, 3}, nullptr},
    {u"4-", 6, {4, 5, 6}, nullptr},
    {u"-", 3, {1, 2, 3}, nullptr},
    {u"3,1,3", 5, {3, 1, 3}, nullptr},
    {u"1 3", 5, {1, 3}, nullptr},
    {u"1 - 3", 4, {1, 1, 2, 3, 4, 3}, nullptr},
    {u" 2 , 4 ", 5, {2, 4}, nullptr},
    {u"\"2\",\"3-4\"", 5, {2, 3, 4}, nullptr},
    {u"2\t4", 5, {2, 4}, nullptr},
    {u"0", 5, {}, "Invalid page number (0)"},
    {u"9", 5, {}, "Invalid page number (9)"},
    {u"-1", 5, {1}, nullptr},
    {u"5-3", 5, {}, "Invalid page range (5-3)"},
    {u"2-9", 5, {}, "Invalid page range (2-9)"},
    {u"0-2", 5, {}, "Invalid page range (0-2)"},
    {u"1,x", 5, {}, "Invalid page range (1,x)"},
    {u"a-3", 5, {}, "Invalid page range (a-3)"},
    {u"1-b", 5, {}, "Invalid page range (1-b)"},
    {u"1,,2", 5, {}, "Invalid page range (1,,2)"},
    {u"1,", 5, {}, "Invalid page range (1,)"},
    {u"1.5", 5, {}, "Invalid page range (1.5)"},
    {u"1-2-3", 5, {}, "Invalid page range (1-2-3)"},
    {u"99999999999", 5, {}, "Invalid page range (99999999999)"},
};

TEST(ComponentPageRanges, TableOfRangesAndErrors) {
  for (const TRangeCase& c : kCases) {
    const std::u16string range(c.Range);
    // Narrowing character by character is enough for the trace because the table's texts are plain
    // ASCII.
    SCOPED_TRACE(std::string(range.begin(), range.end()));
    if (c.Error) {
      try {
        GetPages(range, c.PageCount);
        // Records a failure without leaving the loop, so the remaining rows still run.
        ADD_FAILURE() << "no error";
      } catch (const pdcomps::EInvalidPageError& e) {
        EXPECT_STREQ(e.what(), c.Error);
      }
    } else {
      EXPECT_EQ(GetPages(range, c.PageCount), c.Pages);
    }
  }
}

TEST(ComponentPageRanges, ErrorsArePDFExceptions) {
  EXPECT_THROW(GetPages(u"x", 3), pdcomps::EPDFException);
}

TEST(ComponentPageRanges, CommaTextItems) {
  using pdcomps::SplitCommaText;
  EXPECT_EQ(SplitCommaText(u"a,b c"), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // Quotes keep blanks inside an item, and a doubled quote inside them yields one quote character.
  EXPECT_EQ(SplitCommaText(u"\"a b\",\"c\"\"d\""), (std::vector<std::u16string>{u"a b", u"c\"d"}));
  EXPECT_EQ(SplitCommaText(u"\"open"), (std::vector<std::u16string>{u"open"}));
  // A trailing comma adds an empty last item, whereas a text of blanks alone has no items.
  EXPECT_EQ(SplitCommaText(u"a,"), (std::vector<std::u16string>{u"a", u""}));
  EXPECT_TRUE(SplitCommaText(u"   ").empty());
  // The text ends at a NUL, as the class library reads it.
  EXPECT_EQ(GetPages(std::u16string(u"2\0" u"7", 3), 5), TkxPageNumbers{2});
}

}  // namespace
