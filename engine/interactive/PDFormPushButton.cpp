#include "engine/interactive/PDFormPushButton.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcore {

TkxPDFormPushButton::TkxPDFormPushButton() : TkxPDFormField(ftButton) { FRollOverCaption.clear(); }

TkxPDFormPushButton::TkxPDFormPushButton(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                         TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormPushButton::~TkxPDFormPushButton() = default;

std::unique_ptr<TkxPDFormField> TkxPDFormPushButton::Clone() const { return std::make_unique<TkxPDFormPushButton>(); }

void TkxPDFormPushButton::ReadCaption(TkxPDDictionary* AMK, const char* AKey, std::string& ACache) {
  if (TkxPDBaseObject* caption = AMK ? AMK->LookUp(AKey) : nullptr; caption && caption->IsString())
    ACache = DecodeTextStringAnsi(static_cast<TkxPDString&>(*caption));
}

std::string TkxPDFormPushButton::GetNormalCaption() {
  ReadCaption(ReadableMK(), "CA", FNormalCaption);
  return FNormalCaption;
}

std::string TkxPDFormPushButton::GetRollOverCaption() {
  ReadCaption(ReadableMK(), "RC", FRollOverCaption);
  return FRollOverCaption;
}

std::string TkxPDFormPushButton::GetDownCaption() {
  ReadCaption(LookUpDict(GetDict(), "MK"), "AC", FDownCaption);
  return FDownCaption;
}

void TkxPDFormPushButton::WriteCaption(const char* AKey, const std::string& AValue) {
  if (GetDict()) WriteLiteralEntry(&OwnMK(), AKey, AValue);
}

void TkxPDFormPushButton::SetNormalCaption(const std::string& AValue) {
  FNormalCaption = AValue;
  WriteCaption("CA", AValue);
}

void TkxPDFormPushButton::SetRollOverCaption(const std::string& AValue) {
  FRollOverCaption = AValue;
  WriteCaption("RC", AValue);
}

void TkxPDFormPushButton::SetDownCaption(const std::string& AValue) {
  FDownCaption = AValue;
  WriteCaption("AC", AValue);
}

}  // namespace pdcore
