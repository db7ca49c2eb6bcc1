/*
 * Gives the application a form field's value, look, geometry and actions by passing calls on to an
 * engine field. A wrapper starts over a blank engine field that it owns; Bind swaps this for a
 * document's field that it merely points to, watched through a lifetime token. Accessors go
 * through GetPDFormField, and once the field is gone getters fall back to a neutral or stored
 * value while setters leave the engine alone. On the way, text, colours and rectangles are
 * converted between the component's forms and the engine's. Actions and triggers go into two
 * separate engine lists, in step by position.
 */
#include "components/document/kxPDFFormField.h"

#include <algorithm>
#include <cmath>

#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

namespace {

std::u16string Wide(const std::string& AText) { return rtl::AnsiToWide(AText); }
std::string Ansi(const std::u16string& AText) { return rtl::WideToAnsi(AText); }

// Annotation flag bits by preference, in the order of TkxAdditionalPreferencesType.
struct TFlagMember {
  pdcore::TkxPDAnnotFlag Flag;
  TkxAdditionalPreferencesType Member;
};
// Used in both directions. Two flags share afpLocked: either one reads as afpLocked, and writing
// afpLocked sets both. afpNoPrint has no row, because no flag bit stands for it.
constexpr TFlagMember kFlagMembers[] = {
    {pdcore::afInvisible, afpInvisible}, {pdcore::afHidden, afpHidden},     {pdcore::afPrint, afpPrint},
    {pdcore::afNoZoom, afpNoZoom},       {pdcore::afNoRotate, afpNoRotate}, {pdcore::afNoView, afpNoView},
    {pdcore::afReadOnly, afpReadOnlyAnnots}, {pdcore::afLocked, afpLocked}, {pdcore::afToggleNoView, afpToggleNoView},
    {pdcore::afLockedContents, afpLocked}};

}  // namespace

TkxPDFFormFieldType ComponentFieldType(pdcore::TkxFormFieldType AType) {
  switch (AType) {
    case pdcore::ftCheckBox: return ftCheckBox;
    case pdcore::ftRadio: return ftRadio;
    case pdcore::ftButton: return ftButton;
    case pdcore::ftSignature: return ftSignature;
    case pdcore::ftListBox: return ftListBox;
    case pdcore::ftComboBox: return ftComboBox;
    case pdcore::ftText: break;
  }
  // Text is also the answer for a value outside the engine's enumeration.
  return ftText;
}

TkxAdditionalPreferences AdditionalPreferencesOf(pdcore::TkxPDAnnotFlags AFlags) {
  TkxAdditionalPreferences result;
  for (const TFlagMember& m : kFlagMembers)
    if (AFlags.Contains(m.Flag)) result.Include(m.Member);
  // Derived from the absence of the print flag, so a field without flags reads as a set holding
  // just afpNoPrint.
  if (!AFlags.Contains(pdcore::afPrint)) result.Include(afpNoPrint);
  return result;
}

// The set replaces the flags as a whole. afpNoPrint is passed over, since leaving out afpPrint
// already says the same; if both are given, the print flag is set.
pdcore::TkxPDAnnotFlags AnnotFlagsOf(TkxAdditionalPreferences APreferences) {
  pdcore::TkxPDAnnotFlags flags;
  for (const TFlagMember& m : kFlagMembers)
    if (APreferences.Contains(m.Member)) flags.Include(m.Flag);
  return flags;
}

TColor FieldColor(const pdcore::TkxPDColorValue& AValue, bool ABackground) {
  // A background in DeviceGray reads as white whatever its level; the border's colour does not
  // take this branch.
  if (ABackground && AValue.ColorSpace == pdcore::TkxPDColorSpaceType::DeviceGray) return clWhite;
  const auto byte = [&](int AIndex) {
    // Clamped before the cast, as a number that does not fit a byte has no defined result there. A
    // component of 0.2 gives 51, and 1.7 gives 255.
    const double c = std::nearbyint(std::clamp(AValue.Value[AIndex], 0.0, 1.0) * 255);
    return static_cast<uint8_t>(c);
  };
  return RGBToColor(byte(0), byte(1), byte(2));
}

pdcore::TkxPDColorValue FieldColorValue(TColor AColor, bool AResolve) {
  // Resolving turns a system colour into real RGB values before its bytes are taken apart; without
  // it the low bytes would hold an index instead of a colour. Pure red becomes {1, 0, 0}, and the
  // fourth component is unused in DeviceRGB.
  const TColor rgb = AResolve ? ColorToRGB(AColor) : AColor;
  pdcore::TkxPDColorValue value;
  value.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceRGB;
  value.Value = {GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0, 0};
  return value;
}

// ---- Border attribute

pdcore::TkxPDAnnot* TkxBorderAttribute::Annot() const { return FFormField ? FFormField->GetPDFormField() : nullptr; }

// An attribute made without a field keeps its own width and style, while one made for a field
// holds none and reads the engine's. If that field has since gone, the width is 0 and the style
// solid.
double TkxBorderAttribute::GetBorderWidth() const {
  if (!FFormField) return FBorderWidth;
  pdcore::TkxPDAnnot* annot = Annot();
  return annot ? annot->GetBorderWidth() : 0;
}

void TkxBorderAttribute::SetBorderWidth(double AValue) {
  if (!FFormField)
    FBorderWidth = AValue;
  else if (pdcore::TkxPDAnnot* annot = Annot())
    annot->SetBorderWidth(AValue);
}

TkxAnnotBorderStyle TkxBorderAttribute::GetBorderStyle() const {
  if (!FFormField) return FBorderStyle;
  pdcore::TkxPDAnnot* annot = Annot();
  return annot ? static_cast<TkxAnnotBorderStyle>(annot->GetBorderStyle()) : bsSolid;
}

void TkxBorderAttribute::SetBorderStyle(TkxAnnotBorderStyle AValue) {
  // Values outside the enumeration are dropped here, because the engine is handed a plain cast of
  // the number.
  if (AValue < bsSolid || AValue > bsUnderline) return;
  if (!FFormField)
    FBorderStyle = AValue;
  else if (pdcore::TkxPDAnnot* annot = Annot())
    annot->SetBorderStyle(static_cast<pdcore::TkxAnnotBorderStyle>(AValue));
}

// ---- Base

TkxPDFFormField::TkxPDFFormField(std::unique_ptr<pdcore::TkxPDFormField> ABlankField)
    : FOwnField(std::move(ABlankField)), FFormField(FOwnField.get()) {}

TkxPDFFormField::~TkxPDFFormField() = default;

pdcore::TkxPDFormField* TkxPDFFormField::GetPDFormField() const {
  // FBound has to be tested too: a blank field never had a token, and an empty weak pointer also
  // counts as expired. Without the test, wrappers that own their field would look dead.
  if (FBound && FAlive.expired()) return nullptr;
  return FFormField;
}

// Frees the blank field, along with whatever was set on it, and takes no ownership of APDField.
// AAlive must expire no later than the engine frees that field, since it is the sole guard against
// a dangling pointer.
void TkxPDFFormField::Bind(pdcore::TkxPDFormField* APDField, int32_t APageNo, std::weak_ptr<const void> AAlive) {
  FOwnField.reset();
  FFormField = APDField;
  FPageNum = APageNo;
  FAlive = std::move(AAlive);
  FBound = true;
}

std::u16string TkxPDFFormField::GetValue() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetValue() : std::u16string();
}

void TkxPDFFormField::SetValue(const std::u16string& AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetValue(AValue);
}

std::u16string TkxPDFFormField::GetDefaultValue() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  // The engine holds the default value in 8 bits, unlike the value itself, so it passes through
  // the code page both ways.
  return f ? Wide(f->GetDefaultValue()) : std::u16string();
}

void TkxPDFFormField::SetDefaultValue(const std::u16string& AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetDefaultValue(Ansi(AValue));
}

std::u16string TkxPDFFormField::GetFieldName() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetFieldNameW() : std::u16string();
}

void TkxPDFFormField::SetFieldName(const std::u16string& AValue) {
  // Names are read wide but written through the code page, so characters that the code page lacks
  // do not survive the trip.
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetFieldName(Ansi(AValue));
}

std::u16string TkxPDFFormField::GetQualifiedName() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetFullName() : std::u16string();
}

std::u16string TkxPDFFormField::GetAltFieldName() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? Wide(f->GetAltFieldName()) : std::u16string();
}

void TkxPDFFormField::SetAltFieldName(const std::u16string& AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetAltFieldName(Ansi(AValue));
}

bool TkxPDFFormField::GetReadOnly() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f && f->GetIsReadOnly();
}

void TkxPDFFormField::SetReadOnly(bool AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetIsReadOnly(AValue);
}

bool TkxPDFFormField::GetTransparent() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f && f->GetTransparent();
}

void TkxPDFFormField::SetTransparent(bool AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetTransparent(AValue);
}

TkxPDFormFieldOrientation TkxPDFFormField::GetOrientation() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetOrientation() : pdcore::ffo0;
}

void TkxPDFFormField::SetOrientation(TkxPDFormFieldOrientation AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetOrientation(AValue);
}

int32_t TkxPDFFormField::GetRotationAngle() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetRotationAngle() : 0;
}

void TkxPDFFormField::SetRotationAngle(int32_t AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetRotationAngle(AValue);
}

TkxPDFFieldJustification TkxPDFFormField::GetJustification() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  // Matched by number, so both enumerations must keep the same order.
  return f ? static_cast<TkxPDFFieldJustification>(f->GetJustification()) : fjLeftJustified;
}

void TkxPDFFormField::SetJustification(TkxPDFFieldJustification AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField())
    f->SetJustification(static_cast<pdcore::TkxFieldJustification>(AValue));
}

TkxAcroFieldPreferences TkxPDFFormField::GetPreferences() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? f->GetPreferences() : TkxAcroFieldPreferences();
}

void TkxPDFFormField::SetPreferences(TkxAcroFieldPreferences AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetPreferences(AValue);
}

TkxAdditionalPreferences TkxPDFFormField::GetAdditionalPreferences() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? AdditionalPreferencesOf(f->GetFlags()) : TkxAdditionalPreferences();
}

void TkxPDFFormField::SetAdditionalPreferences(TkxAdditionalPreferences AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetFlags(AnnotFlagsOf(AValue));
}

TColor TkxPDFFormField::GetBackgroundColor() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? FieldColor(f->GetBackGroundColor(), true) : clBlack;
}

void TkxPDFFormField::SetBackgroundColor(TColor AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetBackGroundColor(FieldColorValue(AValue, true));
}

TColor TkxPDFFormField::GetBorderColor() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  return f ? FieldColor(f->GetBorderColor(), false) : clBlack;
}

void TkxPDFFormField::SetBorderColor(TColor AValue) {
  if (pdcore::TkxPDFormField* f = GetPDFormField()) f->SetBorderColor(FieldColorValue(AValue, true));
}

// Refreshes the stored font from the engine, then returns a reference to it, so a later call can
// change what an earlier caller holds. When the engine field has no font, the last one set here is
// returned.
const TFont& TkxPDFFormField::GetFont() {
  if (pdcore::TkxPDFormField* f = GetPDFormField())
    if (const pdcore::TkxFont* font = f->GetFont()) {
      FFont.Name = Wide(font->GetName());
      FFont.Size = font->GetSize();
      FFont.Style = font->GetStyle();
      FFont.Color = font->GetColor();
    }
  return FFont;
}

void TkxPDFFormField::SetFont(const TFont& AValue) {
  // Kept even when the field is gone, so that GetFont still has an answer. The engine gets a
  // description of its own.
  FFont = AValue;
  if (pdcore::TkxPDFormField* f = GetPDFormField())
    f->SetFont(std::make_unique<pdcore::TkxFont>(Ansi(AValue.Name), AValue.Size, AValue.Style, AValue.Color));
}

TkxRect TkxPDFFormField::GetRect() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  const pdcore::TkxPDRect* r = f ? f->GetRect() : nullptr;
  // A missing rectangle reads as an empty one, which cannot be told from a real rectangle of
  // zeros.
  if (!r) return {};
  return kxRect(ConvertToMU(muPixels, r->GetLeft()), ConvertToMU(muPixels, r->GetTop()),
                ConvertToMU(muPixels, r->GetRight()), ConvertToMU(muPixels, r->GetBottom()));
}

// Takes pixels and stores PDF units, the reverse of GetRect. A blank field has no dictionary yet
// and so accepts its first rectangle.
void TkxPDFFormField::SetRect(const TkxRect& AValue) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  // A document's field without a rectangle keeps having none.
  if (!f || (f->GetDict() && !f->GetRect())) return;
  f->SetRect(pdcore::TkxPDRect(ConvertToPDFUnit(muPixels, AValue.Left), ConvertToPDFUnit(muPixels, AValue.Top),
                               ConvertToPDFUnit(muPixels, AValue.Right), ConvertToPDFUnit(muPixels, AValue.Bottom)));
}

TkxBorderAttribute* TkxPDFFormField::GetBorderAttribute() {
  // Made on first use and tied to this field, so changes made through it go straight to the
  // engine. The wrapper keeps ownership.
  if (!FBorderAttribute) FBorderAttribute = std::make_unique<TkxBorderAttribute>(this);
  return FBorderAttribute.get();
}

void TkxPDFFormField::SetBorderAttribute(std::unique_ptr<TkxBorderAttribute> AValue) {
  if (!AValue) return;
  // Read before the move, after which AValue is null. The former attribute is freed by the move,
  // so pointers taken from GetBorderAttribute earlier are no longer valid.
  const double width = AValue->GetBorderWidth();
  const TkxAnnotBorderStyle style = AValue->GetBorderStyle();
  FBorderAttribute = std::move(AValue);
  if (pdcore::TkxPDFormField* f = GetPDFormField()) {
    f->SetBorderWidth(width);
    f->SetBorderStyle(static_cast<pdcore::TkxAnnotBorderStyle>(style));
  }
}

// Takes the numbers now in the rectangle and border width as given in AValue and converts them in
// place. Set both before calling this; a second call would convert the converted numbers again.
void TkxPDFFormField::SetMeasurementUnit(TkxMeasurementUnit AValue) {
  FMeasurementUnit = AValue;
  const TkxRect r = GetRect();
  SetRect(kxRect(ConvertToPDFUnit(AValue, r.Left), ConvertToPDFUnit(AValue, r.Top), ConvertToPDFUnit(AValue, r.Right),
                 ConvertToPDFUnit(AValue, r.Bottom)));
  TkxBorderAttribute* border = GetBorderAttribute();
  border->SetBorderWidth(ConvertToPDFUnit(AValue, border->GetBorderWidth()));
  FIsSetMeasurementUnit = true;
}

// ---- Actions and triggers

TkxPDFAction* TkxPDFFormField::GetAction() {
  // May be the application's own object, remembered by AppendAction, or a wrapper made here
  // earlier. Otherwise the engine's first action is wrapped and kept; an empty list raises the
  // list error for index 0.
  if (FAction) return FAction;
  pdcore::TkxPDFormField* f = GetPDFormField();
  if (!f) return nullptr;
  pdcore::TkxPDActionList* actions = f->GetActions();
  if (!actions || actions->empty()) throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {"0"}));
  FOwnAction = std::make_unique<TkxPDFAction>(actions->front().get());
  FAction = FOwnAction.get();
  return FAction;
}

void TkxPDFFormField::SetAction(TkxPDFAction* AValue) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  // Copied before the list is touched, because AValue may be the very wrapper that GetAction made
  // over the action about to be replaced. A null AValue changes nothing; it does not clear the
  // action.
  std::unique_ptr<pdcore::TkxPDAction> copy = AValue ? AValue->CopyPDAction() : nullptr;
  if (!f || !copy) return;
  // Just the first action is replaced, and later ones stay in place with their triggers.
  pdcore::TkxPDActionList& actions = *f->GetActions();
  if (actions.empty())
    actions.push_back(std::move(copy));
  else
    actions.front() = std::move(copy);
  // The wrapper made over the replaced action would point at a freed one.
  if (FAction == FOwnAction.get()) FAction = nullptr;
  // A pointer that GetAction returned for the engine's action is invalid from here on; the next
  // call makes a new wrapper.
  FOwnAction.reset();
}

TkxFormFieldActionTriggers TkxPDFFormField::GetTrigger() const {
  pdcore::TkxPDFormField* f = GetPDFormField();
  // A field without triggers reads as fftOnEnter, the same as one whose first trigger is that.
  if (!f || f->GetTriggers().empty()) return fftOnEnter;
  return static_cast<TkxFormFieldActionTriggers>(f->GetTriggers().front());
}

void TkxPDFFormField::SetTrigger(TkxFormFieldActionTriggers AValue) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  if (!f) return;
  // Works on a copy and hands it back whole. The first entry alone changes, to go with the action
  // that SetAction puts first.
  pdcore::TkxFormFieldTriggers triggers = f->GetTriggers();
  const auto trigger = static_cast<pdcore::TkxFormFieldActionTriggers>(AValue);
  if (triggers.empty())
    triggers.push_back(trigger);
  else
    triggers.front() = trigger;
  f->SetTriggers(std::move(triggers));
}

void TkxPDFFormField::AppendAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger) {
  pdcore::TkxPDFormField* f = GetPDFormField();
  std::unique_ptr<pdcore::TkxPDAction> copy = AAction ? AAction->CopyPDAction() : nullptr;
  // Checked before either list grows, so a null action or one that gives no copy adds neither an
  // action nor a trigger.
  if (!f || !copy) return;
  // Remembers the application's object without owning it, and GetAction returns it later, so it
  // must outlive that use. The engine works with the copy.
  FAction = AAction;
  f->GetActions()->push_back(std::move(copy));
  pdcore::TkxFormFieldTriggers triggers = f->GetTriggers();
  // One entry goes to each list, so an action and its trigger share a position as long as the
  // lists were equally long before.
  triggers.push_back(static_cast<pdcore::TkxFormFieldActionTriggers>(ATrigger));
  f->SetTriggers(std::move(triggers));
}

void TkxPDFFormField::AddAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger) {
  if (!AAction) return;
  // The flag decides the cast below, so it must be true of composite objects alone. For a
  // composite ATrigger is not used, as its parts bring their own triggers.
  if (!AAction->GetIsCompositeAction()) return AppendAction(AAction, ATrigger);
  auto& composite = static_cast<TkxPDFCompositeAction&>(*AAction);
  // Runs before the two lists are fetched, so that they are read in their prepared state.
  composite.PrepareActions();
  const std::vector<TkxPDFAction*>& actions = composite.GetActionList();
  const std::vector<int32_t>& triggers = composite.GetTriggerList();
  // Stops at the shorter list: three actions with two triggers append two pairs. Parts go straight
  // to AppendAction, so a composite inside a composite is not opened up, and FAction ends on the
  // last part appended.
  for (size_t i = 0; i < actions.size() && i < triggers.size(); ++i)
    AppendAction(actions[i], static_cast<TkxFormFieldActionTriggers>(triggers[i]));
}

}  // namespace pdcomps
