// Formatting mode against `pdftotext -layout` on a two-column page and a table: every
// row pdftotext lays out as one line is one of our formatted lines, holding the same
// cells in the same order, each cell set apart from the next by a tab or at least two
// spaces; plain mode gives each column's text lines of their own. The text export
// device's own rules: line breaks cut, lines appended to the caller's list.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/text/TextTestFiles.h"

using namespace texttest;

namespace {

std::string Trim(const std::string& AText) {
  const size_t first = AText.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

// The cells of a laid-out line: runs of text apart by two spaces or more.
std::vector<std::string> Cells(const std::string& ALine) {
  std::vector<std::string> cells;
  static const std::regex gap("[ \t]{2,}|\t");
  const std::string text = Trim(ALine);
  for (std::sregex_token_iterator it(text.begin(), text.end(), gap, -1), end; it != end; ++it)
    if (!Trim(*it).empty()) cells.push_back(Trim(*it));
  return cells;
}

std::vector<std::string> LayoutLines(const std::filesystem::path& AFile) {
  const testsupport::ToolResult run =
      testsupport::RunTool({"timeout", "60", "pdftotext", "-q", "-layout", "-enc", "UTF-8", AFile.string(), "-"});
  std::vector<std::string> lines;
  std::istringstream in(run.Output);
  for (std::string line; std::getline(in, line);)
    if (!Trim(line).empty() && line.find('\f') == std::string::npos) lines.push_back(line);
  return lines;
}

// A page of rows, each row's cells at the given x positions.
std::string RowsContent(const std::vector<std::vector<std::string>>& ARows, const std::vector<int>& AColumns,
                        int ATop, int ALeading) {
  std::string content;
  for (size_t r = 0; r < ARows.size(); ++r)
    for (size_t c = 0; c < ARows[r].size(); ++c)
      content += "BT /F 10 Tf " + std::to_string(AColumns[c]) + " " +
                 std::to_string(ATop - static_cast<int>(r) * ALeading) + " Td (" + ARows[r][c] + ") Tj ET\n";
  return content;
}

struct TLayoutCase {
  const char* Name;
  std::vector<std::vector<std::string>> Rows;
  std::vector<int> Columns;
};

std::vector<TLayoutCase> LayoutCases() {
  return {
      {"TwoColumns",
       {{"The left column starts here", "while the right column runs"},
        {"with a second line of text", "beside it on the same rows"},
        {"and a third one below it", "until both columns end"},
        {"at the fourth line", "together"}},
       {30, 300}},
      {"Table",
       {{"Item", "Quantity", "Price"},
        {"Apples", "12", "3.40"},
        {"Pears", "7", "2.15"},
        {"Plums", "130", "11.00"}},
       {30, 200, 360}},
  };
}

void PrintTo(const TLayoutCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class FormattingModeTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(FormattingModeTest, RowsKeepTheirCellsApartAsPdfToTextLayoutDoes) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  const TLayoutCase& c = GetParam();
  testsupport::TempDir dir;
  contenttest::TLoaded loaded = contenttest::LoadPdf(
      dir, "layout.pdf",
      contenttest::OnePage({RowsContent(c.Rows, c.Columns, 700, 14)}, kFontResources + "/MediaBox [0 0 612 792]",
                           FontObjects()));
  const std::vector<std::string> theirs = LayoutLines(loaded.File);
  const std::vector<std::string> ours = Collect(*loaded.Doc, 1, true).Lines;
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < theirs.size(); ++i) {
    const std::vector<std::string> cells = Cells(theirs[i]);
    EXPECT_EQ(Cells(ours[i]), cells) << "pdftotext: " << theirs[i] << "\nours: " << ours[i];
    EXPECT_EQ(cells.size(), c.Rows[i].size());
  }
  // Plain mode: the columns' texts are lines of their own.
  const std::vector<std::string> plain = Collect(*loaded.Doc, 1, false).Lines;
  size_t cellCount = 0;
  for (const auto& row : c.Rows) cellCount += row.size();
  EXPECT_EQ(plain.size(), cellCount);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormattingModeTest, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(TextExportTest, FormattedLinesLoseOneTerminalLineBreak) {
  using pdcore::WithoutLineBreak;
  EXPECT_EQ(WithoutLineBreak(u"text\r\n"), u"text");
  EXPECT_EQ(WithoutLineBreak(u"\r\n"), u"");
  EXPECT_EQ(WithoutLineBreak(u"text\r\n\r\n"), u"text\r\n");
  EXPECT_EQ(WithoutLineBreak(u"text\n"), u"text\n");
  EXPECT_EQ(WithoutLineBreak(u"text\r"), u"text\r");
  EXPECT_EQ(WithoutLineBreak(u"\n"), u"\n");
  EXPECT_EQ(WithoutLineBreak(u"x"), u"x");
}

TEST(TextExportTest, PagesAreAppendedToTheCallersListInOrder) {
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  testsupport::TempDir dir;
  const std::string pdf = contenttest::OnePage({"BT /F 10 Tf 30 150 Td (first row) Tj 0 -20 Td (second row) Tj ET"},
                                               kFontResources, FontObjects());
  contenttest::TLoaded loaded = contenttest::LoadPdf(dir, "rows.pdf", pdf);
  // Formatted: plain strings without records; the caller's header lines stay.
  pdcore::TkxWideStringList formatted(true);
  for (const char16_t* header : {u"Page 1", u"Page 2"}) {
    formatted.Add(header);
    pdcore::TkxTextExport device(&formatted, true);
    loaded.Doc->DisplayPage(&device, 1, 72, 72, 0, true, true, false, false);
  }
  ASSERT_EQ(formatted.GetCount(), 6);
  const char16_t* expected[] = {u"Page 1", u"first row", u"second row", u"Page 2", u"first row", u"second row"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(formatted.Get(i), expected[i]);
    EXPECT_EQ(formatted.kxGetObject(i), nullptr);
  }
  // Plain: the lines keep their records, one rectangle per character.
  pdcore::TkxWideStringList plain(true);
  {
    pdcore::TkxTextExport device(&plain, false);
    loaded.Doc->DisplayPage(&device, 1, 72, 72, 0, true, true, false, false);
  }
  ASSERT_EQ(plain.GetCount(), 2);
  const auto* line = dynamic_cast<const pdcore::TkxLine*>(plain.kxGetObject(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->FText, u"first row");
  EXPECT_EQ(line->GetRectSize(), 9);
}

}  // namespace
