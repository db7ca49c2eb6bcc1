#pragma once
// A combo box (/FT /Ch with bit 0x20000). An editable one takes any value.
#include <memory>

#include "engine/interactive/PDFormChoiceBox.h"

namespace pdcore {

class TkxPDFormComboBox : public TkxPDFormChoiceBox {
public:
  TkxPDFormComboBox() : TkxPDFormChoiceBox(ftComboBox) {}
  TkxPDFormComboBox(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDFormChoiceBox(AParentDoc, AParentElement, ABaseObject) {}
  ~TkxPDFormComboBox() override = default;

  std::unique_ptr<TkxPDFormField> Clone() const override { return std::make_unique<TkxPDFormComboBox>(); }

  // Bit 0x40000, read when the flags word has the combo bit.
  bool GetIsEditable();
  void SetIsEditable(bool AValue) { SetBit(kxFfEdit, FIsEditable, AValue); }
  // The index last stored (0 until set); a new field's selection.
  int32_t GetSelectedItemIndex() const { return FSelectedItemIndex; }
  // Stores the index and sets the value to that option.
  void SetSelectedItemIndex(int32_t AIndex);

protected:
  bool AcceptsAnyValue() override { return GetIsEditable(); }

private:
  int32_t FSelectedItemIndex = 0;
  bool FIsEditable = false;
};

}  // namespace pdcore
