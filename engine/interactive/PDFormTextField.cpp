#include "engine/interactive/PDFormTextField.h"

#include "engine/document/PDEntryAccess.h"

namespace pdcore {

TkxPDFormTextField::TkxPDFormTextField() : TkxPDFormField(ftText) {}

TkxPDFormTextField::TkxPDFormTextField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormTextField::~TkxPDFormTextField() = default;

std::unique_ptr<TkxPDFormField> TkxPDFormTextField::Clone() const { return std::make_unique<TkxPDFormTextField>(); }

bool TkxPDFormTextField::GetIsComb() {
  if (GetDict()) {
    ReadIntegerEntry(GetDict(), "MaxLen", FMaxLen);
    bool comb = false;
    if (ReadFlagBit(kxFfComb, comb) && FMaxLen > 0) FIsComb = true;
  }
  return FIsComb;
}

int32_t TkxPDFormTextField::GetMaxLength() {
  ReadIntegerEntry(GetDict(), "MaxLen", FMaxLen);
  return FMaxLen;
}

void TkxPDFormTextField::SetMaxLength(int32_t AValue) {
  FMaxLen = AValue;
  WriteIntegerEntry(GetDict(), "MaxLen", AValue);
}

}  // namespace pdcore
