#pragma once
// One subpath of the current path: points in user space, each flagged as a Bézier
// control point or not. A line adds one point; a curve adds two control points and its
// end point. NumPoints counts segments (1 for a subpath without segments).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDSubPath : public TkxObject {
public:
  // The start point alone.
  TkxPDSubPath(double X1, double Y1);
  TkxPDSubPath(const TkxPDSubPath& ASource) = default;
  TkxPDSubPath& operator=(const TkxPDSubPath& ASource) = default;
  std::unique_ptr<TkxPDSubPath> Copy() const { return std::make_unique<TkxPDSubPath>(*this); }
  // Starts over at (X1, Y1), keeping the storage.
  void Reset(double X1, double Y1);

  void LineTo(double X1, double Y1);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  // Closed; a line back to the start first unless the last point is the start point.
  void ClosePath();
  void AddOffset(double Dx, double Dy);

  // The coordinate and flag of point AIndex; past the end, the last point and False.
  double X(int32_t AIndex) const { return FX[Clamp(AIndex)]; }
  double Y(int32_t AIndex) const { return FY[Clamp(AIndex)]; }
  bool Curve(int32_t AIndex) const {
    return AIndex >= 0 && static_cast<size_t>(AIndex) < FCurve.size() && FCurve[static_cast<size_t>(AIndex)];
  }
  double LastX() const { return FX.back(); }
  double LastY() const { return FY.back(); }
  bool IsClosed() const { return FClosed; }
  int32_t NumPoints() const { return FCount; }
  // The number of stored points (start point, control and end points).
  int32_t PointCount() const { return static_cast<int32_t>(FX.size()); }

private:
  size_t Clamp(int32_t AIndex) const {
    return AIndex < 0 ? 0 : (static_cast<size_t>(AIndex) >= FX.size() ? FX.size() - 1 : static_cast<size_t>(AIndex));
  }
  void Counted();

  std::vector<double> FX;
  std::vector<double> FY;
  bool FClosed = false;
  std::vector<uint8_t> FCurve;
  int32_t FCount = 1;
  bool FIsIncreased = false;
};

}  // namespace pdcore
