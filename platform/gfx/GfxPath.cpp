/*
 * Wraps a QPainterPath and derives new paths from it: transformed, flattened, or with the curves
 * of a very large path cut into lines. Results of the last two stay in the path's own space; the
 * device matrix only decides how finely curves are divided. The fill mode is held both in a field
 * and in the Qt path, and the two must change together.
 */
#include "platform/gfx/GfxPath.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxConsts.h"

namespace gfx {

void TPath::SetFillMode(TFillMode AMode) {
  FFillMode = AMode;
  FPath.setFillRule(AMode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void TPath::Clear() {
  FPath.clear();
  // Sets the rule again from the field, so the mode survives whatever clearing does to the Qt
  // path's own.
  SetFillMode(FFillMode);
}

TPath TPath::Transformed(const TMatrix& AMatrix) const {
  TPath result = *this;
  result.Transform(AMatrix);
  return result;
}

TPath TPath::Flattened(const TMatrix& AToDevice) const {
  TPath result(FFillMode);
  TMatrix toUser;
  // A matrix without an inverse, such as a scale of zero, gives an empty path with the same fill
  // mode.
  if (!AToDevice.Invert(toUser)) return result;
  const QTransform back = toUser.ToQt();
  for (const QPolygonF& figure : FPath.toSubpathPolygons(AToDevice.ToQt())) {
    if (figure.isEmpty()) continue;
    const QPolygonF own = back.map(figure);
    // A closed figure repeats its first point at the end. That point is dropped and CloseFigure
    // draws the edge: A B C A becomes a move to A, lines to B and C, then a close.
    const bool closed = figure.size() > 2 && figure.front() == figure.back();
    result.MoveTo(own.front().x(), own.front().y());
    for (qsizetype i = 1; i < own.size() - (closed ? 1 : 0); ++i) result.LineTo(own[i].x(), own[i].y());
    if (closed) result.CloseFigure();
  }
  return result;
}

TPath TPath::WithBoundedCurves(const QTransform& AToDevice) const {
  const QRectF reach = AToDevice.mapRect(FPath.controlPointRect());
  const bool bounded = std::isfinite(reach.left()) && std::isfinite(reach.right()) && std::isfinite(reach.top()) &&
                       std::isfinite(reach.bottom()) && std::abs(reach.left()) <= cMaxCurveExtentPixels &&
                       std::abs(reach.right()) <= cMaxCurveExtentPixels &&
                       std::abs(reach.top()) <= cMaxCurveExtentPixels &&
                       std::abs(reach.bottom()) <= cMaxCurveExtentPixels;
  if (bounded) return *this;
  // The lines for all curves together stay within cMaxBoundedPathLines too.
  int curves = 0;
  // Only a curve's first element answers isCurveTo; its other two are data elements, so each curve
  // counts once.
  for (int i = 0, n = FPath.elementCount(); i < n; ++i) curves += FPath.elementAt(i).isCurveTo();
  const int perCurve = std::clamp(cMaxBoundedPathLines / std::max(curves, 1), 1, int{cMaxCurveSegments});
  TPath result(FFillMode);
  for (int i = 0, n = FPath.elementCount(); i < n; ++i) {
    const QPainterPath::Element e = FPath.elementAt(i);
    if (e.isMoveTo()) {
      result.FPath.moveTo(e.x, e.y);
    } else if (e.isLineTo()) {
      result.FPath.lineTo(e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < n) {
      const QPointF p0 = result.FPath.currentPosition(), p1(e.x, e.y);
      const QPointF p2(FPath.elementAt(i + 1).x, FPath.elementAt(i + 1).y);
      const QPointF p3(FPath.elementAt(i + 2).x, FPath.elementAt(i + 2).y);
      // Steps over the two data elements just read; the loop's own increment passes the first.
      i += 2;
      // Uniform steps along the curve, as many as its length on the device asks, capped.
      const QPointF d0 = AToDevice.map(p0), d1 = AToDevice.map(p1), d2 = AToDevice.map(p2), d3 = AToDevice.map(p3);
      const double polygon = QLineF(d0, d1).length() + QLineF(d1, d2).length() + QLineF(d2, d3).length();
      const double wanted = polygon / 4;
      // The negated test also sends NaN and infinity to the cap, before a cast to int that would
      // be undefined for them. A control polygon of 40 pixels asks for 10 steps.
      const int steps = !(wanted < perCurve) ? perCurve : std::max(1, static_cast<int>(wanted));
      for (int k = 1; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps, u = 1 - t;
        // At the last step t is exactly 1, so the lines end on p3 and the next element joins
        // without a gap.
        result.FPath.lineTo(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
      }
    }
  }
  return result;
}

TPath TPath::FromQt(const QPainterPath& APath) {
  TPath result;
  result.FPath = APath;
  result.FFillMode = APath.fillRule() == Qt::WindingFill ? TFillMode::Winding : TFillMode::Alternate;
  return result;
}

}  // namespace gfx
