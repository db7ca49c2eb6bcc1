// The surface itself: saved states and their tokens, transforms that act first, clips
// that only narrow, nothing drawn under a transform that flattens the plane, and pens and
// brushes that no restore can change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxGraphics.h"

namespace {

constexpr QRgb cWhitePixel = 0xFFFFFFFF;

QImage White(int AWidth = 100, int AHeight = 100) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

gfx::TPath Square(double AX, double AY, double ASide) {
  gfx::TPath path(gfx::TFillMode::Winding);
  path.AddRect({AX, AY, ASide, ASide});
  return path;
}

const gfx::TBrush cRedBrush(gfx::TColor::FromRgb(255, 0, 0));

TEST(GfxGraphics, TokensRestoreTheirStateAndDropLaterOnes) {
  QImage image = White();
  gfx::TGraphics g(image);
  const gfx::TStateToken outer = g.Save();
  g.TranslateWorldTransform(10, 0);
  const gfx::TStateToken inner = g.Save();
  g.TranslateWorldTransform(20, 0);
  EXPECT_EQ(g.GetSaveDepth(), 2);
  EXPECT_EQ(g.GetWorldTransform(), gfx::TMatrix::Translation(30, 0));
  g.Restore(outer);  // drops the inner state as well
  EXPECT_EQ(g.GetSaveDepth(), 0);
  EXPECT_TRUE(g.GetWorldTransform().IsIdentity());
  g.Restore(inner);  // no longer saved: nothing happens
  g.Restore(0);
  g.Restore(99);
  EXPECT_EQ(g.GetSaveDepth(), 0);
  EXPECT_TRUE(g.GetWorldTransform().IsIdentity());
}

TEST(GfxGraphics, MultipliedTransformsActFirst) {
  QImage image = White();
  {
    gfx::TGraphics g(image);
    g.SetWorldTransform(gfx::TMatrix::Scaling(2, 2));
    g.MultiplyWorldTransform(gfx::TMatrix::Translation(5, 0));
    double x, y;
    g.GetWorldTransform().Map(1, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 12);  // translated first, then scaled
    EXPECT_DOUBLE_EQ(y, 2);
    g.FillPath(Square(0, 0, 5), cRedBrush);  // lands on (10..20, 0..10)
  }
  EXPECT_EQ(image.pixel(15, 5), 0xFFFF0000);
  EXPECT_EQ(image.pixel(5, 5), cWhitePixel);
}

TEST(GfxGraphics, ClipsOnlyNarrowUntilRestored) {
  QImage image = White();
  {
    gfx::TGraphics g(image);
    EXPECT_EQ(g.GetClipBounds(), (gfx::TRectF{0, 0, 100, 100}));
    const gfx::TStateToken token = g.Save();
    g.IntersectClip(Square(10, 10, 50));
    g.IntersectClip(Square(40, 40, 50));  // narrows to 40..60, never replaces
    EXPECT_EQ(g.GetClipBounds(), (gfx::TRectF{40, 40, 20, 20}));
    g.FillPath(Square(0, 0, 100), cRedBrush);
    g.Restore(token);
    EXPECT_EQ(g.GetClipBounds(), (gfx::TRectF{0, 0, 100, 100}));
    g.IntersectClipRect({0, 0, 5, 5});
    g.IntersectClipRect({50, 50, 5, 5});  // disjoint: nothing left
    EXPECT_TRUE(g.IsClipEmpty());
    g.FillPath(Square(0, 0, 100), cRedBrush);
  }
  EXPECT_EQ(image.pixel(50, 50), 0xFFFF0000);
  EXPECT_EQ(image.pixel(30, 30), cWhitePixel);
  EXPECT_EQ(image.pixel(70, 70), cWhitePixel);
  EXPECT_EQ(image.pixel(2, 2), cWhitePixel);
}

TEST(GfxGraphics, FarReachingClipsKeepTheirShapeOnTheDevice) {
  // A huge ring (even-odd) and a huge turned square whose edges cross the device: cut
  // down before they reach Qt, they must clip as Qt's own clip of the whole path does.
  gfx::TPath ring(gfx::TFillMode::Alternate);
  ring.AddEllipse(50, 1e6 + 30, 1e6, 1e6);
  ring.AddEllipse(50, 1e6 + 30, 1e6 - 40, 1e6 - 40);
  gfx::TPath diamond(gfx::TFillMode::Winding);
  diamond.MoveTo(-1e7, 50);
  diamond.LineTo(60, -1e7);
  diamond.LineTo(1e7 + 40, 50);
  diamond.LineTo(60, 1e7);
  diamond.CloseFigure();
  for (const gfx::TPath* path : {&ring, &diamond}) {
    QImage ours = White(), qt = White();
    {
      gfx::TGraphics g(ours);
      g.SetAntiAlias(true);
      g.IntersectClip(*path);
      g.FillPath(Square(0, 0, 100), cRedBrush);
    }
    {
      QPainter p(&qt);
      p.setRenderHint(QPainter::Antialiasing);
      p.setClipPath(path->ToQt());
      p.fillRect(QRect(0, 0, 100, 100), Qt::red);
    }
    int differing = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) differing += std::abs(qGreen(ours.pixel(x, y)) - qGreen(qt.pixel(x, y))) > 40;
    EXPECT_LT(differing, 30) << (path == &ring ? "ring" : "diamond");
    EXPECT_NE(ours.pixel(50, 50), cWhitePixel);
  }
  EXPECT_EQ(qGreen(White().pixel(0, 0)), 255);
}

// A curve reaching 10^13 pixels out made Qt flatten it into gigabytes of points: such a
// curve is split into a bounded number of lines first, wherever it is filled, stroked or
// clipped, and what shows on the device is still drawn.
TEST(GfxGraphics, CurvesReachingFarOutAreDrawnInBoundedSteps) {
  gfx::TPath far(gfx::TFillMode::Winding);
  far.MoveTo(10, 10);
  far.BezierTo(3e13, -2e13, -3e13, 5e12, 90, 90);
  far.LineTo(10, 90);
  far.CloseFigure();
  const gfx::TPath bounded = far.WithBoundedCurves(QTransform());
  EXPECT_LE(bounded.GetElementCount(), 2 + gfx::cMaxCurveSegments + 2);
  EXPECT_EQ(bounded.ToQt().elementAt(0).x, 10);
  // A curve within reach is left as it is.
  gfx::TPath near(gfx::TFillMode::Winding);
  near.MoveTo(0, 0);
  near.BezierTo(1e6, 0, 0, 1e6, 50, 50);
  EXPECT_EQ(near.WithBoundedCurves(QTransform()).GetElementCount(), near.GetElementCount());
  QImage image = White();
  {
    gfx::TGraphics g(image);
    gfx::TPen pen;
    pen.Color = gfx::TColor::FromRgb(0, 0, 255);
    pen.Width = 3;
    g.FillPath(far, cRedBrush);
    g.StrokePath(far, pen);
    pen.Dash = {5, 5};
    g.StrokePath(far, pen);
    g.IntersectClip(far);
    g.FillPath(Square(0, 0, 100), cRedBrush);
  }
  EXPECT_NE(image.pixel(10, 60), cWhitePixel);
}

TEST(GfxGraphics, NothingIsDrawnUnderAFlatOrBrokenTransform) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const gfx::TMatrix& m : {gfx::TMatrix{0, 0, 0, 0, 50, 50}, gfx::TMatrix{1, 2, 2, 4, 0, 0},
                                gfx::TMatrix{nan, 0, 0, 1, 0, 0}, gfx::TMatrix{1, 0, 0, 1, 0, std::numeric_limits<double>::infinity()}}) {
    QImage image = White();
    {
      gfx::TGraphics g(image);
      g.SetWorldTransform(m);
      g.FillPath(Square(0, 0, 100), cRedBrush);
      gfx::TPen pen;
      pen.Width = 5;
      g.StrokePath(Square(10, 10, 50), pen);
      g.FillClip(cRedBrush);
      const uint32_t pixel = 0xFF0000FF;
      g.DrawImage(gfx::TImageView{reinterpret_cast<const uint8_t*>(&pixel), 1, 1, 4, gfx::TPixelFormat::Bgrx}, {0, 0, 1, 1}, false);
      // A clip made under it leaves nothing to draw in.
      g.IntersectClip(Square(0, 0, 100));
      g.SetWorldTransform({});
      g.FillPath(Square(0, 0, 100), cRedBrush);
    }
    for (int y = 0; y < 100; y += 7)
      for (int x = 0; x < 100; x += 7) ASSERT_EQ(image.pixel(x, y), cWhitePixel) << m.M11 << " at " << x << "," << y;
  }
}

TEST(GfxGraphics, PensAndBrushesAreValuesNotState) {
  QImage image = White();
  {
    gfx::TGraphics g(image);
    const gfx::TStateToken token = g.Save();
    g.FillPath(Square(0, 0, 10), gfx::TBrush(gfx::TColor::FromRgb(0, 0, 255)));
    g.Restore(token);
    // What the painter held before the restore does not leak into the next fill.
    g.FillPath(Square(20, 0, 10), cRedBrush);
    gfx::TPen pen;
    pen.Color = gfx::TColor::FromRgb(0, 128, 0);
    pen.Width = 4;
    g.StrokePath(Square(50, 50, 20), pen);
    // A fill after a stroke has no outline.
    g.FillPath(Square(80, 80, 10), cRedBrush);
  }
  EXPECT_EQ(image.pixel(5, 5), 0xFF0000FF);
  EXPECT_EQ(image.pixel(25, 5), 0xFFFF0000);
  EXPECT_EQ(image.pixel(50, 60), 0xFF008000);
  EXPECT_EQ(image.pixel(79, 85), cWhitePixel);
  EXPECT_EQ(image.pixel(85, 85), 0xFFFF0000);
}

TEST(GfxGraphics, PensWiderThanQtAllowsStillStrokeTheirWidth) {
  // 40000 units under a scale of 1/1000: a line 40 pixels wide (Qt's own pens stop below
  // 32768), as a stroke and as a clip.
  for (const bool asClip : {false, true}) {
    QImage image = White();
    {
      gfx::TGraphics g(image);
      g.SetWorldTransform(gfx::TMatrix::Scaling(0.001, 0.001));
      gfx::TPath line;
      line.MoveTo(0, 50000);
      line.LineTo(100000, 50000);
      gfx::TPen pen;
      pen.Width = 40000;
      pen.Color = gfx::TColor::FromRgb(255, 0, 0);
      if (asClip) {
        g.IntersectClipStroke(line, pen);
        g.FillClip(cRedBrush);
      } else {
        g.StrokePath(line, pen);
      }
    }
    EXPECT_EQ(image.pixel(50, 32), 0xFFFF0000) << asClip;
    EXPECT_EQ(image.pixel(50, 68), 0xFFFF0000) << asClip;
    EXPECT_EQ(image.pixel(50, 25), cWhitePixel) << asClip;
    EXPECT_EQ(image.pixel(50, 75), cWhitePixel) << asClip;
  }
}

TEST(GfxGraphics, PathsInTheirOwnSpaceLeaveTheTransformAlone) {
  QImage image = White();
  {
    gfx::TGraphics g(image);
    g.SetWorldTransform(gfx::TMatrix::Translation(50, 0));
    // A glyph kept in units of 1000 per em, placed at 20 units.
    g.FillPath(Square(0, 0, 1000), cRedBrush, gfx::TMatrix{0.02, 0, 0, 0.02, 0, 10});
    EXPECT_EQ(g.GetWorldTransform(), gfx::TMatrix::Translation(50, 0));
  }
  EXPECT_EQ(image.pixel(60, 20), 0xFFFF0000);
  EXPECT_EQ(image.pixel(75, 20), cWhitePixel);
  EXPECT_EQ(image.pixel(60, 5), cWhitePixel);
}

TEST(GfxGraphics, ImagesInterpolatedOrSharpAndBadViewsRefused) {
  // Two pixels, black and white, stretched over 100: sharp gives a hard step, smoothed a
  // ramp.
  const uint32_t pixels[2] = {0xFF000000, 0xFFFFFFFF};
  const gfx::TImageView view{reinterpret_cast<const uint8_t*>(pixels), 2, 1, 8, gfx::TPixelFormat::Bgrx};
  for (const bool smooth : {false, true}) {
    QImage image = White();
    {
      gfx::TGraphics g(image);
      g.DrawImage(view, {0, 0, 100, 100}, smooth);
    }
    EXPECT_EQ(qRed(image.pixel(10, 50)), 0);
    EXPECT_EQ(qRed(image.pixel(90, 50)), 255);
    if (smooth)
      EXPECT_TRUE(qRed(image.pixel(45, 50)) > 40 && qRed(image.pixel(45, 50)) < 200) << qRed(image.pixel(45, 50));
    else
      EXPECT_EQ(qRed(image.pixel(45, 50)), 0);
  }
  QImage image = White();
  gfx::TGraphics g(image);
  EXPECT_THROW(g.DrawImage(gfx::TImageView{nullptr, 2, 1, 8}, {0, 0, 1, 1}, false), gfx::EGfxError);
  EXPECT_THROW(g.DrawImage(gfx::TImageView{reinterpret_cast<const uint8_t*>(pixels), 2, 1, 4}, {0, 0, 1, 1}, false),
               gfx::EGfxError);
}

TEST(GfxGraphics, BrushStopsOutOfOrderStillPaint) {
  const gfx::TBrush brush =
      gfx::TBrush::Linear(0, 0, 100, 0,
                          {{0.8, gfx::TColor::FromRgb(0, 0, 255)}, {0.2, gfx::TColor::FromRgb(255, 0, 0)},
                           {0.2, gfx::TColor::FromRgb(0, 255, 0)}, {std::nan(""), gfx::cBlack}, {7, gfx::cWhite}},
                          true, true);
  EXPECT_FALSE(brush.IsInvisible());
  QImage image = White();
  {
    gfx::TGraphics g(image);
    g.FillClip(brush);
  }
  EXPECT_NE(image.pixel(50, 50), cWhitePixel);
  EXPECT_TRUE(gfx::TBrush(gfx::cTransparent).IsInvisible());
  EXPECT_TRUE(gfx::TBrush::Radial(0, 0, 0, 10, 10, 0, {{0, gfx::cBlack}}, true, true).IsInvisible());
}

TEST(GfxGraphics, RadialGradientsTakeTheLatestCirclePdfDraws) {
  // Two circles apart, the end not extended: a point inside the end circle lies on a
  // circle past the end (which Qt would take, and paint nothing) and on an earlier one
  // (t = 0.946), whose colour it takes.
  const gfx::TRadialGeometry cone{0, 0, 5, 50, 0, 20, false, false};
  EXPECT_TRUE(cone.NeedsOwnRaster());
  double t = -1;
  ASSERT_TRUE(cone.PositionAt(50, 19, t));
  EXPECT_NEAR(t, 0.946, 0.001);
  EXPECT_FALSE(cone.PositionAt(90, 0, t));   // beyond the end circle
  EXPECT_FALSE(cone.PositionAt(-20, 0, t));  // before the start, not extended
  EXPECT_FALSE(cone.PositionAt(25, 40, t));  // outside the cone
  // Nested circles and extended ends are left to Qt.
  EXPECT_FALSE((gfx::TRadialGeometry{0, 0, 5, 2, 0, 20, false, false}).NeedsOwnRaster());
  EXPECT_FALSE((gfx::TRadialGeometry{0, 0, 5, 50, 0, 20, false, true}).NeedsOwnRaster());
}

}  // namespace
