/*
 * Tests text watermarks from the generated PDF operators up to the rendered page. The content
 * tests hand a template and a page box to the processor directly and search the resulting stream
 * for exact operator text, so spacing and carriage returns matter. Other tests cover the origin
 * calculation and the lookup of boxes already built. The placement tests go through the document
 * instead: they insert a watermark, save, render the page and measure where the ink lies.
 */
#include "legacy/kxWatermark.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFDoc.h"
#include "tests/legacy/LegacyStampSupport.h"

using namespace legacy;
using legacytest::LoadBytes;
using legacytest::SaveQuietly;

namespace {

// Custom placement makes the template's X and Y count. They are measured from the top-left corner
// of the box, with Y running downwards.
TkxTextWatermarkTemplate Template(const std::u16string& AText, int32_t ASize = 12) {
  TkxTextWatermarkTemplate LTemplate;
  LTemplate.Text = AText;
  LTemplate.Font.Name = "Arial";
  LTemplate.Font.Size = ASize;
  LTemplate.HorizPos = hpCustom;
  LTemplate.VertPos = vpCustom;
  return LTemplate;
}

// Builds one stream on an empty document and returns its bytes. It also checks on every call that
// /Length agrees with the data.
std::string Content(TkxTextWatermarkTemplate& ATemplate, const TkxPageBox& ABox, const std::string& AGSName = {}) {
  TkxPDFDocument LDoc;
  TkxWatermarkProcessor LProcessor(&LDoc, muPoints, &ATemplate);
  std::unique_ptr<TkxPDFIndirectObject> LObject = LProcessor.BuildWatermarkStream("/F1", AGSName, 7, 101, ABox);
  const auto& LStream = CastKind<TkxPDFStreamObject>(LObject->Value.get());
  EXPECT_EQ(LObject->UseCount, 1);
  EXPECT_EQ(ScalarText(LStream.Dict->GetValue("/Length")), std::to_string(LStream.Data->GetSize()));
  // LStream belongs to LObject, which is freed on return, so the bytes are copied out. The
  // explicit size is needed because the data is not taken to end in a zero byte.
  return std::string(reinterpret_cast<const char*>(LStream.Data->GetMemory()), static_cast<size_t>(LStream.Data->GetSize()));
}

size_t Count(const std::string& AText, const std::string& APattern) {
  size_t n = 0;
  // Moves on by one character, not by the pattern's length, so overlapping matches count as well.
  for (size_t at = AText.find(APattern); at != std::string::npos; at = AText.find(APattern, at + 1)) ++n;
  return n;
}

TEST(kxWatermarkTest, TemplateDefaults) {
  TkxTextWatermarkTemplate LTemplate;
  EXPECT_EQ(LTemplate.Angle, 0);
  EXPECT_FALSE(LTemplate.Overlay);
  EXPECT_EQ(LTemplate.HorizPos, hpLeft);
  EXPECT_EQ(LTemplate.VertPos, vpTop);
  EXPECT_EQ(LTemplate.Font.Charset, ANSI_CHARSET);
  EXPECT_EQ(LTemplate.OpacityStroke, 100);
  EXPECT_EQ(LTemplate.EmbedTrueTypeFonts, tfeNone);
  EXPECT_EQ(LTemplate.FontEncoding, feWinAnsiEncoding);
}

TEST(kxWatermarkTest, ContentFrameAndTextMatrix) {
  TkxTextWatermarkTemplate LTemplate = Template(u"Hi (there)");
  const std::string LText = Content(LTemplate, {0, 0, 612, 792});
  EXPECT_EQ(LText.substr(0, 5), "q\rBT\r");
  EXPECT_NE(LText.find(" Tc 0 Tw 100 Tz 12 TL \r"), std::string::npos);
  EXPECT_NE(LText.find("\r0 Tr\r/F1 12 Tf\r"), std::string::npos);
  // The custom point is the top-left corner: the baseline one font size below the top.
  EXPECT_NE(LText.find(" 0.000 780.000 Tm\r(Hi \\(there\\)) Tj\r\rET\rQ\r\n"), std::string::npos) << LText;
  // With no graphics state name given, no gs operator may be written.
  EXPECT_EQ(LText.find(" gs"), std::string::npos);

  LTemplate.Angle = 90;
  const std::string LTurned = Content(LTemplate, {0, 0, 612, 792});
  // The matrix is cos, sin, -sin, cos of 90 degrees. The step of one font size from the corner to
  // the baseline turns with the text: (0, -12) becomes (12, 0), so the origin moves from (0, 780)
  // to (12, 792).
  EXPECT_NE(LTurned.find("0.0000 1.0000 -1.0000 0.0000 12.000 792.000 Tm"), std::string::npos) << LTurned;
}

TEST(kxWatermarkTest, NegativeOriginIsWrittenAsZero) {
  TkxTextWatermarkTemplate LTemplate = Template(u"x");
  // X is left of the box, and the baseline would be 792 - 900 - 12 = -120. Both are written as
  // 0.000.
  LTemplate.X = -50;
  LTemplate.Y = 900;
  const std::string LText = Content(LTemplate, {0, 0, 612, 792});
  EXPECT_NE(LText.find(" 0.000 0.000 Tm"), std::string::npos) << LText;
}

TEST(kxWatermarkTest, GraphicsStateBeforeTheText) {
  TkxTextWatermarkTemplate LTemplate = Template(u"x");
  // The state has to be set before Tj, since it affects only what is painted after it.
  EXPECT_NE(Content(LTemplate, {0, 0, 612, 792}, "/GS5").find("Tm\r /GS5 gs \r(x) Tj\r"), std::string::npos);
}

TEST(kxWatermarkTest, UnderlineOneSegmentPerLine) {
  TkxTextWatermarkTemplate LTemplate = Template(u"one\ntwo\nthree", 10);
  LTemplate.Font.Style.Include(fsUnderline);
  const std::string LText = Content(LTemplate, {0, 0, 612, 792});
  EXPECT_NE(LText.find("(one)Tj T* (two)Tj T* (three) Tj\r"), std::string::npos) << LText;
  ASSERT_EQ(Count(LText, " l B\r"), 3u) << LText;
  // Each segment starts one font size lower than the one before.
  std::vector<double> LHeights;
  // Each segment starts with "x y m", so the number between the last two spaces before the m is
  // the height.
  for (size_t at = LText.find(" m "); at != std::string::npos; at = LText.find(" m ", at + 1)) {
    const size_t LStart = LText.rfind(' ', at - 1);
    LHeights.push_back(std::stod(LText.substr(LStart + 1, at - LStart - 1)));
  }
  ASSERT_EQ(LHeights.size(), 3u);
  // The tolerance leaves room for the rounding of the written decimals.
  EXPECT_NEAR(LHeights[0] - LHeights[1], 10, 0.002);
  EXPECT_NEAR(LHeights[1] - LHeights[2], 10, 0.002);
}

TEST(kxWatermarkTest, VerticalWritingOneCharacterPerCell) {
  TkxTextWatermarkTemplate LTemplate = Template(u"A B");
  LTemplate.WritingMode = wmVertical;
  LTemplate.Font.Style.Include(fsUnderline);
  const std::string LText = Content(LTemplate, {0, 0, 612, 792});
  // Each of the three characters, the blank included, is shown on its own and followed by a move
  // straight down, so the blank still takes up a cell.
  EXPECT_EQ(Count(LText, ") Tj\r0 -"), 3u) << LText;
  EXPECT_EQ(Count(LText, " Td\r"), 3u);
  EXPECT_EQ(Count(LText, " l B\r"), 2u);  // no segment for the blank
}

TEST(kxWatermarkTest, StrikeOutSegment) {
  TkxTextWatermarkTemplate LTemplate = Template(u"gone");
  LTemplate.Font.Style.Include(fsStrikeOut);
  EXPECT_EQ(Count(Content(LTemplate, {0, 0, 612, 792}), " l B\r"), 1u);
}

TEST(kxWatermarkTest, FindBoxNeedsAllFourNumbersEqual) {
  TkxPDFDocument LDoc;
  TkxTextWatermarkTemplate LTemplate = Template(u"x");
  TkxWatermarkProcessor LProcessor(&LDoc, muPoints, &LTemplate);
  EXPECT_EQ(LProcessor.FindBox({0, 0, 612, 792}), -1);
  // The returned object is dropped at once, yet the processor still remembers the box and its
  // reference. Indexes follow the order of building, so the second box is found at 1.
  LProcessor.BuildWatermarkStream("/F1", "", 5, 101, {0, 0, 612, 792});
  LProcessor.BuildWatermarkStream("/F1", "", 6, 101, {0, 0, 595, 842});
  EXPECT_EQ(LProcessor.FindBox({0, 0, 595, 842}), 1);
  // The comparison is exact, so a difference of 0.0001 makes it another box.
  EXPECT_EQ(LProcessor.FindBox({0, 0, 612, 792.0001}), -1);
  EXPECT_EQ(LProcessor.GetReference(1)->ObjectNumber, 6);
}

TEST(kxWatermarkTest, OriginsMeasureFromTheBoxCorner) {
  TkxPDFDocument LDoc;
  TkxTextWatermarkTemplate LTemplate = Template(u"x");
  TkxWatermarkProcessor LProcessor(&LDoc, muPoints, &LTemplate);
  struct TCase {
    TkxHorizontalPosition H;
    TkxVerticalPosition V;
    double X, Y;
  };
  for (const TCase& c : {TCase{hpLeft, vpTop, 100, 892}, TCase{hpCenter, vpMiddle, 406, 496},
                         TCase{hpRight, vpBottom, 712, 100}}) {
    // The processor was given a pointer to the template, so changes made here take effect without
    // building a new one.
    LTemplate.HorizPos = c.H;
    LTemplate.VertPos = c.V;
    double x = 0, y = 0;
    // The box is 612 by 792 with its corner at (100, 100). The centre is therefore 100 + 306 = 406
    // and 100 + 396 = 496, and the top edge is 892.
    LProcessor.GetOrigin({100, 100, 712, 892}, x, y);
    EXPECT_DOUBLE_EQ(x, c.X);
    EXPECT_DOUBLE_EQ(y, c.Y);
  }
}

// ---------------------------------------------------------------- rendered placement

struct TPlacementCase {
  const char* Name;
  TkxHorizontalPosition H;
  TkxVerticalPosition V;
  // Expected ink at 36 dpi (2 points per pixel), -1 where not checked: the left or right
  // edge, the horizontal centre, and the baseline (the lowest ink of "X").
  int Left, Right, CentreX, Baseline;
};

// Pairs a placement with the page key that holds the box, so each placement is tried with both
// keys.
class PlacementCases : public ::testing::TestWithParam<std::tuple<TPlacementCase, const char*>> {};

TEST_P(PlacementCases, InkWhereThePlacementPutsIt) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  const TPlacementCase& c = std::get<0>(GetParam());
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1, "[100 100 712 892]", true, std::get<1>(GetParam()))));
  LDoc.SetMeasurementUnit(muPoints);
  TkxTextWatermarkTemplate LTemplate = Template(u"X", 72);
  LTemplate.Overlay = true;
  LTemplate.HorizPos = c.H;
  LTemplate.VertPos = c.V;
  // X and Y are set for every placement, but only the Custom row expects them to have an effect.
  // LeftTop still expects ink at column 0.
  LTemplate.X = 72;
  LTemplate.Y = 72;
  LDoc.InsertWatermark(LTemplate, "1");
  SaveQuietly(LDoc, LDir / "out.pdf");
  ASSERT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  const legacytest::TInk LInk = legacytest::RenderInk(LDir / "out.pdf", 1, LDir);
  ASSERT_TRUE(LInk.Any);
  // 612 by 792 points at 2 points per pixel. Another size would mean a different box was rendered,
  // and the positions below would not apply.
  EXPECT_EQ(LInk.Width, 306);
  EXPECT_EQ(LInk.Height, 396);
  if (c.Left >= 0) {
    EXPECT_NEAR(LInk.Left, c.Left, 3);
  }
  if (c.Right >= 0) {
    EXPECT_NEAR(LInk.Right, c.Right, 3);
  }
  if (c.CentreX >= 0) {
    EXPECT_NEAR((LInk.Left + LInk.Right) / 2.0, c.CentreX, 3);
  }
  if (c.Baseline >= 0) {
    EXPECT_NEAR(LInk.Bottom, c.Baseline, 2);
  }
}

// For 72 point text one font size is 36 pixels. LeftTop has its baseline 36 below the top,
// CentreMiddle half of that below the middle (198 + 18), and RightBottom 36 above the bottom.
// Custom adds its 72 point offset: (72 + 72) / 2 = 72. In a 306 pixel wide image, 305 is the last
// column and 153 the centre.
INSTANTIATE_TEST_SUITE_P(
    kxWatermarkTest, PlacementCases,
    ::testing::Combine(::testing::Values(TPlacementCase{"LeftTop", hpLeft, vpTop, 0, -1, -1, 36},
                                         TPlacementCase{"CentreMiddle", hpCenter, vpMiddle, -1, -1, 153, 198 + 18},
                                         TPlacementCase{"RightBottom", hpRight, vpBottom, -1, 305, -1, 396 - 36},
                                         TPlacementCase{"Custom", hpCustom, vpCustom, 36, -1, -1, 72}),
                       ::testing::Values("/MediaBox", "/CropBox")),
    [](const auto& AInfo) {
      // The key's slash is not allowed in a test name, so it is mapped to a plain word, as in
      // LeftTopMediaBox.
      return std::string(std::get<0>(AInfo.param).Name) + (std::string(std::get<1>(AInfo.param)) == "/MediaBox"
                                                               ? "MediaBox"
                                                               : "CropBox");
    });

}  // namespace
