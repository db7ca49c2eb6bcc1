/*
 * Holds the matrix operations that are more than a line of arithmetic: exact quarter turns,
 * inversion, the bounds of a mapped rectangle and the mean scale.
 */
#include "platform/gfx/GfxTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

TMatrix TMatrix::Rotation(double ADegrees) {
  // Quarter turns exactly, so that turned pages keep whole-pixel edges.
  const double turns = ADegrees / 90;
  if (turns == std::floor(turns)) {
    // The remainder keeps its sign, so 4 is added before the last one: -90 degrees gives -1, then
    // quarter 3, with cosine 0 and sine -1.
    const int quarter = ((static_cast<int>(std::fmod(turns, 4)) % 4) + 4) % 4;
    static constexpr double cCos[4] = {1, 0, -1, 0};
    static constexpr double cSin[4] = {0, 1, 0, -1};
    return {cCos[quarter], cSin[quarter], -cSin[quarter], cCos[quarter], 0, 0};
  }
  const double radians = ADegrees * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

bool TMatrix::Invert(TMatrix& AResult) const {
  const double det = Determinant();
  if (det == 0 || !std::isfinite(det)) return false;
  const double inv = 1 / det;
  // The new offset undoes the old one after scaling: a scale of 2 with Dx 10 inverts to 0.5 with
  // Dx -5. All six values are computed before the assignment, so AResult may be this matrix
  // itself.
  AResult = {M22 * inv, -M12 * inv, -M21 * inv, M11 * inv, (M21 * Dy - M22 * Dx) * inv, (M12 * Dx - M11 * Dy) * inv};
  return true;
}

TRectF TMatrix::MapRect(const TRectF& ARect) const {
  double xs[4], ys[4];
  Map(ARect.X, ARect.Y, xs[0], ys[0]);
  Map(ARect.Right(), ARect.Y, xs[1], ys[1]);
  Map(ARect.X, ARect.Bottom(), xs[2], ys[2]);
  Map(ARect.Right(), ARect.Bottom(), xs[3], ys[3]);
  const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
  const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
  return {*minX, *minY, *maxX - *minX, *maxY - *minY};
}

double TMatrix::Expansion() const { return std::sqrt(std::fabs(Determinant())); }

}  // namespace gfx
