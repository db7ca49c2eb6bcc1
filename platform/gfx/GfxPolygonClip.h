#pragma once
// Cutting closed polygons down to a rectangle, so that geometry far outside the device
// reaches Qt only as far as it can matter.
#include <QPolygonF>
#include <QRectF>

namespace gfx {

// The part of the closed polygon inside the rectangle, one side of the rectangle after
// the other; every point inside the rectangle keeps its winding number, so fills and
// clips under either rule are the same there. Fewer than three points when nothing is
// left.
QPolygonF ClipPolygonToRect(const QPolygonF& APolygon, const QRectF& ARect);

}  // namespace gfx
