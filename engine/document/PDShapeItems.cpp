/*
 * Sizes the arrays of the shape items and computes angles and ellipse control points. Counts come
 * first: in the polygon item FNoPoly must be set before SetNoPoints, and the per-polygon counts
 * filled before SetPoints, which adds them up and skips negative ones.
 */
#include "engine/document/PDShapeItems.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace pdcore {

TkxShapeItem::TkxShapeItem(bool AIsFill, TkxShapeType AShapeType) : FShapeType(AShapeType) {
  if (AIsFill) FBrush = std::make_unique<TBrush>();
}

void TkxShapeItem::SetBrush(const TBrush& ABrush) {
  // An item created without fill has no brush and ignores the call.
  if (FBrush) *FBrush = ABrush;
}

void TkxPolyDrawItem::SetPoints() {
  const size_t n = FNoPoints > 0 ? static_cast<size_t>(FNoPoints) : 0;
  FOperations.resize(n);
  FPoints.resize(n);
}

void TkxPolyPolygonItem::SetNoPoints() { FNoPoints.resize(FNoPoly > 0 ? static_cast<size_t>(FNoPoly) : 0); }

void TkxPolyPolygonItem::SetPoints() {
  int64_t total = 0;
  for (int32_t n : FNoPoints) total += n > 0 ? n : 0;
  FPoints.resize(static_cast<size_t>(total));
}

const TPDPoint* TkxPolyPolygonItem::GetPoints(int32_t APosition) const {
  if (APosition < 0 || static_cast<size_t>(APosition) >= FPoints.size()) return nullptr;
  return &FPoints[static_cast<size_t>(APosition)];
}

double DegreesToRadians(double AValue) { return AValue * 0.017453292519943295; }
double RadiansToDegrees(double AValue) { return AValue * 57.29577951308232; }

// Degrees from the positive x axis. From (0,0) to (-1,-1) the arctangent gives 45, and the 180 for
// leftward lines makes it 225. Coinciding points give 270.
double CalculateAngle(double AX1, double AY1, double AX2, double AY2) {
  if (AX2 > AX1) {
    double a = RadiansToDegrees(std::atan((AY2 - AY1) / (AX2 - AX1)));
    return a < 0 ? a + 360 : a;
  }
  if (AX2 < AX1) return RadiansToDegrees(std::atan((AY2 - AY1) / (AX2 - AX1))) + 180;
  return AY2 > AY1 ? 90 : 270;
}

TkxEllipseCtrlPoints GetEllipseCtrlPts(double AX1, double AY1, double AX2, double AY2) {
  // About 0.5523, the Bézier handle length for a quarter circle of radius 1: x from 0 to 100 gives
  // X22 near 22.4 and X44 near 77.6.
  const double c = (std::numbers::sqrt2 - 1) * 4 / 3;
  TkxEllipseCtrlPoints p{};
  p.X11 = std::min(AX1, AX2);
  p.X55 = std::max(AX1, AX2);
  p.X33 = (AX1 + AX2) / 2;
  p.X22 = p.X33 - c * (p.X33 - p.X11);
  p.X44 = p.X33 + c * (p.X33 - p.X11);
  p.Y55 = std::min(AY1, AY2);
  p.Y11 = std::max(AY1, AY2);
  p.Y33 = (AY1 + AY2) / 2;
  p.Y22 = p.Y33 - c * (p.Y33 - p.Y11);
  p.Y44 = p.Y33 + c * (p.Y33 - p.Y11);
  return p;
}

}  // namespace pdcore
