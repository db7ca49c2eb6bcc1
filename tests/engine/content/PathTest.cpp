// Paths and subpaths: segments, the pending move, closing, copies.
#include <gtest/gtest.h>

#include "engine/content/PDPath.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

// The expected coordinates of one point; Curve is true for the two control points of a curve and
// false for its end point.
struct TPoint {
  double X, Y;
  bool Curve;
};

// Compares every point of a subpath in order. The count is an ASSERT, so a wrong count leaves this
// helper before the loop, but the calling test still goes on. Coordinates are compared exactly,
// which holds because the tests use small whole numbers.
void ExpectPoints(const TkxPDSubPath& ASub, const std::vector<TPoint>& AExpected) {
  ASSERT_EQ(ASub.PointCount(), static_cast<int32_t>(AExpected.size()));
  for (size_t i = 0; i < AExpected.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    EXPECT_EQ(ASub.X(index), AExpected[i].X) << i;
    EXPECT_EQ(ASub.Y(index), AExpected[i].Y) << i;
    EXPECT_EQ(ASub.Curve(index), AExpected[i].Curve) << i;
  }
}

}  // namespace

TEST(PathTest, AMoveAloneIsACurrentPointButNoPath) {
  TkxPDPath path;
  EXPECT_FALSE(path.IsCurrentPoint());
  path.MoveTo(1, 1);
  path.MoveTo(2, 3);  // replaces the pending point
  EXPECT_TRUE(path.IsCurrentPoint());
  EXPECT_FALSE(path.IsPath());
  EXPECT_EQ(path.SubPathCount(), 0);
  EXPECT_EQ(path.GetFirstX(), 2);
  EXPECT_EQ(path.GetSubPath(0), nullptr);
}

// Three drawn points become four, because Close appends a copy of the start. NumPoints counts
// segments, not points: here three lines, the closing one included.
TEST(PathTest, ClosingAddsTheLineBackOnce) {
  TkxPDPath path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.LineTo(10, 10);
  path.Close();
  ASSERT_EQ(path.SubPathCount(), 1);
  const TkxPDSubPath& sub = *path.GetSubPath(0);
  ExpectPoints(sub, {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 0, false}});
  EXPECT_EQ(sub.NumPoints(), 3);
  EXPECT_TRUE(sub.IsClosed());
  EXPECT_EQ(path.LastX(), 0);
}

// When the last point equals the first, Close adds nothing to that subpath and leaves it open. It
// starts another subpath at the same place, and that one is marked closed.
TEST(PathTest, ASubpathBackAtItsStartStaysOpenAndAOnePointSubpathCloses) {
  TkxPDPath path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.LineTo(0, 0);
  path.Close();
  ASSERT_EQ(path.SubPathCount(), 2);
  ExpectPoints(*path.GetSubPath(0), {{0, 0, false}, {10, 0, false}, {0, 0, false}});
  EXPECT_FALSE(path.GetSubPath(0)->IsClosed());
  ExpectPoints(*path.GetSubPath(1), {{0, 0, false}});
  EXPECT_TRUE(path.GetSubPath(1)->IsClosed());
}

TEST(PathTest, CurvesFlagTheirControlPointsAndIndexesClamp) {
  TkxPDPath path;
  path.MoveTo(0, 0);
  path.CurveTo(1, 2, 3, 4, 5, 6);
  const TkxPDSubPath& sub = *path.GetSubPath(0);
  ExpectPoints(sub, {{0, 0, false}, {1, 2, true}, {3, 4, true}, {5, 6, false}});
  // A curve stores three points after the start but counts as one segment; the line added below
  // makes it two.
  EXPECT_EQ(sub.NumPoints(), 1);
  // The last index is 3, so both reads lie past the end and give that point's values: no curve
  // flag, and X of 5.
  EXPECT_FALSE(sub.Curve(4));
  EXPECT_EQ(sub.X(9), 5);
  path.LineTo(7, 8);
  EXPECT_EQ(path.GetSubPath(0)->NumPoints(), 2);
}

TEST(PathTest, CloseAfterAMoveMakesAClosedOnePointSubpath) {
  TkxPDPath path;
  path.MoveTo(3, 4);
  path.Close();
  ASSERT_EQ(path.SubPathCount(), 1);
  EXPECT_EQ(path.GetSubPath(0)->NumPoints(), 1);
  EXPECT_TRUE(path.GetSubPath(0)->IsClosed());
  // Drawing goes on from the closed figure's start, in the same one-point subpath.
  path.LineTo(5, 5);
  EXPECT_EQ(path.SubPathCount(), 1);
}

TEST(PathTest, CopiesAreDeepAndClearedPathsReuseTheirStorage) {
  TkxPDPath path;
  path.MoveTo(0, 0);
  path.LineTo(1, 1);
  path.MoveTo(5, 5);
  path.LineTo(6, 6);
  std::unique_ptr<TkxPDPath> copy = path.Copy();
  // Moving the copy must leave the original's first point at 0, which fails if the two paths share
  // subpaths.
  copy->GetSubPath(0)->AddOffset(100, 100);
  EXPECT_EQ(path.GetSubPath(0)->X(0), 0);
  EXPECT_EQ(copy->GetSubPath(0)->X(0), 100);
  path.Clear();
  EXPECT_FALSE(path.IsCurrentPoint());
  path.MoveTo(9, 9);
  path.LineTo(10, 10);
  // Two subpaths existed before Clear, so a count of one and exactly two points show that nothing
  // old comes back.
  ASSERT_EQ(path.SubPathCount(), 1);
  ExpectPoints(*path.GetSubPath(0), {{9, 9, false}, {10, 10, false}});
}

TEST(PathTest, AppendCopiesTheOtherPathsSubpaths) {
  TkxPDPath a, b;
  a.MoveTo(0, 0);
  a.LineTo(1, 0);
  b.MoveTo(2, 2);
  b.LineTo(3, 3);
  b.MoveTo(7, 7);
  // The move to (7, 7) in b is still pending and is no subpath, so only one is added: 1 + 1 = 2.
  a.Append(b);
  EXPECT_EQ(a.SubPathCount(), 2);
  EXPECT_FALSE(a.GetJustMoved());
  b.GetSubPath(0)->AddOffset(1, 1);
  EXPECT_EQ(a.GetSubPath(1)->X(0), 2);
  // Appending a path to itself must take only the subpaths it had at the start: 2 + 2 = 4.
  a.Append(a);
  EXPECT_EQ(a.SubPathCount(), 4);
}

TEST(PathTest, SegmentsWithoutACurrentPointRaiseTheListError) {
  // The one path serves all three calls, so a failed call must not leave a current point behind
  // for the next.
  TkxPDPath path;
  EXPECT_THROW(path.LineTo(1, 1), rtl::EListError);
  EXPECT_THROW(path.Close(), rtl::EListError);
  EXPECT_THROW(path.LastX(), rtl::EListError);
}
