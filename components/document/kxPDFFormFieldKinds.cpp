// The kinds of component form fields over their engine classes.
#include <limits>

#include "components/document/kxPDFFormField.h"
#include "engine/document/PDFormActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDTextString.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// Options and submit URLs pass through these two, so a character the code page lacks does not
// survive the way into the engine. Captions and JavaScript take other routes and do not depend on
// them.
std::u16string Wide(const std::string& AText) { return rtl::AnsiToWide(AText); }
std::string Ansi(const std::u16string& AText) { return rtl::WideToAnsi(AText); }

}  // namespace

// ---- Text field

TkxPDFFormTextField::TkxPDFFormTextField() : TkxPDFFormField(std::make_unique<pdcore::TkxPDFormTextField>()) {}

// Each use defines one getter and one setter over an engine flag. As gives null once the
// document's field is gone, so the getter then reads false and the setter does nothing.
#define PDCOMPS_TEXT_FLAG(AName, AEngineGet, AEngineSet)                                       \
  bool TkxPDFFormTextField::Get##AName() const {                                                \
    auto* f = As<pdcore::TkxPDFormTextField>();                                                 \
    return f && f->AEngineGet();                                                                \
  }                                                                                             \
  void TkxPDFFormTextField::Set##AName(bool AValue) {                                           \
    if (auto* f = As<pdcore::TkxPDFormTextField>()) f->AEngineSet(AValue);                      \
  }
// The component's name and the engine's are passed separately because their spelling can differ,
// as IsMultiline and GetIsMultiLine do. The methods are all bool, so a getter paired with the
// wrong setter would still compile.
PDCOMPS_TEXT_FLAG(IsMultiline, GetIsMultiLine, SetIsMultiLine)
PDCOMPS_TEXT_FLAG(IsPassword, GetIsPasswordField, SetIsPasswordField)
PDCOMPS_TEXT_FLAG(IsFileSelect, GetIsFileSelect, SetIsFileSelect)
PDCOMPS_TEXT_FLAG(IsDoNotSpellCheck, GetIsDoNotSpellCheck, SetIsDoNotSpellCheck)
PDCOMPS_TEXT_FLAG(IsDoNotScroll, GetIsDoNotScroll, SetIsDoNotScroll)
PDCOMPS_TEXT_FLAG(IsComb, GetIsComb, SetIsComb)
#undef PDCOMPS_TEXT_FLAG

int32_t TkxPDFFormTextField::GetMaxLength() const {
  // A field that is gone reads -1 here, not 0.
  auto* f = As<pdcore::TkxPDFormTextField>();
  return f ? f->GetMaxLength() : -1;
}

void TkxPDFFormTextField::SetMaxLength(int32_t AValue) {
  if (auto* f = As<pdcore::TkxPDFormTextField>()) f->SetMaxLength(AValue);
}

// ---- Push button

TkxPDFFormPushButton::TkxPDFFormPushButton() : TkxPDFFormField(std::make_unique<pdcore::TkxPDFormPushButton>()) {
  // Runs after the base constructor has taken the blank engine field, which is what receives the
  // colour. MakeBoundFormField binds only after construction, so the default lands on the blank
  // field and not on the document's.
  SetBackgroundColor(clBtnFace);
}

// Captions go to and from the engine as wide strings, without the code page step that options and
// URLs take.
std::u16string TkxPDFFormPushButton::GetNormalCaption() const {
  auto* f = As<pdcore::TkxPDFormPushButton>();
  return f ? f->GetNormalCaptionW() : std::u16string();
}
void TkxPDFFormPushButton::SetNormalCaption(const std::u16string& AValue) {
  if (auto* f = As<pdcore::TkxPDFormPushButton>()) f->SetNormalCaption(AValue);
}
std::u16string TkxPDFFormPushButton::GetRolloverCaption() const {
  auto* f = As<pdcore::TkxPDFormPushButton>();
  return f ? f->GetRollOverCaptionW() : std::u16string();
}
void TkxPDFFormPushButton::SetRolloverCaption(const std::u16string& AValue) {
  if (auto* f = As<pdcore::TkxPDFormPushButton>()) f->SetRollOverCaption(AValue);
}
std::u16string TkxPDFFormPushButton::GetDownCaption() const {
  auto* f = As<pdcore::TkxPDFormPushButton>();
  return f ? f->GetDownCaptionW() : std::u16string();
}
void TkxPDFFormPushButton::SetDownCaption(const std::u16string& AValue) {
  if (auto* f = As<pdcore::TkxPDFormPushButton>()) f->SetDownCaption(AValue);
}

// Answers from the remembered pointer, not from the field's list. A button bound to a document's
// field therefore reads pbaNone until a call such as GetJavaScript has gone through FirstAction.
// The action belongs to the field's list, so GetPDFormField has to confirm the field before the
// pointer is followed. Other action kinds also read pbaNone.
TkxPushButtonAction TkxPDFFormPushButton::GetPushButtonAction() const {
  if (!FPushButtonAction || !GetPDFormField()) return pbaNone;
  switch (FPushButtonAction->GetType()) {
    case pdcore::actionSubmitForm: return pbaSubmit;
    case pdcore::actionResetForm: return pbaReset;
    case pdcore::actionJavaScript: return pbaJavaScript;
    default: return pbaNone;
  }
}

// Only appends. With a reset action already in the list, pbaSubmit makes submit the second action,
// and FirstAction still finds the reset.
void TkxPDFFormPushButton::SetPushButtonAction(TkxPushButtonAction AValue) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  std::unique_ptr<pdcore::TkxPDAction> action;
  switch (AValue) {
    case pbaSubmit: action = std::make_unique<pdcore::TkxPDSubmitFormAction>(); break;
    case pbaReset: action = std::make_unique<pdcore::TkxPDResetFormAction>(); break;
    case pbaJavaScript: action = std::make_unique<pdcore::TkxPDJavaScriptAction>(); break;
    // Leaves the list and the remembered pointer as they are; it does not clear the button's
    // action.
    case pbaNone: return;
  }
  // When the field is gone the action just made is freed here, as nothing has taken it over.
  if (!f || !action) return;
  // The pointer has to be taken before the move, which leaves action null. It stays good while the
  // list grows, because only the owning pointers move, not the action itself.
  FPushButtonAction = action.get();
  f->GetActions()->push_back(std::move(action));
}

// The getters pass pbaNone, so reading never adds an action to the field. A setter that passes a
// kind gets one made if the list is empty: SetFormSubmitFormat on a new button pushes a submit
// action and then finds it at the front. A list that already has entries is left alone, whatever
// their kind.
pdcore::TkxPDAction* TkxPDFFormPushButton::FirstAction(TkxPushButtonAction AMake) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  if (!f) return nullptr;
  pdcore::TkxPDActionList* actions = f->GetActions();
  if (actions->empty()) SetPushButtonAction(AMake);
  // Still empty when AMake was pbaNone, and front() on an empty list is undefined.
  if (actions->empty()) return nullptr;
  // Moves the remembered pointer to the front entry, so GetPushButtonAction reports the first
  // action from here on, even if a later one was pushed last.
  FPushButtonAction = actions->front().get();
  return FPushButtonAction;
}

std::u16string TkxPDFFormPushButton::GetJavaScript() {
  // The cast gives null for a missing field, an empty list and a first action of another kind
  // alike, so all three read as an empty string.
  auto* js = dynamic_cast<pdcore::TkxPDJavaScriptAction*>(FirstAction(pbaNone));
  return js ? pdcore::DecodeTextBytes(js->GetJavaScript()) : std::u16string();
}

// Makes the action on a button that has none. If the first action is of another kind, the script
// is dropped and that action stays.
void TkxPDFFormPushButton::SetJavaScript(const std::u16string& AValue) {
  if (auto* js = dynamic_cast<pdcore::TkxPDJavaScriptAction*>(FirstAction(pbaJavaScript)))
    js->SetJavaScript(pdcore::EncodeTextString(AValue));
}

std::u16string TkxPDFFormPushButton::GetSubmitURL() {
  auto* submit = dynamic_cast<pdcore::TkxPDSubmitFormAction*>(FirstAction(pbaNone));
  return submit ? Wide(submit->GetURL()) : std::u16string();
}

// pbaNone makes nothing, so the submit action must exist first, through
// SetPushButtonAction(pbaSubmit) or SetFormSubmitFormat; otherwise the URL is not kept.
void TkxPDFFormPushButton::SetSubmitURL(const std::u16string& AValue) {
  if (auto* submit = dynamic_cast<pdcore::TkxPDSubmitFormAction*>(FirstAction(pbaNone)))
    submit->SetURL(Ansi(AValue));
}

TkxFormSubmitFormat TkxPDFFormPushButton::GetFormSubmitFormat() {
  auto* submit = dynamic_cast<pdcore::TkxPDSubmitFormAction*>(FirstAction(pbaNone));
  // fsfHTML also stands for no submit action, so the answer alone does not show that the button
  // submits.
  return submit ? submit->GetFormat() : fsfHTML;
}

void TkxPDFFormPushButton::SetFormSubmitFormat(TkxFormSubmitFormat AValue) {
  if (auto* submit = dynamic_cast<pdcore::TkxPDSubmitFormAction*>(FirstAction(pbaSubmit))) submit->SetFormat(AValue);
}

// ---- Check box

TkxPDFFormCheckBox::TkxPDFFormCheckBox() : TkxPDFFormField(std::make_unique<pdcore::TkxPDFormCheckBox>()) {}

bool TkxPDFFormCheckBox::GetChecked() const {
  auto* f = As<pdcore::TkxPDFormCheckBox>();
  return f && f->GetIsChecked();
}
void TkxPDFFormCheckBox::SetChecked(bool AValue) {
  if (auto* f = As<pdcore::TkxPDFormCheckBox>()) f->SetIsChecked(AValue);
}
TkxPDFFormCheckboxSymbol TkxPDFFormCheckBox::GetSymbol() const {
  auto* f = As<pdcore::TkxPDFormCheckBox>();
  // The cast carries the number across, so both enums must list the symbols in the same order:
  // pfcsDiamond is 3 and has to be 3 in the engine too. The radio group relies on the same match.
  return f ? static_cast<TkxPDFFormCheckboxSymbol>(f->GetSymbol()) : pfcsCheck;
}
void TkxPDFFormCheckBox::SetSymbol(TkxPDFFormCheckboxSymbol AValue) {
  if (auto* f = As<pdcore::TkxPDFormCheckBox>()) f->SetSymbol(static_cast<pdcore::TkxSelectionSymbol>(AValue));
}

// ---- Radio group and items

TkxPDFFormRadioItem::TkxPDFFormRadioItem() : TkxPDFFormField(std::make_unique<pdcore::TkxPDRadioItem>()) {}

// Works once, and only for an item that still owns its engine item. A bound field belongs to the
// document and must not be given away.
std::unique_ptr<pdcore::TkxPDRadioItem> TkxPDFFormRadioItem::TakeItem() {
  if (FBound || !FOwnField) return nullptr;
  // The group is about to own the item, so this object must not reach it any more. Set value,
  // colours and rectangle before AddItem.
  FFormField = nullptr;
  // The static cast holds because the constructor put a TkxPDRadioItem into FOwnField, and Bind,
  // which replaces it, is ruled out by the FBound test.
  return std::unique_ptr<pdcore::TkxPDRadioItem>(static_cast<pdcore::TkxPDRadioItem*>(FOwnField.release()));
}

TkxPDFFormRadioButton::TkxPDFFormRadioButton()
    : TkxPDFFormField(std::make_unique<pdcore::TkxPDFormRadioButton>()) {}

int32_t TkxPDFFormRadioButton::AddItem(TkxPDFFormRadioItem& ARadioItem) {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  // Tested before TakeItem, so that a group whose field is gone does not strip the caller's item
  // of its engine item.
  if (!f) return -1;
  std::unique_ptr<pdcore::TkxPDRadioItem> item = ARadioItem.TakeItem();
  // An item that was added before has nothing left to take and gives -1.
  return item ? f->AddRadioItem(std::move(item)) : -1;
}

int32_t TkxPDFFormRadioButton::GetItemCount() const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  return f ? f->GetItemCount() : 0;
}
int32_t TkxPDFFormRadioButton::GetOptionCount() const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  return f ? f->GetOptionCount() : 0;
}
std::u16string TkxPDFFormRadioButton::GetOptions(int32_t AIndex) const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  // The range test guards the engine call: with 3 options, -1 and 3 both read as an empty string.
  return f && AIndex >= 0 && AIndex < f->GetOptionCount() ? Wide(f->GetOptions(AIndex)) : std::u16string();
}
void TkxPDFFormRadioButton::SetOptions(int32_t AIndex, const std::u16string& AValue) {
  if (auto* f = As<pdcore::TkxPDFormRadioButton>()) f->SetOptions(AIndex, Ansi(AValue));
}
int32_t TkxPDFFormRadioButton::GetSelectedItemIndex() const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  // -1 is the answer when the field is gone, since 0 would name the first button.
  return f ? f->GetSelectedItemIndex() : -1;
}
void TkxPDFFormRadioButton::SetSelectedItemIndex(int32_t AValue) {
  if (auto* f = As<pdcore::TkxPDFormRadioButton>()) f->SetSelectedItemIndex(AValue);
}
TkxPDFFormCheckboxSymbol TkxPDFFormRadioButton::GetSymbol() const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  return f ? static_cast<TkxPDFFormCheckboxSymbol>(f->GetSymbol()) : pfcsCheck;
}
void TkxPDFFormRadioButton::SetSymbol(TkxPDFFormCheckboxSymbol AValue) {
  if (auto* f = As<pdcore::TkxPDFormRadioButton>()) f->SetSymbol(static_cast<pdcore::TkxSelectionSymbol>(AValue));
}
bool TkxPDFFormRadioButton::GetAtleastOneSelectedItem() const {
  auto* f = As<pdcore::TkxPDFormRadioButton>();
  return f && f->GetAtleastOneSelectedItem();
}
void TkxPDFFormRadioButton::SetAtleastOneSelectedItem(bool AValue) {
  if (auto* f = As<pdcore::TkxPDFormRadioButton>()) f->SetAtleastOneSelectedItem(AValue);
}

// ---- Choice fields

int32_t TkxPDFFormChoiceField::AddItem(const std::u16string& AItem) {
  // One body serves both boxes through their common engine class. The first item added makes the
  // engine answer 1, and the caller gets index 0; a field that is gone gives -1.
  auto* f = As<pdcore::TkxPDFormChoiceBox>();
  // The engine answers the new count.
  return f ? f->AddItem(Ansi(AItem)) - 1 : -1;
}
int32_t TkxPDFFormChoiceField::GetOptionCount() const {
  auto* f = As<pdcore::TkxPDFormChoiceBox>();
  return f ? f->GetOptionCount() : 0;
}
std::u16string TkxPDFFormChoiceField::GetOptions(int32_t AIndex) const {
  auto* f = As<pdcore::TkxPDFormChoiceBox>();
  return f && AIndex >= 0 && AIndex < f->GetOptionCount() ? Wide(f->GetOptions(AIndex)) : std::u16string();
}
bool TkxPDFFormChoiceField::GetIsSortList() const {
  auto* f = As<pdcore::TkxPDFormChoiceBox>();
  return f && f->GetIsSortedList();
}
void TkxPDFFormChoiceField::SetIsSortList(bool AValue) {
  if (auto* f = As<pdcore::TkxPDFormChoiceBox>()) f->SetIsSortedList(AValue);
}

TkxPDFFormComboBox::TkxPDFFormComboBox() : TkxPDFFormChoiceField(std::make_unique<pdcore::TkxPDFormComboBox>()) {}

bool TkxPDFFormComboBox::GetIsEditable() const {
  auto* f = As<pdcore::TkxPDFormComboBox>();
  return f && f->GetIsEditable();
}
void TkxPDFFormComboBox::SetIsEditable(bool AValue) {
  if (auto* f = As<pdcore::TkxPDFormComboBox>()) f->SetIsEditable(AValue);
}
void TkxPDFFormComboBox::SetOptions(int32_t AIndex, const std::u16string& AValue) {
  if (auto* f = As<pdcore::TkxPDFormComboBox>()) f->SetOptions(AIndex, Ansi(AValue));
}
int32_t TkxPDFFormComboBox::GetSelectedItemIndex() const {
  auto* f = As<pdcore::TkxPDFormComboBox>();
  return f ? f->GetSelectedItemIndex() : -1;
}
void TkxPDFFormComboBox::SetSelectedItemIndex(int32_t AValue) {
  if (auto* f = As<pdcore::TkxPDFormComboBox>()) f->SetSelectedItemIndex(AValue);
}

TkxPDFFormListBox::TkxPDFFormListBox() : TkxPDFFormChoiceField(std::make_unique<pdcore::TkxPDFormListBox>()) {
  // As with the push button, this colours the blank field only, before any Bind.
  SetBackgroundColor(clWhite);
}

bool TkxPDFFormListBox::GetIsMultiSelect() const {
  auto* f = As<pdcore::TkxPDFormListBox>();
  return f && f->GetIsMultiSelect();
}
void TkxPDFFormListBox::SetIsMultiSelect(bool AValue) {
  if (auto* f = As<pdcore::TkxPDFormListBox>()) f->SetIsMultiSelect(AValue);
}
// Selects by writing the option's text as the field's value, not its index, so options with equal
// text give the same value. An index outside the list changes nothing.
void TkxPDFFormListBox::SetSelectedItemIndex(int32_t AValue) {
  auto* f = As<pdcore::TkxPDFormListBox>();
  if (f && AValue >= 0 && AValue < f->GetOptionCount()) f->SetValue(Wide(f->GetOptions(AValue)));
}
void TkxPDFFormListBox::SetSelectedItems(const std::vector<int32_t>& AIndexes) {
  auto* f = As<pdcore::TkxPDFormListBox>();
  // An empty choice keeps the present selection; it does not clear it.
  if (!f || AIndexes.empty()) return;
  // Has to come before the arrays, which are to have the last word on V.
  SetSelectedItemIndex(AIndexes.front());
  pdcore::TkxPDDictionary* dict = f->GetDict();
  // A single index is complete with the plain value, so V stays as SetValue left it and no arrays
  // are built.
  if (AIndexes.size() == 1 || !dict) return;
  auto values = std::make_unique<pdcore::TkxPDArray>();
  auto indexes = std::make_unique<pdcore::TkxPDArray>();
  // Both arrays grow together, so entry n of each means the same option. With four options, {1, 3}
  // gives the export values of options 1 and 3 in V and the numbers 1 and 3 in I; in {1, 9} the 9
  // is skipped. The order is the caller's: nothing is sorted here.
  for (const int32_t i : AIndexes) {
    if (i < 0 || i >= f->GetOptionCount()) continue;
    values->Add(std::make_unique<pdcore::TkxPDString>(f->GetExportValue(i), false));
    indexes->Add(std::make_unique<pdcore::TkxPDInteger>(i));
  }
  dict->SetKeyValue("V", std::move(values));
  dict->SetKeyValue("I", std::move(indexes));
}

// ---- Signature

TkxPDFFormSignature::TkxPDFFormSignature() : TkxPDFFormField(std::make_unique<pdcore::TkxPDSignatureField>()) {}

const TkxPDSignature* TkxPDFFormSignature::GetSignature() {
  // The snapshot is returned before the field is looked at, so once read it outlasts the field and
  // does not follow later changes. The pointer is good as long as this object keeps it.
  if (FSignature) return FSignature.get();
  auto* f = As<pdcore::TkxPDSignatureField>();
  const pdcore::TkxPDSignature* s = f ? f->GetSignature() : nullptr;
  // A missing signature is not remembered, so the next call looks again.
  if (!s) return nullptr;
  // The values are matched by position, so they must follow the member order of TkxPDSignature.
  // Several members are strings, and a swapped pair would compile.
  FSignature = std::make_unique<TkxPDSignature>(
      TkxPDSignature{s->Author, s->ContactInfo, s->Location, s->Reason, s->Handler, s->SubFilter, s->DateTime});
  return FSignature.get();
}

// ---- Typed objects of a document's fields

std::unique_ptr<TkxPDFFormField> MakeBoundFormField(pdcore::TkxPDFormField& APDField, int32_t APageNo,
                                                    std::weak_ptr<const void> AAlive) {
  std::unique_ptr<TkxPDFFormField> field;
  // The engine's kinds are qualified because the component's enum reuses names such as ftText. A
  // kind without a case leaves field null, and the caller then gets null.
  switch (APDField.GetFormFieldType()) {
    case pdcore::ftText: field = std::make_unique<TkxPDFFormTextField>(); break;
    case pdcore::ftCheckBox: field = std::make_unique<TkxPDFFormCheckBox>(); break;
    case pdcore::ftRadio: field = std::make_unique<TkxPDFFormRadioButton>(); break;
    case pdcore::ftButton: field = std::make_unique<TkxPDFFormPushButton>(); break;
    case pdcore::ftSignature: field = std::make_unique<TkxPDFFormSignature>(); break;
    case pdcore::ftListBox: field = std::make_unique<TkxPDFFormListBox>(); break;
    case pdcore::ftComboBox: field = std::make_unique<TkxPDFFormComboBox>(); break;
  }
  // Bind comes last: each constructor has made a blank engine field, which the document's field
  // now replaces.
  if (field) field->Bind(&APDField, APageNo, std::move(AAlive));
  return field;
}

}  // namespace pdcomps
