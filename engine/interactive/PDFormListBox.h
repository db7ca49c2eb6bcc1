#pragma once
// A list box (/FT /Ch without the combo bit); it is selected through its value.
#include <memory>

#include "engine/interactive/PDFormChoiceBox.h"

namespace pdcore {

class TkxPDFormListBox : public TkxPDFormChoiceBox {
public:
  TkxPDFormListBox() : TkxPDFormChoiceBox(ftListBox) {}
  TkxPDFormListBox(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDFormChoiceBox(AParentDoc, AParentElement, ABaseObject) {}
  ~TkxPDFormListBox() override = default;

  std::unique_ptr<TkxPDFormField> Clone() const override { return std::make_unique<TkxPDFormListBox>(); }
};

}  // namespace pdcore
