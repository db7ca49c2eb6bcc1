// The search over loaded documents, for what public files showed: an XObject of the wrong
// kind, text drawn twice at one place (fake bold), and two-byte codes holding the bytes of
// a line break. Each page's text is checked against pdftotext's.
#include "legacy/search/kxTextSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/search/kxMeasuringFonts.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

namespace {

// Pages with the given contents, the fonts /F1 (Helvetica, object 4) and /F2 (a two-byte
// font, objects 5 to 7) and the XObject resources given; further objects from 20.
std::string Document(const std::vector<std::string>& AContents, const std::string& AXObjects = {},
                     const std::vector<std::pair<int, std::string>>& AObjects = {}) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids;
  for (size_t i = 0; i < AContents.size(); ++i) LKids += std::to_string(100 + 2 * i) + " 0 R ";
  b.Object(2, "<< /Type /Pages /Kids [" + LKids + "] /Count " + std::to_string(AContents.size()) +
                  " /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Font << /F1 4 0 R /F2 5 0 R >> /XObject << " + AXObjects + " >> >>");
  b.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  b.Object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H /DescendantFonts [6 0 R] "
              "/ToUnicode 7 0 R >>");
  b.Object(6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica /CIDSystemInfo << /Registry (Adobe) "
              "/Ordering (Identity) /Supplement 0 >> /DW 500 >>");
  // Codes whose bytes are those of LF and CR.
  b.Stream(7, "",
           "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
           "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
           "4 beginbfchar <000A> <0048> <0A41> <0069> <000D> <0078> <0D41> <0079> endbfchar\n"
           "endcmap CMapName currentdict /CMap defineresource pop end end");
  for (const auto& [n, body] : AObjects) b.Object(n, body);
  for (size_t i = 0; i < AContents.size(); ++i) {
    const int LPage = static_cast<int>(100 + 2 * i);
    b.Object(LPage, "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Contents " + std::to_string(LPage + 1) + " 0 R >>");
    b.Stream(LPage + 1, "", AContents[i]);
  }
  b.XRef("/Root 1 0 R");
  return b.Data();
}

std::string Shown(double AX, double AY, const std::string& AText, const char* AFont = "/F1") {
  return "BT " + std::string(AFont) + " 12 Tf " + std::to_string(AX) + " " + std::to_string(AY) + " Td (" + AText +
         ") Tj ET\n";
}

class TextSearchDocument : public ::testing::Test {
protected:
  void Load(const std::string& AData) {
    FFile = FDir / "doc.pdf";
    testsupport::WriteFile(FFile, AData);
    ASSERT_TRUE(FDoc.LoadFromFile(FFile.string()));
  }
  // The page's text as the search reads it: its lines without the leading blanks.
  std::string PageText(int32_t APage) {
    const auto LLines = GetPageTextLines(FDoc, FFonts, APage);
    std::string LText;
    for (int32_t i = 0; i < LLines->Count(); ++i) {
      const std::string_view LLine = TrimLine(LLines->GetString(i));
      if (!LLine.empty()) LText.append(LLine).append("\n");
    }
    return LText;
  }
  std::string Oracle(int32_t APage) {
    const std::string LPage = std::to_string(APage);
    const auto r = testsupport::RunTool({"pdftotext", "-q", "-f", LPage, "-l", LPage, FFile.string(), "-"});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    std::string LText;
    for (char c : r.Output)
      if (c != '\f') LText += c;
    // pdftotext separates blocks by empty lines.
    for (size_t at; (at = LText.find("\n\n")) != std::string::npos;) LText.erase(at, 1);
    return LText;
  }
  // Every hit of AText over the document as its page numbers.
  std::vector<int32_t> HitPages(const std::string& AText) {
    TkxTextSearch LSearch(FDoc);
    TkxPDFTextElement LResult;
    std::vector<int32_t> LPages;
    for (int32_t r = LSearch.SearchFirst(AText, LResult, cSearchCaseSensitive); r != 0 && LPages.size() < 10;
         r = LSearch.SearchNext(LResult))
      LPages.push_back(LResult.PageNumber);
    return LPages;
  }

  testsupport::TempDir FDir;
  std::filesystem::path FFile;
  TkxExProPDFDocument FDoc;
  TkxMeasuringFonts FFonts;
};

// An XObject entry that is no stream (a dictionary, a number, a form whose own XObjects
// hold such an entry) draws nothing; the text around it and on the later pages is found.
TEST_F(TextSearchDocument, AnXObjectOfTheWrongKindIsSkipped) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  Load(Document({"/Bad Do " + Shown(72, 700, "before") + "/Number Do /Nested Do " + Shown(72, 680, "after"),
                 Shown(72, 700, "second page")},
                "/Bad 20 0 R /Number 7 /Nested 21 0 R",
                {{20, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>"},
                 {21, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Inner 20 0 R "
                      ">> >> /Length 9 >>\nstream\n/Inner Do\nendstream"}}));
  for (int32_t p = 1; p <= 2; ++p) EXPECT_EQ(PageText(p), Oracle(p)) << p;
  EXPECT_EQ(HitPages("after"), std::vector<int32_t>{1});
  EXPECT_EQ(HitPages("second"), std::vector<int32_t>{2});
}

// A fake bold: each string, or each letter, drawn a second time a little to the right or
// below. The line reads once; text shown twice in a row without moving stays twice.
TEST_F(TextSearchDocument, TextDrawnTwiceAtOnePlaceReadsOnce) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  std::string LPerLetter;
  double x = 72;
  const char* LWord = "welcome";
  const int LWidths[] = {722, 556, 222, 500, 556, 833, 556};  // Helvetica, per 1000
  for (int i = 0; i < 7; ++i) {
    const std::string LLetter(1, LWord[i]);
    LPerLetter += Shown(x, 660, LLetter) + Shown(x + 0.3, 660, LLetter);
    x += LWidths[i] * 12 / 1000.0;
  }
  Load(Document({Shown(72, 700, "Dear guest,") + Shown(72.3, 700, "Dear guest,") + Shown(72, 699.8, "Dear guest,") +
                 LPerLetter + "BT /F1 12 Tf 72 640 Td (la) Tj (la) Tj ET\n"}));
  const std::string LText = PageText(1);
  EXPECT_EQ(LText, "Dear guest,\nwelcome\nlala\n");
  EXPECT_EQ(LText, Oracle(1));
  EXPECT_EQ(HitPages("guest").size(), 1u);
}

// Two-byte codes made of the bytes of LF (0x0A) and CR (0x0D), written raw inside literal
// strings: every byte is part of the string.
TEST_F(TextSearchDocument, LineBreakBytesInsideStringsAreData) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  Load(Document({Shown(72, 700, std::string("\x00\x0A\x0A\x41", 4), "/F2") +
                 Shown(72, 680, std::string("\x00\x0D\x0D\x41", 4), "/F2") +
                 Shown(72, 660, "one \\\r\ntwo")}));
  const std::string LText = PageText(1);
  EXPECT_EQ(LText, "Hi\nxy\none two\n");
  EXPECT_EQ(LText, Oracle(1));
}

}  // namespace
