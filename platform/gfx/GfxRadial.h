#pragma once
// Radial gradients where Qt's rule and PDF's part ways. Both paint, at each point, the
// colour of the latest circle through it; Qt takes the latest over all circles and then
// clamps, PDF the latest among the circles it draws. They differ only where the end is
// not extended and the end circle does not hold the start circle (two circles apart, a
// cone): there such points take the earlier circle through them. This unit paints that
// case itself, pixel by pixel.
#include <QImage>
#include <QRect>
#include <QTransform>
#include <vector>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

struct TGradientStop;

struct TRadialGeometry {
  double X0 = 0, Y0 = 0, R0 = 0, X1 = 0, Y1 = 0, R1 = 0;
  bool ExtendStart = false, ExtendEnd = false;

  // Qt's own gradient would paint something else somewhere.
  bool NeedsOwnRaster() const;
  // The position (0 to 1 on the gradient, clamped) of the latest circle PDF draws
  // through the point, or false when none does.
  bool PositionAt(double AX, double AY, double& APosition) const;
};

// The gradient over an area of pixels (premultiplied ARGB of the area's size), sampled
// at pixel centres; APixelToGradient maps those pixels to gradient space. Points no
// circle passes are transparent.
QImage RasterRadial(const TRadialGeometry& AGeometry, const std::vector<TGradientStop>& AStops,
                    const QTransform& APixelToGradient, const QRect& AArea);

}  // namespace gfx
