#pragma once
// A text field (/FT /Tx): its flag properties and maximum length. Its value is written
// as a text string, and setting it rebuilds the widgets' appearances.
#include <memory>

#include "engine/interactive/PDFormField.h"

namespace pdcore {

class TkxPDFormTextField : public TkxPDFormField {
public:
  TkxPDFormTextField();
  TkxPDFormTextField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormTextField() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // A bound field reads its bit of /Ff; a blank one keeps the setting.
  bool GetIsMultiLine() { return ReadFlagBit(kxFfMultiLine, FIsMultiLine); }
  void SetIsMultiLine(bool AValue) { SetBit(kxFfMultiLine, FIsMultiLine, AValue); }
  bool GetIsPasswordField() { return ReadFlagBit(kxFfPassword, FisPasswordField); }
  void SetIsPasswordField(bool AValue) { SetBit(kxFfPassword, FisPasswordField, AValue); }
  bool GetIsFileSelect() { return ReadFlagBit(kxFfFileSelect, FIsFileSelect); }
  void SetIsFileSelect(bool AValue) { SetBit(kxFfFileSelect, FIsFileSelect, AValue); }
  bool GetIsDoNotSpellCheck() { return ReadFlagBit(kxFfDoNotSpellCheck, FIsDoNotSpellCheck); }
  void SetIsDoNotSpellCheck(bool AValue) { SetBit(kxFfDoNotSpellCheck, FIsDoNotSpellCheck, AValue); }
  bool GetIsDoNotScroll() { return ReadFlagBit(kxFfDoNotScroll, FIsDoNotScroll); }
  void SetIsDoNotScroll(bool AValue) { SetBit(kxFfDoNotScroll, FIsDoNotScroll, AValue); }
  // A comb field has the comb bit and a maximum length above 0.
  bool GetIsComb();
  void SetIsComb(bool AValue) { SetBit(kxFfComb, FIsComb, AValue); }
  // /MaxLen; 0 when never set.
  int32_t GetMaxLength();
  void SetMaxLength(int32_t AValue);

protected:
  // Refuses a value longer (in characters) than the /MaxLen the field has or inherits.
  void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) override;

private:
  void SetBit(int32_t ABit, bool& ACache, bool AValue) {
    ACache = AValue;
    WriteFlagBit(ABit, AValue);
  }

  bool FisPasswordField = false;
  bool FIsMultiLine = false;
  bool FIsComb = false;
  int32_t FMaxLen = 0;
  bool FIsFileSelect = false;
  bool FIsDoNotSpellCheck = false;
  bool FIsDoNotScroll = false;
};

}  // namespace pdcore
