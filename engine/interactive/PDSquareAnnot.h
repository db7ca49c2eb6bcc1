#pragma once
// A square annotation: a rectangle with a border, an interior colour and a border
// effect.
#include "engine/interactive/PDBorderEffectAnnot.h"

namespace pdcore {

class TkxPDSquareAnnot : public TkxPDBorderEffectAnnot {
public:
  TkxPDSquareAnnot();
  // A /BE that SetIntensity adds carries /CA 0.
  TkxPDSquareAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
};

}  // namespace pdcore
