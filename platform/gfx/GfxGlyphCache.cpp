#include "platform/gfx/GfxGlyphCache.h"

#include <QPainter>
#include <bit>
#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

namespace gfx {

namespace {

// Subpixel phases per pixel: a glyph lands within an eighth of a pixel of its place.
constexpr int cPhases = 4;
// Glyphs larger than this (device pixels a side) are filled as outlines; the cache keeps
// at most this many pixels, then starts afresh.
constexpr int cMaxGlyphSide = 256;
constexpr size_t cMaxCachePixels = size_t{1} << 20;

// Curves are cut into lines no further than this many pixels from them.
constexpr double cFlatness = 0.2;
constexpr int cMaxCurveLines = 64;

// The coverage of a shape's inside under the non-zero rule, exactly by area: every edge
// adds the signed area it sweeps to its right into an accumulator, whose running sum
// along a row is the coverage of each pixel (a hole's edges take back what the outline
// gave; overlapping outlines count once).
class TCoverage {
public:
  TCoverage(int AWidth, int AHeight)
      : FWidth(AWidth), FHeight(AHeight), FAcc(static_cast<size_t>(AWidth + 2) * static_cast<size_t>(AHeight), 0.0f) {}

  void Line(double AX0, double AY0, double AX1, double AY1) {
    if (AY0 == AY1) return;
    float dir = 1;
    if (AY0 > AY1) {
      std::swap(AX0, AX1);
      std::swap(AY0, AY1);
      dir = -1;
    }
    const double dxdy = (AX1 - AX0) / (AY1 - AY0);
    const int rowFirst = std::max(0, static_cast<int>(std::floor(AY0)));
    const int rowEnd = std::min(FHeight, static_cast<int>(std::ceil(AY1)));
    for (int row = rowFirst; row < rowEnd; ++row) {
      const double top = std::max<double>(row, AY0), bottom = std::min<double>(row + 1, AY1);
      const double xa = AX0 + (top - AY0) * dxdy, xb = AX0 + (bottom - AY0) * dxdy;
      Span(FAcc.data() + static_cast<size_t>(row) * static_cast<size_t>(FWidth + 2), std::min(xa, xb), std::max(xa, xb),
           static_cast<float>(bottom - top) * dir);
    }
  }

  // Premultiplied pixels of AColor at each pixel's coverage.
  QImage Image(TColor AColor) const {
    QImage image(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    const float alpha = AColor.A;
    for (int y = 0; y < FHeight; ++y) {
      const float* acc = FAcc.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth + 2);
      auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
      float sum = 0;
      for (int x = 0; x < FWidth; ++x) {
        sum += acc[x];
        const float cover = std::min(1.0f, std::fabs(sum));
        const auto a = static_cast<uint32_t>(cover * alpha + 0.5f);
        const auto channel = [a](uint32_t AValue) { return (AValue * a + 127) / 255; };
        out[x] = a << 24 | channel(AColor.R) << 16 | channel(AColor.G) << 8 | channel(AColor.B);
      }
    }
    return image;
  }

private:
  // An edge's piece within one row, from x AX0 to AX1 (AX0 <= AX1) over the height AD
  // (negative upwards): the area to its right, pixel by pixel, as accumulator steps.
  void Span(float* ARow, double AX0, double AX1, float AD) const {
    AX0 = std::clamp(AX0, 0.0, double(FWidth));
    AX1 = std::clamp(AX1, 0.0, double(FWidth));
    const int first = static_cast<int>(std::floor(AX0));
    const int last = static_cast<int>(std::ceil(AX1));
    if (last <= first + 1) {
      // Within one pixel: the part of its width right of the edge's middle.
      const float middle = static_cast<float>(0.5 * (AX0 + AX1) - first);
      ARow[first] += AD * (1 - middle);
      ARow[first + 1] += AD * middle;
      return;
    }
    // Across pixels: the covered share grows linearly from the edge's start to its end.
    const double slope = 1 / (AX1 - AX0);
    const double head = AX0 - first;                         // into the first pixel
    const double tail = AX1 - (last - 1);                    // into the last pixel
    const float firstArea = static_cast<float>(0.5 * slope * (1 - head) * (1 - head));
    const float lastArea = static_cast<float>(0.5 * slope * tail * tail);
    ARow[first] += AD * firstArea;
    if (last == first + 2) {
      ARow[first + 1] += AD * (1 - firstArea - lastArea);
    } else {
      const float secondArea = static_cast<float>(slope * (1.5 - head));
      ARow[first + 1] += AD * (secondArea - firstArea);
      for (int x = first + 2; x < last - 1; ++x) ARow[x] += AD * static_cast<float>(slope);
      const float before = secondArea + static_cast<float>((last - first - 3) * slope);
      ARow[last - 1] += AD * (1 - before - lastArea);
    }
    ARow[last] += AD * lastArea;
  }

  int FWidth, FHeight;
  std::vector<float> FAcc;  // a row is FWidth + 2 long: the steps reach one past the last pixel
};

// The path's figures through AToDevice as closed polygons, curves cut into lines.
std::vector<std::vector<QPointF>> Polygons(const QPainterPath& APath, const QTransform& AToDevice) {
  std::vector<std::vector<QPointF>> figures;
  for (int i = 0; i < APath.elementCount(); ++i) {
    const QPainterPath::Element& e = APath.elementAt(i);
    const QPointF p = AToDevice.map(QPointF(e.x, e.y));
    if (e.isMoveTo() || figures.empty()) {
      figures.emplace_back(1, p);
      if (e.isMoveTo()) continue;
    }
    std::vector<QPointF>& figure = figures.back();
    if (e.isCurveTo() && i + 2 < APath.elementCount()) {
      const QPointF p0 = figure.back(), p1 = p, p2 = AToDevice.map(QPointF(APath.elementAt(i + 1).x, APath.elementAt(i + 1).y)),
                    p3 = AToDevice.map(QPointF(APath.elementAt(i + 2).x, APath.elementAt(i + 2).y));
      i += 2;
      // The error of n lines is at most 3/4 of the largest second difference over n².
      const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
      const double dd = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
      // Clamped before the conversion: a curve far out (or NaN) takes the most lines.
      const double lines = std::ceil(std::sqrt(0.75 * dd / cFlatness));
      const int n = lines < cMaxCurveLines ? std::max(1, static_cast<int>(lines)) : cMaxCurveLines;
      for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        figure.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
      }
      continue;
    }
    figure.push_back(p);
  }
  return figures;
}

}  // namespace

size_t TGlyphCache::THash::operator()(const TKey& AKey) const {
  // A few multiplies: this runs once a glyph drawn.
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = reinterpret_cast<uintptr_t>(AKey.Path) * k;
  for (const double v : {AKey.M11, AKey.M12, AKey.M21, AKey.M22}) h = (h ^ std::bit_cast<uint64_t>(v + 0.0)) * k;  // -0 as 0, which it equals
  h ^= (uint64_t{AKey.Color} << 8 | uint64_t{AKey.PhaseX} << 4 | AKey.PhaseY) * k;
  return static_cast<size_t>(h ^ (h >> 29));
}

const QImage* TGlyphCache::Get(const void* AKey, const TPath& APath, const QTransform& AToDevice, TColor AColor,
                               QPoint& AAt) {
  const double x = AToDevice.dx(), y = AToDevice.dy();
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return nullptr;
  const double baseX = std::floor(x), baseY = std::floor(y);
  const auto phaseX = static_cast<uint8_t>(std::min(cPhases - 1, static_cast<int>((x - baseX) * cPhases)));
  const auto phaseY = static_cast<uint8_t>(std::min(cPhases - 1, static_cast<int>((y - baseY) * cPhases)));
  const TKey key{AKey, AToDevice.m11(), AToDevice.m12(), AToDevice.m21(), AToDevice.m22(), AColor.Value(), phaseX, phaseY};
  auto found = FEntries.find(key);
  if (found == FEntries.end()) {
    if (FPixels > cMaxCachePixels) {
      FEntries.clear();
      FPixels = 0;
    }
    TEntry entry;
    // The glyph at its phase within its pixel, one pixel of room around for the edges'
    // coverage.
    const QTransform placed(AToDevice.m11(), AToDevice.m12(), AToDevice.m21(), AToDevice.m22(),
                            (phaseX + 0.5) / cPhases, (phaseY + 0.5) / cPhases);
    const QPainterPath& path = APath.ToQt();
    const std::vector<std::vector<QPointF>> figures = Polygons(path, placed);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const std::vector<QPointF>& figure : figures)
      for (const QPointF& p : figure) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
      }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    if (path.fillRule() == Qt::WindingFill && !figures.empty() && bounds.width() < cMaxGlyphSide &&
        bounds.height() < cMaxGlyphSide && std::fabs(bounds.left()) < 1e7 && std::fabs(bounds.top()) < 1e7) {
      const QPoint corner(static_cast<int>(std::floor(bounds.left())) - 1, static_cast<int>(std::floor(bounds.top())) - 1);
      const QSize size(static_cast<int>(std::ceil(bounds.right())) + 1 - corner.x(),
                       static_cast<int>(std::ceil(bounds.bottom())) + 1 - corner.y());
      TCoverage coverage(size.width(), size.height());
      for (const std::vector<QPointF>& figure : figures)
        for (size_t k = 0; k < figure.size(); ++k) {
          // Each figure closed back to its start, as filling closes it.
          const QPointF a = figure[k] - QPointF(corner), b = figure[(k + 1) % figure.size()] - QPointF(corner);
          coverage.Line(a.x(), a.y(), b.x(), b.y());
        }
      entry.Image = coverage.Image(AColor);
      entry.Offset = corner;
      FPixels += static_cast<size_t>(size.width()) * static_cast<size_t>(size.height());
    }
    found = FEntries.emplace(key, std::move(entry)).first;
  }
  if (found->second.Image.isNull()) return nullptr;
  AAt = QPoint(static_cast<int>(baseX), static_cast<int>(baseY)) + found->second.Offset;
  return &found->second.Image;
}

}  // namespace gfx
