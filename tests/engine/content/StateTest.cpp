// The graphics state: the default CTM per rotation, copies, saves and restores, the
// matrix clamp, the path and text moves, colours through their spaces.
#include <gtest/gtest.h>

#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/content/PDPatternColorSpace.h"
#include "engine/content/PDState.h"
#include "engine/document/PDRect.h"

using namespace pdcore;

namespace {

// Builds graphics states from a resolution, a rotation and an optional page box, drives them
// through their setters and operators, and compares what the getters return. A table row holds
// those inputs, then the expected matrix and page size. One helper compares matrices component by
// component for the table and for the later concatenation checks. Each test creates its own
// states, so none depends on what another left behind. Only save and restore need states held by
// shared pointers, since a restore hands back the earlier object itself.
struct TMatrixCase {
  double HDPI, VDPI;
  int32_t Rotate;
  double Box[4];
  double M[6];
  double Width, Height;
};

// The expected values stand in the order M11, M12, M21, M22, Dx, Dy. Taking a reference to an
// array of six lets callers pass a braced list directly.
void ExpectMatrix(const TkxPDMatrix& AMatrix, const double (&AExpected)[6], const std::string& AWhat) {
  EXPECT_DOUBLE_EQ(AMatrix.GetM11(), AExpected[0]) << AWhat;
  EXPECT_DOUBLE_EQ(AMatrix.GetM12(), AExpected[1]) << AWhat;
  EXPECT_DOUBLE_EQ(AMatrix.GetM21(), AExpected[2]) << AWhat;
  EXPECT_DOUBLE_EQ(AMatrix.GetM22(), AExpected[3]) << AWhat;
  EXPECT_DOUBLE_EQ(AMatrix.GetDx(), AExpected[4]) << AWhat;
  EXPECT_DOUBLE_EQ(AMatrix.GetDy(), AExpected[5]) << AWhat;
}

}  // namespace

// Resolution scales the page as displayed, so at 90 and 270 degrees the horizontal value applies
// to the box's height: 300 units at 144 give a width of 600. At 180 degrees, x = 100 maps to -2 *
// 100 + 200 = 0.
TEST(StateTest, TheDefaultMatrixMapsThePageBoxForEachRotation) {
  const TMatrixCase cases[] = {
      {72, 72, 0, {0, 0, 100, 300}, {1, 0, 0, 1, 0, 0}, 100, 300},
      {144, 72, 180, {0, 0, 100, 300}, {-2, 0, 0, -1, 200, 300}, 200, 300},
      {144, 72, 270, {0, 0, 100, 300}, {0, 1, -2, 0, 600, 0}, 600, 100},
      {144, 72, 90, {0, 0, 100, 300}, {0, -1, 2, 0, 0, 100}, 600, 100},
      {72, 72, 0, {600, 800, 0, 0}, {1, 0, 0, 1, 0, 0}, 600, 800},  // corners swapped
      {72, 72, 45, {10, 20, 110, 220}, {1, 0, 0, 1, -10, -20}, 100, 200},
  };
  for (const TMatrixCase& c : cases) {
    TkxPDRect box(c.Box[0], c.Box[1], c.Box[2], c.Box[3]);
    TkxPDState state(c.HDPI, c.VDPI, c.Rotate, &box);
    const std::string what = "rotate " + std::to_string(c.Rotate);
    ExpectMatrix(state.GetCTM(), c.M, what);
    EXPECT_DOUBLE_EQ(state.GetPageWidth(), c.Width) << what;
    EXPECT_DOUBLE_EQ(state.GetPageHeight(), c.Height) << what;
    // The angle is stored as given: 45 is still reported, although its matrix and page size are
    // those of an unturned page.
    EXPECT_EQ(state.GetRotate(), c.Rotate);
  }
  // Without a box the page is 850 by 1191 units, which 144 dpi doubles to 1700 by 2382.
  TkxPDState none(144, 144, 0, nullptr);
  ExpectMatrix(none.GetCTM(), {2, 0, 0, 2, 0, 0}, "no box");
  EXPECT_DOUBLE_EQ(none.GetPageWidth(), 1700);
  EXPECT_DOUBLE_EQ(none.GetPageHeight(), 2382);
  // (0, 0) maps to (600, 0) and (100, 300) to (0, 100) at 270 degrees.
  TkxPDRect box(0, 0, 100, 300);
  TkxPDState turned(144, 72, 270, &box);
  double x = 0, y = 0;
  turned.Transform(100, 300, x, y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 100);
}

TEST(StateTest, DefaultsAfterCreate) {
  TkxPDState state(72, 72, 0, nullptr);
  EXPECT_EQ(state.GetLineWidth(), 1);
  EXPECT_EQ(state.GetMiterLimit(), 10);
  EXPECT_EQ(state.GetFlatness(), 1);
  EXPECT_EQ(state.GetHorizScaling(), 1);
  EXPECT_EQ(state.GetFillOpacity(), 1);
  EXPECT_EQ(state.GetStrokeOpacity(), 1);
  ASSERT_NE(state.GetFillColorSpace(), nullptr);
  EXPECT_EQ(state.GetFillColorSpace()->GetMode(), csDeviceGray);
  // Fill and stroke start with separate colour space objects, so the pointers must differ.
  EXPECT_NE(state.GetFillColorSpace(), state.GetStrokeColorSpace());
  EXPECT_TRUE(state.GetFillCSOwned());
  EXPECT_TRUE(state.GetTextMatrix().IsIdentity());
  EXPECT_FALSE(state.HasSaves());
  EXPECT_EQ(state.GetFont(), nullptr);
}

TEST(StateTest, ACopyKeepsValuesButNotRotationCharWidthOrOwnership) {
  TkxPDState state(72, 72, 90, nullptr);
  state.SetCurCharW(7);
  state.SetLineWidth(3);
  TkxColor five;
  // The components run from 1000 to 5000, so reading index 4 later shows that the copy goes beyond
  // the first four.
  for (int i = 0; i < 5; ++i) five.Comps[static_cast<size_t>(i)] = (i + 1) * 1000;
  state.SetStrokeColor(five);
  state.SetLineDash({3, 2}, 2, 1);
  state.MoveTo(1, 1);
  state.LineTo(2, 2);
  std::unique_ptr<TkxPDState> copy = state.Copy();
  EXPECT_EQ(copy->GetRotate(), 0);
  EXPECT_EQ(copy->GetCurCharW(), 0);
  EXPECT_EQ(copy->GetLineWidth(), 3);
  // The copy points to the same colour space as the original but does not count as its owner.
  EXPECT_FALSE(copy->GetFillCSOwned());
  EXPECT_FALSE(copy->GetStrokeCSOwned());
  EXPECT_EQ(copy->GetFillColorSpace(), state.GetFillColorSpace());
  EXPECT_EQ(copy->GetStrokeColor().Comps[4], 5000);
  TkxDashArray dash;
  int32_t count = 0;
  double phase = 0;
  copy->GetLineDash(dash, count, phase);
  EXPECT_EQ(dash, (TkxDashArray{3, 2}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(phase, 1);
  // The path is copied in depth: the point added here makes three in the copy and leaves the
  // original at two.
  copy->LineTo(3, 3);
  EXPECT_EQ(state.GetPath().GetSubPath(0)->PointCount(), 2);
  EXPECT_EQ(copy->GetPath().GetSubPath(0)->PointCount(), 3);
}

TEST(StateTest, RestoreBringsBackTheSavedValuesButKeepsPathAndPoints) {
  auto root = std::shared_ptr<TkxPDState>(new TkxPDState(72, 72, 0, nullptr));
  // With nothing saved, a restore returns the state it was given instead of null.
  EXPECT_EQ(TkxPDState::Restore(root), root);  // nothing saved
  std::shared_ptr<TkxPDState> saved = TkxPDState::Save(root);
  EXPECT_TRUE(saved->HasSaves());
  EXPECT_EQ(saved->GetSaveLevel(), 1);
  saved->SetLineWidth(9);
  saved->MoveTo(4, 5);
  saved->LineTo(6, 7);
  // The text move sets the current point as well as the line start, so the restored state must
  // report y = 9, not the 7 left by the line.
  saved->TextMoveTo(8, 9);
  std::shared_ptr<TkxPDState> back = TkxPDState::Restore(saved);
  EXPECT_EQ(back, root);
  EXPECT_EQ(back->GetLineWidth(), 1);
  EXPECT_TRUE(back->GetIsCurrentPath());
  EXPECT_EQ(back->GetLineX(), 8);
  EXPECT_EQ(back->GetCurY(), 9);
  // A copy shares the saved state: its restore returns below the copy.
  std::shared_ptr<TkxPDState> again = TkxPDState::Save(root);
  std::shared_ptr<TkxPDState> copy(again->Copy());
  EXPECT_EQ(TkxPDState::Restore(copy), root);
}

TEST(StateTest, ConcatAppliesTheOperandFirstAndClampsEveryComponent) {
  TkxPDState state(72, 72, 0, nullptr);
  // The order matters: a point x is scaled first and then moved, giving 2x + 10. The other way
  // round, Dx would be 20.
  state.ConcatCTM(TkxPDMatrix(1, 0, 0, 1, 10, 0));
  state.ConcatCTM(TkxPDMatrix(2, 0, 0, 2, 0, 0));
  ExpectMatrix(state.GetCTM(), {2, 0, 0, 2, 10, 0}, "scale after move");
  TkxPDState huge(72, 72, 0, nullptr);
  // Components are limited to 1e10 in magnitude and keep their sign.
  huge.ConcatCTM(TkxPDMatrix(1e12, 0, 0, -1e12, 0, 0));
  ExpectMatrix(huge.GetCTM(), {1e10, 0, 0, -1e10, 0, 0}, "clamped");
}

TEST(StateTest, ANegativeBoxTopRaisesNegativeYOfMovesAndLinesOnly) {
  TkxPDRect box(0, -100, 100, -100);
  TkxPDState state(72, 72, 0, &box);
  ASSERT_EQ(state.GetY2(), -100);
  // With a negative box top, a negative y has that top added: -10 + -100 = -110. The curve below
  // keeps its end at -10, while the text move turns -1 into -101.
  state.MoveTo(5, -10);
  EXPECT_EQ(state.GetCurY(), -110);
  state.CurveTo(1, 1, 2, 2, 5, -10);
  EXPECT_EQ(state.GetCurY(), -10);
  state.TextMoveTo(0, -1);
  EXPECT_EQ(state.GetLineY(), -101);
}

TEST(StateTest, ColoursThroughTheirSpaces) {
  TkxPDState state(72, 72, 0, nullptr);
  state.SetFillColorSpace(TkxPDDeviceRGBColorSpace::Shared());
  TkxColor color;
  // 0x10000 is the upper limit of a component, so the blue value of 0x20000 lies deliberately
  // outside the range.
  color.Comps = {0x10000, 0x8000, 0x20000};
  state.SetFillColor(color);
  TkxRGB rgb;
  state.GetFillRGB(rgb);
  EXPECT_EQ(rgb.R, 0x10000);
  EXPECT_EQ(rgb.B, 0x10000);  // clipped
  // A pattern space hands out the stored components as they are.
  state.SetFillColorSpace(TkxPDPatternColorSpace::Shared());
  // Changing the space has not reset the colour, so the unclipped blue value set earlier is still
  // there to be read.
  state.GetFillRGB(rgb);
  EXPECT_EQ(rgb.B, 0x20000);
  TkxCMYK cmyk;
  // A null space is accepted, and both conversions then give zero. The 0x10000 that rgb.R held
  // from the fill must be overwritten.
  state.SetStrokeColorSpace(nullptr);
  state.GetStrokeCMYK(cmyk);
  EXPECT_EQ(cmyk.K, 0);
  state.GetStrokeRGB(rgb);
  EXPECT_EQ(rgb.R, 0);
}

TEST(StateTest, TheFontSizeThroughTextMatrixAndCTM) {
  TkxPDState state(144, 144, 0, nullptr);
  state.SetFontSize(10);
  state.SetTextMatrix(TkxPDMatrix(1, 0, 0, 3, 0, 0));
  // The size follows the vertical scale: 10 * 3 from the text matrix * 2 from the CTM = 60.
  // Horizontally the text matrix adds nothing, so M11 below is 10 * 1 * 2 = 20.
  EXPECT_DOUBLE_EQ(state.GetTransformedFontSize(), 60);
  std::unique_ptr<TkxPDMatrix> m = state.GetFontTransMatrix();
  EXPECT_DOUBLE_EQ(m->GetM11(), 20);
  EXPECT_DOUBLE_EQ(m->GetM22(), 60);
  EXPECT_DOUBLE_EQ(m->GetDx(), 0);
}
