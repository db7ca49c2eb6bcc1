/*
 * Paints a radial gradient by working out, for each pixel centre, which circle between the start
 * and end circles (or their extensions) passes through it. RasterRadial builds one table of
 * premultiplied colours, maps each centre to gradient space, asks PositionAt for a position and
 * rounds that to a table index.
 */
#include "platform/gfx/GfxRadial.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxBrush.h"

namespace gfx {
namespace {

constexpr int cTableSize = 1024;

// Straight colours interpolated between the stops, then premultiplied.
std::vector<uint32_t> ColourTable(const std::vector<TGradientStop>& AStops) {
  std::vector<uint32_t> table(cTableSize, 0);
  if (AStops.empty()) return table;
  // Moves only forward, as t rises with i, so the stops must come in ascending order of position.
  size_t next = 0;
  for (int i = 0; i < cTableSize; ++i) {
    const double t = double(i) / (cTableSize - 1);
    while (next < AStops.size() && AStops[next].Position < t) ++next;
    TColor c;
    if (next == 0)
      c = AStops.front().Color;
    else if (next == AStops.size())
      c = AStops.back().Color;
    else {
      const TGradientStop &a = AStops[next - 1], &b = AStops[next];
      const double span = b.Position - a.Position, f = span > 0 ? (t - a.Position) / span : 1;
      auto mix = [f](uint8_t AFrom, uint8_t ATo) { return static_cast<uint8_t>(std::lround(AFrom + (ATo - AFrom) * f)); };
      c = {mix(a.Color.A, b.Color.A), mix(a.Color.R, b.Color.R), mix(a.Color.G, b.Color.G), mix(a.Color.B, b.Color.B)};
    }
    table[static_cast<size_t>(i)] = qPremultiply(qRgba(c.R, c.G, c.B, c.A));
  }
  return table;
}

}  // namespace

bool TRadialGeometry::NeedsOwnRaster() const {
  // The end circle holds the start circle when R1 reaches R0 plus the distance of the centres.
  // With R0 1 and distance 3, an R1 of 5 needs no own raster, an R1 of 3 does.
  return !ExtendEnd && !(R1 >= R0 + std::hypot(X1 - X0, Y1 - Y0));
}

bool TRadialGeometry::PositionAt(double AX, double AY, double& APosition) const {
  // |p − c(t)| = r(t) with c(t) = c0 + t·dc and r(t) = r0 + t·dr: a·t² − 2b·t + c = 0.
  const double dcx = X1 - X0, dcy = Y1 - Y0, dr = R1 - R0;
  const double px = AX - X0, py = AY - Y0;
  const double a = dcx * dcx + dcy * dcy - dr * dr, b = px * dcx + py * dcy + R0 * dr, c = px * px + py * py - R0 * R0;
  double roots[2];
  int count = 0;
  // When the centres lie as far apart as the radii differ, the square term vanishes and one linear
  // root remains; dividing by a would blow up. The added 1 keeps the limit above zero when b and c
  // are both 0.
  if (std::fabs(a) < 1e-12 * (std::fabs(b) + std::fabs(c) + 1)) {
    if (b == 0) return false;
    roots[count++] = c / (2 * b);
  } else {
    const double disc = b * b - a * c;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    roots[0] = (b + root) / a;
    roots[1] = (b - root) / a;
    // A negative a reverses the order of the roots. The larger must come first, because the loop
    // below returns the first one that qualifies.
    if (roots[1] > roots[0]) std::swap(roots[0], roots[1]);
    count = 2;
  }
  for (int i = 0; i < count; ++i) {
    const double t = roots[i];
    // A circle with a negative radius does not exist, and one beyond an end that is not extended
    // is not drawn; the smaller root then gets its turn.
    if (R0 + t * dr < 0 || (t > 1 && !ExtendEnd) || (t < 0 && !ExtendStart)) continue;
    APosition = std::clamp(t, 0.0, 1.0);
    return true;
  }
  return false;
}

QImage RasterRadial(const TRadialGeometry& AGeometry, const std::vector<TGradientStop>& AStops,
                    const QTransform& APixelToGradient, const QRect& AArea) {
  QImage image(AArea.size(), QImage::Format_ARGB32_Premultiplied);
  // An empty area or a failed allocation gives a null image, which has no rows to write.
  if (image.isNull()) return image;
  const std::vector<uint32_t> table = ColourTable(AStops);
  for (int y = 0; y < AArea.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < AArea.width(); ++x) {
      const QPointF at = APixelToGradient.map(QPointF(AArea.x() + x + 0.5, AArea.y() + y + 0.5));
      double position;
      row[x] = AGeometry.PositionAt(at.x(), at.y(), position)
                   ? table[static_cast<size_t>(std::lround(position * (cTableSize - 1)))]
                   : 0;
    }
  }
  return image;
}

}  // namespace gfx
