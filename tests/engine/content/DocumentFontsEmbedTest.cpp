// Embedding the installed programs of a document's TrueType fonts: the font's own
// family only, read back by pdffonts, with the page looking the same before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;

namespace {

// Two non-embedded TrueType fonts: an installed family and one that no machine has.
std::string TwoFontsPdf() {
  auto font = [](const char* AName, int ADescriptor) {
    return std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + AName +
           " /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding /FontDescriptor " +
           std::to_string(ADescriptor) + " 0 R >>";
  };
  auto descriptor = [](const char* AName) {
    return std::string("<< /Type /FontDescriptor /FontName /") + AName +
           " /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 700 "
           "/StemV 80 >>";
  };
  return pagetest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R "
       "/Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> >>",
       pagetest::StreamObject("BT /F1 24 Tf 10 60 Td (Docforge) Tj /F2 24 Tf 10 20 Td (Missing) Tj ET"),
       font("DejaVuSans", 6), descriptor("DejaVuSans"), font("NoSuchFamilyAnywhere", 8),
       descriptor("NoSuchFamilyAnywhere")});
}

}  // namespace

TEST(DocumentFontsEmbedTest, OnlyTheFontsOwnFamilyIsEmbedded) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "fonts.pdf", TwoFontsPdf());
  const auto before = writertest::Save(*doc, dir, "before.pdf");
  doc->EmbedUsedTrueTypeFonts();
  const auto after = writertest::Save(*doc, dir, "after.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(after));
  const std::string fonts = writertest::ToolOutput({"pdffonts", after.string()});
  EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(DejaVuSans\s+TrueType\s+WinAnsi\s+yes)"))) << fonts;
  EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(NoSuchFamilyAnywhere\s+TrueType\s+WinAnsi\s+no)"))) << fonts;
  // The installed program was what showed the text before; it shows the same glyphs
  // at the same places now (the two paths of the renderer differ only in edge pixels).
  const writertest::TGray a = writertest::RenderPoppler(before, dir);
  const writertest::TGray b = writertest::RenderPoppler(after, dir);
  ASSERT_EQ(a.Pixels.size(), b.Pixels.size());
  // The upper line, in the embedded font.
  const writertest::TInk ia = writertest::InkOf(a, 50), ib = writertest::InkOf(b, 50);
  ASSERT_GT(ia.Pixels, 100u);
  EXPECT_NEAR(ia.Left, ib.Left, 1);
  EXPECT_NEAR(ia.Right, ib.Right, 1);
  EXPECT_NEAR(ia.Top, ib.Top, 1);
  EXPECT_NEAR(ia.Bottom, ib.Bottom, 1);
  EXPECT_NEAR(static_cast<double>(ia.Pixels), static_cast<double>(ib.Pixels), ia.Pixels * 0.15);
}
