// What the text collector makes of one-page fixtures, each with the lines it must give:
// one table of font decoding (code 32 mapped by ToUnicode, glyph names with suffixes and
// components, a CFF program's built-in ligature, Symbol codes 0x80 to 0x9F, a CID
// TrueType font without ToUnicode), and one of layout (invisible text, runs on one
// baseline with descenders and per-glyph Td, fake bold, a superscript).
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/text/TextTestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace texttest;

constexpr uint32_t kFont = kFirstFreeObject;
const std::string kCffSource = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";

struct TCase {
  const char* Name;
  std::string Content;
  std::vector<std::string> Lines;
  // The font /X (object kFont) and the objects it needs; none: the fixtures' fonts only.
  std::map<uint32_t, std::string> Objects = {};
  // A file the case needs installed.
  std::string Needs = {};
};

void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::string Number(double AValue) {
  std::ostringstream out;
  out << AValue;
  return out.str();
}

std::string ToUnicode(const std::string& ALines) {
  return pagetest::StreamObject(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-UCS def "
      "1 begincodespacerange <00> <FF> endcodespacerange\n" + ALines +
      "\nendcmap CMapName currentdict /CMap defineresource pop end end");
}

// The bare CFF program of tests/engine/text/cff_builtin_encoding.py; empty when it cannot
// be made.
std::string CffProgram() {
  testsupport::TempDir dir;
  const fs::path out = dir / "font.cff";
  const testsupport::ToolResult made = testsupport::RunTool(
      {"/usr/bin/python3", (testsupport::SourceDir() / "tests/engine/text/cff_builtin_encoding.py").string(),
       out.string()});
  return made.ExitCode == 0 ? testsupport::ReadFile(out) : std::string();
}

std::vector<TCase> DecodingCases() {
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica ";
  const std::string line = "BT /X 12 Tf 20 150 Td ";
  std::string cffWidths;
  for (int c = 0; c < 256; ++c) cffWidths += c == 14 ? "820 " : "500 ";
  const std::string cff = CffProgram();
  return {
      {"ToUnicodeMapsCode32", line + "(boo\x20s) Tj ET", {"books"},
       {{kFont, helvetica + "/ToUnicode 41 0 R >>"}, {kFont + 1, ToUnicode("1 beginbfchar\n<20> <006B>\nendbfchar")}}},
      {"SpaceWithoutToUnicodeEntry", line + "(A b) Tj ET", {"B b"},
       {{kFont, helvetica + "/ToUnicode 41 0 R >>"}, {kFont + 1, ToUnicode("1 beginbfchar\n<41> <0042>\nendbfchar")}}},
      {"GlyphNameSuffixesAndComponents", line + "(abcde) Tj ET", {"1a8ffiAB"},
       {{kFont, helvetica + "/Encoding << /Differences [97 /one.os /a.sc /eight.oldstyle /f_f_i /uni00410042] >> >>"}}},
      {"CffBuiltInLigature", line + "(E\x0E" "cient) Tj ET", {"Efficient"},
       {{kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusRoman-Regular /FirstChar 0 /LastChar 255 "
                "/Widths [" + cffWidths + "] /FontDescriptor 41 0 R >>"},
        {kFont + 1, "<< /Type /FontDescriptor /FontName /ABCDEF+NimbusRoman-Regular /Flags 4 /FontBBox [-168 -281 "
                    "1000 924] /ItalicAngle 0 /Ascent 683 /Descent -217 /CapHeight 662 /StemV 84 /FontFile3 42 0 R >>"},
        {kFont + 2, pagetest::StreamObject(cff, "/Subtype /Type1C")}},
       kCffSource},
      {"SymbolCodesOfTheC1Range", line + "(a\x80\x8A\x9F" "b) Tj ET", {"\u03B1\u03B2"},
       {{kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"}}},
      {"CidTrueTypeWithoutToUnicode", line + GlyphCodes("Wide text") + " Tj ET", {"Wide text"},
       {{kFont, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H /DescendantFonts [" +
                    std::to_string(kCompositeFont + 1) + " 0 R] >>"}}},
  };
}

std::vector<TCase> LayoutCases() {
  // Runs placed by Td one after the other on one baseline, each a space's advance
  // (0.318 em in DejaVu Sans) after the one before.
  const auto after = [](const std::vector<std::string>& AWords) {
    std::string content = "BT /F 12 Tf 20 150 Td ";
    double x = 0;
    for (const std::string& word : AWords) {
      content += Number(x) + " 0 Td (" + word + ") Tj ";
      x = (TextWidth(word) + TextWidth(" ")) * 12 / 1000;
    }
    return content + "ET";
  };
  // Every glyph of a text by a Td of its own (a space only moves on).
  const auto perGlyph = [](const std::string& AText) {
    std::string content = "BT /F 12 Tf 20 150 Td ";
    for (char c : AText) {
      if (c != ' ') content += "(" + std::string(1, c) + ") Tj ";
      content += Number(TextWidth(std::string(1, c)) * 12 / 1000) + " 0 Td ";
    }
    return content + "ET";
  };
  return {
      {"InvisibleTextIsMeasured", "BT 3 Tr /F 12 Tf 20 150 Td (Scanned words) Tj 0 -20 Td (Second line) Tj ET",
       {"Scanned words", "Second line"}},
      {"RunsOnOneBaseline", after({"apple", "pie good", "yogurt"}), {"apple pie good yogurt"}},
      {"DescendersDoNotSplitARow", after({"gypsy", "quay", "jump"}), {"gypsy quay jump"}},
      {"PerGlyphTd", perGlyph("Example document"), {"Example document"}},
      {"FakeBoldIsKeptOnce", "BT /F 12 Tf 20 150 Td (Bold heading) Tj 0.3 0 Td (Bold heading) Tj ET",
       {"Bold heading"}},
      {"SuperscriptJoinsItsLine", "BT /F 12 Tf 20 150 Td (E = mc) Tj /F 7 Tf 5 Ts (2) Tj /F 12 Tf 0 Ts ( holds) Tj ET",
       {"E = mc2 holds"}},
  };
}

class TextFixturesTest : public ::testing::TestWithParam<TCase> {};

TEST_P(TextFixturesTest, LinesAreTheExpectedOnes) {
  const TCase& c = GetParam();
  if (!fs::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  if (!c.Needs.empty() && !fs::exists(c.Needs)) PD_SKIP_OR_FAIL(c.Needs + " is not installed");
  std::map<uint32_t, std::string> objects = FontObjects();
  objects.insert(c.Objects.begin(), c.Objects.end());
  const std::string resources = "/Resources << /Font << /F 20 0 R /C 24 0 R" +
                                std::string(c.Objects.empty() ? "" : " /X " + std::to_string(kFont) + " 0 R") +
                                " >> >> /MediaBox [0 0 300 200]";
  testsupport::TempDir dir;
  contenttest::TLoaded loaded = contenttest::LoadPdf(dir, "case.pdf", contenttest::OnePage({c.Content}, resources, objects));
  EXPECT_EQ(Collect(*loaded.Doc).Lines, c.Lines);
}

INSTANTIATE_TEST_SUITE_P(Decoding, TextFixturesTest, ::testing::ValuesIn(DecodingCases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });
INSTANTIATE_TEST_SUITE_P(Layout, TextFixturesTest, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
