#pragma once
// The PDF transformation matrix [a b c d e f]: a point (x, y) maps to
// (x·M11 + y·M21 + Dx, x·M12 + y·M22 + Dy).
#include <memory>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseObject;
class TkxPDArray;

class TkxPDMatrix : public TkxObject {
public:
  // The identity.
  TkxPDMatrix() = default;
  // An array of six numbers or more (the first six are used); anything else, an array
  // that is shorter or holds a non-number among them, gives the identity.
  explicit TkxPDMatrix(const TkxPDBaseObject* ArrayObject);
  TkxPDMatrix(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy);

  void SetValues(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy);

  double GetM11() const { return FM11; }
  void SetM11(double AValue) { FM11 = AValue; }
  double GetM12() const { return FM12; }
  void SetM12(double AValue) { FM12 = AValue; }
  double GetM21() const { return FM21; }
  void SetM21(double AValue) { FM21 = AValue; }
  double GetM22() const { return FM22; }
  void SetM22(double AValue) { FM22 = AValue; }
  double GetDx() const { return FDx; }
  void SetDx(double AValue) { FDx = AValue; }
  double GetDy() const { return FDy; }
  void SetDy(double AValue) { FDy = AValue; }

  // A new direct array of the six values as reals.
  std::unique_ptr<TkxPDArray> GetArray() const;
  std::unique_ptr<TkxPDMatrix> Copy() const;
  void Assign(const TkxPDMatrix& Value);
  // AMatrix × this, as a new matrix; this one is unchanged.
  std::unique_ptr<TkxPDMatrix> PreMultiply(const TkxPDMatrix& AMatrix) const;
  // The inverse as a new matrix; the identity when the matrix is singular.
  std::unique_ptr<TkxPDMatrix> GetInverse() const;
  // Inverts in place; a singular matrix stays as it is.
  void Inverse();
  bool IsIdentity() const;

private:
  double FM11 = 1;
  double FM12 = 0;
  double FM21 = 0;
  double FM22 = 1;
  double FDx = 0;
  double FDy = 0;
};

}  // namespace pdcore
