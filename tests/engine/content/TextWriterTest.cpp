// Text written onto pages: the operators of simple-font text, its lines, escapes,
// turns and clips, and shaped Unicode text in composite fonts read back by poppler
// (text, word boxes, fonts) and checked by qpdf.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/PDResource.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;
using writertest::CurrentText;
using writertest::OnePage;

namespace {

std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = AText.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(AText.substr(at, end - at));
  return lines;
}

size_t Count(const std::string& AText, const std::string& AWhat) {
  size_t n = 0;
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at + 1)) ++n;
  return n;
}

// The words of pdftotext -bbox on page 1: text, xMin, yMin, xMax, yMax.
struct TWord {
  std::string Text;
  double XMin, YMin, XMax, YMax;
};
std::vector<TWord> Words(const std::filesystem::path& APdf, const testsupport::TempDir& ADir) {
  const auto html = ADir / "bbox.html";
  testsupport::RunTool({"pdftotext", "-bbox", APdf.string(), html.string()});
  std::vector<TWord> words;
  const std::string text = testsupport::ReadFile(html);
  const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

std::string PdfText(const std::filesystem::path& APdf) {
  return writertest::ToolOutput({"pdftotext", "-q", "-enc", "UTF-8", APdf.string(), "-"});
}

}  // namespace

TEST(TextWriterTest, SimpleTextObjectLinesAndEscapes) {
  writertest::TLetterPage letter;
  TkxPDPage* page = letter.Page;
  TkxFont font("Helvetica", 12, TFontStyles(), 0x0000FF);
  page->TextOut(u"Hello", font, 72, 92, wmHorizontal, 0);
  const std::vector<std::string> lines = Lines(CurrentText(*page));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "1.0000 0.0000 0.0000 rg");  // the font's colour
  EXPECT_EQ(lines[1], "BT");
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(-?[0-9]+\.[0-9]{8} Tc)"))) << lines[2];
  EXPECT_EQ(lines[3], "0 Tw 100 Tz 12 TL");
  EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(/\S+ 12 Tf)"))) << lines[4];
  EXPECT_EQ(lines[5], "72 691 Td");  // 792 - 92 - 0.75 * 12
  EXPECT_EQ(lines[6], "(Hello) Tj");
  EXPECT_EQ(lines[7], "ET");

  // Two lines are two objects, the second one size lower; escapes and controls.
  page->TextOut(u"(a)\tb\fc\r\nnext\\", font, 72, 92, wmHorizontal, 0);
  const std::string text = CurrentText(*page);
  EXPECT_NE(text.find("(\\(a\\)        bc) Tj"), std::string::npos) << text;
  EXPECT_NE(text.find("72 679 Td\r\n(next\\\\) Tj"), std::string::npos) << text;

  int32_t count = 0;
  std::vector<std::u16string> split;
  EXPECT_EQ(TkxPDContentStream::StringToEscapeWideString(u"a\r\nb\n", count, split), u"ab");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(split.back(), u"");
}

TEST(TextWriterTest, AnglesTurnsAndClipsAreConfined) {
  testsupport::TempDir dir;
  auto doc = OnePage(dir, writertest::MediaBox(612, 792), 90);
  TkxPDPage* page = doc->GetPage(1);
  TkxFont font("Helvetica", 10, TFontStyles(), 0);
  page->TextOut(u"Turned", font, 72, 72, wmHorizontal, 0);
  page->MoveTo(0, 0);
  const std::string turned = CurrentText(*page);
  // The page's turn opens a state of its own, which closes before the next drawing.
  EXPECT_NE(turned.find("q\r\n0.000 1.000 -1.000 0.000 612.0000 0.0000 cm\r\n"), std::string::npos) << turned;
  EXPECT_NE(turned.find("ET\r\nQ\r\n0 0 m"), std::string::npos) << turned;

  writertest::TLetterPage upright;
  TkxPDPage* p = upright.Page;
  p->TextOut(u"Angle", font, 100, 100, wmHorizontal, 30);
  EXPECT_NE(CurrentText(*p).find("0.866 0.500 -0.500 0.866 "), std::string::npos);
  EXPECT_EQ(CurrentText(*p).find(" Td\r\n"), std::string::npos);
  TkxPDRect clip(50, 80, 250, 120);
  p->TextOut(u"Clip", font, 60, 100, clip, wmHorizontal, 0);
  const std::string clipped = CurrentText(*p);
  // x, y, width and height of the rectangle, the page's y turned up.
  EXPECT_NE(clipped.find("q 50 672 200 40 re W n\r\nBT"), std::string::npos) << clipped;
  EXPECT_NE(clipped.find("(Clip) Tj\r\nET Q\r\n"), std::string::npos) << clipped;
}

TEST(TextWriterTest, SimpleTextReadsBackAtItsPlaceOnUprightAndTurnedPages) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  for (int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE("rotate " + std::to_string(rotate));
    testsupport::TempDir dir;
    auto doc = OnePage(dir, "/MediaBox [0 0 612 792]", rotate);
    TkxPDPage* page = doc->GetPage(1);
    TkxFont font("Helvetica", 12, TFontStyles{fsUnderline}, 0);
    page->TextOut(u"Docforge writes", font, 72, 100, wmHorizontal, 0);
    page->TextOut(u"second line", font, 200, 300, wmHorizontal, 0);
    const auto pdf = writertest::Save(*doc, dir);
    EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
    const std::vector<TWord> words = Words(pdf, dir);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].Text, "Docforge");
    EXPECT_NEAR(words[0].XMin, 72, 1);
    EXPECT_NEAR(words[2].XMin, 200, 1);
    // The top of the text lies at the y given, within the font's internal leading.
    EXPECT_NEAR(words[0].YMin, 100, 3);
    EXPECT_NEAR(words[2].YMin, 300, 3);
  }
}

TEST(TextWriterTest, ShapedTextReadsBackWithLigaturesAndRightToLeftRuns) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  struct TCase {
    const char* Font;
    std::u16string Text;
    std::string Expected;  // UTF-8, blanks not compared
  };
  const TCase cases[] = {
      {"DejaVu Sans", u"office affluent fjord", "office affluent fjord"},
      {"Noto Sans", u"final flow", "final flow"},
      {"Noto Sans Arabic", u"\u0645\u0631\u062D\u0628\u0627", "\u0645\u0631\u062D\u0628\u0627"},
      {"Noto Sans Hebrew", u"\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD"},
      // A pre-base vowel sign reordered before its consonant, and the consonant alone too.
      {"Noto Sans Devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",
       "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    writertest::TLetterPage letter;
    TkxPDPage* page = letter.Page;
    const testsupport::TempDir& dir = letter.Dir;
    auto& doc = letter.Doc;
    TkxFont font(c.Font, 14, TFontStyles(), 0);
    page->UniCodeTextOut(c.Text, font, 72, 100, wmHorizontal, 0);
    const auto pdf = writertest::Save(*doc, dir);
    EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
    EXPECT_EQ(writertest::Squeezed(PdfText(pdf)), writertest::Squeezed(c.Expected));
    // MuPDF keeps the content's order: the glyphs go in reading order.
    EXPECT_EQ(writertest::MuPdfText(pdf), writertest::Squeezed(c.Expected));
    // No blank appears inside a word: every glyph of a syllable reads back some text.
    EXPECT_EQ(Count(PdfText(pdf), " "), Count(c.Expected, " ")) << PdfText(pdf);
    const std::string fonts = writertest::ToolOutput({"pdffonts", pdf.string()});
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(CID TrueType\s+Identity-H\s+yes\s+no\s+yes)"))) << fonts;
  }
}

TEST(TextWriterTest, MixedDirectionsAndFallbackShareOnePen) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  writertest::TLetterPage letter;
  TkxPDPage* page = letter.Page;
  const testsupport::TempDir& dir = letter.Dir;
  auto& doc = letter.Doc;
  TkxFont font("DejaVu Sans", 12, TFontStyles(), 0);
  // Latin, Hebrew and Devanagari (which DejaVu lacks: a fallback font) in one call.
  page->UniCodeTextOut(u"abc \u05E9\u05DC\u05D5\u05DD \u0928\u092E\u0938\u094D\u0924\u0947 end", font, 72, 100,
                       wmHorizontal, 0);
  const auto pdf = writertest::Save(*doc, dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
  const std::vector<TWord> words = Words(pdf, dir);
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words.front().Text, "abc");
  EXPECT_EQ(words.back().Text, "end");
  // Words follow each other without overlapping: the pen moved by what each run took.
  for (size_t i = 1; i < words.size(); ++i) EXPECT_GE(words[i].XMin, words[i - 1].XMax - 0.5) << i;
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("\u05E9\u05DC\u05D5\u05DD"), std::string::npos) << text;
  EXPECT_NE(text.find("\u0928\u092E"), std::string::npos) << text;
  const std::string fonts = writertest::ToolOutput({"pdffonts", pdf.string()});
  EXPECT_GE(Count(fonts, "Identity-H"), 2u) << fonts;
}

TEST(TextWriterTest, TextOutUWritesShapedTextAndLeavesTheFont) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  writertest::TLetterPage letter;
  const TkxFont font("DejaVu Sans", 12, TFontStyles(), 0);
  letter.Page->TextOutU(u"office \u05E9\u05DC\u05D5\u05DD", font, 72, 100, wmHorizontal, 0);
  EXPECT_EQ(font.GetName(), "DejaVu Sans");
  const auto pdf = writertest::Save(*letter.Doc, letter.Dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
  EXPECT_EQ(writertest::Squeezed(PdfText(pdf)), writertest::Squeezed("office \u05E9\u05DC\u05D5\u05DD"));
}

TEST(TextWriterTest, CompositeFontsAreCompleteWhatEverOrderTheyAreWrittenIn) {
  writertest::TLetterPage letter;
  TkxFont font("DejaVu Sans", 12, TFontStyles(), 0);
  letter.Page->UniCodeTextOut(u"AB", font, 72, 100, wmHorizontal, 0);
  letter.Page->UniCodeTextOut(u"BA C", font, 72, 200, wmHorizontal, 0);
  const auto pdf = writertest::Save(*letter.Doc, letter.Dir);
  auto saved = pagetest::Load(pdf);
  TkxPDResource* resources = saved->GetPage(1)->GetResource();
  ASSERT_NE(resources, nullptr);
  ASSERT_EQ(resources->GetFontCount(), 1);
  auto* cid = dynamic_cast<TkxPDCIDFont*>(resources->GetFont(0));
  ASSERT_NE(cid, nullptr);
  TkxPDDictionary* descendant = cid->GetDescendantFont();
  TkxPDArray* w = LookUpArray(descendant, "W");
  ASSERT_NE(w, nullptr);
  // A, B, blank, C: consecutive indices in shared arrays, every glyph listed once.
  int32_t listed = 0;
  for (int32_t i = 1; i < w->GetLength(); i += 2) listed += AsArray(w->Get(i))->GetLength();
  EXPECT_EQ(listed, 4);
  EXPECT_NE(static_cast<TkxPDInteger*>(descendant->LookUp("DW"))->GetValue(), 3240);
  std::u16string text;
  const TkxPDCMapParser* unicode = cid->GetToUnicode();
  ASSERT_NE(unicode, nullptr);
  EXPECT_EQ(unicode->GetCodeCount() + unicode->GetCIDCount() > 0, true);
}
