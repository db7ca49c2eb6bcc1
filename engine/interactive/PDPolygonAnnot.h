#pragma once
// A polygon annotation: a closed shape through its vertices, with a border, an
// interior colour, a border effect and line endings.
#include <string>

#include "engine/interactive/PDBorderEffectAnnot.h"

namespace pdcore {

enum TkxPolygonIntent { itPolygonCloud, itPolygonDimension };

class TkxPDPolygonAnnot : public TkxPDBorderEffectAnnot {
public:
  TkxPDPolygonAnnot();
  TkxPDPolygonAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  // /Vertices as comma-separated text (x, then top-down y, for each vertex); the held
  // text without /Vertices.
  const std::string& GetVertices() { return ReadVertices(GetDict(), PageTop(), FVertices); }
  // Holds the text and writes it into the entries /Vertices has (never creating it).
  // rtl::EConvertError over a dictionary for an item that is no number.
  void SetVertices(const std::string& AVertices) { WriteVertices(GetDict(), PageTop(), AVertices, FVertices); }
  // Not kept: always the first intent.
  TkxPolygonIntent GetIntent() const { return itPolygonCloud; }
  void SetIntent(TkxPolygonIntent) {}
  // /LE entries 0 and 1.
  TkxLineStyle GetLineBeginningStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leBeginning); }
  void SetLineBeginningStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leBeginning, AValue); }
  TkxLineStyle GetLineEndingStyle() { return FLineEndings.Get(GetDict(), TkxLineEndings::leEnding); }
  void SetLineEndingStyle(TkxLineStyle AValue) { FLineEndings.Set(GetDict(), TkxLineEndings::leEnding, AValue); }

private:
  std::string FVertices;
  TkxLineEndings FLineEndings;
};

}  // namespace pdcore
