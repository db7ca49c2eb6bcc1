#include "platform/gfx/GfxPath.h"

namespace gfx {

void TPath::SetFillMode(TFillMode AMode) {
  FFillMode = AMode;
  FPath.setFillRule(AMode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void TPath::Clear() {
  FPath.clear();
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
  if (!AToDevice.Invert(toUser)) return result;
  const QTransform back = toUser.ToQt();
  for (const QPolygonF& figure : FPath.toSubpathPolygons(AToDevice.ToQt())) {
    if (figure.isEmpty()) continue;
    const QPolygonF own = back.map(figure);
    const bool closed = figure.size() > 2 && figure.front() == figure.back();
    result.MoveTo(own.front().x(), own.front().y());
    for (qsizetype i = 1; i < own.size() - (closed ? 1 : 0); ++i) result.LineTo(own[i].x(), own[i].y());
    if (closed) result.CloseFigure();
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
