#pragma once
// The pens and brushes of page drawing and the shape items that carry points with a pen
// and a brush (poly-lines, poly-polygons, poly-draw paths).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PDContentStream.h"
#include "engine/fonts/Font.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

// No colour: the pen or brush is not painted (rule of the colour-argument shapes).
inline constexpr TColor clNone = 0x1FFFFFFF;

// Width in points; a pen of style psClear is not drawn.
struct TPen {
  double Width = 1;
  TColor Color = 0;
  TPenStyle Style = psSolid;
};

// A brush of style bsClear is not painted.
struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
};

enum TkxShapeType { stLine, stRectangle, stRoundRect, stEllipse, stPolygon, stPolyLine, stArc, stChord, stPie,
                    stPolyBezier };

class TkxShapeItem {
public:
  // The pen always, the brush only for filled shapes.
  TkxShapeItem(bool AIsFill, TkxShapeType AShapeType);
  void SetPen(const TPen& APen) { FPen = APen; }
  // Ignored by an item without a brush.
  void SetBrush(const TBrush& ABrush);
  void SetPoints(const TPDPoints& APoints) { FPoints = APoints; }
  const TPDPoints& GetPoints() const { return FPoints; }
  int32_t GetNoPoints() const { return static_cast<int32_t>(FPoints.size()); }
  TkxShapeType GetShapeType() const { return FShapeType; }
  const TPen& GetPen() const { return FPen; }
  // Null without a brush.
  const TBrush* GetBrush() const { return FBrush.get(); }
  TkxPenJoinStyle PenJoinStyle = pjsNone;
  TkxPenCapStyle PenCapStyle = pcsNone;

private:
  std::unique_ptr<TBrush> FBrush;
  TPen FPen;
  TkxShapeType FShapeType;
  TPDPoints FPoints;
};

class TkxPolyShapeItem {
public:
  std::vector<std::unique_ptr<TkxShapeItem>>& GetShapes() { return FShapes; }
  bool GetFillAlternate() const { return FFillAlternate; }
  void SetFillAlternate(bool AValue) { FFillAlternate = AValue; }

private:
  std::vector<std::unique_ptr<TkxShapeItem>> FShapes;
  bool FFillAlternate = false;
};

// Points with an operation byte each: 6 move, 2 or 3 line, 4 curve (three points),
// anything else skipped.
class TkxPolyDrawItem {
public:
  // Sizes both arrays to FNoPoints.
  void SetPoints();
  TPen Pen;
  TBrush Brush;
  int32_t FNoPoints = 0;
  std::vector<uint8_t> FOperations;
  TPDPoints FPoints;
};

class TkxPolyPolygonItem {
public:
  // Sizes FNoPoints to FNoPoly, FPoints to the sum of the counts.
  void SetNoPoints();
  void SetPoints();
  // The point at APosition; null outside the points.
  const TPDPoint* GetPoints(int32_t APosition) const;
  TPen Pen;
  TBrush Brush;
  int32_t FNoPoly = 0;
  bool FillAlternate = false;
  std::vector<int32_t> FNoPoints;
  TPDPoints FPoints;
};

// The ten Bezier control values of the ellipse inscribed in a rectangle.
struct TkxEllipseCtrlPoints {
  double X11, X22, X33, X44, X55, Y11, Y22, Y33, Y44, Y55;
};

double DegreesToRadians(double AValue);
double RadiansToDegrees(double AValue);
// Direction from point 1 to point 2 in degrees, [0, 360).
double CalculateAngle(double AX1, double AY1, double AX2, double AY2);
TkxEllipseCtrlPoints GetEllipseCtrlPts(double AX1, double AY1, double AX2, double AY2);

}  // namespace pdcore
