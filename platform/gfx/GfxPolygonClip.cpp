/*
 * Cuts a polygon by the four sides of a rectangle in turn: left, right, top, bottom. Each pass
 * takes the points the one before it left, so an outline already cut at one side is cut again at
 * the next. A point exactly on a side counts as inside.
 */
#include "platform/gfx/GfxPolygonClip.h"

namespace gfx {
namespace {

// Keeps the half-plane where AInside holds; AAt gives the crossing of a segment with the
// side's line.
template <typename TInside, typename TCrossing>
QPolygonF ClipSide(const QPolygonF& APolygon, TInside AInside, TCrossing AAt) {
  QPolygonF out;
  if (APolygon.isEmpty()) return out;
  out.reserve(APolygon.size() + 4);
  // Starting from the last point makes the closing edge the first one tested, so the first point
  // need not be repeated at the end.
  QPointF previous = APolygon.back();
  bool previousInside = AInside(previous);
  for (const QPointF& point : APolygon) {
    const bool inside = AInside(point);
    // The crossing goes in before the point to keep the outline's order: an entering edge adds
    // both, a leaving edge only the crossing.
    if (inside != previousInside) out.append(AAt(previous, point));
    if (inside) out.append(point);
    previous = point;
    previousInside = inside;
  }
  return out;
}

QPointF AtX(const QPointF& AA, const QPointF& AB, double AX) {
  // ClipSide asks for a crossing only when the ends lie on different sides of the line, so their x
  // values differ. From x 2 to x 6 cut at 3, t is 0.25.
  const double t = (AX - AA.x()) / (AB.x() - AA.x());
  return {AX, AA.y() + (AB.y() - AA.y()) * t};
}

QPointF AtY(const QPointF& AA, const QPointF& AB, double AY) {
  const double t = (AY - AA.y()) / (AB.y() - AA.y());
  return {AA.x() + (AB.x() - AA.x()) * t, AY};
}

}  // namespace

QPolygonF ClipPolygonToRect(const QPolygonF& APolygon, const QRectF& ARect) {
  const double left = ARect.left(), right = ARect.right(), top = ARect.top(), bottom = ARect.bottom();
  QPolygonF out = ClipSide(
      APolygon, [&](const QPointF& AP) { return AP.x() >= left; }, [&](const QPointF& AA, const QPointF& AB) { return AtX(AA, AB, left); });
  out = ClipSide(
      out, [&](const QPointF& AP) { return AP.x() <= right; }, [&](const QPointF& AA, const QPointF& AB) { return AtX(AA, AB, right); });
  out = ClipSide(
      out, [&](const QPointF& AP) { return AP.y() >= top; }, [&](const QPointF& AA, const QPointF& AB) { return AtY(AA, AB, top); });
  return ClipSide(
      out, [&](const QPointF& AP) { return AP.y() <= bottom; }, [&](const QPointF& AA, const QPointF& AB) { return AtY(AA, AB, bottom); });
}

}  // namespace gfx
