/*
 * Checks the six-number PDF matrix: inversion, multiplication, reading from PDF objects and
 * writing back to an array. Expected values are compared through one helper in the order a b c d e
 * f, and a second helper builds the number arrays to read from. Input that cannot be used, whether
 * a singular matrix or an unsuitable object, must give a defined result and not an error.
 */
#include "engine/document/PDMatrix.h"

#include <gtest/gtest.h>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDName.h"

using pdcore::TkxPDArray;
using pdcore::TkxPDMatrix;

namespace {

void ExpectValues(const TkxPDMatrix& AMatrix, double a, double b, double c, double d, double e, double f) {
  EXPECT_DOUBLE_EQ(AMatrix.GetM11(), a);
  EXPECT_DOUBLE_EQ(AMatrix.GetM12(), b);
  EXPECT_DOUBLE_EQ(AMatrix.GetM21(), c);
  EXPECT_DOUBLE_EQ(AMatrix.GetM22(), d);
  EXPECT_DOUBLE_EQ(AMatrix.GetDx(), e);
  EXPECT_DOUBLE_EQ(AMatrix.GetDy(), f);
}

// Whole values become integer objects and the others reals, so {1, 2, 3, 4, 5.5, 6} makes the
// matrix read both kinds.
std::unique_ptr<TkxPDArray> Numbers(std::initializer_list<double> AValues) {
  auto array = std::make_unique<TkxPDArray>();
  for (double v : AValues) {
    if (v == static_cast<int>(v)) array->Add(std::make_unique<pdcore::TkxPDInteger>(static_cast<int>(v)));
    else array->Add(std::make_unique<pdcore::TkxPDReal>(v));
  }
  return array;
}

TEST(MatrixTest, InverseOfAScaleAndTranslation) {
  const TkxPDMatrix m(2, 0, 0, 2, 10, 20);
  // x' = 2x + 10 gives x = 0.5x' - 5, and y' = 2y + 20 gives y = 0.5y' - 10.
  ExpectValues(*m.GetInverse(), 0.5, 0, 0, 0.5, -5, -10);
  EXPECT_FALSE(m.IsIdentity());
  ExpectValues(*m.PreMultiply(TkxPDMatrix()), 2, 0, 0, 2, 10, 20);
}

TEST(MatrixTest, InverseTimesMatrixIsTheIdentity) {
  const TkxPDMatrix m(0.5, 1.5, -2, 3, 7, -11);
  const auto product = m.PreMultiply(*m.GetInverse());
  ExpectValues(*product, 1, 0, 0, 1, 0, 0);
  TkxPDMatrix inPlace(0.5, 1.5, -2, 3, 7, -11);
  inPlace.Inverse();
  const auto inverse = m.GetInverse();
  ExpectValues(inPlace, inverse->GetM11(), inverse->GetM12(), inverse->GetM21(), inverse->GetM22(), inverse->GetDx(),
               inverse->GetDy());
}

TEST(MatrixTest, SingularMatrix) {
  // The determinant is 1*4 - 2*2 = 0. GetInverse then returns the identity, while the in-place
  // Inverse leaves the matrix as it was.
  TkxPDMatrix m(1, 2, 2, 4, 0, 0);
  EXPECT_TRUE(m.GetInverse()->IsIdentity());
  m.Inverse();
  ExpectValues(m, 1, 2, 2, 4, 0, 0);
}

TEST(MatrixTest, PreMultiplyAppliesTheArgumentFirst) {
  // Scale by 2, then translate by (10, 20): the point (1, 1) lands on (12, 22).
  const TkxPDMatrix translate(1, 0, 0, 1, 10, 20);
  // Scaling first takes (1, 1) to (2, 2) and then to (12, 22); the opposite order would give (22,
  // 42).
  const auto r = translate.PreMultiply(TkxPDMatrix(2, 0, 0, 2, 0, 0));
  EXPECT_DOUBLE_EQ(1 * r->GetM11() + 1 * r->GetM21() + r->GetDx(), 12);
  EXPECT_DOUBLE_EQ(1 * r->GetM12() + 1 * r->GetM22() + r->GetDy(), 22);
}

TEST(MatrixTest, FromPdfObjects) {
  ExpectValues(TkxPDMatrix(Numbers({1, 2, 3, 4, 5.5, 6, 99}).get()), 1, 2, 3, 4, 5.5, 6);
  EXPECT_TRUE(TkxPDMatrix(Numbers({1, 2, 3, 4, 5}).get()).IsIdentity());
  EXPECT_TRUE(TkxPDMatrix(nullptr).IsIdentity());
  const pdcore::TkxPDName name("M");
  EXPECT_TRUE(TkxPDMatrix(&name).IsIdentity());
  // Six entries, but the last is a name: one bad entry rejects the whole array, and the five good
  // numbers are not kept.
  auto mixed = Numbers({1, 2, 3, 4, 5});
  mixed->Add(std::make_unique<pdcore::TkxPDName>("x"));
  EXPECT_TRUE(TkxPDMatrix(mixed.get()).IsIdentity());
}

TEST(MatrixTest, GetArrayCopyAndAssign) {
  const TkxPDMatrix m(1, 2, 3, 4, 5, 6);
  const auto array = m.GetArray();
  ASSERT_EQ(array->GetLength(), 6);
  EXPECT_TRUE(array->Get(0)->IsReal());
  ExpectValues(TkxPDMatrix(array.get()), 1, 2, 3, 4, 5, 6);
  ExpectValues(*m.Copy(), 1, 2, 3, 4, 5, 6);
  TkxPDMatrix other;
  other.Assign(m);
  ExpectValues(other, 1, 2, 3, 4, 5, 6);
}

}  // namespace
