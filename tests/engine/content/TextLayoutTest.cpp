// Text laid out in a box on a page: line breaking, alignment and justification as plain
// geometry, and the written text read back by poppler (word boxes, text) and MuPDF
// (glyph origins), against the font's metrics from fontTools; clipping seen in poppler's
// and MuPDF's renderings; every output checked by qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/PDTextLayout.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;
using writertest::OnePage;

namespace {

// ---- Geometry with every character one unit wide

double Units(std::u16string_view AText) { return static_cast<double>(AText.size()); }

std::vector<std::u16string> Texts(const std::vector<TkxLayoutLine>& ALines) {
  std::vector<std::u16string> texts;
  for (const TkxLayoutLine& line : ALines) texts.push_back(line.Text);
  return texts;
}

// ---- What the oracles see

// Word boxes of pdftotext -bbox on page 1 (from the crop box's corner), in reading order.
struct TWordBox {
  std::string Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};
std::vector<TWordBox> PopplerWords(const std::filesystem::path& APdf) {
  const std::string html = writertest::ToolOutput({"pdftotext", "-q", "-cropbox", "-bbox", APdf.string(), "-"});
  const std::regex pattern(R"re(xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)<)re");
  std::vector<TWordBox> words;
  for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// Words on one baseline, left to right, lines from the top.
std::vector<std::vector<TWordBox>> PopplerLines(const std::vector<TWordBox>& AWords) {
  std::map<long, std::vector<TWordBox>> byY;
  for (const TWordBox& w : AWords) byY[std::lround(w.YMax * 4)].push_back(w);
  std::vector<std::vector<TWordBox>> lines;
  for (auto& [y, line] : byY) {
    std::sort(line.begin(), line.end(), [](const TWordBox& A, const TWordBox& B) { return A.XMin < B.XMin; });
    lines.push_back(line);
  }
  return lines;
}

// Glyph origins (the baseline's start) of mutool's structured text, in page coordinates.
struct TGlyph {
  std::string Char;
  double X = 0, Y = 0;
};
std::vector<TGlyph> MuPdfGlyphs(const std::filesystem::path& APdf) {
  const std::string xml = writertest::ToolOutput({"mutool", "draw", "-q", "-F", "stext", "-o", "-", APdf.string(), "1"});
  const std::regex pattern(R"re(<char [^>]*x="([-0-9.]+)" y="([-0-9.]+)"[^>]* c="([^"]*)")re");
  std::vector<TGlyph> glyphs;
  for (std::sregex_iterator it(xml.begin(), xml.end(), pattern), end; it != end; ++it)
    if ((*it)[3] != " ") glyphs.push_back({(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
  return glyphs;
}

std::string Squeezed(const std::string& AText) {
  std::string out;
  for (char c : AText)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The installed program fontconfig gives for a family, measured by fontTools: ascent,
// line height (ascent to descent) and the blank's advance, in points at ASize.
struct TFontMetrics {
  double Ascent = 0, LineHeight = 0, Blank = 0;
};
TFontMetrics OracleMetrics(const std::string& AFamily, double ASize) {
  const std::string file = writertest::ToolOutput({"fc-match", "-f", "%{file}", AFamily});
  std::istringstream out(writertest::ToolOutput(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\nh = f['hhea']\n"
       "print(h.ascent, h.descent, f['head'].unitsPerEm, f['hmtx'][f.getBestCmap()[32]][0])",
       file}));
  double ascent = 0, descent = 0, upem = 0, blank = 0;
  out >> ascent >> descent >> upem >> blank;
  if (upem <= 0) return {};
  return {ascent * ASize / upem, (ascent - descent) * ASize / upem, blank * ASize / upem};
}

void SkipWithoutOracles() {
  for (const char* tool : {"pdftotext", "mutool", "qpdf", "fc-match", "pdftoppm"}) PD_SKIP_WITHOUT_TOOL(tool);
}

// Two paragraphs; the last word of each marks its last line.
const std::u16string kParagraphs =
    u"Docforge lays text out in a box: it breaks the lines at blanks so that each one fits the width, "
    u"aligns them or justifies them by widening the gaps between words, and keeps the last line of a "
    u"paragraph as it is unless asked to justify that one too ENDONE\r\nA second short paragraph ENDTWO";
constexpr double kLeft = 100, kTop = 150, kRight = 400, kBottom = 450;
constexpr int kSize = 12;
// A family whose installed program fontconfig and the font processor agree on.
constexpr const char* kFamily = "Liberation Sans";

struct TBoxed {
  testsupport::TempDir Dir;
  std::filesystem::path Pdf;
};

// The text written into the box on a page of its own, saved and checked by qpdf.
void WriteBoxed(TBoxed& AOut, const std::u16string& AText, const TkxPDRect& ARect, TkxHAlignment AHAlign,
                TkxVAlignment AVAlign, bool AJustify, bool AJustifyLast, int32_t AAngle = 0, double APivotX = 0,
                double APivotY = 0, int ARotate = 0, TkxWritingMode AMode = wmHorizontal,
                const char* AFamily = kFamily, const std::string& ABoxes = writertest::MediaBox(612, 792)) {
  auto doc = OnePage(AOut.Dir, ABoxes, ARotate);
  TkxPDPage* page = doc->GetPage(1);
  const TkxFont font(AFamily, kSize, TFontStyles(), 0x202020);
  page->TextOut(AText, ARect, ARect.GetLeft(), ARect.GetTop(), font, AJustify, AJustifyLast, APivotX, APivotY, AMode,
                AHAlign, AVAlign, AAngle);
  AOut.Pdf = writertest::Save(*doc, AOut.Dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(AOut.Pdf));
}

}  // namespace

// ---- Geometry

TEST(TextLayoutTest, LinesBreakAtBlanksAndLineEnds) {
  struct TCase {
    const char16_t* Text;
    double Width;
    std::vector<std::u16string> Lines;
    std::vector<bool> Last;
  };
  const TCase cases[] = {
      {u"aaa bbb ccc", 7, {u"aaa bbb", u"ccc"}, {false, true}},
      {u"aa bb", 5, {u"aa bb"}, {true}},  // an exact fit stays one line
      {u"a verylongword b", 5, {u"a", u"verylongword", u"b"}, {false, false, true}},
      {u"ab   cd  ", 4, {u"ab", u"cd"}, {false, true}},  // blanks at a break and at the end go
      {u"  ab cd", 20, {u"  ab cd"}, {true}},            // a paragraph's indent stays
      {u"a\rb\nc\r\nd", 20, {u"a", u"b", u"c", u"d"}, {true, true, true, true}},
      {u"a\r\n\r\nb\n", 20, {u"a", u"", u"b"}, {true, true, true}},
      {u"a\tb\bc", 20, {u"a        bc"}, {true}},
      {u"", 20, {u""}, {true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.Text)));
    const std::vector<TkxLayoutLine> lines = BreakTextIntoLines(c.Text, c.Width, Units, 8);
    EXPECT_EQ(Texts(lines), c.Lines);
    std::vector<bool> last;
    for (const TkxLayoutLine& line : lines) last.push_back(line.LastOfParagraph);
    EXPECT_EQ(last, c.Last);
  }
  // Words know their place and width in the line; the indent counts.
  const std::vector<TkxLayoutLine> indented = BreakTextIntoLines(u"  ab  cde", 20, Units, 8);
  ASSERT_EQ(indented.size(), 1u);
  ASSERT_EQ(indented[0].Words.size(), 2u);
  EXPECT_EQ(indented[0].Words[1].Start, 6u);
  EXPECT_EQ(indented[0].Words[1].X, 6);
  EXPECT_EQ(indented[0].Width, 9);
}

TEST(TextLayoutTest, RandomTextsKeepTheirWordsAndFitWherePossible) {
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const char16_t alphabet[] = u"abcdefg   \r\n";
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    for (uint32_t n = next() % 60; n > 0; --n) text += alphabet[next() % (std::size(alphabet) - 1)];
    const double width = 1 + next() % 12;
    SCOPED_TRACE(testing::PrintToString(text) + " in " + std::to_string(width));
    std::vector<std::u16string> expected, got;
    std::u16string word;
    for (char16_t c : text + u" ") {
      if (c == u' ' || c == u'\r' || c == u'\n') {
        if (!word.empty()) expected.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    for (const TkxLayoutLine& line : BreakTextIntoLines(text, width, Units, 8)) {
      if (line.Words.size() > 1) {
        EXPECT_LE(line.Width, width);
      }
      if (!line.Words.empty()) {
        EXPECT_EQ(line.Width, line.Words.back().X + line.Words.back().Width);
      }
      for (const TkxLayoutWord& w : line.Words) got.push_back(line.Text.substr(w.Start, w.Length));
    }
    EXPECT_EQ(got, expected);
  }
}

TEST(TextLayoutTest, WordsAreAlignedOrJustified) {
  // "ab cd ef": words at 0, 3 and 6, 8 wide, in a box 12 wide.
  const TkxLayoutLine line = BreakTextIntoLines(u"ab cd ef", 100, Units, 8).front();
  struct TCase {
    TkxHAlignment Align;
    bool Justify;
    std::vector<double> At;
  };
  const TCase cases[] = {
      {haLeft, false, {0, 3, 6}},   {haCenter, false, {2, 5, 8}},   {haRight, false, {4, 7, 10}},
      {haLeft, true, {0, 5, 10}},   {haRight, true, {0, 5, 10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PlaceLineWords(line, 12, c.Align, c.Justify), c.At);
  // Nothing to widen, or too wide to justify: aligned.
  const TkxLayoutLine single = BreakTextIntoLines(u"abc", 100, Units, 8).front();
  EXPECT_EQ(PlaceLineWords(single, 12, haRight, true), std::vector<double>{9});
  EXPECT_EQ(PlaceLineWords(line, 6, haCenter, true), (std::vector<double>{-1, 2, 5}));

  TkxLayoutLine inner, last;
  last.LastOfParagraph = true;
  EXPECT_TRUE(JustifiesLine(inner, true, false));
  EXPECT_FALSE(JustifiesLine(last, true, false));
  EXPECT_TRUE(JustifiesLine(last, true, true));
  EXPECT_FALSE(JustifiesLine(inner, false, true));

  EXPECT_EQ(BlockTop(3, 10, 50, vaTop), 0);
  EXPECT_EQ(BlockTop(3, 10, 50, vaCenter), 10);
  EXPECT_EQ(BlockTop(3, 10, 50, vaBottom), 20);
}

// ---- Written text read back

TEST(TextLayoutTest, AlignedAndJustifiedLinesStandWhereTheyBelong) {
  SkipWithoutOracles();
  struct TCase {
    const char* Name;
    TkxHAlignment HAlign;
    TkxVAlignment VAlign;
    bool Justify, JustifyLast;
    int Rotate;
    // Its widths are far from the standard font's the text is written in.
    const char* Family = kFamily;
    std::string Boxes = writertest::MediaBox(612, 792);
  };
  const TCase cases[] = {
      {"left top", haLeft, vaTop, false, false, 0},
      {"centre centre", haCenter, vaCenter, false, false, 0},
      {"right bottom", haRight, vaBottom, false, false, 0},
      {"justified", haLeft, vaTop, true, false, 0},
      {"justified last line too", haLeft, vaCenter, true, true, 0},
      {"justified right, last line right", haRight, vaBottom, true, false, 0},
      {"right bottom on a page turned 90", haRight, vaBottom, true, false, 90},
      {"centre top on a page turned 180", haCenter, vaTop, false, false, 180},
      {"left bottom on a page turned 270", haLeft, vaBottom, true, true, 270},
      {"justified in a font of other widths", haRight, vaCenter, true, false, 0, "DejaVu Sans"},
      // Coordinates from the crop box's corner, on an upright and a turned page.
      {"crop box", haCenter, vaBottom, true, false, 0, kFamily, "/MediaBox [0 0 700 900] /CropBox [50 60 662 852]"},
      {"crop box turned 90", haRight, vaTop, false, false, 90, kFamily, "/MediaBox [0 0 900 700] /CropBox [60 50 852 662]"},
  };
  const double width = kRight - kLeft, height = kBottom - kTop;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFontMetrics metrics = OracleMetrics(c.Family, kSize);
    ASSERT_GT(metrics.LineHeight, 0);
    TBoxed out;
    WriteBoxed(out, kParagraphs, TkxPDRect(kLeft, kTop, kRight, kBottom), c.HAlign, c.VAlign, c.Justify,
               c.JustifyLast, 0, 0, 0, c.Rotate, wmHorizontal, c.Family, c.Boxes);
    EXPECT_EQ(Squeezed(writertest::ToolOutput({"pdftotext", "-q", "-enc", "UTF-8", out.Pdf.string(), "-"})),
              Squeezed(rtl::WideToUtf8(kParagraphs)));

    const auto lines = PopplerLines(PopplerWords(out.Pdf));
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i));
      const TWordBox& first = lines[i].front();
      const TWordBox& last = lines[i].back();
      const bool paragraphEnd = last.Text == "ENDONE" || last.Text == "ENDTWO";
      const bool justified = c.Justify && (!paragraphEnd || c.JustifyLast) && lines[i].size() > 1;
      EXPECT_LE(last.XMax - first.XMin, width + 0.5);
      if (justified) {
        EXPECT_NEAR(first.XMin, kLeft, 1);
        EXPECT_NEAR(last.XMax, kRight, 1);
      } else if (c.HAlign == haLeft) {
        EXPECT_NEAR(first.XMin, kLeft, 1);
      } else if (c.HAlign == haRight) {
        EXPECT_NEAR(last.XMax, kRight, 1);
      } else {
        EXPECT_NEAR((first.XMin + last.XMax) / 2, (kLeft + kRight) / 2, 1);
      }
      if (paragraphEnd && !justified) {
        EXPECT_LT(last.XMax - first.XMin, width - 5);
      }
      // Greedy breaking: the next line's first word would not have fitted here.
      if (!paragraphEnd && i + 1 < lines.size() && !justified) {
        const TWordBox& next = lines[i + 1].front();
        EXPECT_GT(last.XMax - first.XMin + metrics.Blank + (next.XMax - next.XMin), width);
      }
    }

    // Baselines one line height apart, the block placed in the box as aligned.
    const std::vector<TGlyph> glyphs = MuPdfGlyphs(out.Pdf);
    ASSERT_FALSE(glyphs.empty());
    std::vector<double> baselines;
    for (const TGlyph& g : glyphs)
      if (baselines.empty() || std::fabs(g.Y - baselines.back()) > 1) baselines.push_back(g.Y);
    ASSERT_EQ(baselines.size(), lines.size());
    const double block = static_cast<double>(baselines.size()) * metrics.LineHeight;
    const double top = c.VAlign == vaTop ? kTop : c.VAlign == vaCenter ? kTop + (height - block) / 2 : kBottom - block;
    for (size_t i = 0; i < baselines.size(); ++i)
      EXPECT_NEAR(baselines[i], top + metrics.Ascent + static_cast<double>(i) * metrics.LineHeight, 1) << i;
  }
}

TEST(TextLayoutTest, NothingIsDrawnOutsideTheClip) {
  SkipWithoutOracles();
  // Too much text for the box, and a word wider than it.
  const std::u16string text =
      u"Pneumonoultramicroscopicsilicovolcanoconiosis and then many more words than the box has room for, "
      u"line after line after line after line";
  struct TCase {
    TkxHAlignment HAlign;
    TkxVAlignment VAlign;
    int32_t Angle;
  };
  const TCase cases[] = {{haLeft, vaTop, 0}, {haCenter, vaCenter, 0}, {haRight, vaBottom, 0}, {haLeft, vaTop, 90}};
  const int l = 200, t = 300, r = 320, b = 345;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.HAlign) + " " + std::to_string(c.VAlign) + " angle " + std::to_string(c.Angle));
    TBoxed out;
    // Turned about the box's centre, so that it covers the same place turned.
    WriteBoxed(out, text, TkxPDRect(l, t, r, b), c.HAlign, c.VAlign, false, false, c.Angle, (l + r) / 2.0,
               (t + b) / 2.0);
    double x1 = l, y1 = t, x2 = r, y2 = b;
    if (c.Angle == 90) {
      const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
      x1 = cx - (b - t) / 2.0, x2 = cx + (b - t) / 2.0, y1 = cy - (r - l) / 2.0, y2 = cy + (r - l) / 2.0;
    }
    for (const writertest::TGray& image :
         {writertest::RenderPoppler(out.Pdf, out.Dir), writertest::RenderMuPdf(out.Pdf, out.Dir)}) {
      ASSERT_EQ(image.Width, 612);
      int inside = 0, outside = 0;
      for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
          if (image.At(x, y) == 255) continue;
          const bool in = x >= x1 - 1 && x <= x2 + 1 && y >= y1 - 1 && y <= y2 + 1;
          ++(in ? inside : outside);
        }
      EXPECT_GT(inside, 200);
      EXPECT_EQ(outside, 0);
    }
  }
}

TEST(TextLayoutTest, TheBlockTurnsAboutThePointOfRotation) {
  SkipWithoutOracles();
  const TFontMetrics metrics = OracleMetrics(kFamily, kSize);
  ASSERT_GT(metrics.LineHeight, 0);
  struct TCase {
    int32_t Angle;
    int Rotate;
  };
  const TCase cases[] = {{90, 0}, {180, 0}, {270, 0}, {30, 0}, {90, 90}, {-45, 270}};
  // Pivot away from the box, so that a turn about the wrong point shows.
  const double px = 250, py = 400;
  for (const TCase& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.Angle) + " page " + std::to_string(c.Rotate));
    testsupport::TempDir dir;
    auto doc = OnePage(dir, writertest::MediaBox(612, 792), c.Rotate);
    TkxPDPage* page = doc->GetPage(1);
    const TkxFont font(kFamily, kSize, TFontStyles(), 0);
    page->TextOut(u"Turned words", TkxPDRect(200, 300, 450, 360), 0, 0, font, false, false, px, py, wmHorizontal,
                  haLeft, vaTop, c.Angle);
    // Drawing after the block is neither turned nor clipped. The place lies inside the
    // shown page whichever way the page is turned.
    page->TextOut(u"Upright", font, 400, 590, wmHorizontal, 0);
    const auto pdf = writertest::Save(*doc, dir);
    EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));

    const std::vector<TGlyph> glyphs = MuPdfGlyphs(pdf);
    ASSERT_GE(glyphs.size(), 2u);
    // The first glyph's origin: the box's corner plus the ascent, turned counter-clockwise
    // as seen on the page (y down).
    const double a = c.Angle * std::numbers::pi / 180, dx = 200 - px, dy = 300 + metrics.Ascent - py;
    EXPECT_NEAR(glyphs[0].X, px + dx * std::cos(a) + dy * std::sin(a), 1);
    EXPECT_NEAR(glyphs[0].Y, py - dx * std::sin(a) + dy * std::cos(a), 1);
    // The line runs along the angle.
    const TGlyph& end = glyphs[10];  // the "s" of "words"
    ASSERT_EQ(end.Char, "s");
    const double run = std::atan2(-(end.Y - glyphs[0].Y), end.X - glyphs[0].X) * 180 / std::numbers::pi;
    EXPECT_NEAR(std::remainder(run - c.Angle, 360), 0, 0.5);

    const std::vector<TWordBox> words = PopplerWords(pdf);
    const auto upright = std::find_if(words.begin(), words.end(), [](const TWordBox& W) { return W.Text == "Upright"; });
    ASSERT_NE(upright, words.end());
    EXPECT_NEAR(upright->XMin, 400, 1);
    EXPECT_GT(upright->XMax - upright->XMin, upright->YMax - upright->YMin);
  }
}

TEST(TextLayoutTest, VerticalTextFillsColumns) {
  SkipWithoutOracles();
  const TFontMetrics metrics = OracleMetrics(kFamily, kSize);
  ASSERT_GT(metrics.LineHeight, 0);
  // Two characters fit a column; the blank between the words goes at the break.
  const double height = 2.5 * metrics.LineHeight;
  TBoxed out;
  WriteBoxed(out, u"AB CD", TkxPDRect(100, 100, 300, 100 + height), haLeft, vaTop, false, false, 0, 0, 0, 0,
             wmVertical);
  const std::vector<TGlyph> glyphs = MuPdfGlyphs(out.Pdf);
  ASSERT_EQ(glyphs.size(), 4u);
  const double h = metrics.LineHeight, a = metrics.Ascent;
  const double expected[4][2] = {{100, 100 + a}, {100, 100 + h + a}, {100 + h, 100 + a}, {100 + h, 100 + h + a}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(glyphs[i].X, expected[i][0], 1) << glyphs[i].Char;
    EXPECT_NEAR(glyphs[i].Y, expected[i][1], 1) << glyphs[i].Char;
  }
}

TEST(TextLayoutTest, BoxesAreConfinedShareTheirFontAndJustifyByWordSpacing) {
  writertest::TLetterPage letter;
  const TkxFont font("Helvetica", 10, TFontStyles{fsUnderline}, 0x0000FF);
  constexpr int kBoxes = 3;
  for (int i = 0; i < kBoxes; ++i)
    letter.Page->TextOut(u"one two three four five six seven", TkxPDRect(10, 10, 100, 50), 0, 0, font, true, false, 10,
                         10, wmHorizontal, haLeft, vaTop, 15);
  const std::string text = writertest::CurrentText(*letter.Page);
  auto count = [&](const std::string& AWhat) {
    size_t n = 0;
    for (size_t at = text.find(AWhat); at != std::string::npos; at = text.find(AWhat, at + 1)) ++n;
    return n;
  };
  // Each box in a state of its own: turned, then clipped, in the font's colour.
  EXPECT_EQ(text.rfind("q\r\n0.965926 0.258819 -0.258819 0.965926 ", 0), 0u) << text;
  EXPECT_EQ(count(" cm\r\n10 742 90 40 re W n\r\n1.0000 0.0000 0.0000 rg\r\nBT\r\n"), size_t{kBoxes}) << text;
  EXPECT_EQ(count("q\r\n"), size_t{kBoxes});
  EXPECT_EQ(count("Q\r\n"), size_t{kBoxes});
  EXPECT_EQ(text.substr(text.size() - 8), "l S\r\nQ\r\n");  // underlined
  // One font for all boxes.
  const std::regex tf(R"((/\S+) 10 Tf)");
  std::set<std::string> tags;
  for (std::sregex_iterator it(text.begin(), text.end(), tf), end; it != end; ++it) tags.insert((*it)[1]);
  EXPECT_EQ(tags.size(), 1u);
  // A justified line is one string; word spacing widens it and is reset for the last.
  EXPECT_EQ(count(" Tj\r\n"), count(" Tm\r\n"));
  EXPECT_GE(count(" Tj\r\n"), size_t{2 * kBoxes});
  EXPECT_NE(text.find("(one two three four) Tj"), std::string::npos) << text;
  EXPECT_EQ(count("0.00000000 Tw\r\n"), size_t{kBoxes});

  // A start right of and below the rectangle's corner narrows the box; the clip stays.
  writertest::TLetterPage inset;
  inset.Page->TextOut(u"inset", TkxPDRect(10, 10, 200, 50), 60, 30, font, false, false, 0, 0, wmHorizontal, haLeft,
                      vaTop, 0);
  const std::string narrowed = writertest::CurrentText(*inset.Page);
  EXPECT_NE(narrowed.find("q\r\n10 742 190 40 re W n\r\n"), std::string::npos) << narrowed;
  EXPECT_NE(narrowed.find("1 0 0 1 60 "), std::string::npos) << narrowed;
}
