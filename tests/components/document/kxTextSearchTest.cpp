// Text extraction and search of the document component, against pdftotext and MuPDF's
// structured text.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/components/document/ContentTestSupport.h"
#include "tests/support/MuPdfTrace.h"

namespace {

using namespace contenttest;
using pdcomps::TkxSearchElement;
using pdcomps::TkxSearchStringList;
using pdcomps::TkxSearchTypes;
using pdcomps::stCaseSensitive;
using pdcomps::stWholeWord;

// Checks text extraction and search of the component against outside readers and hand-listed
// values. Pdftotext supplies the words of one page, giving the same page number for -f and -l and
// "-" for standard output, while MuPDF supplies the box of each character. The fixtures share Doc,
// Pdf and the page constants from TContentTest: a test asks Doc for lines or hits and runs the
// reader on the file at Pdf. Hit rectangles and regions are in pixels at 96 per inch and the
// readers' boxes in points, so the geometry tests scale by 96/72.
std::string Pdftotext(const fs::path& APdf, const std::string& AMode, int APage) {
  const testsupport::ToolResult result = testsupport::RunTool(
      {"pdftotext", AMode, "-f", std::to_string(APage), "-l", std::to_string(APage), APdf.string(), "-"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return result.Output;
}

// ---- SearchInStr

TEST(SearchInText, CaseWholeWordAndOverlap) {
  struct TCase {
    const char16_t* Text;
    const char16_t* Line;
    TkxSearchTypes Options;
    std::vector<int32_t> Hits;  // every position, searching on after each hit
  };
  const std::vector<TCase> cases = {
      {u"Page", u"Page PAGE page Pages", {}, {1, 6, 11, 16}},
      {u"Page", u"Page PAGE page Pages", {stCaseSensitive}, {1, 16}},
      {u"cat", u"cat dog", {stWholeWord}, {1}},
      // A whole word needs a boundary before it too.
      {u"cat", u"concat dog", {stWholeWord}, {}},
      {u"cat", u"concat dog", {}, {4}},
      {u"cat", u"a line that ends in cat", {stWholeWord}, {21}},
      {u"cat", u"the cats sleep", {stWholeWord}, {}},
      {u"cat", u"(cat), cat.", {stWholeWord}, {2, 8}},
      {u"aa", u"aaaa", {}, {1, 3}},
      {u"", u"aaaa", {}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<int32_t> hits;
    const std::u16string text = c.Text, line = c.Line;
    // Positions count from 1 and 0 means no hit. The next search starts behind the whole hit, so
    // hits cannot overlap: "aa" in "aaaa" is found at 1, then from 3 at 3, and the search from 5,
    // one past the end, must give 0. The empty text has to give 0 at once, because start would not
    // move on and the loop would never end.
    for (int32_t start = 1;;) {
      const int32_t pos = pdcomps::SearchInText(text, line, start, c.Options);
      if (pos == 0) break;
      hits.push_back(pos);
      start = pos + static_cast<int32_t>(text.size());
    }
    EXPECT_EQ(hits, c.Hits) << rtl::WideToUtf8(text) << " in " << rtl::WideToUtf8(line);
  }
}

// ---- Extraction

class TextExtraction : public TContentTest {};

TEST_F(TextExtraction, PlainLinesMatchPdftotextRaw) {
  for (const int page : {kLinesPage, kColumnsPage, kImagesPage}) {
    const auto lines = Doc.ExtractTextFromPage(page, false);
    ASSERT_TRUE(lines);
    // Both sides are sorted, so this compares which words there are and how often, not their
    // order. The order is checked below on the known lines.
    EXPECT_EQ(SortedWords(Joined(*lines)), SortedWords(Pdftotext(Pdf, "-raw", page))) << "page " << page;
  }
  // The known lines, in order.
  const auto lines = Doc.ExtractTextFromPage(kLinesPage, false);
  // Has to stop the test when it fails, since Get(0) and Get(1) need two lines.
  ASSERT_GE(lines->GetCount(), 2);
  EXPECT_EQ(lines->Get(0), u"The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(lines->Get(1), u"cat dog");
}

TEST_F(TextExtraction, FormattedRowsMatchPdftotextLayout) {
  const auto lines = Doc.ExtractTextFormatted(kColumnsPage);
  ASSERT_TRUE(lines);
  // Row by row: both columns of a row on one line, in the same word order.
  std::vector<std::vector<std::string>> ours, theirs;
  // Rows without words are dropped here and from pdftotext's output alike, so the number of blank
  // lines between rows does not matter, only the rows and the word order in each.
  for (int i = 0; i < lines->GetCount(); ++i)
    if (!Words(rtl::WideToUtf8(lines->Get(i))).empty()) ours.push_back(Words(rtl::WideToUtf8(lines->Get(i))));
  std::istringstream layout(Pdftotext(Pdf, "-layout", kColumnsPage));
  // pdftotext ends a page with a form feed, which would otherwise count as one more row.
  for (std::string row; std::getline(layout, row);)
    if (!Words(row).empty() && row != "\f") theirs.push_back(Words(row));
  EXPECT_EQ(ours, theirs);
  // The columns stay apart by a gap wider than one space.
  const std::string first = rtl::WideToUtf8(lines->Get(0));
  // 5 is the length of "alpha", so gap is the index just behind the word. Two blanks or a tab
  // there show that the columns did not run together.
  const size_t gap = first.find("alpha") + 5;
  EXPECT_TRUE(first.compare(gap, 2, "  ") == 0 || first[gap] == '\t') << first;
  // The formatted extraction and the page extraction with true as its second argument must give
  // the same lines.
  EXPECT_EQ(Joined(*lines), Joined(*Doc.ExtractTextFromPage(kColumnsPage, true)));
}

TEST_F(TextExtraction, RangesAndPageBreaks) {
  const auto all = Doc.ExtractText(u"", false, true);
  ASSERT_TRUE(all);
  int breaks = 0;
  // The comparison adds 1 for each line that is just a form feed. The break follows a page instead
  // of standing between two, so there are as many breaks as pages and the last line is one.
  for (int i = 0; i < all->GetCount(); ++i) breaks += all->Get(i) == u"\f";
  EXPECT_EQ(breaks, kPageCount);
  EXPECT_EQ(all->Get(all->GetCount() - 1), u"\f");
  // The empty page contributes its break line only: two breaks in a row.
  const auto around = Doc.ExtractText(u"2-4", true, true);
  std::string joined = Joined(*around);
  EXPECT_NE(joined.find("\f\n\f\n"), std::string::npos);
  EXPECT_EQ(Doc.ExtractTextFromPage(kEmptyPage, false)->GetCount(), 0);
  EXPECT_EQ(Joined(*Doc.ExtractText(2, 4, true, false)), Joined(*Doc.ExtractText(u"2-4", true, false)));
  // A range that names a page the document does not have is an exception, whereas a component
  // without a document answers null, as the last two checks show.
  EXPECT_THROW(Doc.ExtractText(u"9", false, false), pdcomps::EInvalidPageError);
  pdcomps::TkxPDFDocument empty;
  EXPECT_EQ(empty.ExtractTextFromPage(1, false), nullptr);
  EXPECT_EQ(empty.ExtractText(1, 2, false, false), nullptr);
}

TEST_F(TextExtraction, SaveAsTextIsUtf16LeWithCrLfAndHeadings) {
  const fs::path out = Dir / "text.txt";
  // The target exists beforehand, so the comparison with the expected text also shows that saving
  // replaces a file and does not append to it.
  testsupport::WriteFile(out, "old contents that are longer than nothing");
  Doc.SaveAsText(out.u16string(), u"1,3", true);
  const std::string bytes = testsupport::ReadFile(out);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "no byte-order mark";
  // Without a mark in the file the byte order must be named to iconv.
  const testsupport::ToolResult decoded = testsupport::RunTool({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", out.string()});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Output;
  // A heading comes before the lines of its page, and page 2, which "1,3" leaves out, has none.
  // Page 3 has no lines, so its heading stands alone at the end.
  const std::string expected = "Page 1\r\n" + [&] {
    std::string s;
    const auto lines = Doc.ExtractTextFromPage(1, true);
    for (int i = 0; i < lines->GetCount(); ++i) s += rtl::WideToUtf8(lines->Get(i)) + "\r\n";
    return s;
  }() + "Page 3\r\n";
  EXPECT_EQ(decoded.Output, expected);
  // The pages must be checked before the file is opened for writing, or a wrong range would cost
  // the user the old contents.
  EXPECT_THROW(Doc.SaveAsText(out.u16string(), u"7", false), pdcomps::EInvalidPageError);
  EXPECT_EQ(testsupport::ReadFile(out), bytes) << "a range error writes nothing";
}

// ---- Search

class TextSearch : public TContentTest {};

TEST_F(TextSearch, HitRectanglesStandOnMuPdfQuads) {
  const testsupport::ToolResult stext = testsupport::MuPdfStext(Pdf, kLinesPage);
  ASSERT_EQ(stext.ExitCode, 0) << stext.Output;
  const std::vector<testsupport::TStextChar> chars = testsupport::CharsOfStext(stext.Output);
  // The page's text as MuPDF sees it, character by character with the quads.
  std::string text;
  // An index into text is used as an index into chars further down. That holds as long as each
  // character up to the hits adds one byte, so the text of this page should stay ASCII.
  for (const auto& c : chars) text += c.Text;
  TkxSearchStringList hits;
  Doc.SearchAll(u"dog", {}, hits, 1);
  int onPage = 0;
  // From points to pixels: an edge at 72 points lies at 96 pixels.
  const double px = 96.0 / 72.0;
  size_t from = 0;
  for (int32_t i = 0; i < hits.GetCount(); ++i) {
    const TkxSearchElement* hit = hits.GetObject(i);
    ASSERT_NE(hit, nullptr);
    // SearchAll goes on to the later pages, but chars holds the characters of this page only.
    if (hit->GetPageNum() != kLinesPage) continue;
    ++onPage;
    const size_t at = text.find("dog", from);
    ASSERT_NE(at, std::string::npos);
    // Moving past the three letters pairs the next hit with the next "dog" of MuPDF, which needs
    // the hits in the order of the page's text.
    from = at + 3;
    const auto& first = chars[at];
    const auto& last = chars[at + 2];
    const pdcomps::TRect& r = hit->GetBoundingRect();
    EXPECT_NEAR(r.Left, first.Left * px, 2.0) << "hit " << i;
    EXPECT_NEAR(r.Right, last.Right * px, 2.0) << "hit " << i;
    // Left and right must agree with the quads, but top and bottom need only stay within them,
    // give or take 2 pixels, so a rectangle that is lower than the quad also passes.
    EXPECT_GE(r.Top, first.Top * px - 2.0) << "hit " << i;
    EXPECT_LE(r.Bottom, first.Bottom * px + 2.0) << "hit " << i;
    EXPECT_LT(r.Top, r.Bottom);
  }
  EXPECT_EQ(onPage, 3);
}

TEST_F(TextSearch, IterationMovesThroughPagesWithPlaceholders) {
  // "column" is on page 2 only (six times).
  TkxSearchElement* e = Doc.SearchFirst(u"column", {}, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPageNum(), kColumnsPage);
  int hits = 0, placeholders = 0;
  std::vector<int> pages;
  // A page after the first hit that has no hit itself yields one element with an empty line. Page
  // 1 lies before the first hit and yields none, so the walk gives six hits on page 2, then
  // placeholders for 3, 4 and 5, then null.
  for (; e; e = Doc.SearchNext(e)) {
    pages.push_back(e->GetPageNum());
    if (e->GetLine().empty()) {
      ++placeholders;
      continue;
    }
    ++hits;
    EXPECT_NE(e->GetLine().find(u"column"), std::u16string::npos);
  }
  EXPECT_EQ(hits, 6);
  EXPECT_EQ(pages, (std::vector<int>{2, 2, 2, 2, 2, 2, 3, 4, 5}));
  EXPECT_EQ(placeholders, 3);
  // A start page without hits gives null; SearchNext from null stays null.
  EXPECT_EQ(Doc.SearchFirst(u"column", {}, kLinesPage), nullptr);
  EXPECT_EQ(Doc.SearchNext(nullptr), nullptr);
  // A start page outside the document searches page 1 only.
  TkxSearchElement* outside = Doc.SearchFirst(u"cat", {}, 99);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside->GetPageNum(), 1);
  pdcomps::TkxPDFDocument fresh;
  // The state of a walk belongs to the document component, so an element found by Doc does not let
  // another component go on from it.
  EXPECT_EQ(fresh.SearchNext(outside), nullptr) << "no iteration started";
}

TEST_F(TextSearch, SearchAllFormsAndOptions) {
  TkxSearchStringList pageHits;
  Doc.SearchInPage(kLinesPage, u"Page", {}, pageHits);
  EXPECT_EQ(pageHits.GetCount(), 4);
  TkxSearchStringList caseHits;
  Doc.SearchInPage(kLinesPage, u"Page", {stCaseSensitive}, caseHits);
  EXPECT_EQ(caseHits.GetCount(), 2);
  TkxSearchStringList wordHits;
  Doc.SearchInPage(kLinesPage, u"cat", {stWholeWord}, wordHits);
  std::vector<std::u16string> lines;
  // The string of a hit is the whole line it was found in, not the text searched for.
  for (int32_t i = 0; i < wordHits.GetCount(); ++i) lines.push_back(wordHits.GetString(i));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"cat dog", u"a line that ends in cat"}));
  // One character: the height of its own box.
  TkxSearchStringList one;
  Doc.SearchInPage(kLinesPage, u"T", {stCaseSensitive}, one);
  ASSERT_EQ(one.GetCount(), 1);
  const pdcomps::TRect r = one.GetObject(0)->GetBoundingRect();
  // 10 points are 13.3 pixels, and the tolerance of 3 allows about 10.3 to 16.3.
  EXPECT_NEAR(r.Bottom - r.Top, 10 * 96.0 / 72.0, 3.0);  // a 14-point capital T is about 10 points high

  // Texts in list order, each over all pages.
  TkxSearchStringList grouped;
  // The six hits of "column" fill indexes 0 to 5, so index 6 is the first hit of "cat", although
  // "cat" also occurs on page 1, before any "column".
  Doc.SearchAll(std::vector<std::u16string>{u"column", u"cat"}, {}, grouped, 1);
  ASSERT_GT(grouped.GetCount(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_NE(grouped.GetString(i).find(u"column"), std::u16string::npos);
  EXPECT_NE(grouped.GetString(6).find(u"cat"), std::u16string::npos);
  // A copy outlives its list.
  std::unique_ptr<TkxSearchElement> copy = grouped.GetObject(0)->Copy();
  grouped.Clear();
  EXPECT_EQ(copy->GetPageNum(), kColumnsPage);

  // The callback sees every page from the start page on, and can stop.
  std::vector<std::pair<int32_t, int32_t>> seen;
  Doc.SearchAll(u"column", {}, [&](pdcomps::TkxExProPDFDocument*, TkxSearchStringList& AList, int32_t APage,
                                   bool&) { seen.emplace_back(APage, AList.GetCount()); },
                2);
  // The count falls from 6 to 0 after page 2, so the list holds the hits of the current page only,
  // and a page without hits is still reported.
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 6}, {3, 0}, {4, 0}, {5, 0}}));
  seen.clear();
  Doc.SearchAll(u"column", {}, [&](pdcomps::TkxExProPDFDocument*, TkxSearchStringList& AList, int32_t APage,
                                   bool& AContinue) {
    seen.emplace_back(APage, AList.GetCount());
    // Becomes false on page 3, after that page has been noted, so page 3 is still in seen and
    // pages 4 and 5 are not visited.
    AContinue = APage < 3;
  }, 1);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 6}, {3, 0}}));
  EXPECT_EQ(Doc.SearchAndReplace(u"nowhere to be found", u"<b>x</b>", 0, {}), 0);
}

TEST_F(TextSearch, GetTextTakesTheCharactersInsideTheRegion) {
  // The left column of page 2 (x 72 to 330 points) over its three rows.
  const double px = 96.0 / 72.0;
  // The region is in whole pixels and the cast cuts off the fraction: 80 points are 106.67 pixels
  // and become 106.
  const pdcomps::TRect region{static_cast<int32_t>(60 * px), static_cast<int32_t>(80 * px),
                              static_cast<int32_t>(330 * px), static_cast<int32_t>(140 * px)};
  TkxSearchStringList result;
  Doc.GetText(kColumnsPage, region, result);
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < result.GetCount(); ++i) texts.push_back(result.GetString(i));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Left column alpha", u"Left column beta", u"Left column gamma"}));
  // Cutting the first word in half keeps only the whole characters.
  TkxSearchStringList cut;
  // The right edge at 85 points is only 13 points past the start of the text at 72, which leaves
  // room for the "L" but not for the four letters of "Left".
  Doc.GetText(kColumnsPage, {static_cast<int32_t>(60 * px), static_cast<int32_t>(80 * px),
                             static_cast<int32_t>(85 * px), static_cast<int32_t>(100 * px)}, cut);
  ASSERT_EQ(cut.GetCount(), 1);
  EXPECT_LT(cut.GetString(0).size(), 4u);
  EXPECT_EQ(cut.GetString(0).substr(0, 1), u"L");
}

}  // namespace
