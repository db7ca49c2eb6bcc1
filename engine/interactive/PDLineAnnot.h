#pragma once
// A line annotation: a straight line from (X1, Y1) to (X2, Y2) with line endings and
// an interior colour that fills closed endings.
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDShapeEntries.h"

namespace pdcore {

class TkxPDLineAnnot : public TkxPDAnnot {
public:
  // Blank: solid border, no line endings, white interior.
  TkxPDLineAnnot();
  // Over a dictionary the kind comes from /Subtype.
  TkxPDLineAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  TkxPDColorValue GetInteriorColor() { return ReadInteriorColor(GetDict(), FInteriorColor); }
  void SetInteriorColor(const TkxPDColorValue& AValue);
  bool GetTransparantInterior() const { return FTransparantInterior; }
  void SetTransparantInterior(bool AValue) { FTransparantInterior = AValue; }
  // /L entries 0 to 3, y top-down; the held values without /L. The setters write into
  // an existing /L only.
  double GetX1() { return Coordinate(0, FX1); }
  double GetY1() { return Coordinate(1, FY1); }
  double GetX2() { return Coordinate(2, FX2); }
  double GetY2() { return Coordinate(3, FY2); }
  void SetX1(double AValue) { SetCoordinate(0, FX1, AValue); }
  void SetY1(double AValue) { SetCoordinate(1, FY1, AValue); }
  void SetX2(double AValue) { SetCoordinate(2, FX2, AValue); }
  void SetY2(double AValue) { SetCoordinate(3, FY2, AValue); }
  TkxLineStyle GetLineBeginningStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leBeginning); }
  void SetLineBeginningStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leBeginning, AValue); }
  TkxLineStyle GetLineEndingStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leEnding); }
  void SetLineEndingStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leEnding, AValue); }
  // /LL, read once; -1 over a dictionary without it. Setting has no effect.
  double GetLeaderLines();
  void SetLeaderLines(double) {}
  // Measurement dictionaries are not read.
  TkxPDDictionary* GetMeasure() const { return nullptr; }

private:
  // Entry AIndex of /L (odd entries are y values) into AHeld.
  double Coordinate(int32_t AIndex, double& AHeld);
  void SetCoordinate(int32_t AIndex, double& AHeld, double AValue);

  TkxPDColorValue FInteriorColor;
  double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  TkxLineEndings FLineEndings;
  double FLeaderLines = 0;
  bool FTransparantInterior = false;
};

}  // namespace pdcore
