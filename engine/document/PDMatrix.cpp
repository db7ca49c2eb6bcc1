/*
 * Holds a PDF transformation of six numbers and does its arithmetic. A point is a row vector: x' =
 * x*FM11 + y*FM21 + FDx and y' = x*FM12 + y*FM22 + FDy. PreMultiply, GetInverse and Copy return
 * new matrices, while Inverse, Assign and SetValues change this one.
 */
#include "engine/document/PDMatrix.h"

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseObject.h"

namespace pdcore {

namespace {

constexpr int32_t kMatrixElements = 6;

// Accepts integers and reals alike; for a null or non-numeric element it returns false and leaves
// AValue untouched.
bool NumberAt(const TkxPDArray& AArray, int32_t AIndex, double& AValue) {
  const TkxPDBaseObject* element = AArray.Get(AIndex);
  if (!element) return false;
  if (element->IsInteger()) AValue = static_cast<const TkxPDInteger*>(element)->GetValue();
  else if (element->IsReal()) AValue = static_cast<const TkxPDReal*>(element)->GetValue();
  else return false;
  return true;
}

}  // namespace

TkxPDMatrix::TkxPDMatrix(const TkxPDBaseObject* ArrayObject) {
  if (!ArrayObject || !ArrayObject->IsArray()) return;
  const auto& array = static_cast<const TkxPDArray&>(*ArrayObject);
  if (array.GetLength() < kMatrixElements) return;
  // Collected first and stored only when all six are numbers, so a damaged array never leaves a
  // half-filled matrix. Elements after the sixth are ignored.
  double values[kMatrixElements];
  for (int32_t i = 0; i < kMatrixElements; ++i)
    if (!NumberAt(array, i, values[i])) return;
  SetValues(values[0], values[1], values[2], values[3], values[4], values[5]);
}

TkxPDMatrix::TkxPDMatrix(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy) {
  SetValues(aM11, aM12, aM21, aM22, aDx, aDy);
}

// Parameters are passed by value, so callers such as Inverse can compute them from the fields
// being overwritten.
void TkxPDMatrix::SetValues(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy) {
  FM11 = aM11;
  FM12 = aM12;
  FM21 = aM21;
  FM22 = aM22;
  FDx = aDx;
  FDy = aDy;
}

std::unique_ptr<TkxPDArray> TkxPDMatrix::GetArray() const {
  auto array = std::make_unique<TkxPDArray>();
  for (double value : {FM11, FM12, FM21, FM22, FDx, FDy}) array->Add(std::make_unique<TkxPDReal>(value));
  return array;
}

std::unique_ptr<TkxPDMatrix> TkxPDMatrix::Copy() const {
  return std::make_unique<TkxPDMatrix>(FM11, FM12, FM21, FM22, FDx, FDy);
}

void TkxPDMatrix::Assign(const TkxPDMatrix& Value) {
  SetValues(Value.FM11, Value.FM12, Value.FM21, Value.FM22, Value.FDx, Value.FDy);
}

// The result applies A first and then this matrix. With A moving by (10, 20) and this one scaling
// by 2 and moving by (5, 5), the origin goes to (10, 20) and then to (25, 45), the result's FDx
// and FDy.
std::unique_ptr<TkxPDMatrix> TkxPDMatrix::PreMultiply(const TkxPDMatrix& A) const {
  return std::make_unique<TkxPDMatrix>(A.FM11 * FM11 + A.FM12 * FM21, A.FM11 * FM12 + A.FM12 * FM22,
                                       A.FM21 * FM11 + A.FM22 * FM21, A.FM21 * FM12 + A.FM22 * FM22,
                                       A.FDx * FM11 + A.FDy * FM21 + FDx, A.FDx * FM12 + A.FDy * FM22 + FDy);
}

std::unique_ptr<TkxPDMatrix> TkxPDMatrix::GetInverse() const {
  auto result = Copy();
  const double det = FM11 * FM22 - FM12 * FM21;
  // A matrix with no inverse gives the identity here, whereas Inverse leaves such a matrix
  // unchanged.
  if (det == 0) result->SetValues(1, 0, 0, 1, 0, 0);
  else result->Inverse();
  return result;
}

void TkxPDMatrix::Inverse() {
  const double det = FM11 * FM22 - FM12 * FM21;
  if (det == 0) return;
  // Scaling by 2 with offset (10, 20) has det 4 and becomes scaling by 0.5 with offset (-5, -10).
  SetValues(FM22 / det, -FM12 / det, -FM21 / det, FM11 / det, (FM21 * FDy - FM22 * FDx) / det,
            -(FM11 * FDy - FM12 * FDx) / det);
}

// Exact comparison: a matrix off by a rounding error is not the identity.
bool TkxPDMatrix::IsIdentity() const {
  return FM11 == 1 && FM12 == 0 && FM21 == 0 && FM22 == 1 && FDx == 0 && FDy == 0;
}

}  // namespace pdcore
