/*
 * Tells whether a combo box accepts free text, and selects an option by passing its display text
 * through the common value setter.
 */
#include "engine/interactive/PDFormComboBox.h"

#include "platform/rtl/CodePage.h"

namespace pdcore {

bool TkxPDFormComboBox::GetIsEditable() {
  if (GetDict() && (FFlag & kxFfCombo)) {
    bool editable = false;
    FIsEditable = ReadFlagBit(kxFfEdit, editable);
  }
  return FIsEditable;
}

void TkxPDFormComboBox::SetSelectedItemIndex(int32_t AIndex) {
  FSelectedItemIndex = AIndex;
  SetValue(rtl::AnsiToWide(GetOptions(AIndex)));
}

}  // namespace pdcore
