// The text state and the showing operators against MuPDF: character and word spacing,
// horizontal scaling, leading, rise, TJ adjustments, ' and ", text and user matrices,
// negative sizes, render modes, vertical writing; each case's glyph origins equal
// MuPDF's (trace, and structured text for horizontal text).
#include <gtest/gtest.h>

#include "tests/engine/content/TextTestSupport.h"

namespace {

struct TStateCase {
  const char* Name;
  std::vector<std::string> Streams;
  bool Horizontal = true;
};

void PrintTo(const TStateCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// /F Helvetica, /H an Identity-H and /V an Identity-V composite font with metrics.
const std::map<uint32_t, std::string> kFonts = {
    {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
    {21, "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [23 0 R] >>"},
    {22, "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-V /DescendantFonts [23 0 R] >>"},
    {23, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering "
         "(Identity) /Supplement 0 >> /FontDescriptor 24 0 R /DW 900 /W [1 [600 700] 32 [250]] "
         "/DW2 [880 -1000] /W2 [2 [-900 300 800]] >>"},
    {24, "<< /Type /FontDescriptor /FontName /Foo /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 "
         "/Descent -200 /CapHeight 700 /StemV 80 >>"}};

const char* kResources = "/Resources << /Font << /F 20 0 R /H 21 0 R /V 22 0 R >> >> /MediaBox [0 0 300 300]";

std::vector<TStateCase> Cases() {
  return {
      {"CharacterSpacing", {"BT /F 12 Tf 20 100 Td 2 Tc (abc) Tj -1.5 Tc (def) Tj ET"}},
      {"WordSpacingOnSingleByteSpaces", {"BT /F 12 Tf 20 100 Td 3 Tw (a b  c) Tj 1 Tc -2 Tw (d e) Tj ET"}},
      {"WordSpacingNotOnTwoByteCodes", {"BT /H 12 Tf 20 100 Td 5 Tw <0001002000020020> Tj ET"}},
      {"HorizontalScaling", {"BT /F 12 Tf 20 100 Td 50 Tz 1 Tc 2 Tw (a b) Tj [(a) -1000 (b)] TJ 150 Tz (cd) Tj ET"}},
      {"LeadingAndNextLine", {"BT /F 12 Tf 20 200 Td 14 TL (a) Tj T* (b) Tj T* (cc) Tj 0 -5 Td (d) Tj ET"}},
      {"TextRise", {"BT /F 12 Tf 20 100 Td 5 Ts (a) Tj -3 Ts (b) Tj 0 Ts (c) Tj ET"}},
      {"TJAdjustments", {"BT /F 12 Tf 20 100 Td [(A) -500 (B) 250.5 (C) 0 () 1000 (D)] TJ ET"}},
      {"SingleQuote", {"BT /F 12 Tf 20 200 Td 15 TL (a) ' (bc) ' ET"}},
      {"DoubleQuote", {"BT /F 12 Tf 20 200 Td 15 TL 4 1 (a b) \" (c d) Tj ET"}},
      {"TDSetsTheLeading", {"BT /F 12 Tf 20 200 Td 5 -20 TD (a) Tj T* (b) Tj ET"}},
      {"RotatedTextMatrix", {"BT /F 12 Tf 0.7071 0.7071 -0.7071 0.7071 50 50 Tm 1 Tc (abc) Tj 10 10 Td (d) Tj ET"}},
      {"UserMatrixAroundText", {"q 2 0 0 1.5 10 20 cm BT /F 10 Tf 5 50 Td (ab) Tj ET Q BT /F 10 Tf 5 50 Td (c) Tj ET"}},
      {"NegativeFontSize", {"BT /F -12 Tf 200 100 Td (abc) Tj [(a) -500 (b)] TJ ET"}},
      {"RenderModes", {"BT /F 12 Tf 20 100 Td 1 Tr (a) Tj 3 Tr (b) Tj 7 Tr (c) Tj 0 Tr (d) Tj ET"}},
      {"HexadecimalStrings", {"BT /F 12 Tf 20 100 Td <61 62 63> Tj [<64> -200 (e) <6> ] TJ /H 12 Tf <000100020> Tj ET"}},
      {"StateAcrossContentStreams", {"BT /F 12 Tf 20 100 Td 2 Tc", "(ab) Tj 10 0 Td (c) Tj ET"}},
      {"TextObjectsStartAgain", {"BT /F 12 Tf 20 100 Td (a) Tj ET BT (b) Tj 5 5 Td (c) Tj ET"}},
      {"VerticalAdvancesAndSpacing", {"BT /V 12 Tf 100 250 Td 2 Tc 3 Tw <0001002000020001> Tj ET"}, false},
      {"VerticalTJAndTd", {"BT /V 10 Tf 100 250 Td [<0001> 300 <0002> -200 <0001>] TJ 10 20 Td <0002> Tj ET"}, false},
      {"VerticalRiseAndScaling", {"BT /V 10 Tf 100 250 Td 4 Ts 50 Tz <00010002> Tj ET"}, false},
  };
}

class TextStateOracleTest : public ::testing::TestWithParam<TStateCase> {};

TEST_P(TextStateOracleTest, GlyphOriginsEqualMuPdf) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TStateCase& c = GetParam();
  texttest::TShown shown(c.Streams, kResources, kFonts);
  ASSERT_FALSE(shown.Device.Glyphs.empty());
  EXPECT_TRUE(texttest::SameGlyphsAsMuPdf(shown, c.Horizontal));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextStateOracleTest, ::testing::ValuesIn(Cases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
