#include "platform/gfx/GfxPen.h"

#include <cmath>

namespace gfx {

bool TPen::IsDashed() const {
  if (Dash.empty()) return false;
  double sum = 0;
  for (const double length : Dash) {
    if (!(length >= 0) || !std::isfinite(length)) return false;
    sum += length;
  }
  return sum > 0 && std::isfinite(sum);
}

QPen TPen::ToQtSolid(double AWidthDivisor) const {
  QPen pen(Color.ToQt());
  pen.setWidthF(UsableWidth() / AWidthDivisor);
  pen.setCapStyle(Cap == TLineCap::Round ? Qt::RoundCap : Cap == TLineCap::Square ? Qt::SquareCap : Qt::FlatCap);
  // The SVG miter turns into a bevel past the limit, as a PDF miter does; the plain Qt
  // miter would be clipped at the limit instead.
  pen.setJoinStyle(Join == TLineJoin::Round ? Qt::RoundJoin : Join == TLineJoin::Bevel ? Qt::BevelJoin : Qt::SvgMiterJoin);
  // Qt measures the limit from the joint to the miter's tip in half widths, which is the
  // same number as the ratio of the miter's length to the width.
  pen.setMiterLimit(MiterLimit >= 1 && std::isfinite(MiterLimit) ? MiterLimit : 1);
  return pen;
}

}  // namespace gfx
