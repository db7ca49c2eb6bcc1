#include "platform/gfx/GfxBrush.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxConsts.h"

namespace gfx {
namespace {

// How far inside the gradient's ends the colours of an end that is not extended begin.
// Qt's colour table has 1024 entries, so the transparent band this leaves is narrower
// than one of them.
constexpr double cEndInset = 1.0 / 8192;

// Qt pads both ends with the end colours; an end that is not extended pads with
// transparency instead, beginning just outside the gradient.
QGradientStops ToQtStops(const std::vector<TGradientStop>& AStops, bool AExtendStart, bool AExtendEnd) {
  QGradientStops stops;
  stops.reserve(static_cast<qsizetype>(AStops.size()) + 2);
  const double lo = AExtendStart ? 0 : cEndInset, hi = AExtendEnd ? 1 : 1 - cEndInset;
  if (!AExtendStart) stops.append({0.0, QColor(0, 0, 0, 0)});
  double last = -1;
  for (const TGradientStop& stop : AStops) {
    double at = std::isfinite(stop.Position) ? std::clamp(stop.Position, lo, hi) : lo;
    // Qt wants the positions rising; equal ones would replace each other.
    if (at <= last) at = std::nextafter(last, 2.0);
    if (at > 1) break;
    stops.append({at, stop.Color.ToQt()});
    last = at;
  }
  if (!AExtendEnd && last < 1) stops.append({1.0, QColor(0, 0, 0, 0)});
  return stops;
}

// Finite and within the reach Qt's gradients compute in (beyond it their squares
// overflow, and Qt reads its colour table astray).
bool Finite(std::initializer_list<double> AValues) {
  return std::all_of(AValues.begin(), AValues.end(),
                     [](double AValue) { return std::isfinite(AValue) && std::fabs(AValue) <= cMaxGradientMagnitude; });
}

bool Finite(const TMatrix& AM) { return Finite({AM.M11, AM.M12, AM.M21, AM.M22, AM.Dx, AM.Dy}); }

bool AllTransparent(const std::vector<TGradientStop>& AStops) {
  return std::all_of(AStops.begin(), AStops.end(), [](const TGradientStop& AStop) { return AStop.Color.A == 0; });
}

}  // namespace

TBrush::TBrush(TColor AColor) : FBrush(AColor.ToQt()), FColor(AColor), FInvisible(AColor.A == 0) {}

TBrush TBrush::Linear(double AX0, double AY0, double AX1, double AY1, const std::vector<TGradientStop>& AStops,
                      bool AExtendStart, bool AExtendEnd, const TMatrix& AGradientToUser) {
  TBrush brush;
  brush.FKind = TBrushKind::LinearGradient;
  brush.FColor = AStops.empty() ? cTransparent : AStops.front().Color;
  // Geometry that holds no number paints nothing (Qt's gradients would read astray).
  // and an axis that is a point paints nothing either.
  brush.FInvisible = AStops.empty() || AllTransparent(AStops) || !Finite({AX0, AY0, AX1, AY1}) || !Finite(AGradientToUser) ||
                     (AX0 == AX1 && AY0 == AY1);
  QLinearGradient gradient(AX0, AY0, AX1, AY1);
  gradient.setSpread(QGradient::PadSpread);
  gradient.setStops(ToQtStops(AStops, AExtendStart, AExtendEnd));
  brush.FBrush = QBrush(gradient);
  brush.FBrush.setTransform(AGradientToUser.ToQt());
  brush.FSpec = std::make_shared<TBrushSpec>(TBrushSpec{TBrushKind::LinearGradient, cBlack, {AX0, AY0, AX1, AY1, 0, 0},
                                                        AStops, AExtendStart, AExtendEnd, AGradientToUser, QImage()});
  return brush;
}

TBrush TBrush::Radial(double AX0, double AY0, double AR0, double AX1, double AY1, double AR1,
                      const std::vector<TGradientStop>& AStops, bool AExtendStart, bool AExtendEnd,
                      const TMatrix& AGradientToUser) {
  TBrush brush;
  brush.FKind = TBrushKind::RadialGradient;
  brush.FColor = AStops.empty() ? cTransparent : AStops.front().Color;
  brush.FInvisible = AStops.empty() || AllTransparent(AStops) || !Finite({AX0, AY0, AR0, AX1, AY1, AR1}) ||
                     !Finite(AGradientToUser) || !(AR0 >= 0 && AR1 >= 0) || (AR0 == 0 && AR1 == 0);
  // Qt's focal circle is where the gradient starts, its centre circle where it ends.
  brush.FRadial = {AX0, AY0, AR0, AX1, AY1, AR1, AExtendStart, AExtendEnd};
  brush.FOwnRaster = !brush.FInvisible && brush.FRadial.NeedsOwnRaster();
  if (brush.FOwnRaster) brush.FStops = AStops;
  QRadialGradient gradient(QPointF(AX1, AY1), std::max(AR1, 0.0), QPointF(AX0, AY0), std::max(AR0, 0.0));
  gradient.setSpread(QGradient::PadSpread);
  gradient.setStops(ToQtStops(AStops, AExtendStart, AExtendEnd));
  brush.FBrush = QBrush(gradient);
  brush.FBrush.setTransform(AGradientToUser.ToQt());
  brush.FSpec = std::make_shared<TBrushSpec>(TBrushSpec{TBrushKind::RadialGradient, cBlack,
                                                        {AX0, AY0, AR0, AX1, AY1, AR1}, AStops, AExtendStart, AExtendEnd,
                                                        AGradientToUser, QImage()});
  return brush;
}

TBrush TBrush::Texture(const QImage& ATile, const TMatrix& ATileToUser) {
  TBrush brush;
  brush.FKind = TBrushKind::Texture;
  brush.FColor = cTransparent;
  brush.FInvisible = ATile.isNull() || !Finite(ATileToUser);
  brush.FBrush = QBrush(ATile);
  brush.FBrush.setTransform(ATileToUser.ToQt());
  brush.FSpec = std::make_shared<TBrushSpec>(
      TBrushSpec{TBrushKind::Texture, cBlack, {0, 0, 0, 0, 0, 0}, {}, false, false, ATileToUser, ATile});
  return brush;
}

TBrushSpec TBrush::GetSpec() const {
  if (FSpec) return *FSpec;
  TBrushSpec spec;
  spec.Color = FColor;
  return spec;
}

TBrush TBrush::FromSpec(const TBrushSpec& ASpec) {
  const double* c = ASpec.Coords;
  switch (ASpec.Kind) {
    case TBrushKind::LinearGradient:
      return Linear(c[0], c[1], c[2], c[3], ASpec.Stops, ASpec.ExtendStart, ASpec.ExtendEnd, ASpec.Placement);
    case TBrushKind::RadialGradient:
      return Radial(c[0], c[1], c[2], c[3], c[4], c[5], ASpec.Stops, ASpec.ExtendStart, ASpec.ExtendEnd,
                    ASpec.Placement);
    case TBrushKind::Texture: return Texture(ASpec.Tile, ASpec.Placement);
    case TBrushKind::Solid: break;
  }
  return TBrush(ASpec.Color);
}

}  // namespace gfx
