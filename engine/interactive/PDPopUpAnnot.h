#pragma once
// A pop-up annotation: the window that shows another annotation's text. Its open state
// and parent are not read.
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDPopUpAnnot : public TkxPDAnnot {
public:
  TkxPDPopUpAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotPopup, kxOwnFieldsOpacity) {}

  bool GetIsOpen() const { return false; }
  void SetIsOpen(bool) {}
  TkxPDAnnot* GetParent() const { return nullptr; }
  void SetParent(TkxPDAnnot*) {}
};

}  // namespace pdcore
