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

TPath TPath::FromQt(const QPainterPath& APath) {
  TPath result;
  result.FPath = APath;
  result.FFillMode = APath.fillRule() == Qt::WindingFill ? TFillMode::Winding : TFillMode::Alternate;
  return result;
}

}  // namespace gfx
