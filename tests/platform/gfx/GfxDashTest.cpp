// Cutting paths into dashes: where the dashes fall, patterns that cannot be drawn, and
// hostile patterns that must end in bounded time.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <utility>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxDash.h"
#include "platform/gfx/GfxGraphics.h"

namespace {

using TSpans = std::vector<std::pair<double, double>>;

// The dashes of a horizontal line from (0, 0) to (ALength, 0), as [start, end] in x.
TSpans DashesAlong(double ALength, std::vector<double> ADash, double APhase, const gfx::TMatrix& AToDevice = {}) {
  gfx::TPath path;
  path.MoveTo(0, 0);
  path.LineTo(ALength, 0);
  gfx::TPen pen;
  pen.Dash = std::move(ADash);
  pen.DashPhase = APhase;
  int64_t budget = gfx::cMaxDashSegments;
  const gfx::TPath cut = gfx::CutDashes(path, pen, AToDevice, {-1e6, -1e6, 2e6, 2e6}, budget);
  TSpans spans;
  const QPainterPath& q = cut.ToQt();
  for (int i = 0; i < q.elementCount(); ++i) {
    if (q.elementAt(i).isMoveTo()) spans.emplace_back(q.elementAt(i).x, q.elementAt(i).x);
    else spans.back().second = q.elementAt(i).x;
  }
  return spans;
}

void ExpectSpans(const TSpans& AActual, const TSpans& AExpected, const char* AWhat) {
  ASSERT_EQ(AActual.size(), AExpected.size()) << AWhat;
  for (size_t i = 0; i < AExpected.size(); ++i) {
    EXPECT_NEAR(AActual[i].first, AExpected[i].first, 1e-6) << AWhat << " dash " << i;
    EXPECT_NEAR(AActual[i].second, AExpected[i].second, 0.02) << AWhat << " dash " << i;
  }
}

TEST(GfxDash, DashesFallWherePatternAndPhaseSay) {
  ExpectSpans(DashesAlong(20, {4, 2}, 0), {{0, 4}, {6, 10}, {12, 16}, {18, 20}}, "even");
  ExpectSpans(DashesAlong(20, {4, 2}, 5), {{1, 5}, {7, 11}, {13, 17}, {19, 20}}, "phase inside a gap");
  // An odd pattern repeats with dashes and gaps exchanged: [6 3 3] is 6 on, 3 off, 3 on,
  // 6 off, 3 on, 3 off; a phase of 6 starts in the first gap. The phase is in the
  // pattern's own units, whatever the line width.
  ExpectSpans(DashesAlong(30, {6, 3, 3}, 6), {{3, 6}, {12, 15}, {18, 24}, {27, 30}}, "odd");
  ExpectSpans(DashesAlong(10, {3}, 0), {{0, 3}, {6, 9}}, "single");
  // A phase beyond the period or below zero wraps around it.
  ExpectSpans(DashesAlong(20, {4, 2}, 11), DashesAlong(20, {4, 2}, 5), "phase past the period");
  ExpectSpans(DashesAlong(20, {4, 2}, -1), DashesAlong(20, {4, 2}, 5), "negative phase");
  // Zero-length dashes become tiny segments (dots with round ends); none starts at the
  // very end of the figure.
  ExpectSpans(DashesAlong(10, {0, 5}, 0), {{0, 0}, {5, 5}}, "dots");
  // Dashes are measured in the path's own space, not on the device.
  ExpectSpans(DashesAlong(20, {4, 2}, 0, gfx::TMatrix::Scaling(3, 3)), {{0, 4}, {6, 10}, {12, 16}, {18, 20}}, "scaled");
}

TEST(GfxDash, EveryFigureStartsThePatternAfresh) {
  gfx::TPath path;
  path.MoveTo(0, 0);
  path.LineTo(5, 0);
  path.MoveTo(0, 10);
  path.LineTo(5, 10);
  gfx::TPen pen;
  pen.Dash = {3, 1};
  int64_t budget = gfx::cMaxDashSegments;
  const gfx::TPath cut = gfx::CutDashes(path, pen, {}, {-100, -100, 200, 200}, budget);
  EXPECT_EQ(budget, gfx::cMaxDashSegments - 4);
  const QPainterPath& q = cut.ToQt();
  ASSERT_EQ(q.elementCount(), 8);
  EXPECT_EQ(q.elementAt(4).x, 0);
  EXPECT_EQ(q.elementAt(4).y, 10);
  EXPECT_NEAR(q.elementAt(5).x, 3, 1e-9);
}

TEST(GfxDash, PatternsThatCannotBeDrawnGiveTheSolidPath) {
  gfx::TPath path;
  path.MoveTo(0, 0);
  path.LineTo(100, 0);
  for (const std::vector<double>& dash : std::vector<std::vector<double>>{
           {}, {0, 0}, {3, -1}, {std::nan(""), 2}, {1e300, 1e300, 1e300}, {1e-4, 1e-4}}) {
    gfx::TPen pen;
    pen.Dash = dash;
    int64_t budget = gfx::cMaxDashSegments;
    EXPECT_EQ(gfx::CutDashes(path, pen, {}, {0, 0, 100, 100}, budget).GetElementCount(), 2) << dash.size();
  }
  // A transform that flattens the plane shows nothing at all.
  gfx::TPen pen;
  pen.Dash = {2, 2};
  int64_t budget = gfx::cMaxDashSegments;
  EXPECT_TRUE(gfx::CutDashes(path, pen, gfx::TMatrix::Scaling(0, 1), {0, 0, 100, 100}, budget).IsEmpty());
  // Nor does a pattern once the budget is spent: the path comes back solid.
  pen.Dash = {2, 2};
  budget = 0;
  EXPECT_EQ(gfx::CutDashes(path, pen, {}, {0, 0, 100, 100}, budget).GetElementCount(), 2);
}

TEST(GfxDash, HostilePatternsEndInBoundedTime) {
  const auto start = std::chrono::steady_clock::now();
  gfx::TPen pen;
  pen.Width = 1;
  pen.Dash = {0.6, 0.6};
  // A line a billion units long, almost all of it out of sight.
  gfx::TPath far;
  far.MoveTo(-1e9, 50);
  far.LineTo(1e9, 50);
  int64_t budget = gfx::cMaxDashSegmentsPerSurface;
  const gfx::TPath farCut = gfx::CutDashes(far, pen, {}, {0, 0, 100, 100}, budget);
  EXPECT_LT(farCut.GetElementCount(), 1000);
  // Many long figures in sight: past the cap the rest is drawn solid.
  gfx::TPath many;
  for (int i = 0; i < 4000; ++i) {
    many.MoveTo(0, i % 1000);
    many.LineTo(1000, 1000 - i % 1000);
  }
  const gfx::TPath manyCut = gfx::CutDashes(many, pen, {}, {0, 0, 1000, 1000}, budget);
  EXPECT_LE(manyCut.GetElementCount(), 2 * gfx::cMaxDashSegments + 2 * 4000);
  EXPECT_LT(budget, gfx::cMaxDashSegmentsPerSurface);
  // Stroked through a surface: far beyond the screen, and many strokes of many dashes
  // each, which together spend the surface's budget.
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    gfx::TGraphics graphics(image);
    graphics.SetWorldTransform(gfx::TMatrix::Scaling(1e-3, 1e-3));
    gfx::TPath huge;
    huge.MoveTo(-1e12, -1e12);
    huge.LineTo(1e12, 1e12);
    graphics.StrokePath(huge, pen);
    graphics.SetWorldTransform({});
    gfx::TPath zigzag;
    zigzag.MoveTo(0, 0);
    for (int i = 0; i < 2000; ++i) zigzag.LineTo(i % 2 ? 0 : 200, i * 0.1);
    for (int i = 0; i < 100; ++i) graphics.StrokePath(zigzag, pen);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
