#pragma once
// A path of figures (lines and cubic Béziers) with its fill mode, in the coordinates of
// whoever draws it. Copies share their storage until one of them changes.
#include <QPainterPath>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

// Alternate is the even-odd rule, Winding the non-zero rule.
enum class TFillMode : uint8_t { Alternate, Winding };

class TPath {
public:
  TPath() = default;
  explicit TPath(TFillMode AMode) { SetFillMode(AMode); }

  TFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TFillMode AMode);

  // A new figure starts at the point.
  void MoveTo(double AX, double AY) { FPath.moveTo(AX, AY); }
  // Segments continue the current figure; with none open they start one at the current
  // point (the origin on an empty path).
  void LineTo(double AX, double AY) { FPath.lineTo(AX, AY); }
  void BezierTo(double AC1X, double AC1Y, double AC2X, double AC2Y, double AX, double AY) {
    FPath.cubicTo(AC1X, AC1Y, AC2X, AC2Y, AX, AY);
  }
  // Closes the current figure with a line back to its start; the next segment starts a
  // new figure there.
  void CloseFigure() { FPath.closeSubpath(); }
  // Closed figures of their own.
  void AddRect(const TRectF& ARect) { FPath.addRect(ARect.ToQt()); }
  void AddEllipse(double ACenterX, double ACenterY, double ARadiusX, double ARadiusY) {
    FPath.addEllipse(QPointF(ACenterX, ACenterY), ARadiusX, ARadiusY);
  }
  // The other path's figures, not connected to this one's.
  void AddPath(const TPath& AOther) { FPath.addPath(AOther.FPath); }
  void Clear();

  void Transform(const TMatrix& AMatrix) { FPath = AMatrix.ToQt().map(FPath); }
  TPath Transformed(const TMatrix& AMatrix) const;
  // The same figures with their curves flattened into lines, finely enough for the
  // device that AToDevice maps them to, still in this path's coordinates; closed figures
  // stay closed. Empty when AToDevice flattens the plane.
  TPath Flattened(const TMatrix& AToDevice) const;
  // This path, or, when its points reach beyond cMaxCurveExtentPixels on the device that
  // AToDevice maps to, the same figures with each curve split into at most
  // cMaxCurveSegments lines, so that no drawing of it costs more than that.
  TPath WithBoundedCurves(const QTransform& AToDevice) const;

  bool IsEmpty() const { return FPath.elementCount() == 0; }
  int32_t GetElementCount() const { return static_cast<int32_t>(FPath.elementCount()); }
  // The bounds of every point, control points included.
  TRectF GetBounds() const { return TRectF::FromQt(FPath.controlPointRect()); }

  const QPainterPath& ToQt() const { return FPath; }
  static TPath FromQt(const QPainterPath& APath);

private:
  QPainterPath FPath;
  TFillMode FFillMode = TFillMode::Alternate;
};

}  // namespace gfx
