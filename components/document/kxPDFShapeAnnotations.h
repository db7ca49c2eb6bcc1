#pragma once
// The geometric annotations: lines, circles, squares, polygons, polylines and ink.
// Interior colours follow the colour rule; clNoColor leaves the interior empty (no /IC).
// Vertex and ink lists are texts of numbers x1,y1,x2,y2,... (commas or blanks
// between them) in the top-down space of the rectangle.
#include <string>

#include "components/document/kxPDFAnnotation.h"

namespace pdcore {
class TkxPDBorderEffectAnnot;
class TkxPDCircleAnnot;
class TkxPDLineAnnot;
class TkxPDSquareAnnot;
}  // namespace pdcore

namespace pdcomps {

// The engine's first six line endings, in the same order.
enum TkxLineStyle { laSquare, laCircle, laDiamond, laOpenArrow, laClosedArrow, laNone };

class TkxPDFLineAnnotation : public TkxPDFAnnotation {
public:
  // No line endings.
  TkxPDFLineAnnotation();
  explicit TkxPDFLineAnnotation(pdcore::TkxPDLineAnnot* AObject);
  explicit TkxPDFLineAnnotation(TkxPageAnnotation APageAnnotation);

  double GetX1() const;
  double GetY1() const;
  double GetX2() const;
  double GetY2() const;
  void SetX1(double AValue);
  void SetY1(double AValue);
  void SetX2(double AValue);
  void SetY2(double AValue);
  void kxLine(double XX1, double YY1, double XX2, double YY2);
  // An ending that TkxLineStyle lacks (Butt, ROpenArrow, RClosedArrow, Slash) reads
  // laNone.
  TkxLineStyle GetLineBeginingStyle() const;
  void SetLineBeginingStyle(TkxLineStyle AValue);
  TkxLineStyle GetLineEndingStyle() const;
  void SetLineEndingStyle(TkxLineStyle AValue);
  TColor GetLineInteriorColor() const;
  void SetLineInteriorColor(TColor AValue);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

protected:
  void ConvertOwnCoordinates(TkxMeasurementUnit AUnit) override;

private:
  double Coordinate(double (pdcore::TkxPDLineAnnot::*AGet)()) const;
  void SetCoordinate(void (pdcore::TkxPDLineAnnot::*ASet)(double), double AValue);
};

// What circles, squares and polygons share: a border effect.
class TkxPDFBorderEffectAnnotation : public TkxPDFAnnotation {
public:
  bool GetIsCloudy() const;
  void SetIsCloudy(bool AValue);
  double GetIntensity() const;
  void SetIntensity(double AValue);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

protected:
  using TkxPDFAnnotation::TkxPDFAnnotation;
  pdcore::TkxPDBorderEffectAnnot* Shape() const;
  TColor GetShapeInteriorColor() const;
  void SetShapeInteriorColor(TColor AValue);
};

class TkxPDFCircleAnnotation : public TkxPDFBorderEffectAnnotation {
public:
  TkxPDFCircleAnnotation();
  explicit TkxPDFCircleAnnotation(pdcore::TkxPDCircleAnnot* AObject);
  explicit TkxPDFCircleAnnotation(TkxPageAnnotation APageAnnotation);

  TColor GetCircleInteriorColor() const { return GetShapeInteriorColor(); }
  void SetCircleInteriorColor(TColor AValue) { SetShapeInteriorColor(AValue); }
};

class TkxPDFSquareAnnotation : public TkxPDFBorderEffectAnnotation {
public:
  TkxPDFSquareAnnotation();
  explicit TkxPDFSquareAnnotation(pdcore::TkxPDSquareAnnot* AObject);
  explicit TkxPDFSquareAnnotation(TkxPageAnnotation APageAnnotation);

  // 65535 without an engine annotation.
  TColor GetRectangleInteriorColor() const;
  TColor GetInteriorColor() const { return GetRectangleInteriorColor(); }
  void SetInteriorColor(TColor AValue) { SetShapeInteriorColor(AValue); }
};

class TkxPDFPolygonAnnotation : public TkxPDFBorderEffectAnnotation {
public:
  TkxPDFPolygonAnnotation();

  // The text as it was set.
  std::u16string GetVertices() const;
  void SetVertices(const std::u16string& AVerticesString);

protected:
  void ConvertOwnCoordinates(TkxMeasurementUnit AUnit) override;
};

class TkxPDFPolylineAnnotation : public TkxPDFAnnotation {
public:
  // Both line endings laNone.
  TkxPDFPolylineAnnotation();

  TkxLineStyle GetPolyLineEndingStyle() const;
  void SetPolyLineEndingStyle(TkxLineStyle AValue);
  std::u16string GetVertices() const;
  void SetVertices(const std::u16string& AVerticesString);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

protected:
  void ConvertOwnCoordinates(TkxMeasurementUnit AUnit) override;
};

class TkxPDFInkAnnotation : public TkxPDFAnnotation {
public:
  TkxPDFInkAnnotation();

  // One path: the text as it was set.
  std::u16string GetInkList() const;
  void SetInkList(const std::u16string& AValue);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

protected:
  void ConvertOwnCoordinates(TkxMeasurementUnit AUnit) override;
};

// The numbers of a point-list text (commas or blanks between them) from AUnit into
// points, as text again; rtl::EConvertError for an item that is no number.
std::string PointListToPoints(const std::string& APoints, TkxMeasurementUnit AUnit);

}  // namespace pdcomps
