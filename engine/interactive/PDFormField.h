#pragma once
// The base of interactive form fields. A form field is the annotation of its widget; it
// adds the field's names, kind, value, default value, flags, justification, colours,
// orientation and font. A field over a dictionary reads the dictionary and refreshes
// its cached copy; a blank field (made without a dictionary) only holds the settings a
// page writer later turns into new dictionaries.
//
// Setting a value writes the value entries of the field's kind, has the widgets'
// appearances rebuilt (CreateAppearanceStream), marks the form as needing appearances
// and drops the form's XFA data. A value the field cannot take raises ExBadFormField and
// changes nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDModelException.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/objects/PDTypes.h"
#include "platform/rtl/Set.h"

namespace xml {
class TXMLNode;
}

namespace pdcore {

class TkxFont;
class TkxPDIndirectRef;
class TkxPDXFADocument;

enum TkxFormFieldType { ftText, ftCheckBox, ftRadio, ftButton, ftSignature, ftListBox, ftComboBox };
enum TkxFieldJustification { fjLeftJustified, fjCentered, fjRightJustified };
enum TkxSelectionSymbol { csCheck, csCircle, csCross, csDiamond, csSquare, csStar };
enum TkxFormHighlightMode { fmNone, fmInvert, fmOutline, fmPush, fmToggle };
using TkxAcroFieldPreferences = rtl::Set<TkxAcroFieldPreferencesType>;
// One trigger per entry of the field's action list, at the same position.
using TkxFormFieldTriggers = std::vector<TkxFormFieldActionTriggers>;

// Bits of /Ff.
inline constexpr int32_t kxFfReadOnly = 0x1;
inline constexpr int32_t kxFfRequired = 0x2;
inline constexpr int32_t kxFfNoExport = 0x4;
inline constexpr int32_t kxFfMultiLine = 0x1000;
inline constexpr int32_t kxFfPassword = 0x2000;
inline constexpr int32_t kxFfNoToggleToOff = 0x4000;
inline constexpr int32_t kxFfRadio = 0x8000;
inline constexpr int32_t kxFfPushButton = 0x10000;
inline constexpr int32_t kxFfCombo = 0x20000;
inline constexpr int32_t kxFfEdit = 0x40000;
inline constexpr int32_t kxFfSort = 0x80000;
inline constexpr int32_t kxFfFileSelect = 0x100000;
inline constexpr int32_t kxFfMultiSelect = 0x200000;
inline constexpr int32_t kxFfDoNotSpellCheck = 0x400000;
inline constexpr int32_t kxFfDoNotScroll = 0x800000;
inline constexpr int32_t kxFfComb = 0x1000000;

// The state name of a button that is off.
inline constexpr const char* kxOffState = "Off";

// A field refuses a value or a setting (the annotation classes' exception, with a message
// of its own).
class ExBadFormField : public PDModelException::ExBadAnnotation {
public:
  using ExBadAnnotation::ExBadAnnotation;
};

class TkxPDFormField : public TkxPDAnnot {
public:
  // A blank field of the given kind: orientation ffo0, no dictionary.
  explicit TkxPDFormField(TkxFormFieldType AFieldType);
  // Over a field dictionary; the factory sets the kind.
  TkxPDFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormField() override;

  // The field object for a field dictionary, of the class its own /FT and /Ff choose
  // (a kid widget without /FT is typed by its /Parent); it keeps a copy of AFieldVals.
  // Null when the dictionary has no /FT or one that is not Btn, Tx, Ch or Sig. The
  // caller owns it.
  static std::unique_ptr<TkxPDFormField> MakeFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                       TkxPDBaseObject* AFieldDict,
                                                       const TkxFormFieldVals& AFieldVals);
  // A blank field for an XFA template "field" node: the last child of its "ui" children
  // that names a kind (button, checkButton square/round, choiceList onEntry/always,
  // textEdit, passwordEdit); null when none does.
  static std::unique_ptr<TkxPDFormField> MakeFormField(const xml::TXMLNode& AFieldNode,
                                                       const TkxFormFieldVals& AFieldVals);
  // The kind that /FT and the flags give; false when there is none.
  static bool FieldTypeOf(const TkxPDDictionary& AFieldDict, int32_t AFlags, TkxFormFieldType& AType);

  // A new blank field of the receiver's own class; nothing is copied. Null for the
  // base class.
  virtual std::unique_ptr<TkxPDFormField> Clone() const;

  // ---- Names and values

  // /T decoded (a hexadecimal string by its digits, FE FF text as UTF-16BE, both in the
  // 8-bit code page), and stored; without /T the stored name.
  std::string GetFieldName();
  // /T as the text string it is (see DecodePDFTextString); without /T the stored name.
  // Names leave the engine as Unicode through this, and lookups by name compare it.
  std::u16string GetFieldNameW();
  // Replaces /T by a text string of the name (8-bit code page).
  void SetFieldName(const std::string& AValue);
  // /TU, decoded like /T.
  std::string GetAltFieldName();
  // An existing /TU string takes the new bytes; a missing one is added.
  void SetAltFieldName(const std::string& AValue);
  const std::string& GetFullQualifiedName() const { return FFullQualifiedName; }
  void SetFullQualifiedName(const std::string& AValue) { FFullQualifiedName = AValue; }
  // The full name in Unicode, the partial names decoded as text strings and joined by
  // full stops; the own name when the form's walk gave none.
  std::u16string GetFullName();
  void SetFullName(const std::u16string& AValue) { FFullName = AValue; }
  // /DV as a string's text or a name's text.
  std::string GetDefaultValue();
  // An existing /DV keeps its kind (string or name); a missing one is added as a string.
  void SetDefaultValue(const std::string& AValue);
  // /V as text: a name's text, a hexadecimal string's bytes (UTF-16BE after FE FF),
  // literal bytes holding FE FF as UTF-16BE, else the bytes (8-bit code page); another
  // kind of /V, or none, gives the stored value.
  std::u16string GetValue();
  // See the unit comment. A blank field only stores the value.
  void SetValue(const std::u16string& AValue);

  TkxFormFieldType GetFormFieldType() const { return FFieldType; }
  void SetFormFieldType(TkxFormFieldType AValue) { FFieldType = AValue; }
  const TkxFormFieldVals& GetFieldRec() const { return FFieldRec; }

  // ---- Flags

  // The /Ff word as read when the field was made, and as the flag setters change it.
  int32_t GetFlag() const { return FFlag; }
  bool GetIsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool AValue);
  // A bound field adds read-only, required and no-export for the bits it has.
  TkxAcroFieldPreferences GetPreferences();
  void SetPreferences(TkxAcroFieldPreferences AValue) { FPreferences = AValue; }
  // /Q 0, 1 or 2; other values leave the stored one.
  TkxFieldJustification GetJustification();
  void SetJustification(TkxFieldJustification AValue);

  // ---- Appearance characteristics

  // /MK /R (of the field, else of its first kid with /MK): 0, 90, 180, 270; a missing
  // /MK or /R gives ffo0, another number the stored orientation.
  TkxPDFormFieldOrientation GetOrientation();
  void SetOrientation(TkxPDFormFieldOrientation AValue) { FOrientation = AValue; }
  int32_t GetRotationAngle();
  void SetRotationAngle(int32_t AValue);
  // /MK /BC and /MK /BG: one number a gray, three RGB, four CMYK (components past the
  // array keep their stored values).
  TkxPDColorValue GetBorderColor();
  TkxPDColorValue GetBackGroundColor();
  // Store the colour; a bound field writes it into its /MK in the colour's own space
  // (a transparent colour as an empty array).
  void SetBorderColor(const TkxPDColorValue& AValue);
  void SetBackGroundColor(const TkxPDColorValue& AValue);
  // True when the field's /MK (or its first kid's) has neither /BG nor /BC components.
  bool GetTransparent();
  // True empties /MK /BG and /BC (of each radio item for a radio group).
  void SetTransparent(bool AValue);
  TkxFormHighlightMode GetHighlightMode() const { return fmNone; }
  void SetHighlightMode(TkxFormHighlightMode AValue) { FHighlightMode = AValue; }

  // The field's font description, owned by the field; never null.
  TkxFont* GetFont() const;
  void SetFont(std::unique_ptr<TkxFont> AFont);
  const TkxFormFieldTriggers& GetTriggers() const { return FTriggers; }
  void SetTriggers(TkxFormFieldTriggers AValue) { FTriggers = std::move(AValue); }

  // ---- The form

  // /AcroForm /NeedAppearances; once found true it stays true for the field.
  bool GetNeedAppearances();
  // Writes /NeedAppearances into /AcroForm when the form exists.
  void SetNeedAppearances(bool AValue);
  // The /MK of the first kid that has one; null for a blank field or one without kids.
  TkxPDDictionary* GetKids();
  // The catalog's XFA data; null without one.
  TkxPDXFADocument* GetXFA();
  // The part of AName before the first ADelimiter; AName when there is none.
  static std::string SubStr(const std::string& AName, const std::string& ADelimiter);

  // ---- Appearances (filled by the appearance generation)

  // The appearance dictionary of one widget of the field (the field's own dictionary
  // when it is its widget) for the field's kind; null when no appearance can be made.
  // AFontName receives the resource name of the font the streams use.
  std::unique_ptr<TkxPDDictionary> CreateAppDict(std::string& AFontName, TkxPDDictionary& AWidget);
  // One appearance stream of AWidget for a state code (0, 1, 2 as the kinds use them),
  // and a reference to it; AFontTag receives the font resource's name. Null until the
  // appearance generation is built.
  std::unique_ptr<TkxPDIndirectRef> CreateAppearanceStream(std::string& AFontTag, int32_t AState,
                                                           TkxPDDictionary& AWidget);

protected:
  // The value entries of the field's kind (/V, and /AS or /I), written into ADict and
  // its widgets. Raises ExBadFormField, before changing anything, for a value the field
  // cannot take.
  virtual void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue);
  // Whether a new value rebuilds the widgets' appearances; check boxes and radio groups
  // switch /AS among the appearances they have.
  virtual bool RebuildsAppearance() const { return true; }
  // The widgets of the field: its own dictionary when it is a widget, else its kids
  // that are widgets.
  std::vector<TkxPDDictionary*> Widgets();
  // A bound field writes the flags word as /Ff after setting or clearing ABit.
  void WriteFlagBit(int32_t ABit, bool AValue);
  // ABit of the flags word (refreshed from /Ff) for a bound field; ACache otherwise.
  bool ReadFlagBit(int32_t ABit, bool& ACache);
  // The /MK to read: the field's own, else GetKids.
  TkxPDDictionary* ReadableMK();
  // The field's own /MK, made when missing.
  TkxPDDictionary& OwnMK();
  // Empties /MK /BG and /BC of ADict.
  static void EmptyColors(TkxPDDictionary& ADict);
  // The form dictionary of the document; null without one.
  TkxPDDictionary* AcroForm() const;
  void NoteNeedAppearances();

  int32_t FRotationAngle = 0;
  TkxPDColorValue FBorderColor;
  TkxPDColorValue FBackGround;
  TkxFormHighlightMode FHighlightMode = fmNone;
  TkxFormFieldType FFieldType = ftText;
  std::u16string FValue;
  std::string FDefaultValue;
  std::string FFieldName;
  TkxFieldJustification FJustification = fjLeftJustified;
  std::string FAltFieldName;
  bool FIsReadOnly = false;
  TkxAcroFieldPreferences FPreferences;
  bool FTransparent = false;
  std::string FFullQualifiedName;
  std::u16string FFullName;
  TkxFormFieldTriggers FTriggers;
  TkxPDXFADocument* FXFA = nullptr;  // the catalog's
  bool FXFALookedUp = false;
  TkxPDFormFieldOrientation FOrientation = ffo0;
  bool FNeedAppearences = false;
  int32_t FFlag = 0;
  TkxFormFieldVals FFieldRec;
  mutable std::unique_ptr<TkxFont> FFont;

private:
  void ReplaceAppearances();
  // The text string under AKey (in the 8-bit code page) into ACache when there is one.
  const std::string& RefreshText(const char* AKey, std::string& ACache);
};

}  // namespace pdcore
