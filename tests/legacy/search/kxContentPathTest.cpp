/*
 * Checks how path operators build, paint and clip a path, and how dash texts, matrices and device
 * colour spaces are turned into drawing state. Some tests call the path functions directly; the
 * others parse a short content string and look at the path, flags and surface counters that
 * remain. Path points are kept with y negated, because PDF measures y upwards, and a clip read
 * from the surface is in page coordinates measured from the top. Painting operators empty the
 * path, so after them only flags and counters tell what was drawn.
 */
#include "legacy/search/kxContentPath.h"

#include <gtest/gtest.h>

#include "legacy/search/kxContentStreamParser.h"
#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

std::unique_ptr<TkxPDFContentStreamParser> Parse(const std::string& AContent) {
  auto p = TkxPDFContentStreamParser::CreateFromBytes(AContent);
  p->PageHeight = 792;
  // The null document means that no resources can be looked up. Parse errors are not caught here,
  // so tests can expect them from this call.
  p->ParsePageContent(nullptr, cElementPaths, nullptr);
  return p;
}

TEST(ContentPath, RectangleIsNormalisedInTheFlippedSpace) {
  // The height of -40 spans y from 20 down to -20. Negated, that runs from -20 to 20, so the top
  // is -20 and the height 40.
  const TkxNormalRect r = NormaliseRectangle(10, 20, 30, -40);
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, -20);
  EXPECT_EQ(r.Width, 30);
  EXPECT_EQ(r.Height, 40);
  // The negative width moves the left edge to 10 - 30 = -20, and y from 20 to 60 becomes a top of
  // -60.
  const TkxNormalRect n = NormaliseRectangle(10, 20, -30, 40);
  EXPECT_EQ(n.Left, -20);
  EXPECT_EQ(n.Top, -60);
}

TEST(ContentPath, SegmentsStartAtTheLastPointOnceOpen) {
  TkxContentPath path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.LineTo(10, 10);
  EXPECT_TRUE(path.PathOpen);
  EXPECT_EQ(path.LastPoint, QPointF(10, -10));
  path.ClosePath();
  EXPECT_TRUE(path.PathClosed);
  EXPECT_EQ(path.Path.elementCount(), 4);  // move, two lines, the closing line
}

TEST(ContentPath, PaintingEmptiesThePathAndSetsTheFlags) {
  auto p = Parse("0 0 m 10 0 l 10 10 l h S");
  EXPECT_TRUE(p->Path.Path.isEmpty());
  // S resets the closed flag along with the path, whereas B and f below leave it set after a
  // rectangle.
  EXPECT_FALSE(p->Path.PathClosed);
  EXPECT_EQ(p->Surface().PathsStroked(), 1);
  auto b = Parse("0 0 10 10 re B");
  EXPECT_TRUE(b->Path.PathClosed);
  EXPECT_TRUE(b->Path.FilledAndStroked);
  EXPECT_EQ(b->Surface().PathsFilled(), 1);
  auto f = Parse("0 0 10 10 re f");
  EXPECT_TRUE(f->Path.PathClosed);
  EXPECT_FALSE(f->Path.FilledAndStroked);
  EXPECT_EQ(f->OperandCount(), 0);
}

TEST(ContentPath, ClipAppliesAtTheNextEndPath) {
  auto p = Parse("0 0 30 40 re W n");
  ASSERT_TRUE(p->Surface().HasClip());
  // The rectangle reaches 40 up from the bottom of the page, so its top edge lies at 792 - 40 =
  // 752.
  EXPECT_EQ(p->Surface().GetClip(), QRectF(0, 792 - 40, 30, 40));
  // W only marks the clip. f paints without applying it, so the mark stays set; it takes n to hand
  // the clip to the surface.
  auto pending = Parse("0 0 30 40 re W f");
  EXPECT_FALSE(pending->Surface().HasClip());
  EXPECT_TRUE(pending->Path.ClipNonZero);
  auto undone = Parse("q 0 0 30 40 re W n Q");
  EXPECT_FALSE(undone->Surface().HasClip());
}

TEST(ContentPath, CurvesTakeTheirOperands) {
  auto p = Parse("0 0 m 1 2 3 4 5 6 c 7 8 9 10 v 11 12 13 14 y");
  EXPECT_EQ(p->OperandCount(), 0);
  // The end point is the last operand pair of y, (13, 14), stored with y negated.
  EXPECT_EQ(p->Path.LastPoint, QPointF(13, -14));
  // c needs six operands; with three on the stack, taking the fourth raises the list error.
  EXPECT_THROW(Parse("1 2 3 c"), rtl::EListError);
}

TEST(ContentPath, GrowthWithoutPaintingIsBounded) {
  std::string content = "0 0 m ";
  // No painting operator follows to empty the path, so only the element limit keeps it from
  // growing with the content.
  for (int i = 0; i < 2000; ++i) content += "1 1 l ";
  auto p = Parse(content);
  EXPECT_LE(p->Path.Path.elementCount(), cMaxPathElements);
}

struct DashCase {
  const char* Text;
  double LineWidth;
  std::vector<float> Pattern;
  float Offset;
};

class DashPatterns : public ::testing::TestWithParam<DashCase> {};

TEST_P(DashPatterns, FromTheDashText) {
  const DashCase& c = GetParam();
  TkxPen pen;
  // Starting from a pattern that no dash text produces separates "left untouched" from "set to
  // empty".
  pen.DashPattern = {9, 9};
  ApplyDashPattern(pen, c.Text, c.LineWidth);
  EXPECT_EQ(pen.DashPattern, c.Pattern) << c.Text;
  EXPECT_FLOAT_EQ(pen.DashOffset, c.Offset) << c.Text;
}

// Lengths and offset are divided by the line width: [4 2]2 at width 2 gives {2, 1} and offset 1,
// while width 0 divides nothing. An odd count is written twice to make it even, a zero length
// becomes 0.25, and a text without a complete bracket pair changes nothing.
INSTANTIATE_TEST_SUITE_P(Operator, DashPatterns,
                         ::testing::Values(DashCase{"[3]0", 1, {3, 3}, 0}, DashCase{"[]0", 1, {}, 0},
                                           DashCase{"[0 2]1", 1, {0.25f, 2}, 1}, DashCase{"[4 2]2", 2, {2, 1}, 1},
                                           DashCase{"[1 2 3]0", 1, {1, 2, 3, 1, 2, 3}, 0},
                                           DashCase{"no bracket", 1, {9, 9}, 0}, DashCase{"[", 1, {9, 9}, 0},
                                           DashCase{"[2]4", 0, {2, 2}, 4}));

struct DecomposeCase {
  double A, B, C, D;
  double Angle, ScaleX, ScaleY;
};

class Decompose : public ::testing::TestWithParam<DecomposeCase> {};

TEST_P(Decompose, AngleAndScales) {
  const DecomposeCase& c = GetParam();
  const TkxDecomposedMatrix m = DecomposeMatrix(c.A, c.B, c.C, c.D);
  EXPECT_EQ(m.Angle, c.Angle);
  EXPECT_NEAR(m.ScaleX, c.ScaleX, 1e-3);
  EXPECT_NEAR(m.ScaleY, c.ScaleY, 1e-3);
}

// A matrix with a negative determinant is a mirroring and gets exactly one negative scale: 2 * -3
// = -6 gives (2, -3), and 0 * 0 - 2 * 2 = -4 gives 270 degrees with (-2, 2). The others are pure
// rotations with positive scales, so -1, -1 comes out as 180 degrees and not as two negative
// scales.
INSTANTIATE_TEST_SUITE_P(Cases, Decompose,
                         ::testing::Values(DecomposeCase{0, 1, -1, 0, 90, 1, 1}, DecomposeCase{2, 0, 0, -3, 0, 2, -3},
                                           DecomposeCase{-1, 0, 0, -1, 180, 1, 1},
                                           DecomposeCase{0, 2, 2, 0, 270, -2, 2},
                                           DecomposeCase{1, 1, -1, 1, 45, 1.41421, 1.41421}));

// ---------------------------------------------------------------- colour spaces

TEST(ContentColorSpaces, DeviceSpacesSelectTheOperandCount) {
  // The two sides are independent: cs makes sc take three operands for the fill, CS makes SC take
  // four for the stroke, and together they empty the stack.
  auto p = Parse("/DeviceRGB cs 1 0 0 sc /DeviceCMYK CS 0 0 0 1 SC");
  EXPECT_EQ(p->FillBrush, 0xFFFF0000u);
  EXPECT_EQ(p->StrokePen.Color, 0xFF000000u);
  EXPECT_EQ(p->OperandCount(), 0);
  auto g = Parse("/DeviceGray cs 0.5 scn");
  EXPECT_EQ(g->FillBrush, 0xFF808080u);
  EXPECT_TRUE(g->PatternOperator);
}

TEST(ContentColorSpaces, UnknownSpaceTakesNoOperands) {
  // Without resources a named space resolves to nothing: all flags of that side clear.
  auto p = Parse("/DeviceRGB cs /CS0 cs 0.3 sc");
  EXPECT_FALSE(p->FillSpace.RGB);
  // The 0.3 stays on the stack, as sc has no colour space to tell it how many operands to take.
  EXPECT_EQ(p->OperandCount(), 1);
  EXPECT_EQ(p->FillBrush, cOpaqueBlack);
}

}  // namespace
