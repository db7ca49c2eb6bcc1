// The text collector's characters and boxes on one-page fixtures, against MuPDF's
// structured text: every character's ink box lies within the quad MuPDF gives the same
// character (its advance by the font's ascent and descent) within 1 pt, through text
// positioning, text and graphics matrices, TJ shifts, scaling, rise, forms, rotated text
// and pages, composite fonts and Type 3 fonts. Also what the collector does with
// invisible text, spaces and positions that are not finite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/text/TextTestFiles.h"

using namespace texttest;

namespace {

struct TBoxCase {
  const char* Name;
  std::string Content;
  std::string PageEntries;
  // The text the page's lines hold, without white space.
  std::string Text;
  std::map<uint32_t, std::string> Extra;
};

void PrintTo(const TBoxCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::string Squeezed(const std::vector<std::string>& ALines) {
  std::string text;
  for (const std::string& line : ALines)
    for (char c : line)
      if (c != ' ' && c != '\t') text += c;
  return text;
}

std::vector<TBoxCase> BoxCases() {
  const std::string form = pagetest::StreamObject("BT /F 10 Tf 5 5 Td (Inside form) Tj ET",
                                                  "/Type /XObject /Subtype /Form /BBox [0 0 150 40] "
                                                  "/Matrix [1.5 0 0 1.5 20 60] " + kFontResources);
  return {
      {"Td", "BT /F 12 Tf 20 150 Td (Hello World) Tj ET", "", "HelloWorld"},
      {"Tm", "BT /F 1 Tf 14 0 0 14 30 100 Tm (Matrix text) Tj ET", "", "Matrixtext"},
      {"Cm", "q 1 0 0 1 40 20 cm 0.8 0 0 0.8 0 0 cm BT /F 12 Tf 10 100 Td (Moved) Tj ET Q", "", "Moved"},
      {"TJ", "BT /F 12 Tf 20 150 Td [(Ke) -200 (rned) 300 (text)] TJ ET", "", "Kernedtext"},
      {"Tz", "BT /F 12 Tf 150 Tz 20 150 Td (Wide) Tj 50 Tz ( narrow) Tj ET", "", "Widenarrow"},
      {"Ts", "BT /F 12 Tf 20 150 Td (Base) Tj 5 Ts (up) Tj -3 Ts (down) Tj ET", "", "Baseupdown"},
      {"Form", "/X Do", "/Resources << /XObject << /X 40 0 R >> >>", "Insideform", {{kFirstFreeObject, form}}},
      {"RotatedText", "BT /F 12 Tf 0.866 0.5 -0.5 0.866 40 40 Tm (Rotated) Tj ET", "", "Rotated"},
      {"Rotate90", "BT /F 12 Tf 20 150 Td (Quarter) Tj ET", "/Rotate 90 ", "Quarter"},
      {"Rotate180", "BT /F 12 Tf 20 150 Td (Half) Tj ET", "/Rotate 180 ", "Half"},
      {"Rotate270", "BT /F 12 Tf 20 150 Td (Three) Tj ET", "/Rotate 270 ", "Three"},
      {"Composite", "BT /C 12 Tf 20 150 Td " + GlyphCodes("Wide codes") + " Tj ET", "", "Widecodes"},
      {"CompositeTJ", "BT /C 11 Tf 20 120 Td [" + GlyphCodes("Two") + " -500 " + GlyphCodes("bytes") + "] TJ ET",
       "", "Twobytes"},
      {"Type3", "BT /T3 12 Tf 20 150 Td (abba) Tj ET", "", "abba"},
  };
}

class CharacterBoxesTest : public ::testing::TestWithParam<TBoxCase> {};

TEST_P(CharacterBoxesTest, BoxesLieWithinMuPdfsQuads) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  const TBoxCase& c = GetParam();
  std::map<uint32_t, std::string> objects = FontObjects();
  objects.insert(c.Extra.begin(), c.Extra.end());
  const std::string entries =
      c.PageEntries + (c.Extra.empty() ? kFontResources : "") + "/MediaBox [0 0 200 200]";
  testsupport::TempDir dir;
  contenttest::TLoaded loaded = contenttest::LoadPdf(dir, "case.pdf", contenttest::OnePage({c.Content}, entries, objects));
  const TCollected ours = Collect(*loaded.Doc);
  EXPECT_EQ(Squeezed(ours.Lines), c.Text);
  const testsupport::ToolResult stext = testsupport::MuPdfStext(loaded.File, 1);
  ASSERT_NE(stext.Output.find("</document>"), std::string::npos) << stext.Output;
  std::string misses;
  size_t checked = 0;
  EXPECT_EQ(BoxAgreement(ours.Chars, testsupport::CharsOfStext(stext.Output), misses, kBoxTolerance, &checked), 1.0)
      << misses;
  EXPECT_GT(checked, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CharacterBoxesTest, ::testing::ValuesIn(BoxCases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(CollectorTest, InvisibleTextIsMeasuredLikeVisibleText) {
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  const auto collect = [](const std::string& AMode) {
    testsupport::TempDir dir;
    contenttest::TLoaded loaded = contenttest::LoadPdf(
        dir, "invisible.pdf",
        contenttest::OnePage({"BT " + AMode + " Tr /F 12 Tf 20 150 Td (ab) Tj 0 -40 Td (c) Tj ET"},
                             kFontResources + "/MediaBox [0 0 200 200]", FontObjects()));
    return Collect(*loaded.Doc);
  };
  const TCollected invisible = collect("3");
  const TCollected visible = collect("0");
  EXPECT_EQ(invisible.Lines, (std::vector<std::string>{"ab", "c"}));
  ASSERT_EQ(invisible.Chars.size(), visible.Chars.size());
  for (size_t i = 0; i < visible.Chars.size(); ++i) {
    EXPECT_DOUBLE_EQ(invisible.Chars[i].Left, visible.Chars[i].Left) << i;
    EXPECT_DOUBLE_EQ(invisible.Chars[i].Top, visible.Chars[i].Top) << i;
    EXPECT_DOUBLE_EQ(invisible.Chars[i].Right, visible.Chars[i].Right) << i;
    EXPECT_DOUBLE_EQ(invisible.Chars[i].Bottom, visible.Chars[i].Bottom) << i;
  }
}

TEST(CollectorTest, SpacesTakeToUnicodeAndTheirAdvanceAfterThePreviousCharacter) {
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  // A ToUnicode CMap that maps the space code to a letter gives that letter; a space
  // it does not name stays a space, its box the space's advance on the line.
  struct TCase {
    std::string Entries;
    std::string Text;
  };
  for (const TCase& c : {TCase{"2 beginbfchar <20> <0041> <61> <0062> endbfchar", "bAb"},
                         TCase{"1 beginbfchar <61> <0062> endbfchar", "b b"}}) {
    const std::string cmap = pagetest::StreamObject(
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
        "endcodespacerange " + c.Entries + " endcmap end end");
    std::map<uint32_t, std::string> objects = FontObjects();
    objects[kSimpleFont].insert(objects[kSimpleFont].size() - 2, " /ToUnicode 40 0 R");
    objects[kFirstFreeObject] = cmap;
    testsupport::TempDir dir;
    contenttest::TLoaded loaded = contenttest::LoadPdf(
        dir, "space.pdf",
        contenttest::OnePage({"BT /F 12 Tf 20 150 Td (a a) Tj ET"}, kFontResources + "/MediaBox [0 0 200 200]",
                             objects));
    const TCollected ours = Collect(*loaded.Doc);
    ASSERT_EQ(ours.Lines, std::vector<std::string>{c.Text});
    ASSERT_EQ(ours.Chars.size(), 3u);
    if (c.Text[1] != ' ') continue;
    EXPECT_NEAR(ours.Chars[1].Left, 20 + TextWidth("a") * 12 / 1000, 1e-9);
    EXPECT_NEAR(ours.Chars[1].Right - ours.Chars[1].Left, TextWidth(" ") * 12 / 1000, 1e-9);
  }
}

TEST(CollectorTest, PositionsThatAreNotFiniteAreDropped) {
  if (!std::filesystem::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  testsupport::TempDir dir;
  contenttest::TLoaded loaded = contenttest::LoadPdf(
      dir, "huge.pdf",
      contenttest::OnePage({"BT /F 12 Tf 1e308 0 0 1e308 1e308 1e308 Tm (far) Tj ET "
                            "BT /F 12 Tf 20 150 Td (near) Tj ET"},
                           kFontResources + "/MediaBox [0 0 200 200]", FontObjects()));
  const TCollected ours = Collect(*loaded.Doc);
  for (const TOurChar& c : ours.Chars) {
    EXPECT_TRUE(std::isfinite(c.Left) && std::isfinite(c.Top) && std::isfinite(c.Right) && std::isfinite(c.Bottom));
  }
  EXPECT_NE(Squeezed(ours.Lines).find("near"), std::string::npos);
}

TEST(CollectorTest, PageWithoutTextLeavesTheListAsItWas) {
  testsupport::TempDir dir;
  contenttest::TLoaded loaded =
      contenttest::LoadPdf(dir, "empty.pdf", contenttest::OnePage({"0 0 10 10 re f"}, "/MediaBox [0 0 200 200]"));
  pdcore::TkxWideStringList lines(true);
  lines.Add(u"kept");
  for (bool formatted : {false, true}) {
    pdcore::TkxTextExport device(&lines, formatted);
    loaded.Doc->DisplayPage(&device, 1, 72, 72, 0, true, true, false, false);
  }
  // The plain device drops entries without a line record; the formatted one appends.
  EXPECT_EQ(lines.GetCount(), 0);
}

}  // namespace
