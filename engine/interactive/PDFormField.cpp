/*
 * Gives every kind of form field its common entries, held in members while the field is blank and
 * read from or written to its dictionary once it has one. Getters refresh the member from the
 * dictionary and return it, so the member also serves when an entry is missing. SetValue drives
 * the main path: the derived class writes the value entries, the widgets get new appearances, and
 * the form is flagged and its XFA data dropped. Flag methods share one copy of /Ff, and appearance
 * characteristics are read through ReadableMK but written through OwnMK.
 */
#include "engine/interactive/PDFormField.h"

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// The /MK /R angles of the four orientations.
constexpr int32_t kOrientationAngles[] = {0, 90, 180, 270};

// A value entry as it stands: a clone to put back, or null for an absent entry.
std::unique_ptr<TkxPDBaseObject> Keep(const TkxPDDictionary& ADict, const char* AKey) {
  // A clone is needed because the stored entry is replaced before it may have to be put back.
  TkxPDBaseObject* stored = ADict.LookupRefObj(AKey);
  return stored ? stored->Clone() : nullptr;
}

// A null value means the entry was absent before, so it is removed again and not left with the
// failed value.
void PutBack(TkxPDDictionary& ADict, const char* AKey, std::unique_ptr<TkxPDBaseObject> AValue) {
  if (AValue)
    ADict.SetKeyValue(AKey, std::move(AValue));
  else
    ADict.Remove(AKey);
}

}  // namespace

TkxPDFormField::TkxPDFormField(TkxFormFieldType AFieldType)
    : FFieldType(AFieldType) {
  FAnnotType = annotWidget;
}

TkxPDFormField::TkxPDFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject) {
  FAnnotType = annotWidget;
}

TkxPDFormField::~TkxPDFormField() = default;

// The base has no kind to copy; the check box and combo box overrides return a new blank field of
// their class.
std::unique_ptr<TkxPDFormField> TkxPDFormField::Clone() const { return nullptr; }

// ---- Names and values

const std::string& TkxPDFormField::RefreshText(const char* AKey, std::string& ACache) {
  // Only a string entry replaces the cache; an absent entry or one of another type leaves the last
  // known text.
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* text = dict->LookUp(AKey); text && text->IsString())
      ACache = DecodeTextStringAnsi(static_cast<TkxPDString&>(*text));
  return ACache;
}

std::string TkxPDFormField::GetFieldName() { return RefreshText("T", FFieldName); }

std::u16string TkxPDFormField::GetFieldNameW() {
  // Decoded straight to Unicode, whereas GetFieldName goes through the code page and can lose
  // characters. The held name is widened only when /T is no string.
  if (TkxPDDictionary* dict = GetDict())
    if (auto* text = dynamic_cast<TkxPDString*>(dict->LookUp("T"))) return DecodePDFTextString(*text);
  return rtl::AnsiToWide(FFieldName);
}

std::u16string TkxPDFormField::GetFullName() { return FFullName.empty() ? GetFieldNameW() : FFullName; }

void TkxPDFormField::SetFieldName(const std::string& AValue) {
  FFieldName = AValue;
  if (TkxPDDictionary* dict = GetDict()) dict->SetKeyValue("T", TextStringObject(rtl::AnsiToWide(AValue)));
  NoteNeedAppearances();
}

std::string TkxPDFormField::GetAltFieldName() { return RefreshText("TU", FAltFieldName); }

void TkxPDFormField::SetAltFieldName(const std::string& AValue) {
  FAltFieldName = AValue;
  WriteLiteralEntry(GetDict(), "TU", AValue);
  NoteNeedAppearances();
}

std::string TkxPDFormField::GetDefaultValue() {
  if (TkxPDDictionary* dict = GetDict()) {
    TkxPDBaseObject* dv = dict->LookUp("DV");
    // /DV may be a string or, as SetIsChecked of the check box writes it, a name; both end up in
    // the same text.
    if (dv && dv->IsString()) FDefaultValue = DecodeTextStringAnsi(static_cast<TkxPDString&>(*dv));
    else if (dv && dv->IsName()) FDefaultValue = static_cast<TkxPDName*>(dv)->GetValue();
  }
  return FDefaultValue;
}

void TkxPDFormField::SetDefaultValue(const std::string& AValue) {
  FDefaultValue = AValue;
  if (TkxPDDictionary* dict = GetDict()) {
    // An existing name stays a name, since a button's default has to name a state; otherwise a
    // string is written.
    if (TkxPDBaseObject* dv = dict->LookUp("DV"); dv && dv->IsName())
      dict->SetKeyValue("DV", TkxPDName::FromDecoded(AValue));
    else
      WriteLiteralEntry(dict, "DV", AValue);
  }
  NoteNeedAppearances();
}

std::u16string TkxPDFormField::GetValue() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* v = dict ? dict->LookUp("V") : nullptr;
  // A name and a string are decoded differently. Any other type, or no /V at all, leaves the value
  // held before.
  if (v && v->IsName())
    FValue = rtl::AnsiToWide(static_cast<TkxPDName*>(v)->GetValue());
  else if (v && v->IsString())
    FValue = DecodeTextString(static_cast<TkxPDString&>(*v));
  return FValue;
}

// On a blank field the value is only held. On a bound one the order matters: entries, then
// appearances, and only after both succeed the held value and the form, so an exception on the way
// leaves FValue and the form's entries alone.
void TkxPDFormField::SetValue(const std::u16string& AValue) {
  TkxPDDictionary* dict = GetDict();
  if (!dict) {
    FValue = AValue;
    return;
  }
  // The entries a rebuilt appearance reads; put back when the rebuild fails, so that a
  // failed value leaves the field as it was.
  std::unique_ptr<TkxPDBaseObject> oldValue = Keep(*dict, "V");
  std::unique_ptr<TkxPDBaseObject> oldIndex = Keep(*dict, "I");
  // Stands outside the try because the check box and choice overrides reject a bad value before
  // they write anything, so there is nothing to put back.
  WriteValueEntries(*dict, AValue);
  if (RebuildsAppearance()) {
    try {
      ReplaceAppearances();
    } catch (...) {
      PutBack(*dict, "V", std::move(oldValue));
      PutBack(*dict, "I", std::move(oldIndex));
      throw;
    }
  }
  FValue = AValue;
  // Viewers are asked to regenerate the appearances, as the value has changed.
  if (!GetNeedAppearances()) SetNeedAppearances(true);
  // XFA data would override the value in viewers that read it.
  auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc);
  // With a catalog the removal is left to it; otherwise /XFA is taken out of the form dictionary
  // directly and the form is marked as changed.
  if (document && document->GetCatalog()) {
    document->GetCatalog()->RemoveXFA();
  } else if (TkxPDDictionary* form = AcroForm(); form && form->LookUp("XFA")) {
    form->Remove("XFA");
    MarkFormChanged(FParentDoc, *form);
  }
}

// The default for fields whose value is plain text; fields that choose among states or options
// override it.
void TkxPDFormField::WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) {
  ADict.SetKeyValue("V", std::make_unique<TkxPDString>(AValue));
}

void TkxPDFormField::ReplaceAppearances() {
  // All new appearances are made before any widget changes.
  std::vector<TkxPDDictionary*> widgets = Widgets();
  std::vector<std::unique_ptr<TkxPDDictionary>> appearances;
  // The two lists run in parallel: appearance i belongs to widget i, and a null entry records that
  // none could be made.
  appearances.reserve(widgets.size());
  for (TkxPDDictionary* widget : widgets) {
    std::string fontName = GetFont()->GetName();
    appearances.push_back(CreateAppDict(fontName, *widget));
  }
  // A caption does not change with the value; a shown value that cannot be drawn anew
  // is better not drawn than drawn stale, as viewers regenerate it.
  const bool keepStale = FFieldType == ftButton;
  for (size_t i = 0; i < widgets.size(); ++i) {
    if (appearances[i])
      widgets[i]->SetKeyValue("AP", std::move(appearances[i]));
    else if (!keepStale && widgets[i]->LookUp("AP"))
      widgets[i]->Remove("AP");
  }
}

// A field can be its own widget, have its widgets in /Kids, or both. A plain field dictionary with
// three widget kids, one of them with a /T, yields the other two. The pointers belong to the
// document's objects, not to the caller.
std::vector<TkxPDDictionary*> TkxPDFormField::Widgets() {
  std::vector<TkxPDDictionary*> widgets;
  TkxPDDictionary* dict = GetDict();
  if (!dict) return widgets;
  if (IsWidgetDict(*dict)) widgets.push_back(dict);
  if (TkxPDArray* kids = LookUpArray(dict, "Kids"))
    for (int32_t i = 0; i < kids->GetLength(); ++i)
      // Kids with a name of their own are fields, not widgets of this one.
      if (TkxPDDictionary* kid = AsDictionary(kids->Get(i)); kid && kid != dict && !kid->LookUp("T") && IsWidgetDict(*kid))
        widgets.push_back(kid);
  return widgets;
}

// ---- Flags

bool TkxPDFormField::ReadFlagBit(int32_t ABit, bool& ACache) {
  // The whole flags word is refreshed, not just the bit asked for, and stays in FFlag for methods
  // such as GetPreferences that look at it directly.
  if (TkxPDDictionary* dict = GetDict()) {
    ReadIntegerEntry(dict, "Ff", FFlag);
    ACache = (FFlag & ABit) != 0;
  }
  return ACache;
}

void TkxPDFormField::WriteFlagBit(int32_t ABit, bool AValue) {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return;
  // The word is read again before the change, so the other bits are written back as the dictionary
  // has them.
  ReadIntegerEntry(dict, "Ff", FFlag);
  // The bit work is done unsigned. With the word at 3, clearing bit 1 writes 2, and setting bit 4
  // writes 7.
  const auto bits = static_cast<uint32_t>(FFlag);
  FFlag = static_cast<int32_t>(AValue ? bits | static_cast<uint32_t>(ABit) : bits & ~static_cast<uint32_t>(ABit));
  WriteIntegerEntry(dict, "Ff", FFlag);
}

// The member is set first because WriteFlagBit does nothing on a blank field.
void TkxPDFormField::SetIsReadOnly(bool AValue) {
  FIsReadOnly = AValue;
  WriteFlagBit(kxFfReadOnly, AValue);
  NoteNeedAppearances();
}

TkxAcroFieldPreferences TkxPDFormField::GetPreferences() {
  if (GetDict()) {
    if (FFlag & kxFfReadOnly) FPreferences.Include(afpdReadOnly);
    if (FFlag & kxFfRequired) FPreferences.Include(afpdRequired);
    if (FFlag & kxFfNoExport) FPreferences.Include(afpdNoExport);
  }
  return FPreferences;
}

TkxFieldJustification TkxPDFormField::GetJustification() {
  // Starts out of range, and the range is checked before the cast, so a /Q of 5 never becomes an
  // enum value; the held justification stays.
  int32_t q = -1;
  if (ReadIntegerEntry(GetDict(), "Q", q) && q >= fjLeftJustified && q <= fjRightJustified)
    FJustification = static_cast<TkxFieldJustification>(q);
  return FJustification;
}

void TkxPDFormField::SetJustification(TkxFieldJustification AValue) {
  FJustification = AValue;
  WriteIntegerEntry(GetDict(), "Q", static_cast<int32_t>(AValue));
  NoteNeedAppearances();
}

// ---- Appearance characteristics

TkxPDDictionary* TkxPDFormField::GetKids() {
  // Returns the first /MK found among the kids, not the kids themselves; kids without one are
  // passed over.
  TkxPDArray* kids = LookUpArray(GetDict(), "Kids");
  if (!kids) return nullptr;
  for (int32_t i = 0; i < kids->GetLength(); ++i)
    if (TkxPDDictionary* mk = LookUpDict(AsDictionary(kids->Get(i)), "MK")) return mk;
  return nullptr;
}

// The field's own /MK comes first, and the kids are asked only when it has none. Once OwnMK has
// made one on the field, the getters no longer look at the kids.
TkxPDDictionary* TkxPDFormField::ReadableMK() {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return nullptr;
  if (TkxPDDictionary* mk = LookUpDict(dict, "MK")) return mk;
  return GetKids();
}

TkxPDDictionary& TkxPDFormField::OwnMK() {
  // The field must have a dictionary; callers test GetDict first, as it is dereferenced unchecked.
  TkxPDDictionary& dict = *GetDict();
  TkxPDDictionary& mk = SubDictionary(dict, "MK");
  dict.SetIsChanged(true);
  return mk;
}

TkxPDFormFieldOrientation TkxPDFormField::GetOrientation() {
  if (!GetDict()) return FOrientation;
  TkxPDDictionary* mk = ReadableMK();
  int32_t angle = 0;
  // A bound field without /R is upright whatever orientation is held.
  if (!mk || !ReadIntegerEntry(mk, "R", angle)) return ffo0;
  // The enum value doubles as the index into the angle table, so 180 matches at i = 2. An angle
  // outside the table, such as 45, gives the held orientation.
  for (int32_t i = ffo0; i <= ffo270; ++i)
    if (angle == kOrientationAngles[i]) return static_cast<TkxPDFormFieldOrientation>(i);
  return FOrientation;
}

int32_t TkxPDFormField::GetRotationAngle() {
  if (TkxPDDictionary* mk = ReadableMK()) ReadIntegerEntry(mk, "R", FRotationAngle);
  return FRotationAngle;
}

void TkxPDFormField::SetRotationAngle(int32_t AValue) {
  // Nothing is written to the dictionary here; the change is only noted, and setting the same
  // angle again does not count as one.
  if (AValue != FRotationAngle) FChanged = true;
  FRotationAngle = AValue;
}

TkxPDColorValue TkxPDFormField::GetBorderColor() {
  if (TkxPDDictionary* mk = ReadableMK()) ReadFieldColor(mk->LookUp("BC"), FBorderColor);
  return FBorderColor;
}

TkxPDColorValue TkxPDFormField::GetBackGroundColor() {
  if (TkxPDDictionary* mk = ReadableMK()) ReadFieldColor(mk->LookUp("BG"), FBackGround);
  return FBackGround;
}

void TkxPDFormField::SetBorderColor(const TkxPDColorValue& AValue) {
  FBorderColor = AValue;
  // Goes into the field's own /MK, never a kid's, which is also where GetBorderColor looks first.
  if (GetDict()) OwnMK().SetKeyValue("BC", FieldColorArray(AValue));
}

void TkxPDFormField::SetBackGroundColor(const TkxPDColorValue& AValue) {
  FBackGround = AValue;
  if (GetDict()) OwnMK().SetKeyValue("BG", FieldColorArray(AValue));
}

bool TkxPDFormField::GetTransparent() {
  if (!GetDict()) return FTransparent;
  FTransparent = false;
  if (TkxPDDictionary* mk = ReadableMK()) {
    TkxPDArray* bg = LookUpArray(mk, "BG");
    TkxPDArray* bc = LookUpArray(mk, "BC");
    // Both colours have to be missing or empty: an empty /BG without /BC is transparent, but a /BC
    // of one component is not. An entry that is not an array counts as missing.
    FTransparent = (!bg || bg->GetLength() == 0) && (!bc || bc->GetLength() == 0);
  }
  return FTransparent;
}

void TkxPDFormField::EmptyColors(TkxPDDictionary& ADict) {
  TkxPDDictionary* mk = LookUpDict(&ADict, "MK");
  if (!mk) return;
  for (const char* key : {"BG", "BC"})
    if (TkxPDArray* colors = LookUpArray(mk, key)) {
      while (colors->GetLength() > 0) colors->Remove(colors->GetLength() - 1);
      colors->SetIsChanged(true);
    }
  ADict.SetIsChanged(true);
}

void TkxPDFormField::SetTransparent(bool AValue) {
  FTransparent = AValue;
  TkxPDDictionary* dict = GetDict();
  // Turning transparency off only changes the held flag, since no colours are known here to fill
  // in.
  if (!AValue || !dict) return;
  EmptyColors(*dict);
  // The items of a radio group, and the widgets of any field with several, carry
  // colours of their own.
  for (TkxPDDictionary* widget : Widgets())
    if (widget != dict) EmptyColors(*widget);
  NoteNeedAppearances();
}

// The field takes ownership, and the font held before is destroyed, so pointers from an earlier
// GetFont call no longer hold.
void TkxPDFormField::SetFont(std::unique_ptr<TkxFont> AFont) { FFont = std::move(AFont); }

TkxFont* TkxPDFormField::GetFont() const {
  // Made when first asked for: a field read from a file is given its font at once.
  if (!FFont) FFont = std::make_unique<TkxFont>();
  return FFont.get();
}

// ---- The form

TkxPDDictionary* TkxPDFormField::AcroForm() const { return GetDict() ? FormDictOf(FParentDoc) : nullptr; }

bool TkxPDFormField::GetNeedAppearances() {
  bool need = false;
  // Only a true entry changes the member; a false or missing one leaves a request already made on
  // this field in place.
  if (ReadBoolEntry(AcroForm(), "NeedAppearances", need) && need) FNeedAppearences = true;
  return FNeedAppearences;
}

void TkxPDFormField::SetNeedAppearances(bool AValue) {
  // Held even without a form, so a field not yet bound keeps the request.
  FNeedAppearences = AValue;
  if (TkxPDDictionary* form = AcroForm()) {
    form->SetKeyValue("NeedAppearances", std::make_unique<TkxPDBoolean>(AValue));
    MarkFormChanged(FParentDoc, *form);
  }
}

void TkxPDFormField::NoteNeedAppearances() {
  // The test spares the form a write, and the mark of a change, when the flag is already on.
  if (!GetNeedAppearances()) SetNeedAppearances(true);
}

TkxPDXFADocument* TkxPDFormField::GetXFA() {
  if (!FXFALookedUp && GetDict()) {
    // Set before the lookup so that a document without XFA data is asked only once. A blank field
    // leaves it unset and can still look later, when it has a dictionary.
    FXFALookedUp = true;
    if (auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc); document && document->GetCatalog())
      FXFA = document->GetCatalog()->GetPDXFADoc();
  }
  return FXFA;
}

std::string TkxPDFormField::SubStr(const std::string& AName, const std::string& ADelimiter) {
  // "a.b.c" with "." gives "a", and a name without the delimiter comes back whole. An empty
  // delimiter would be found at position 0 and cut everything, so it counts as not found.
  const size_t at = ADelimiter.empty() ? std::string::npos : AName.find(ADelimiter);
  return at == std::string::npos ? AName : AName.substr(0, at);
}

}  // namespace pdcore
