// Gradients through the graphics layer against poppler and MuPDF: linear and radial
// (two-circle) gradients with every combination of extended ends, painted over a clip
// and as the brush of a fill, under transforms.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/gfx/GfxScene.h"

using gfxtest::ExpectAgrees;
using gfxtest::TScene;

namespace {

constexpr gfxtest::TRgb cYellow{1, 0.85, 0.1}, cBlue{0.1, 0.2, 0.75}, cGrey{0.6, 0.6, 0.6};

std::string ExtendName(bool AStart, bool AEnd) { return std::string(AStart ? "t" : "f") + (AEnd ? "t" : "f"); }

// A grey backdrop shows where a gradient paints nothing.
TScene Backdrop(double AWidth, double AHeight) {
  TScene scene(AWidth, AHeight);
  scene.FillColor(cGrey);
  scene.Rect(0, 0, AWidth, AHeight);
  scene.Fill();
  return scene;
}

TScene AxialScene(bool AStart, bool AEnd) {
  TScene scene = Backdrop(100, 40);
  scene.Axial(30, 10, 70, 30, cYellow, cBlue, AStart, AEnd);
  return scene;
}

TEST(GfxShading, AxialWithEveryExtendAgreesWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (const bool start : {false, true})
    for (const bool end : {false, true}) {
      const TScene wrong = AxialScene(!start, end);
      ExpectAgrees(AxialScene(start, end), "axial-" + ExtendName(start, end), 144, &wrong);
    }
}

// Nested circles (the second inside the first), and a cone of two circles apart.
TScene RadialScene(bool ACone, bool AStart, bool AEnd) {
  TScene scene = Backdrop(100, 60);
  if (ACone)
    scene.Radial(25, 30, 6, 70, 30, 22, cYellow, cBlue, AStart, AEnd);
  else
    scene.Radial(45, 32, 8, 50, 30, 26, cYellow, cBlue, AStart, AEnd);
  return scene;
}

// At a high resolution: the peers place the hard edges of circles that are not extended
// a pixel apart from each other (we sit between them), and these scenes are mostly edge.
TEST(GfxShading, RadialWithEveryExtendAgreesWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (const bool cone : {false, true})
    for (const bool start : {false, true})
      for (const bool end : {false, true}) {
        const TScene wrong = RadialScene(cone, start, !end);
        ExpectAgrees(RadialScene(cone, start, end),
                     std::string(cone ? "cone-" : "radial-") + ExtendName(start, end), 216, &wrong);
      }
}

TEST(GfxShading, GradientsUnderTransformsClipsAndAsFillBrushes) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Turned and squeezed, inside a circle clip.
  TScene turned = Backdrop(80, 80);
  turned.Ellipse(40, 40, 34, 34);
  turned.Clip();
  turned.Concat(0.7071, 0.7071, -0.35355, 0.35355, 40, 40);
  turned.Axial(-20, 0, 20, 0, cBlue, cYellow, true, false);
  turned.Radial(0, 0, 0, 0, 0, 20, cYellow, cBlue, false, false);
  ExpectAgrees(turned, "shading-turned", 144);

  // A path filled with an axial gradient as its pattern.
  TScene filled = Backdrop(80, 50);
  filled.Ellipse(40, 25, 36, 20);
  filled.FillWithAxial(10, 0, 70, 0, cYellow, cBlue, false, true);
  ExpectAgrees(filled, "shading-fill", 144);
}

// Gradients whose numbers reach beyond what Qt's gradients compute in (a radius, a
// placement or a world transform of 1e100, as hostile matrices give) paint nothing, and
// end.
TEST(GfxShading, GradientsOfNumbersBeyondReachPaintNothing) {
  const std::vector<gfx::TGradientStop> stops{{0, gfx::cBlack}, {1, gfx::cBlack}};
  const gfx::TBrush brushes[] = {
      gfx::TBrush::Radial(90, 45, 5, 95, 50, 1e200, stops, true, true),
      gfx::TBrush::Radial(90, 45, 5, 95, 50, 40, stops, true, false, {1, -1e100, 0, 1, 0, 0}),
      gfx::TBrush::Linear(0, 0, 1e40, 0, stops, true, true),
  };
  for (const gfx::TBrush& brush : brushes) {
    EXPECT_TRUE(brush.IsInvisible());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      gfx::TGraphics graphics(image);
      graphics.SetWorldTransform({0, 0.6, -0.6, 0, 40, 0});
      graphics.FillClip(brush);
    }
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255));
  }
  // A gradient of its own within reach, placed by a world transform beyond it.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    gfx::TGraphics graphics(image);
    graphics.SetWorldTransform({1, -5e303, 1e-316, -1, 0, 90});
    graphics.FillClip(gfx::TBrush::Radial(90, 45, 5, 95, 50, 40, stops, true, false));
  }
  EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255));
  // Large but within reach, it paints.
  EXPECT_FALSE(gfx::TBrush::Radial(0, 0, 0, 0, 0, 1e12, stops, true, true).IsInvisible());
}

}  // namespace
