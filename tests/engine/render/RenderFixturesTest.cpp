// The render device on small pages, each against poppler and MuPDF and through the
// recorded picture: line styles, fill rules and clips, opacity, images, forms, tiling
// patterns, shadings, soft masks, and pages turned and cropped away from the origin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/render/RenderOracle.h"
#include "tests/platform/gfx/GfxScene.h"

using gfxtest::TPdfFile;
using gfxtest::TRgb;
using gfxtest::TScene;
using rendertest::ExpectPdfAgrees;

namespace {

// Builds small PDF pages and compares the engine's drawing of them with that of poppler and MuPDF.
// A page comes from drawing calls on a TScene or from objects and a content stream put into a
// TPdfFile, and both ways end in ExpectPdfAgrees, which renders and compares the bytes. In a
// TPdfFile an object is added before the one that refers to it, since the reference needs the
// number the earlier call returned. The tests share these colours and the fixture's check for the
// peers' tools, but no state.
constexpr TRgb cRed{0.85, 0.1, 0.1}, cBlue{0.1, 0.2, 0.75}, cYellow{1, 0.85, 0.1}, cGrey{0.6, 0.6, 0.6};

// At the default 72 dpi one point is one pixel, so scene coordinates can be read as pixels in the
// kept images.
void ExpectSceneAgrees(const TScene& AScene, const std::string& AName, double ADpi = 72) {
  ExpectPdfAgrees(AScene.Pdf(), AName, ADpi);
}

class RenderFixtures : public ::testing::Test {
protected:
  // Both tools are needed even for one comparison: ExpectPdfAgrees fails when either peer gives no
  // image, and it uses the peers' agreement with each other as its fallback bar. A skip raised
  // here also keeps the test body from running.
  void SetUp() override {
    if (!testsupport::OracleAvailable("pdftoppm") || !testsupport::OracleAvailable("mutool")) GTEST_SKIP();
  }
};

TEST_F(RenderFixtures, CapsJoinsAndMiterLimits) {
  TScene scene(240, 200);
  scene.StrokeColor(cBlue);
  scene.LineWidth(10);
  // Cap styles go up the page and join styles across it, so a mismatch can be traced by position:
  // cap 2 with join 1 starts at x = 95, y = 130.
  for (int cap = 0; cap < 3; ++cap)
    for (int join = 0; join < 3; ++join) {
      scene.LineCap(cap);
      scene.LineJoin(join);
      const double x = 20 + join * 75, y = 20 + cap * 55;
      scene.Move(x, y).Line(x + 25, y + 35).Line(x + 50, y);
      scene.Stroke();
    }
  // A sharp corner cut at a low limit and kept at a high one.
  scene.LineJoin(0);
  // The corner's miter ratio is sqrt(40² + 10²) / 10, about 4.1, which lies between the two
  // limits: at 1.5 the corner is bevelled, at 10 it keeps its point. The join is set back to 0
  // first because the loop above leaves it at 2, a bevel, which ignores the limit.
  for (const double limit : {1.5, 10.0}) {
    scene.MiterLimit(limit);
    const double x = limit < 2 ? 30 : 140;
    scene.Move(x, 170).Line(x + 40, 180).Line(x, 190);
    scene.Stroke();
  }
  ExpectSceneAgrees(scene, "caps-joins");
}

TEST_F(RenderFixtures, DashesWithPhases) {
  TScene scene(200, 160);
  scene.StrokeColor(cRed);
  scene.LineWidth(4);
  // The phase is how far into the pattern a line starts. With {12, 6} and 8, the first dash has 4
  // units left. An array of odd length is run through twice with dashes and gaps swapped, so {9}
  // means 9 on and 9 off, and {12, 6, 3} at phase 12 starts in a gap.
  const std::vector<std::pair<std::vector<double>, double>> dashes = {
      {{12, 6}, 0}, {{12, 6}, 8}, {{9}, 3}, {{12, 6, 3}, 12}, {{2, 8}, 0}};
  double y = 20;
  for (const auto& [lengths, phase] : dashes) {
    scene.Dash(lengths, phase);
    scene.Move(15, y).Line(185, y);
    scene.Stroke();
    y += 22;
  }
  // Dashes of length zero show as dots only because the caps are round; with butt caps the line
  // would leave no mark.
  scene.LineCap(1);
  scene.Dash({0, 10}, 0);
  scene.Move(15, y).Line(185, y);
  scene.Stroke();
  ExpectSceneAgrees(scene, "dashes");
}

TEST_F(RenderFixtures, FillRulesAndNestedClips) {
  TScene scene(240, 140);
  // The star crosses itself and its centre is wound twice in the same direction, so the nonzero
  // rule fills the centre and the even-odd rule leaves it open.
  for (const bool evenOdd : {false, true}) {
    const double x = evenOdd ? 130 : 10;
    scene.FillColor(evenOdd ? cRed : cBlue);
    scene.Move(x + 50, x == 10 ? 130 : 130).Line(x + 80, 10).Line(x + 5, 85).Line(x + 95, 85).Line(x + 20, 10).Close();
    scene.Fill(evenOdd);
  }
  ExpectSceneAgrees(scene, "fill-rules");
  TScene clips(200, 160);
  clips.Save();
  clips.Rect(20, 20, 120, 120);
  clips.Clip();
  // A second clip intersects the first instead of replacing it, so the page-wide yellow fill shows
  // only where the rectangle and the ellipse overlap.
  clips.Ellipse(120, 80, 70, 50);
  clips.Clip(true);
  clips.FillColor(cYellow);
  clips.Rect(0, 0, 200, 160);
  clips.Fill();
  // Restoring drops both clips. The blue square starts at x = 150, outside the clip rectangle that
  // ends at 140, so it would vanish if a clip survived.
  clips.Restore();
  clips.FillColor(cBlue);
  clips.Rect(150, 10, 40, 40);
  clips.Fill();
  ExpectSceneAgrees(clips, "nested-clips");
}

TEST_F(RenderFixtures, FillAndStrokeOpacity) {
  TScene scene(200, 120);
  scene.FillColor(cBlue);
  scene.Rect(10, 10, 100, 100);
  scene.Fill();
  // Set after the blue square, which therefore stays opaque. The red rectangle runs from x = 60 to
  // 180 and the blue ends at 110, so the blending is seen over blue and over bare page.
  scene.Opacity(0.5, 0.25);
  scene.FillColor(cRed);
  scene.StrokeColor(cYellow);
  scene.LineWidth(12);
  // Fill and stroke apart: MuPDF draws "B" under opacity as a knockout group.
  scene.Rect(60, 30, 120, 60);
  scene.Fill();
  // Filling used up the path, so it is built again for the stroke. Half of the 12-unit line falls
  // inside the edge and blends with the red already there.
  scene.Rect(60, 30, 120, 60);
  scene.Stroke();
  ExpectSceneAgrees(scene, "opacity");
}

TEST_F(RenderFixtures, ImagesOneRowHighAndSoftMasked) {
  TScene scene(200, 200);
  scene.FillColor(cGrey);
  scene.Rect(0, 0, 200, 200);
  scene.Fill();
  // Six RGB pixels: red, green and blue, then yellow, cyan and magenta. The one-row image below
  // takes the first 12 bytes, which are four pixels.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255};
  // An image fills the unit square, so the matrix alone gives its size and place. Each matrix
  // multiplies the current one, hence a save and restore around each image.
  scene.Save();
  scene.Concat(80, 0, 0, 60, 10, 130);
  scene.Image(3, 2, rgb, false);
  scene.Restore();
  scene.Save();
  scene.Concat(120, 0, 0, 20, 70, 100);
  scene.Image(4, 1, std::vector<uint8_t>(rgb.begin(), rgb.begin() + 12), false);
  scene.Restore();
  scene.Save();
  scene.Concat(90, 0, 0, 80, 100, 10);
  // One mask byte for each pixel: the upper row goes from opaque to clear and the lower row from
  // clear to opaque, letting the grey background through.
  scene.Image(3, 2, rgb, false, {255, 128, 0, 0, 128, 255});
  scene.Restore();
  ExpectSceneAgrees(scene, "images");
}

TEST_F(RenderFixtures, StencilMasksInTheFillColour) {
  TPdfFile file;
  // 8 × 4 one-bit rows: a checker of two-pixel squares.
  const std::string bits = std::string("\xCC\x33\xCC\x33", 4);
  // In a stencil a 0 bit paints and a 1 bit leaves the page alone, so the first row, 11001100,
  // paints pixels 2, 3, 6 and 7.
  const int mask = file.AddStream("/Type /XObject /Subtype /Image /Width 8 /Height 4 /ImageMask true "
                                  "/BitsPerComponent 1",
                                  bits);
  // The reversed Decode swaps the two meanings: the same row now paints pixels 0, 1, 4 and 5.
  const int inverted = file.AddStream("/Type /XObject /Subtype /Image /Width 8 /Height 4 /ImageMask true "
                                      "/BitsPerComponent 1 /Decode [1 0]",
                                      bits);
  const int res = file.Add("<< /XObject << /M " + std::to_string(mask) + " 0 R /N " + std::to_string(inverted) +
                           " 0 R >> >>");
  ExpectPdfAgrees(file.Build(200, 120,
                             "0.6 g 0 0 200 120 re f 0.8 0.1 0.1 rg q 80 0 0 40 10 40 cm /M Do Q "
                             "0.1 0.2 0.75 rg q 80 0 0 40 110 40 cm /N Do Q",
                             res),
                  "stencil");
}

TEST_F(RenderFixtures, FormsWithMatrixAndBBoxInsideClips) {
  // The matrix tilts the box as well as the content: its corners (0,0), (60,0), (60,40) and (0,40)
  // land on (20,10), (80,28), (68,68) and (8,50).
  TPdfFile file;
  // The form paints far beyond its box: only the box shows, and only inside the clip.
  const int form = file.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 60 40] /Matrix [1 0.3 -0.3 1 20 10]",
                                  "0.85 0.1 0.1 rg -50 -50 200 200 re f 0.1 0.2 0.75 rg 10 10 20 20 re f");
  const int res = file.Add("<< /XObject << /F " + std::to_string(form) + " 0 R >> >>");
  // The clip of the third placement is set before its cm, so it stays in page coordinates and cuts
  // the corners that land on (178,158) and (118,140). The second placement has no clip and shows
  // the whole tilted box.
  ExpectPdfAgrees(file.Build(220, 160,
                             "q 30 30 60 60 re W n /F Do Q q 1 0 0 1 100 40 cm /F Do Q "
                             "q 120 100 80 50 re W n 1 0 0 1 110 90 cm /F Do Q",
                             res),
                  "forms");
}

// Cells of a coloured pattern, of an uncoloured one in two colours, and a pattern whose
// cell paints with another pattern.
TEST_F(RenderFixtures, TilingPatternsColouredUncolouredAndNested) {
  TPdfFile file;
  // The horizontal step is 4 units wider than the cell, leaving unpainted strips between columns,
  // while rows touch.
  const int coloured = file.AddStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] "
                                      "/XStep 24 /YStep 20 /Resources << >> /Matrix [1 0 0 1 5 5]",
                                      "0.85 0.1 0.1 rg 0 0 10 10 re f 0.1 0.2 0.75 rg 10 10 10 10 re f");
  // PaintType 2 cells carry no colour of their own; it comes with the scn that selects the
  // pattern.
  const int uncoloured = file.AddStream("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 12 12] "
                                        "/XStep 12 /YStep 12 /Resources << >>",
                                        "2 2 m 10 6 l 2 10 l f");
  const int inner = file.AddStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] "
                                   "/XStep 5 /YStep 5 /Resources << >>",
                                   "0 0.5 0 rg 0 0 4 4 re f");
  // The cell looks up /I in its own Resources, so the inner pattern is listed here and not on the
  // page.
  const int outer = file.AddStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 30 30] "
                                   "/XStep 40 /YStep 40 /Resources << /Pattern << /I " +
                                       std::to_string(inner) + " 0 R >> >>",
                                   "/Pattern cs /I scn 0 0 30 30 re f");
  // An uncoloured pattern needs a colour space naming the one beneath it: CsU takes three numbers
  // before the pattern name, CsG takes one.
  const int res = file.Add("<< /Pattern << /C " + std::to_string(coloured) + " 0 R /U " + std::to_string(uncoloured) +
                           " 0 R /O " + std::to_string(outer) + " 0 R >> /ColorSpace << /CsU [/Pattern /DeviceRGB] "
                           "/CsG [/Pattern /DeviceGray] >> >>");
  ExpectPdfAgrees(file.Build(260, 200,
                             "/Pattern cs /C scn 10 10 110 80 re f "
                             "/CsU cs 0.1 0.6 0.2 /U scn 130 10 120 80 re f "
                             "/CsG cs 0.3 /U scn 130 110 120 80 re f "
                             "/Pattern cs /O scn 10 110 110 80 re f",
                             res),
                  "tiling");
}

// A pattern of very many small cells is painted as a repeated tile.
TEST_F(RenderFixtures, TilingPatternOfManyCells) {
  TPdfFile file;
  // A step of 4 over a page of 400 gives 100 by 100 cells, each with a quarter of its area
  // painted.
  const int dots = file.AddStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] "
                                  "/XStep 4 /YStep 4 /Resources << >>",
                                  "0.1 0.2 0.75 rg 0 0 2 2 re f");
  const int res = file.Add("<< /Pattern << /D " + std::to_string(dots) + " 0 R >> >>");
  ExpectPdfAgrees(file.Build(400, 400, "/Pattern cs /D scn 0 0 400 400 re f", res), "tiling-many");
}

TEST_F(RenderFixtures, AxialAndRadialShadingsWithEveryExtend) {
  // The grey background makes a missing extension visible: where the shading does not extend, grey
  // remains.
  for (const bool start : {false, true})
    for (const bool end : {false, true}) {
      const std::string name = std::string(start ? "t" : "f") + (end ? "t" : "f");
      TScene axial(160, 60);
      axial.FillColor(cGrey);
      axial.Rect(0, 0, 160, 60);
      axial.Fill();
      axial.Axial(40, 10, 120, 50, cYellow, cBlue, start, end);
      ExpectSceneAgrees(axial, "axial-" + name);
      TScene radial(160, 100);
      radial.FillColor(cGrey);
      radial.Rect(0, 0, 160, 100);
      radial.Fill();
      // The small circle lies inside the large one, so extending the start fills the inner disc
      // and extending the end covers the page outside the large circle.
      radial.Radial(70, 50, 8, 80, 50, 40, cYellow, cBlue, start, end);
      ExpectSceneAgrees(radial, "radial-" + name, 144);
    }
  TScene filled(160, 80);
  filled.Ellipse(80, 40, 70, 30);
  // The axis runs from x = 20 to 140; with both ends extended, parts of the ellipse beyond it
  // still take the end colours.
  filled.FillWithAxial(20, 0, 140, 0, cRed, cBlue, true, true);
  ExpectSceneAgrees(filled, "axial-pattern");
}

TEST_F(RenderFixtures, LuminositySoftMaskOverAColouredBackground) {
  TScene scene(200, 160);
  scene.FillColor(cYellow);
  scene.Rect(0, 0, 200, 160);
  scene.Fill();
  scene.Save();
  // Brightness in the group becomes opacity: white lets the blue through fully and mid grey by
  // half. The grey strip is painted last, so it also halves the part of the ellipse it covers.
  scene.SoftMask([](TScene& AGroup) {
    AGroup.FillColor({1, 1, 1});
    AGroup.Ellipse(100, 80, 70, 50);
    AGroup.Fill();
    AGroup.FillColor({0.5, 0.5, 0.5});
    AGroup.Rect(20, 10, 40, 140);
    AGroup.Fill();
  });
  scene.FillColor(cBlue);
  scene.Rect(10, 10, 180, 140);
  scene.Fill();
  // Ends the soft mask, so the red rectangle is drawn at full strength.
  scene.Restore();
  scene.FillColor(cRed);
  scene.Rect(150, 120, 40, 30);
  scene.Fill();
  ExpectSceneAgrees(scene, "soft-mask");
}

// Turned pages with crop boxes away from the origin, filled with a shading pattern that
// must be placed in the page's space at every resolution.
TEST_F(RenderFixtures, TurnedAndCroppedPagesAtTwoResolutions) {
  for (const int rotate : {0, 90, 180, 270})
    for (const double dpi : {72.0, 96.0}) {
      TPdfFile file;
      // The axis covers x = 100 to 300, but the filled area in the crop box runs from 60 to 330,
      // so both extensions are seen.
      const int shading = file.Add("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 300 0] /Extend [true true] "
                                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.85 0.1] /C1 [0.1 0.2 0.75] "
                                   "/N 1 >> >>");
      const int pattern = file.Add("<< /Type /Pattern /PatternType 2 /Shading " + std::to_string(shading) + " 0 R >>");
      const int res = file.Add("<< /Pattern << /P " + std::to_string(pattern) + " 0 R >> >>");
      const std::string name = "turned-" + std::to_string(rotate) + "-" + std::to_string(static_cast<int>(dpi));
      // The crop box is 280 by 230 points, which swap at 90 and 270 degrees. At 96 dpi that is
      // 373.3 by 306.7 pixels, so rounding of the page size is exercised too. The red rectangle
      // sits off centre, which makes a wrong turn show.
      ExpectPdfAgrees(file.Build(400, 400,
                                 "/Pattern cs /P scn 60 80 300 240 re f 0.85 0.1 0.1 rg 120 140 40 80 re f",
                                 res, "/CropBox [50 70 330 300] /Rotate " + std::to_string(rotate)),
                      name, dpi);
    }
}

// One embedded TrueType program (a monospaced one, so that every width is known) at
// two sizes on one page, filled, stroked and with a rise.
TEST_F(RenderFixtures, TextAtTwelveAndSeventyTwoPointsOfOneFont) {
  const std::filesystem::path program = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(program)) PD_SKIP_OR_FAIL("fonts-dejavu-core is not installed");
  TPdfFile file;
  const std::string bytes = testsupport::ReadFile(program);
  const int fontFile = file.AddStream("/Length1 " + std::to_string(bytes.size()), bytes);
  const int descriptor = file.Add("<< /Type /FontDescriptor /FontName /DejaVuSansMono /Flags 33 /FontBBox [-558 -375 718 1042] "
                                  "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 " +
                                  std::to_string(fontFile) + " 0 R >>");
  std::string widths = "[";
  // One width for each code from FirstChar to LastChar, 95 in total; the three must change
  // together. At 12 points, 602 thousandths advance 7.2 points.
  for (int c = 32; c <= 126; ++c) widths += "602 ";
  const int font = file.Add("<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSansMono /FirstChar 32 /LastChar 126 "
                            "/Widths " + widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " +
                            std::to_string(descriptor) + " 0 R >>");
  const int res = file.Add("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  // Text settings outlive ET, so the order of the blocks matters: the outline mode and the rise of
  // 5 set for the W also apply to the last line.
  ExpectPdfAgrees(file.Build(400, 200,
                             "BT /F1 12 Tf 20 170 Td (Quick brown fox, 12 pt: AaBbGgQq 0123) Tj ET "
                             "BT /F1 72 Tf 0.1 0.2 0.75 rg 20 80 Td (Ag&j) Tj ET "
                             "BT /F1 72 Tf 1 Tr 2 w 0.85 0.1 0.1 RG 220 80 Td 5 Ts (W) Tj ET "
                             "BT /F1 12 Tf 150 Tz 20 20 Td (scaled 150%) Tj ET",
                             res),
                  "text-sizes");
}

// Glyphs drawn by their procedures: a square and a triangle, coloured by the text's
// fill colour (d1) and in their own colour (d0).
TEST_F(RenderFixtures, TypeThreeText) {
  TPdfFile file;
  // After d1 a glyph procedure gives shape only, so the square takes the text's fill colour; d0
  // below lets the triangle set its own green.
  const int square = file.AddStream("", "1000 0 0 0 800 800 d1 0 0 800 800 re f");
  const int triangle = file.AddStream("", "1000 0 d0 0.1 0.6 0.2 rg 0 0 m 800 0 l 400 800 l f");
  // Differences starts at code 65, so A draws the square and B the triangle. The font matrix turns
  // the width of 1000 into 1, an advance of 40 points at size 40.
  const int font = file.Add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                            "/CharProcs << /sq " + std::to_string(square) + " 0 R /tr " + std::to_string(triangle) +
                            " 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq /tr] >> /FirstChar 65 /LastChar 66 "
                            "/Widths [1000 1000] /Resources << >> >>");
  const int res = file.Add("<< /Font << /T3 " + std::to_string(font) + " 0 R >> >>");
  ExpectPdfAgrees(file.Build(300, 140,
                             "BT /T3 40 Tf 0.85 0.1 0.1 rg 20 80 Td (ABAB) Tj ET "
                             "BT /T3 20 Tf 0.1 0.2 0.75 rg 20 20 Td 2 Tc (AABBA) Tj ET",
                             res),
                  "type3");
}

}  // namespace
