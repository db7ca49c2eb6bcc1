// Shaped text in OpenType fonts with CFF outlines (a face of the Noto CJK collection, a
// URW .otf): the composite font goes out as CIDFontType0 with the face's program alone as
// /FontFile3 /OpenType (the bare CFF table for a CID-keyed program whose CIDs are not its
// glyph indices), and poppler, MuPDF, qpdf and fontTools read it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
// Renders at this resolution, without smoothing, so both renderers cover the same pixels.
constexpr int kDpi = 96;

struct TCffCase {
  const char* Family;
  std::u16string Text;
  std::string Utf8;
};

std::string Script(const char* AName) {
  return (testsupport::SourceDir() / "tests/engine/content" / AName).string();
}

// The file and face index fontconfig gives for a family.
std::pair<std::string, std::string> MatchedFace(const std::string& AFamily) {
  std::istringstream lines(writertest::ToolOutput({"fc-match", "-f", "%{file}\n%{index}\n", AFamily}));
  std::string file, index;
  std::getline(lines, file);
  std::getline(lines, index);
  return {file, index};
}

// The lines of the oracle script that start with AKey.
std::vector<std::string> OracleLines(const std::string& AOutput, const std::string& AKey) {
  std::vector<std::string> found;
  std::istringstream lines(AOutput);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(AKey + " ", 0) == 0 || line == AKey) found.push_back(line.size() > AKey.size() ? line.substr(AKey.size() + 1) : "");
  return found;
}

// Writes AText in AFont (whose program is AFaceFile's face AFaceIndex) and checks it
// through every oracle. The program goes out as OpenType, or as its bare CFF table
// (ABareCff) when its CIDs are not its glyph indices.
void ExpectCffTextReadsAndRendersBack(TkxFont& AFont, const std::u16string& AText, const std::string& AUtf8,
                                      const std::string& AFaceFile, const std::string& AFaceIndex,
                                      bool ABareCff = false) {
  writertest::TLetterPage letter;
  letter.Page->UniCodeTextOut(AText, AFont, 72, 100, wmHorizontal, 0);
  const auto pdf = writertest::Save(*letter.Doc, letter.Dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));

  // A CFF-flavoured OpenType program in a CID font, embedded, with a ToUnicode map.
  const std::string fonts = writertest::ToolOutput({"pdffonts", pdf.string()});
  const std::string kind = ABareCff ? "CID Type 0C" : R"(CID Type 0C \(OT\))";
  EXPECT_TRUE(std::regex_search(fonts, std::regex(kind + R"(\s+Identity-H\s+yes\s+no\s+yes)"))) << fonts;
  EXPECT_EQ(fonts.find("CID TrueType"), std::string::npos) << fonts;

  EXPECT_EQ(writertest::PopplerText(pdf), writertest::Squeezed(AUtf8));
  EXPECT_EQ(writertest::MuPdfText(pdf), writertest::Squeezed(AUtf8));

  // fontTools reads the embedded program: the face alone (not the collection), and the
  // codes on the page select the glyphs the face's cmap gives for the text.
  const std::string oracle = writertest::ToolOutput(
      {kPython, Script("embedded_cff_oracle.py"), pdf.string(), AUtf8, AFaceFile, AFaceIndex});
  const std::vector<std::string> described = OracleLines(oracle, "font");
  ASSERT_EQ(described.size(), 1u) << oracle;
  const std::string program = ABareCff ? "CIDFontType0C CFF" : "OpenType OTTO";
  EXPECT_TRUE(std::regex_match(described[0], std::regex("CIDFontType0 FontFile3 " + program + R"( \S+ \d+ no yes)")))
      << described[0];
  const std::vector<std::string> shown = OracleLines(oracle, "shown");
  ASSERT_EQ(shown.size(), 1u) << oracle;
  EXPECT_EQ(shown[0], OracleLines(oracle, "cmap").at(0)) << oracle;

  // Both renderers draw the text where it was written, and about alike.
  const writertest::TGray poppler = writertest::RenderPoppler(pdf, letter.Dir, kDpi);
  const writertest::TGray mupdf = writertest::RenderMuPdf(pdf, letter.Dir, kDpi);
  ASSERT_EQ(poppler.Width, mupdf.Width);
  ASSERT_EQ(poppler.Height, mupdf.Height);
  const writertest::TInk a = writertest::InkOf(poppler), b = writertest::InkOf(mupdf);
  const double scale = kDpi / 72.0;
  ASSERT_GT(a.Pixels, 200u);
  ASSERT_GT(b.Pixels, 200u);
  // The line's top at y 100, its left at x 72 (plus the first glyph's side bearing, at
  // most a quarter em), one line of 24 pt high.
  EXPECT_GE(a.Left, 72 * scale - 1);
  EXPECT_LE(a.Left, (72 + 6) * scale);
  EXPECT_GE(a.Top, 98 * scale);
  EXPECT_LE(a.Bottom, 132 * scale);
  EXPECT_NEAR(a.Left, b.Left, 2);
  EXPECT_NEAR(a.Top, b.Top, 2);
  EXPECT_NEAR(a.Right, b.Right, 2);
  EXPECT_NEAR(a.Bottom, b.Bottom, 2);
  EXPECT_NEAR(static_cast<double>(a.Pixels) / static_cast<double>(b.Pixels), 1.0, 0.15);
}

constexpr const char* kOracles[] = {"pdftotext", "pdffonts", "qpdf", "pdftoppm", "mutool", "fc-match", kPython};

class CompositeCffText : public testing::TestWithParam<TCffCase> {};

TEST_P(CompositeCffText, IsEmbeddedAsTheFaceAloneAndReadsAndRendersBack) {
  const TCffCase& c = GetParam();
  for (const char* tool : kOracles) PD_SKIP_WITHOUT_TOOL(tool);
  // The family itself must be installed (install-deps), not a substitute.
  if (writertest::ToolOutput({"fc-match", "-f", "%{family}", c.Family}).find(c.Family) == std::string::npos)
    PD_SKIP_OR_FAIL(std::string(c.Family) + " is not installed");
  const auto [faceFile, faceIndex] = MatchedFace(c.Family);
  TkxFont font(c.Family, 24, TFontStyles(), 0);
  ExpectCffTextReadsAndRendersBack(font, c.Text, c.Utf8, faceFile, faceIndex);
}

// A CID-keyed CFF whose glyph indices are not its CIDs (a subset of the collection's face,
// made by fontTools): the page must name each glyph by its CID.
TEST(CompositeCffTextFile, CidKeyedProgramIsShownByCid) {
  for (const char* tool : kOracles) PD_SKIP_WITHOUT_TOOL(tool);
  const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  if (!std::filesystem::exists(cjk)) PD_SKIP_OR_FAIL("fonts-noto-cjk is not installed");
  testsupport::TempDir dir;
  const std::string subset = (dir / "subset.otf").string();
  const std::string utf8 = "\u4E2D\u6587\u5B57\u4F53 Docforge";
  const testsupport::ToolResult made =
      testsupport::RunTool({kPython, Script("cid_keyed_subset.py"), cjk, "2", utf8, subset});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  TkxFont font("Noto Sans CJK SC", 24, TFontStyles(), 0);
  font.SetFileName(subset);
  ExpectCffTextReadsAndRendersBack(font, u"\u4E2D\u6587\u5B57\u4F53 Docforge", utf8, subset, "0", true);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, CompositeCffText,
    testing::Values(
        // A face of a collection that is not its first (fontconfig's index 2).
        TCffCase{"Noto Sans CJK SC", u"\u4E2D\u6587\u5B57\u4F53 Docforge", "\u4E2D\u6587\u5B57\u4F53 Docforge"},
        TCffCase{"Noto Sans CJK JP", u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0 text", "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0 text"},
        // A single .otf whose CFF is keyed by glyph names, not CIDs.
        TCffCase{"Nimbus Roman", u"Docforge writes CFF outlines", "Docforge writes CFF outlines"}),
    [](const testing::TestParamInfo<TCffCase>& AInfo) {
      std::string name;
      for (const char* p = AInfo.param.Family; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
