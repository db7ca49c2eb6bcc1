/*
 * Builds a subpath in three parallel arrays, which every change must keep equally long. Reset
 * leaves one point in them, so the first and last point can be read at any time.
 */
#include "engine/content/PDSubPath.h"

namespace pdcore {

TkxPDSubPath::TkxPDSubPath(double X1, double Y1) { Reset(X1, Y1); }

void TkxPDSubPath::Reset(double X1, double Y1) {
  FX.assign(1, X1);
  FY.assign(1, Y1);
  FCurve.assign(1, 0);
  FClosed = false;
  FCount = 1;
  FIsIncreased = false;
}

// The count already starts at 1, so the first segment only sets the flag: three lines give 1, 2,
// 3.
void TkxPDSubPath::Counted() {
  if (FIsIncreased) ++FCount;
  FIsIncreased = true;
}

void TkxPDSubPath::LineTo(double X1, double Y1) {
  FX.push_back(X1);
  FY.push_back(Y1);
  FCurve.push_back(0);
  Counted();
}

void TkxPDSubPath::CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  FX.insert(FX.end(), {X1, X2, X3});
  FY.insert(FY.end(), {Y1, Y2, Y3});
  FCurve.insert(FCurve.end(), {1, 1, 0});
  Counted();
}

void TkxPDSubPath::ClosePath() {
  if (FX.back() != FX.front() || FY.back() != FY.front()) LineTo(FX.front(), FY.front());
  FClosed = true;
}

void TkxPDSubPath::AddOffset(double Dx, double Dy) {
  for (double& x : FX) x += Dx;
  for (double& y : FY) y += Dy;
}

}  // namespace pdcore
