/*
 * Gives the component's users one object per form field, whatever the field's kind. Common
 * properties go through the bound object FField, while others reach the engine's field directly
 * through GetPDFormField or, for one kind of field, through As. Without a field, setters do
 * nothing and getters fall back on a default or on what the object last held. Text is converted
 * between the component's wide strings and the engine's ANSI strings on the way. Border, font and
 * allowed values are returned as pointers to copies held in this object, so changing a copy does
 * not change the field.
 */
#include "components/document/kxFormField.h"

#include <cstdio>

#include "engine/document/PDFormActions.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFormChoiceBox.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDSignatureField.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

std::u16string Wide(const std::string& AText) { return rtl::AnsiToWide(AText); }
std::string Ansi(const std::u16string& AText) { return rtl::WideToAnsi(AText); }

struct TColorName {
  TColor Color;
  const char16_t* Name;
};
// Red sits in the lowest byte and blue in the highest of the three, as clRed and clBlue show. An
// entry with the bytes swapped would name the wrong colour.
constexpr TColorName kColorNames[] = {
    {0x000000, u"clBlack"}, {0x000080, u"clMaroon"}, {0x008000, u"clGreen"},  {0x008080, u"clOlive"},
    {0x800000, u"clNavy"},  {0x800080, u"clPurple"}, {0x808000, u"clTeal"},   {0x808080, u"clGray"},
    {0xC0C0C0, u"clSilver"}, {0x0000FF, u"clRed"},   {0x00FF00, u"clLime"},   {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},  {0xFF00FF, u"clFuchsia"}, {0xFFFF00, u"clAqua"},  {0xFFFFFF, u"clWhite"}};

}  // namespace

// Colours in the table give their name, others a dollar sign and eight hexadecimal digits:
// 0x0000FF becomes clRed and 0x123456 becomes $00123456. That is at most nine characters and the
// terminator, which the buffer holds.
std::u16string ColorToString(TColor AColor) {
  for (const TColorName& c : kColorNames)
    if (c.Color == AColor) return c.Name;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "$%.8X", static_cast<unsigned>(AColor));
  return Wide(buffer);
}

// AAlive is used twice, so the bound object has to be made before the pointer is moved into
// FAlive. Members are initialised in the order the class declares them, not in the order written
// here; FField must therefore stay declared before FAlive, or it would be given an emptied
// pointer. A null field leaves FField null, which the accessors test.
TkxFormField::TkxFormField(pdcore::TkxPDFormField* AFormField, int32_t APageNum, std::weak_ptr<const void> AAlive)
    : FPageNum(APageNum), FField(AFormField ? MakeBoundFormField(*AFormField, APageNum, AAlive) : nullptr),
      FFormField(AFormField), FAlive(std::move(AAlive)) {}

TkxFormField::~TkxFormField() = default;

std::u16string TkxFormField::GetFieldName() const { return FField ? FField->GetFieldName() : std::u16string(); }
void TkxFormField::SetFieldName(const std::u16string& AValue) {
  if (FField) FField->SetFieldName(AValue);
}
std::u16string TkxFormField::GetQualifiedName() const {
  return FField ? FField->GetQualifiedName() : std::u16string();
}
void TkxFormField::SetQualifiedName(const std::u16string& AValue) {
  // Written straight to the engine's field as ANSI text, whereas SetFieldName goes through the
  // bound object.
  if (auto* f = GetPDFormField()) f->SetFullQualifiedName(Ansi(AValue));
}
std::u16string TkxFormField::GetFieldValue() const { return FField ? FField->GetValue() : std::u16string(); }
void TkxFormField::SetFieldValue(const std::u16string& AValue) {
  if (FField) FField->SetValue(AValue);
}
std::u16string TkxFormField::GetDefaultValue() const {
  return FField ? FField->GetDefaultValue() : std::u16string();
}
void TkxFormField::SetDefaultValue(const std::u16string& AValue) {
  if (FField) FField->SetDefaultValue(AValue);
}
std::u16string TkxFormField::GetFieldDescription() const {
  return FField ? FField->GetAltFieldName() : std::u16string();
}
void TkxFormField::SetFieldDescription(const std::u16string& AValue) {
  if (FField) FField->SetAltFieldName(AValue);
}
// Without a field the answer is ftText, so this value alone does not prove that a text field is
// there.
TkxPDFFormFieldType TkxFormField::GetFieldType() const {
  auto* f = GetPDFormField();
  return f ? ComponentFieldType(f->GetFormFieldType()) : ftText;
}

int32_t TkxFormField::GetMaxLen() const {
  // The cast gives null both for a missing FField and for a field that is not a text field, so one
  // test covers the two. The same holds for the comb, multiline and check box accessors.
  auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get());
  return text && text->GetPDFormField() ? text->GetMaxLength() : 0;
}
void TkxFormField::SetMaxLen(int32_t AValue) {
  if (auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get())) text->SetMaxLength(AValue);
}
bool TkxFormField::GetIsComb() const {
  auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get());
  return text && text->GetIsComb();
}
void TkxFormField::SetIsComb(bool AValue) {
  if (auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get())) text->SetIsComb(AValue);
}
bool TkxFormField::GetMultiLine() const {
  auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get());
  return text && text->GetIsMultiline();
}
void TkxFormField::SetMultiLine(bool AValue) {
  if (auto* text = dynamic_cast<TkxPDFFormTextField*>(FField.get())) text->SetIsMultiline(AValue);
}
bool TkxFormField::GetReadOnly() const { return FField && FField->GetReadOnly(); }
void TkxFormField::SetReadOnly(bool AValue) {
  if (FField) FField->SetReadOnly(AValue);
}
bool TkxFormField::GetRequired() const {
  auto* f = GetPDFormField();
  return f && f->GetPreferences().Contains(afpdRequired);
}
void TkxFormField::SetRequired(bool AValue) {
  auto* f = GetPDFormField();
  if (!f) return;
  // The preferences are written back as a whole set, so the current ones are read first and only
  // the required flag changes. Starting from an empty set would clear the others, such as
  // read-only.
  TkxAcroFieldPreferences preferences = f->GetPreferences();
  if (AValue)
    preferences.Include(afpdRequired);
  else
    preferences.Exclude(afpdRequired);
  f->SetPreferences(preferences);
}
bool TkxFormField::GetTransparent() const { return FField && FField->GetTransparent(); }
void TkxFormField::SetTransparent(bool AValue) {
  if (FField) FField->SetTransparent(AValue);
}
TkxPDFFieldJustification TkxFormField::GetJustification() const {
  return FField ? FField->GetJustification() : fjLeftJustified;
}
void TkxFormField::SetJustification(TkxPDFFieldJustification AValue) {
  if (FField) FField->SetJustification(AValue);
}
TkxPDFormFieldOrientation TkxFormField::GetOrientation() const {
  return FField ? FField->GetOrientation() : pdcore::ffo0;
}
TkxAdditionalPreferences TkxFormField::GetAdditionalPreferences() const {
  return FField ? FField->GetAdditionalPreferences() : TkxAdditionalPreferences();
}
void TkxFormField::SetAdditionalPreferences(TkxAdditionalPreferences AValue) {
  if (FField) FField->SetAdditionalPreferences(AValue);
}
bool TkxFormField::GetVisible() const {
  return GetPDFormField() && !GetAdditionalPreferences().Contains(afpInvisible);
}
void TkxFormField::SetVisible(bool AValue) {
  if (!GetPDFormField()) return;
  // Both flags change together, and the remaining preferences are kept because the set is read,
  // altered and written back.
  TkxAdditionalPreferences p = GetAdditionalPreferences();
  if (AValue)
    p.Exclude(afpInvisible).Exclude(afpHidden);
  else
    p.Include(afpInvisible).Include(afpHidden);
  SetAdditionalPreferences(p);
}
bool TkxFormField::GetPrintable() const { return GetAdditionalPreferences().Contains(afpPrint); }
void TkxFormField::SetPrintable(bool AValue) {
  if (!GetPDFormField()) return;
  // Print and NoPrint are kept opposite, so a field never leaves here with both set or both
  // missing.
  TkxAdditionalPreferences p = GetAdditionalPreferences();
  if (AValue)
    p.Include(afpPrint).Exclude(afpNoPrint);
  else
    p.Exclude(afpPrint).Include(afpNoPrint);
  SetAdditionalPreferences(p);
}
TColor TkxFormField::GetBackgroundColor() const {
  auto* f = GetPDFormField();
  return f ? FieldColor(f->GetBackGroundColor(), false) : clBlack;
}
void TkxFormField::SetBackgroundColor(TColor AValue) {
  if (auto* f = GetPDFormField()) f->SetBackGroundColor(FieldColorValue(AValue, false));
}
// Refills the object's own copy from the field at each call, so values changed through an earlier
// pointer are overwritten. To change the field, pass the attribute to SetBorderAttribute.
TkxBorderAttribute* TkxFormField::GetBorderAttribute() {
  if (auto* f = GetPDFormField()) {
    // The engine's style and the component's are matched by number, so the two enumerations must
    // keep the same order. A number outside bsSolid to bsUnderline is taken as bsSolid instead of
    // being cast to a value without a name.
    const int style = static_cast<int>(f->GetBorderStyle());
    FBorderAttribute = TkxBorderAttribute(
        f->GetBorderWidth(), style >= bsSolid && style <= bsUnderline ? static_cast<TkxAnnotBorderStyle>(style) : bsSolid);
  }
  return &FBorderAttribute;
}
void TkxFormField::SetBorderAttribute(const TkxBorderAttribute& AValue) {
  if (auto* f = GetPDFormField()) {
    f->SetBorderWidth(AValue.GetBorderWidth());
    f->SetBorderStyle(static_cast<pdcore::TkxAnnotBorderStyle>(AValue.GetBorderStyle()));
  }
}
TkxRect TkxFormField::GetFieldRect() const {
  auto* f = GetPDFormField();
  // A field may be there without a rectangle; both cases give an empty one.
  const pdcore::TkxPDRect* r = f ? f->GetRect() : nullptr;
  return r ? kxRect(r->GetLeft(), r->GetTop(), r->GetRight(), r->GetBottom()) : TkxRect{};
}
// Copies the field's font into FDefaultFont. Name, size and colour are stored twice, once in the
// record itself, with the colour as text, and once in its Font, so a new source of these values
// must fill both. When the field has no font, the record keeps its former contents.
TkxFontInfo* TkxFormField::GetDefaultFont() {
  if (auto* f = GetPDFormField())
    if (const pdcore::TkxFont* font = f->GetFont()) {
      FDefaultFont.Name = Wide(font->GetName());
      FDefaultFont.ActualSize = font->GetSize();
      FDefaultFont.Color = ColorToString(font->GetColor());
      FDefaultFont.Font.Name = FDefaultFont.Name;
      FDefaultFont.Font.Size = font->GetSize();
      FDefaultFont.Font.Style = font->GetStyle();
      FDefaultFont.Font.Color = font->GetColor();
    }
  return &FDefaultFont;
}
// Null means that the field is neither a choice box nor a radio button, while an empty list means
// one without options. Each call builds the list anew, so pointers and references into the list of
// an earlier call must not be used afterwards.
std::vector<std::u16string>* TkxFormField::GetAllowedValues() {
  FAllowedValues.reset();
  if (auto* choice = As<pdcore::TkxPDFormChoiceBox>()) {
    FAllowedValues.emplace();
    for (int32_t i = 0; i < choice->GetOptionCount(); ++i) FAllowedValues->push_back(Wide(choice->GetOptions(i)));
  } else if (auto* radio = As<pdcore::TkxPDFormRadioButton>()) {
    FAllowedValues.emplace();
    for (int32_t i = 0; i < radio->GetOptionCount(); ++i) FAllowedValues->push_back(Wide(radio->GetOptions(i)));
  }
  return FAllowedValues ? &*FAllowedValues : nullptr;
}
void TkxFormField::SetAllowedValues(const std::vector<std::u16string>& AValue) {
  auto* choice = As<pdcore::TkxPDFormChoiceBox>();
  auto* radio = As<pdcore::TkxPDFormRadioButton>();
  // Entry i is written to option i, counted from 0. Nothing is removed here: given two values, the
  // loop touches options 0 and 1 and no others.
  for (size_t i = 0; i < AValue.size(); ++i) {
    if (choice) choice->SetOptions(static_cast<int32_t>(i), Ansi(AValue[i]));
    if (radio) radio->SetOptions(static_cast<int32_t>(i), Ansi(AValue[i]));
  }
}
int32_t TkxFormField::GetOptionCount() const {
  auto* radio = As<pdcore::TkxPDFormRadioButton>();
  return radio ? radio->GetItemCount() : 0;
}

namespace {
// Looks at the first action only. A field without actions, or whose first action is of another
// kind, gives null even if a submit action follows later in the list.
pdcore::TkxPDSubmitFormAction* FirstSubmitAction(pdcore::TkxPDFormField* AField) {
  pdcore::TkxPDActionList* actions = AField ? AField->GetActions() : nullptr;
  if (!actions || actions->empty()) return nullptr;
  return dynamic_cast<pdcore::TkxPDSubmitFormAction*>(actions->front().get());
}
}  // namespace

std::u16string TkxFormField::GetSubmitURL() const {
  auto* submit = FirstSubmitAction(GetPDFormField());
  return submit ? Wide(submit->GetURL()) : std::u16string();
}
void TkxFormField::SetSubmitURL(const std::u16string& AValue) {
  // An existing submit action is changed; none is created, so for other fields the call has no
  // effect.
  if (auto* submit = FirstSubmitAction(GetPDFormField())) submit->SetURL(Ansi(AValue));
}
bool TkxFormField::GetIsChecked() const {
  auto* checkBox = dynamic_cast<TkxPDFFormCheckBox*>(FField.get());
  return checkBox && checkBox->GetChecked();
}
void TkxFormField::SetIsChecked(bool AValue) {
  if (auto* checkBox = dynamic_cast<TkxPDFFormCheckBox*>(FField.get())) checkBox->SetChecked(AValue);
}
std::string TkxFormField::GetOptions(int32_t AIndex) const {
  auto* radio = As<pdcore::TkxPDFormRadioButton>();
  // The index counts from 0 and is checked before the engine is asked: with three options 0 to 2
  // are valid, while -1 and 3 give an empty string. The text comes back as the engine holds it,
  // not widened as in GetAllowedValues.
  return radio && AIndex >= 0 && AIndex < radio->GetOptionCount() ? radio->GetOptions(AIndex) : std::string();
}
void TkxFormField::Fill(const std::string& APFXFileName, const std::string& APFXPassword, const std::string& AReason,
                        const std::string& ALocation, const std::string& AContactInfo) {
  // Only a signature field acts on this. For other kinds the call returns without any sign, so a
  // caller that must know should check the field's type first.
  if (auto* f = As<pdcore::TkxPDSignatureField>()) f->Fill(APFXFileName, APFXPassword, AReason, ALocation, AContactInfo);
}
void TkxFormField::Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
                        const std::string& AReason, const std::string& ALocation, const std::string& AContactInfo) {
  // Differs from the other overload in handing on a date and time given by the caller.
  if (auto* f = As<pdcore::TkxPDSignatureField>())
    f->Fill(APFXFileName, APFXPassword, ADateTime, AReason, ALocation, AContactInfo);
}

}  // namespace pdcomps
