#pragma once
// A polyline annotation: an open path through its vertices, with a border and line
// endings. Its interior colour is held only: white on a blank object, whatever is set.
#include <string>

#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDShapeEntries.h"

namespace pdcore {

enum TkxPolyLineIntent { itPolyLineDimension, itNone };

class TkxPDPolyLineAnnot : public TkxPDAnnot {
public:
  TkxPDPolyLineAnnot();
  TkxPDPolyLineAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  TkxPDColorValue GetInteriorColor() const { return FInteriorColor; }
  void SetInteriorColor(const TkxPDColorValue&) {}
  bool GetTransparantInterior() const { return FTransparantInterior; }
  void SetTransparantInterior(bool AValue) { FTransparantInterior = AValue; }
  // As the polygon's.
  const std::string& GetVertices() { return ReadVertices(GetDict(), PageTop(), FVertices); }
  void SetVertices(const std::string& AVertices) { WriteVertices(GetDict(), PageTop(), AVertices, FVertices); }
  TkxPolyLineIntent GetIntent() const { return itPolyLineDimension; }
  void SetIntent(TkxPolyLineIntent) {}
  TkxLineStyle GetLineBeginningStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leBeginning); }
  void SetLineBeginningStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leBeginning, AValue); }
  TkxLineStyle GetLineEndingStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leEnding); }
  void SetLineEndingStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leEnding, AValue); }

private:
  TkxPDColorValue FInteriorColor;
  std::string FVertices;
  TkxLineEndings FLineEndings;
  bool FTransparantInterior = false;
};

}  // namespace pdcore
