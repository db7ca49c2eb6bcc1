// Text out with mark-up: runs of one style one after the other where pdftotext -bbox
// finds them, their fonts in pdffonts, their colours in pdftoppm's pixels, tags that
// are not mark-up kept as text, placeholders and OnCalcVariables, and bad values.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

class TextOutTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    Load(marktest::ThreeKindsPdf());
    Doc.SetMeasurementUnit(muPoints);
  }
};

TEST_F(TextOutTest, RunsFollowEachOtherOnOneLineOnEveryKindOfPage) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  Doc.TextOut(u"<b>Bold</B> normal <FONT SIZE=20 COLOR=red>Big</FONT> <br>tail", 72, 144);
  const fs::path out = Save("runs.pdf");
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::vector<marktest::TWord> words = marktest::Words(out, page);
    const marktest::TWord bold = marktest::FindWord(words, "Bold");
    const marktest::TWord normal = marktest::FindWord(words, "normal");
    const marktest::TWord big = marktest::FindWord(words, "Big");
    const marktest::TWord tag = marktest::FindWord(words, "<br>tail");
    ASSERT_FALSE(bold.Text.empty());
    ASSERT_FALSE(normal.Text.empty());
    ASSERT_FALSE(big.Text.empty());
    EXPECT_FALSE(tag.Text.empty()) << "a tag that is no mark-up stays as text";
    EXPECT_NEAR(bold.XMin, 72, 1.5);
    EXPECT_NEAR(bold.YMin, 144, 2.5);
    // One run starts where the one before ended (its blank included).
    EXPECT_GT(normal.XMin, bold.XMax);
    EXPECT_LT(normal.XMin, bold.XMax + 6);
    EXPECT_GT(big.XMin, normal.XMax);
    EXPECT_NEAR(big.YMin, 144, 2.5);
    EXPECT_GT(big.YMax - big.YMin, 1.4 * (normal.YMax - normal.YMin));
  }
}

TEST_F(TextOutTest, FontsAndColoursOfTheRuns) {
  if (!testsupport::OracleAvailable("pdffonts") || !testsupport::OracleAvailable("pdftoppm")) return;
  Doc.TextOut(u"<FONT FACE=\"Courier\"><B>WWWW</B></FONT><font color=#FF8000 size=40>MMMM</font>", u"1", 72, 72);
  const fs::path out = Save("styles.pdf");
  const std::vector<marktest::TFontRow> fonts = marktest::Fonts(out);
  // The writer names a simple font after the standard font of its face.
  bool courier = false;
  for (const marktest::TFontRow& f : fonts) courier |= f.Name.find("Courier") != std::string::npos;
  EXPECT_TRUE(courier) << marktest::Describe(fonts);
  const marktest::TPixels p = marktest::Render(out, 1);
  const std::vector<marktest::TWord> words = marktest::Words(out, 1);
  const marktest::TWord orange = marktest::FindWord(words, "MMMM");
  ASSERT_FALSE(orange.Text.empty());
  // Somewhere inside the big letters the pixels are orange.
  bool found = false;
  for (int x = static_cast<int>(orange.XMin); x < orange.XMax && !found; ++x)
    for (int y = static_cast<int>(orange.YMin); y < orange.YMax && !found; ++y)
      found = marktest::Near(p.At(x, y), 255, 128, 0, 6);
  EXPECT_TRUE(found);
}

TEST_F(TextOutTest, PlaceholdersAndVariablesArePerPage) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  std::vector<std::pair<std::u16string, int32_t>> asked;
  Doc.OnCalcVariables = [&](TkxCustomPDFDocument*, const std::u16string& AName, std::u16string& AValue, int32_t APage) {
    asked.emplace_back(AName, APage);
    // A value holding its own token must not make the walk go round again.
    AValue = AName == u"Self" ? u"<%Self%>" : u"v" + rtl::AnsiToWide(std::to_string(APage));
  };
  Doc.TextOut(u"P<%pageno%>/<%TotPage%> <%Name%> <%%> <%Self%>", u"1-3", 72, 72);
  const fs::path out = Save("placeholders.pdf");
  for (int page = 1; page <= 3; ++page) {
    const std::vector<marktest::TWord> words = marktest::Words(out, page);
    const std::string n = std::to_string(page);
    EXPECT_EQ(marktest::FindWord(words, "P" + n + "/3").Text, "P" + n + "/3");
    EXPECT_EQ(marktest::FindWord(words, "v" + n).Text, "v" + n);
    EXPECT_EQ(marktest::FindWord(words, "<%%>").Text, "<%%>");
    EXPECT_EQ(marktest::FindWord(words, "<%Self%>").Text, "<%Self%>");
  }
  const std::vector<std::pair<std::u16string, int32_t>> expected = {
      {u"Name", 1}, {u"Self", 1}, {u"Name", 2}, {u"Self", 2}, {u"Name", 3}, {u"Self", 3}};
  EXPECT_EQ(asked, expected);
}

TEST_F(TextOutTest, UnitsAreConvertedAndRestored) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  Doc.SetMeasurementUnit(muMM);
  Doc.TextOut(u"Metric", u"1", 10, 20);
  EXPECT_EQ(Doc.GetMeasurementUnit(), muMM);
  EXPECT_THROW(Doc.TextOut(u"<FONT SIZE=big>x</FONT>", u"1", 0, 0), rtl::EConvertError);
  EXPECT_THROW(Doc.TextOut(u"<FONT COLOR=#12>x</FONT>", u"1", 0, 0), rtl::EConvertError);
  EXPECT_EQ(Doc.GetMeasurementUnit(), muMM);
  // Unknown attributes and an unclosed FACE are passed over.
  Doc.TextOut(u"<FONT WEIGHT=\"heavy\" CHARSET=\"GREEK_CHARSET\" FACE=\"Arial>Odd</FONT>", u"1", 10, 60);
  const std::vector<marktest::TWord> words = marktest::Words(Save("metric.pdf"), 1);
  const marktest::TWord metric = marktest::FindWord(words, "Metric");
  ASSERT_FALSE(metric.Text.empty());
  EXPECT_NEAR(metric.XMin, 28.3464, 1.5);
  EXPECT_NEAR(metric.YMin, 56.6928, 2.5);
  EXPECT_FALSE(marktest::FindWord(words, "Odd").Text.empty());
}

// Search and replace writes its replacement through text out, over the masked hit.
TEST(TextOutReplaceTest, SearchAndReplaceWritesTheReplacementAtTheHit) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  TempDir dir;
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
         "/Contents 5 0 R >>";
  o[4] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  o[5] = pagetest::StreamObject("BT /F1 12 Tf 100 700 Td (cat dog) Tj ET");
  const fs::path source = marktest::WriteFile(dir, "replace.pdf", pagetest::BuildNumberedPdf(o));
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(source), u""));
  EXPECT_EQ(doc.SearchAndReplace(u"dog", u"<b>bird</b>", 1, {}), 1);
  const fs::path out = dir / "replaced.pdf";
  doc.SaveToFile(U(out), false, false);
  const std::vector<marktest::TWord> words = marktest::Words(out, 1);
  const marktest::TWord bird = marktest::FindWord(words, "bird");
  ASSERT_FALSE(bird.Text.empty());
  EXPECT_NEAR(bird.YMin, 792 - 700 - 12, 4);
}

// The content streams of a file, uncompressed, as qpdf writes them.
std::string PlainContent(const fs::path& APdf) {
  TempDir dir;
  const fs::path plain = dir / "plain.pdf";
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", APdf.string(), plain.string()}).ExitCode, 0);
  return testsupport::ReadFile(plain);
}

TEST_F(TextOutTest, MarkupValuesAndRunsOfOneStyle) {
  for (const char* tool : {"pdftotext", "pdffonts", "qpdf"})
    if (!testsupport::OracleAvailable(tool)) return;
  struct TCase {
    const char16_t* Markup;
    std::vector<std::string> Words;  // pdftotext's words of page 1
    std::string Content;             // in the page's content
    std::string Font;                // a font pdffonts lists
  };
  const TCase cases[] = {
      // An unquoted value ends at a blank or ">": the quote later on takes no text.
      // (The FONT tag's font is the one around it: one run.)
      {u"<FONT FACE=Arial>keep</FONT> \"quoted\"", {"keep", "\"quoted\""}, "(keep \"quoted\") Tj", "Helvetica"},
      {u"<FONT FACE=Courier COLOR=red>mono</FONT>", {"mono"}, "(mono) Tj", "Courier"},
      {u"<FONT SIZE=99999>b</FONT>", {}, " 1638 Tf", ""},
      {u"<FONT SIZE=-3>tiny</FONT>", {"tiny"}, " 1 Tf", ""},
      // Tags that leave the style as it was continue the run.
      {u"<B>a</B><B>b</B><I></I><B>c</B> <u></u>plain", {"abc", "plain"}, "(abc) Tj", "Helvetica-Bold"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(rtl::WideToUtf8(c.Markup));
    Load(pagetest::MakePdf(1));
    Doc.SetMeasurementUnit(muPoints);
    Doc.TextOut(c.Markup, u"1", 72, 144);
    const fs::path out = Save("markup.pdf");
    std::vector<std::string> words;
    for (const marktest::TWord& w : marktest::Words(out, 1)) words.push_back(w.Text);
    if (!c.Words.empty()) {
      EXPECT_EQ(words, c.Words);
    }
    EXPECT_NE(PlainContent(out).find(c.Content), std::string::npos);
    if (!c.Font.empty()) {
      EXPECT_NE(marktest::Describe(marktest::Fonts(out)).find(c.Font + " "), std::string::npos);
    }
  }
}

// Search and replace goes from its start page to the last, whether the start page has a
// hit or not; start page 0 is the first page.
TEST(TextOutReplaceTest, ReplacesFromTheStartPageOn) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  TempDir dir;
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 10 0 R "
                           ">> >> /Contents ";
  o[3] = page + "6 0 R >>";
  o[4] = page + "7 0 R >>";
  o[5] = page + "7 0 R >>";
  o[6] = pagetest::StreamObject("BT /F1 12 Tf 100 700 Td (cat) Tj ET");
  o[7] = pagetest::StreamObject("BT /F1 12 Tf 100 700 Td (cat dog) Tj ET");
  o[10] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  const fs::path source = marktest::WriteFile(dir, "pages.pdf", pagetest::BuildNumberedPdf(o));
  struct TCase {
    int32_t Start, Count;
    std::vector<bool> Replaced;  // pages 1 to 3
  };
  const TCase cases[] = {{0, 2, {false, true, true}}, {1, 2, {false, true, true}}, {2, 2, {false, true, true}},
                         {3, 1, {false, false, true}}, {4, 0, {false, false, false}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Start);
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(U(source), u""));
    EXPECT_EQ(doc.SearchAndReplace(u"dog", u"bird", c.Start, {}), c.Count);
    const fs::path out = dir / "replaced.pdf";
    doc.SaveToFile(U(out), false, false);
    for (int p = 1; p <= 3; ++p)
      EXPECT_EQ(pagetest::PageText(out, p).find("bird") != std::string::npos, c.Replaced[static_cast<size_t>(p - 1)])
          << "page " << p;
  }
}

TEST(TextOutNoDocumentTest, WalksTheTextWithoutWriting) {
  TkxPDFDocument doc;
  EXPECT_NO_THROW(doc.TextOut(u"<B>x</B></FONT></FONT>", 0, 0));
}

}  // namespace
