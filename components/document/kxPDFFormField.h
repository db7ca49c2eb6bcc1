#pragma once
// Form-field objects of the component: new fields that an application builds and
// hands to AddFormField, and typed wrappers of a loaded document's fields
// (GetPDFFormField). Each wraps one engine field: its own blank one, or the document's.
// Colours are TColor, fonts TFont, rectangles pixels in top-down page coordinates, and
// strings cross into the engine through the code page.
//
// A wrapper of a document's field goes dead when a save, a reload or a page deletion
// frees the engine's fields: it then reads 0, "" and false and changes nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxFont.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFActions.h"
#include "components/document/kxPDFAnnotation.h"
#include "components/document/kxPDFUtils.h"
#include "engine/document/PDFormActions.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDRadioItem.h"
#include "engine/interactive/PDSignature.h"
#include "platform/rtl/Set.h"

namespace pdcore {
class TkxPDAction;
class TkxPDSignatureField;
}  // namespace pdcore

namespace pdcomps {

// The component's field kinds; ftChoice is never produced.
enum TkxPDFFormFieldType { ftText, ftCheckBox, ftRadio, ftButton, ftSignature, ftChoice, ftListBox, ftComboBox };
TkxPDFFormFieldType ComponentFieldType(pdcore::TkxFormFieldType AType);

using pdcore::TkxAcroFieldPreferencesType;
using enum pdcore::TkxAcroFieldPreferencesType;
using TkxAcroFieldPreferences = rtl::Set<TkxAcroFieldPreferencesType>;
enum TkxAdditionalPreferencesType {
  afpInvisible, afpHidden, afpPrint, afpNoPrint, afpNoZoom, afpNoRotate, afpNoView, afpReadOnlyAnnots, afpLocked,
  afpToggleNoView
};
using TkxAdditionalPreferences = rtl::Set<TkxAdditionalPreferencesType>;
enum TkxPushButtonAction { pbaNone, pbaSubmit, pbaReset, pbaJavaScript };
using pdcore::TkxFormSubmitFormat;
using enum pdcore::TkxFormSubmitFormat;
enum TkxPDFFormCheckboxSymbol { pfcsCheck, pfcsCircle, pfcsCross, pfcsDiamond, pfcsSquare, pfcsStar };
enum TkxPDFFieldJustification { fjLeftJustified, fjCentered, fjRightJustified };
using pdcore::TkxPDFormFieldOrientation;

// Annotation flags and the preference set: Print clear reads afpNoPrint, LockedContents
// reads afpLocked; afpLocked writes both lock bits and afpNoPrint none.
TkxAdditionalPreferences AdditionalPreferencesOf(pdcore::TkxPDAnnotFlags AFlags);
pdcore::TkxPDAnnotFlags AnnotFlagsOf(TkxAdditionalPreferences APreferences);
// An engine colour as RGB from its first three components (halves to even); a gray
// background reads white.
TColor FieldColor(const pdcore::TkxPDColorValue& AValue, bool ABackground);
// The colour as DeviceRGB, system colours resolved first when AResolve.
pdcore::TkxPDColorValue FieldColorValue(TColor AColor, bool AResolve);

class TkxPDFFormField;

// A field's border: attached to a field object it reads and writes the field's
// annotation; detached it keeps its own width and style.
class TkxBorderAttribute {
public:
  TkxBorderAttribute() = default;
  TkxBorderAttribute(double AWidth, TkxAnnotBorderStyle AStyle) : FBorderWidth(AWidth), FBorderStyle(AStyle) {}
  explicit TkxBorderAttribute(TkxPDFFormField* AFormField) : FFormField(AFormField) {}

  double GetBorderWidth() const;
  void SetBorderWidth(double AValue);
  TkxAnnotBorderStyle GetBorderStyle() const;
  void SetBorderStyle(TkxAnnotBorderStyle AValue);

private:
  pdcore::TkxPDAnnot* Annot() const;

  double FBorderWidth = 1.0;
  TkxAnnotBorderStyle FBorderStyle = bsSolid;
  TkxPDFFormField* FFormField = nullptr;
};

class TkxPDFFormField {
public:
  virtual ~TkxPDFFormField();
  TkxPDFFormField(const TkxPDFFormField&) = delete;
  TkxPDFFormField& operator=(const TkxPDFFormField&) = delete;

  virtual TkxPDFFormFieldType GetFieldType() const { return ftText; }
  // Converts Rect and the border width from AValue into points (Rect stays pixels, so
  // with muPoints it only goes to pixels and back).
  virtual void SetMeasurementUnit(TkxMeasurementUnit AValue);

  std::u16string GetValue() const;
  // ExBadFormField (engine) for a value the field cannot take.
  void SetValue(const std::u16string& AValue);
  std::u16string GetDefaultValue() const;
  void SetDefaultValue(const std::u16string& AValue);
  std::u16string GetFieldName() const;
  void SetFieldName(const std::u16string& AValue);
  std::u16string GetQualifiedName() const;
  std::u16string GetAltFieldName() const;
  void SetAltFieldName(const std::u16string& AValue);
  bool GetReadOnly() const;
  void SetReadOnly(bool AValue);
  bool GetTransparent() const;
  void SetTransparent(bool AValue);
  TkxPDFormFieldOrientation GetOrientation() const;
  void SetOrientation(TkxPDFormFieldOrientation AValue);
  int32_t GetRotationAngle() const;
  void SetRotationAngle(int32_t AValue);
  TkxPDFFieldJustification GetJustification() const;
  void SetJustification(TkxPDFFieldJustification AValue);
  TkxAcroFieldPreferences GetPreferences() const;
  void SetPreferences(TkxAcroFieldPreferences AValue);
  TkxAdditionalPreferences GetAdditionalPreferences() const;
  void SetAdditionalPreferences(TkxAdditionalPreferences AValue);
  TColor GetBackgroundColor() const;
  void SetBackgroundColor(TColor AValue);
  TColor GetBorderColor() const;
  void SetBorderColor(TColor AValue);
  // The field's font copied into the object's own (which the setter takes over too).
  const TFont& GetFont();
  void SetFont(const TFont& AValue);
  // Pixels, top-down; writing needs a rectangle (a new field always takes one).
  TkxRect GetRect() const;
  void SetRect(const TkxRect& AValue);
  // Attached to the field on first read. The setter takes the object and copies its
  // width and style into the field.
  TkxBorderAttribute* GetBorderAttribute();
  void SetBorderAttribute(std::unique_ptr<TkxBorderAttribute> AValue);

  // The action last added, else a wrapper of the field's first action (rtl::EListError
  // without one). Null when the wrapper is dead.
  TkxPDFAction* GetAction();
  // The field keeps a copy of the action's engine action as its first one.
  void SetAction(TkxPDFAction* AValue);
  TkxFormFieldActionTriggers GetTrigger() const;
  void SetTrigger(TkxFormFieldActionTriggers AValue);
  // Appends a copy of AAction under ATrigger; a composite first generates its actions
  // and each goes under its own trigger. The caller keeps AAction.
  void AddAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger);

  int32_t GetPageNum() const { return FPageNum; }
  TkxMeasurementUnit GetMeasurementUnit() const { return FMeasurementUnit; }
  // The engine field; null when a document's field is gone.
  pdcore::TkxPDFormField* GetPDFormField() const;
  // Replaces the own blank field by the document's field APDField on page APageNo;
  // AAlive expires when the document frees it.
  void Bind(pdcore::TkxPDFormField* APDField, int32_t APageNo, std::weak_ptr<const void> AAlive);

protected:
  explicit TkxPDFFormField(std::unique_ptr<pdcore::TkxPDFormField> ABlankField);
  // The engine field as the subclass's class, or null.
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(GetPDFormField());
  }
  void AppendAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger);

  TkxMeasurementUnit FMeasurementUnit = muPixels;
  TFont FFont;
  int32_t FPageNum = 0;
  std::unique_ptr<TkxBorderAttribute> FBorderAttribute;
  std::unique_ptr<pdcore::TkxPDFormField> FOwnField;
  pdcore::TkxPDFormField* FFormField = nullptr;
  bool FBound = false;
  std::weak_ptr<const void> FAlive;
  TkxPDFAction* FAction = nullptr;
  std::unique_ptr<TkxPDFAction> FOwnAction;
  bool FIsSetMeasurementUnit = false;
};

class TkxPDFFormTextField : public TkxPDFFormField {
public:
  TkxPDFFormTextField();
  bool GetIsMultiline() const;
  void SetIsMultiline(bool AValue);
  bool GetIsPassword() const;
  void SetIsPassword(bool AValue);
  bool GetIsFileSelect() const;
  void SetIsFileSelect(bool AValue);
  bool GetIsDoNotSpellCheck() const;
  void SetIsDoNotSpellCheck(bool AValue);
  bool GetIsDoNotScroll() const;
  void SetIsDoNotScroll(bool AValue);
  int32_t GetMaxLength() const;
  void SetMaxLength(int32_t AValue);
  bool GetIsComb() const;
  void SetIsComb(bool AValue);
};

class TkxPDFFormPushButton : public TkxPDFFormField {
public:
  // Background clBtnFace.
  TkxPDFFormPushButton();
  TkxPDFFormFieldType GetFieldType() const override { return ftButton; }
  std::u16string GetNormalCaption() const;
  void SetNormalCaption(const std::u16string& AValue);
  std::u16string GetRolloverCaption() const;
  void SetRolloverCaption(const std::u16string& AValue);
  std::u16string GetDownCaption() const;
  void SetDownCaption(const std::u16string& AValue);
  // pbaSubmit, pbaReset and pbaJavaScript append a new action of that kind (earlier
  // ones stay; the first is what the button does); pbaNone does nothing.
  TkxPushButtonAction GetPushButtonAction() const;
  void SetPushButtonAction(TkxPushButtonAction AValue);
  // These act on the first action when it is of their kind.
  std::u16string GetJavaScript();
  void SetJavaScript(const std::u16string& AValue);
  std::u16string GetSubmitURL();
  void SetSubmitURL(const std::u16string& AValue);
  TkxFormSubmitFormat GetFormSubmitFormat();
  void SetFormSubmitFormat(TkxFormSubmitFormat AValue);

private:
  // The first action; the button's own pushed action when it has none and AMake names
  // a kind.
  pdcore::TkxPDAction* FirstAction(TkxPushButtonAction AMake);
  pdcore::TkxPDAction* FPushButtonAction = nullptr;
};

class TkxPDFFormCheckBox : public TkxPDFFormField {
public:
  TkxPDFFormCheckBox();
  TkxPDFFormFieldType GetFieldType() const override { return ftCheckBox; }
  bool GetChecked() const;
  void SetChecked(bool AValue);
  TkxPDFFormCheckboxSymbol GetSymbol() const;
  void SetSymbol(TkxPDFFormCheckboxSymbol AValue);
};

// One button of a radio group; Value, the colours and Rect are its own.
class TkxPDFFormRadioItem : public TkxPDFFormField {
public:
  TkxPDFFormRadioItem();
  // The engine item, handed to the group by AddItem (null after).
  std::unique_ptr<pdcore::TkxPDRadioItem> TakeItem();
};

class TkxPDFFormRadioButton : public TkxPDFFormField {
public:
  TkxPDFFormRadioButton();
  TkxPDFFormFieldType GetFieldType() const override { return ftRadio; }
  // The group takes the item's engine item; the component item stays the caller's.
  int32_t AddItem(TkxPDFFormRadioItem& ARadioItem);
  int32_t GetItemCount() const;
  int32_t GetOptionCount() const;
  std::u16string GetOptions(int32_t AIndex) const;
  void SetOptions(int32_t AIndex, const std::u16string& AValue);
  int32_t GetSelectedItemIndex() const;
  void SetSelectedItemIndex(int32_t AValue);
  TkxPDFFormCheckboxSymbol GetSymbol() const;
  void SetSymbol(TkxPDFFormCheckboxSymbol AValue);
  bool GetAtleastOneSelectedItem() const;
  void SetAtleastOneSelectedItem(bool AValue);
};

// Combo and list boxes share their option list.
class TkxPDFFormChoiceField : public TkxPDFFormField {
public:
  int32_t AddItem(const std::u16string& AItem);
  int32_t GetOptionCount() const;
  // Empty for an index outside the list.
  std::u16string GetOptions(int32_t AIndex) const;
  bool GetIsSortList() const;
  void SetIsSortList(bool AValue);

protected:
  using TkxPDFFormField::TkxPDFFormField;
};

class TkxPDFFormComboBox : public TkxPDFFormChoiceField {
public:
  TkxPDFFormComboBox();
  TkxPDFFormFieldType GetFieldType() const override { return ftComboBox; }
  bool GetIsEditable() const;
  void SetIsEditable(bool AValue);
  void SetOptions(int32_t AIndex, const std::u16string& AValue);
  int32_t GetSelectedItemIndex() const;
  void SetSelectedItemIndex(int32_t AValue);
};

class TkxPDFFormListBox : public TkxPDFFormChoiceField {
public:
  // Background clWhite.
  TkxPDFFormListBox();
  TkxPDFFormFieldType GetFieldType() const override { return ftListBox; }
  bool GetIsMultiSelect() const;
  void SetIsMultiSelect(bool AValue);
  // Reads 0; writing i makes option i the value.
  int32_t GetSelectedItemIndex() const { return 0; }
  void SetSelectedItemIndex(int32_t AValue);
  // A multi-select list's choice of several options (ascending indexes): the first
  // is written as SetSelectedItemIndex does, then /V and /I list all of them.
  void SetSelectedItems(const std::vector<int32_t>& AIndexes);
};

// The values of a signature field's /V as a plain snapshot.
struct TkxPDSignature {
  std::string Author;
  std::string ContactInfo;
  std::string Location;
  std::string Reason;
  std::string Handler;
  pdcore::TkxSigSubfilter SubFilter = pdcore::sfX509RsaSha1;
  double DateTime = 0;
};

class TkxPDFFormSignature : public TkxPDFFormField {
public:
  TkxPDFFormSignature();
  TkxPDFFormFieldType GetFieldType() const override { return ftSignature; }
  // Read once, on first use; null when the field is gone.
  const TkxPDSignature* GetSignature();

private:
  std::unique_ptr<TkxPDSignature> FSignature;
};

// The typed object for an engine field's kind, bound to it.
std::unique_ptr<TkxPDFFormField> MakeBoundFormField(pdcore::TkxPDFormField& APDField, int32_t APageNo,
                                                    std::weak_ptr<const void> AAlive);

}  // namespace pdcomps
