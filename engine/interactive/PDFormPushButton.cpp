/*
 * Keeps a push button's three captions both in the object and in the field's /MK dictionary. A
 * getter first refreshes its cached caption from /MK and then returns the cache, so a missing
 * entry yields the last known text. A setter stores the cache and then writes the entry, which a
 * field without a dictionary skips.
 */
#include "engine/interactive/PDFormPushButton.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/objects/PDString.h"

namespace pdcore {

// The member initialisers give all three captions the default text; a blank button drops the
// roll-over one.
TkxPDFormPushButton::TkxPDFormPushButton() : TkxPDFormField(ftButton) { FRollOverCaption.clear(); }

TkxPDFormPushButton::TkxPDFormPushButton(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                         TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormPushButton::~TkxPDFormPushButton() = default;

std::unique_ptr<TkxPDFormField> TkxPDFormPushButton::Clone() const { return std::make_unique<TkxPDFormPushButton>(); }

void TkxPDFormPushButton::ReadCaption(TkxPDDictionary* AMK, const char* AKey, std::u16string& ACache) {
  // A null AMK, a missing entry or one that is not a string leaves ACache untouched.
  if (auto* caption = AMK ? dynamic_cast<TkxPDString*>(AMK->LookUp(AKey)) : nullptr)
    ACache = DecodePDFTextString(*caption);
}

std::u16string TkxPDFormPushButton::GetNormalCaptionW() {
  ReadCaption(ReadableMK(), "CA", FNormalCaption);
  return FNormalCaption;
}

std::u16string TkxPDFormPushButton::GetRollOverCaptionW() {
  ReadCaption(ReadableMK(), "RC", FRollOverCaption);
  return FRollOverCaption;
}

std::u16string TkxPDFormPushButton::GetDownCaptionW() {
  // Reads only the field's own /MK, without the fallback to a kid's that ReadableMK brings to the
  // other two.
  ReadCaption(LookUpDict(GetDict(), "MK"), "AC", FDownCaption);
  return FDownCaption;
}

void TkxPDFormPushButton::WriteCaption(const char* AKey, const std::u16string& AValue) {
  if (!GetDict()) return;
  TkxPDDictionary& mk = OwnMK();
  mk.SetKeyValue(AKey, TextStringObject(AValue));
  // Both dictionaries are marked, since the entry changes /MK and OwnMK may have just added /MK to
  // the field.
  mk.SetIsChanged(true);
  GetDict()->SetIsChanged(true);
}

void TkxPDFormPushButton::SetNormalCaption(const std::u16string& AValue) {
  FNormalCaption = AValue;
  WriteCaption("CA", AValue);
}

void TkxPDFormPushButton::SetRollOverCaption(const std::u16string& AValue) {
  FRollOverCaption = AValue;
  WriteCaption("RC", AValue);
}

void TkxPDFormPushButton::SetDownCaption(const std::u16string& AValue) {
  FDownCaption = AValue;
  WriteCaption("AC", AValue);
}

}  // namespace pdcore
