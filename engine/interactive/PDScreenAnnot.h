#pragma once
// A screen annotation: a region of the page where media is played. It adds nothing to
// the base.
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDScreenAnnot : public TkxPDAnnot {
public:
  TkxPDScreenAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotScreen, kxOwnFieldsOpacity) {}
};

}  // namespace pdcore
