// Right-to-left text with marks (pointed Hebrew, vowelled Arabic) read back from what the
// writer made: MuPDF, which keeps the order of the content, gives the text exactly as it
// was written; poppler, which orders by position, gives each cluster's marks before its
// letter. Poppler does the same with another producer's file (Pango over cairo), so that
// order is poppler's own and not a fault of the ToUnicode map.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;

namespace {

std::string Utf8(std::u16string_view AText) { return rtl::WideToUtf8(AText); }

// Hebrew points and Arabic vowel signs: the marks of these tests.
bool IsMark(char16_t AChar) {
  return (AChar >= 0x0591 && AChar <= 0x05C7 && AChar != 0x05BE && AChar != 0x05C0 && AChar != 0x05C3 &&
          AChar != 0x05C6) ||
         (AChar >= 0x064B && AChar <= 0x065F);
}

// Poppler's reading of right-to-left text: each letter's marks, last first, before it.
std::u16string PopplerOrder(std::u16string_view AText) {
  std::u16string out;
  for (size_t i = 0; i < AText.size();) {
    size_t end = i + 1;
    while (end < AText.size() && IsMark(AText[end])) ++end;
    out.append(AText.rbegin() + static_cast<std::ptrdiff_t>(AText.size() - end),
               AText.rbegin() + static_cast<std::ptrdiff_t>(AText.size() - i));
    i = end;
  }
  return out;
}

struct TMarkedCase {
  const char* Font;
  std::u16string Text;
};

class MarkedRightToLeft : public testing::TestWithParam<TMarkedCase> {};

TEST_P(MarkedRightToLeft, MuPdfReadsTheTextAsWrittenAndPopplerPutsMarksFirst) {
  const TMarkedCase& c = GetParam();
  for (const char* tool : {"pdftotext", "mutool", "qpdf"}) PD_SKIP_WITHOUT_TOOL(tool);
  writertest::TLetterPage letter;
  TkxFont font(c.Font, 24, TFontStyles(), 0);
  letter.Page->UniCodeTextOut(c.Text, font, 72, 100, wmHorizontal, 0);
  const auto pdf = writertest::Save(*letter.Doc, letter.Dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
  // Every glyph reads back a character of its own (no U+FFFD for a mark without text),
  // in the order written.
  EXPECT_EQ(writertest::MuPdfText(pdf), writertest::Squeezed(Utf8(c.Text)));
  EXPECT_EQ(writertest::PopplerText(pdf), writertest::Squeezed(Utf8(PopplerOrder(c.Text))));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkedRightToLeft,
    testing::Values(
        TMarkedCase{"Noto Sans Hebrew", u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD"},
        TMarkedCase{"Noto Sans Hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        TMarkedCase{"Noto Sans Arabic", u"\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627"},
        // Left-to-right text around the pointed word: one font, runs of both directions.
        TMarkedCase{"DejaVu Sans", u"abc \u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD end"}));

// Pango's file of the same pointed text: poppler gives the holam before its vav there as
// well, while MuPDF reads Pango's glyphs in their written order.
TEST(MarkedRightToLeftPeer, PopplerPutsMarksFirstInAnotherProducersFileToo) {
  for (const char* tool : {"pdftotext", "pango-view"}) PD_SKIP_WITHOUT_TOOL(tool);
  testsupport::TempDir dir;
  const auto pdf = dir / "pango.pdf";
  const std::u16string text = u"\u05E9\u05DC\u05D5\u05B9\u05DD";
  const testsupport::ToolResult made = testsupport::RunTool(
      {"pango-view", "--no-display", "--font=Noto Sans Hebrew 24", "--text=" + Utf8(text), "-o", pdf.string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  EXPECT_EQ(writertest::PopplerText(pdf), writertest::Squeezed(Utf8(PopplerOrder(text))));
  EXPECT_EQ(writertest::MuPdfText(pdf), writertest::Squeezed(Utf8(text)));
}

}  // namespace
