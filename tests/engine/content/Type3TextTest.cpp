// Type 3 fonts: their glyph procedures run through the interpreter in pages and in form
// XObjects, with the font's own resources or the resources in force; the fills they
// make stand where MuPDF puts them. A failing procedure ends its font's glyphs only.
#include <gtest/gtest.h>

#include "tests/engine/content/TextTestSupport.h"

namespace {

// A Type 3 font (object 20) whose glyphs "a", "b" and "c" fill shapes; its font matrix
// and further entries as given, procedures 21 to 23. Glyph space is a grid of 64 units
// to the em, so that MuPDF's single-precision arithmetic is exact.
std::map<uint32_t, std::string> Type3Font(const std::string& AMatrix, const std::string& AExtra = "") {
  return {{20, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix " + AMatrix +
                   " /CharProcs << /a 21 0 R /b 22 0 R /c 23 0 R >> /Encoding << /Type /Encoding "
                   "/Differences [97 /a /b /c] >> /FirstChar 97 /LastChar 100 /Widths [64 40 48 32] " +
                   AExtra + " >>"},
          {21, pagetest::StreamObject("64 0 d0 0 0 32 32 re f")},
          {22, pagetest::StreamObject("40 0 d0 0 0 m 32 0 l 16 64 l f 8 40 m 16 56 24 56 32 40 c f")},
          {23, pagetest::StreamObject("48 0 d0 4 4 40 24 re 8 8 16 8 re f*")}};
}

const std::string kMatrix = "[0.015625 0 0 0.015625 0 0]";

struct TType3Case {
  const char* Name;
  std::string Content;
  std::string PageEntries;
  std::map<uint32_t, std::string> Objects;
};

void PrintTo(const TType3Case& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::map<uint32_t, std::string> With(std::map<uint32_t, std::string> AObjects,
                                     const std::map<uint32_t, std::string>& AMore) {
  AObjects.insert(AMore.begin(), AMore.end());
  return AObjects;
}

const std::string kPageFont = "/Resources << /Font << /T 20 0 R >> >>";

std::vector<TType3Case> Cases() {
  const std::string form = "/Resources << /XObject << /X 30 0 R >> >>";
  return {
      {"InAPage", "BT /T 10 Tf 20 50 Td (abc) Tj ET", kPageFont, Type3Font(kMatrix)},
      {"WithTextState", "BT /T 12 Tf 20 50 Td 2 Tc 3 Tw 80 Tz 4 Ts (a b) Tj [(c) -300 (a)] TJ 0 -30 Td (ba) ' ET",
       kPageFont, Type3Font(kMatrix)},
      {"UnderTextAndUserMatrices", "q 1 0 0.3 1 5 5 cm BT /T 8 Tf 0.8 0.6 -0.6 0.8 60 40 Tm (abc) Tj ET Q",
       kPageFont, Type3Font(kMatrix)},
      {"SkewedFontMatrixWithOffset", "BT /T 10 Tf 20 50 Td (abca) Tj ET", kPageFont,
       Type3Font("[0.015625 0.0078125 0.00390625 0.015625 0.125 0.0625]")},
      {"CodeWithoutProcedureStillAdvances", "BT /T 10 Tf 20 50 Td (adb) Tj ET", kPageFont, Type3Font(kMatrix)},
      // The font is a resource of the form, not of the page.
      {"InAFormXObject", "q 1 0 0 1 30 40 cm /X Do Q", form,
       With(Type3Font(kMatrix), {{30, pagetest::StreamObject("BT /T 10 Tf 10 10 Td (cab) Tj ET",
                                                             "/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                                             "/Resources << /Font << /T 20 0 R >> >>")}})},
      // A procedure draws a form of the font's own resources.
      {"ProcedureWithTheFontsResources", "BT /T 10 Tf 20 50 Td (aa) Tj ET", kPageFont,
       With(Type3Font(kMatrix, "/Resources << /XObject << /G 31 0 R >> >>"),
            {{21, pagetest::StreamObject("64 0 d0 /G Do")},
             {31, pagetest::StreamObject("0 0 m 40 0 l 40 40 l h f",
                                         "/Type /XObject /Subtype /Form /BBox [0 0 100 100]")}})},
  };
}

class Type3TextTest : public ::testing::TestWithParam<TType3Case> {};

TEST_P(Type3TextTest, ProcedureFillsStandWhereMuPdfPutsThem) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TType3Case& c = GetParam();
  texttest::TShown shown({c.Content}, c.PageEntries, c.Objects);
  EXPECT_TRUE(shown.Device.Glyphs.empty());  // no DrawChar for Type 3 glyphs
  const auto ours = testsupport::EventsOfLog(shown.Device);
  ASSERT_FALSE(ours.empty());
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(shown.Loaded.File, 1);
  ASSERT_NE(trace.Output.find("</document>"), std::string::npos) << trace.Output;
  EXPECT_TRUE(testsupport::SameDrawing(ours, testsupport::EventsOfTrace(testsupport::ParseMuPdfTrace(trace.Output)),
                                       0.01));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type3TextTest, ::testing::ValuesIn(Cases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The procedure is found through the font's resources, then the resources in force
// where the font is used: a form that draws text in a Type 3 font without resources,
// whose procedure uses the form's XObject.
TEST(Type3TextTest, ProcedureUsesTheResourcesInForce) {
  auto objects = Type3Font(kMatrix);
  objects[21] = pagetest::StreamObject("64 0 d0 /G Do");
  objects[30] = pagetest::StreamObject("BT /T 10 Tf 10 10 Td (a) Tj ET",
                                       "/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                       "/Resources << /Font << /T 20 0 R >> /XObject << /G 31 0 R >> >>");
  objects[31] = pagetest::StreamObject("0 0 40 40 re f", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]");
  texttest::TShown shown({"/X Do"}, "/Resources << /XObject << /X 30 0 R >> >>", objects);
  EXPECT_EQ(contenttest::Texts(shown.Device.Calls, {"Fill"}).size(), 1u);
}

// A procedure that fails (here: one that shows its own glyph again, which never ends)
// ends its font's glyphs; the text and drawing after it go on.
TEST(Type3TextTest, AFailingProcedureEndsItsFontOnly) {
  auto objects = Type3Font(kMatrix);
  objects[21] = pagetest::StreamObject("64 0 d0 BT /T 1 Tf (a) Tj ET 0 0 10 10 re f");
  objects[25] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  texttest::TShown shown({"BT /T 10 Tf 20 50 Td (ab) Tj /H 10 Tf (x) Tj /T 10 Tf (b) Tj ET 0 0 5 5 re f"},
                         "/Resources << /Font << /T 20 0 R /H 25 0 R >> >>", objects);
  ASSERT_EQ(shown.Device.Glyphs.size(), 1u);  // the Helvetica x
  // The x stands after a and b: glyphs that are not drawn still advance.
  EXPECT_NEAR(shown.Device.Glyphs[0].X, 20 + 10 * (64 + 40) / 64.0, 1e-9);
  // The first procedure goes on after the glyph it could not show; the page's fill comes last.
  const auto fills = contenttest::Texts(shown.Device.Calls, {"Fill", "EvenOddFill"});
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_NE(fills.back().find("path=M 0 0 L 5 0 L 5 5 L 0 5 L 0 0 Z"), std::string::npos) << fills.back();
}

}  // namespace
