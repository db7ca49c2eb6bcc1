#pragma once
// One widget of a radio group: bound to a kid dictionary of the group (the group its
// parent element), or blank, describing one button of a new group by its rectangle,
// colours and value (the item's on-state name).
#include "engine/interactive/PDFormField.h"

namespace pdcore {

class TkxPDRadioItem : public TkxPDFormField {
public:
  TkxPDRadioItem() : TkxPDFormField(ftText) {}
  TkxPDRadioItem(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}
  ~TkxPDRadioItem() override = default;
};

}  // namespace pdcore
