#pragma once
// A circle annotation: an ellipse inside its rectangle, with a border, an interior
// colour and a border effect.
#include "engine/interactive/PDBorderEffectAnnot.h"

namespace pdcore {

class TkxPDCircleAnnot : public TkxPDBorderEffectAnnot {
public:
  TkxPDCircleAnnot();
  TkxPDCircleAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
};

}  // namespace pdcore
