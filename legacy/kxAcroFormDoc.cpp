// The form-field operations of the legacy document component: the field list read with
// the document, its getters, and setting a value with its appearance and XFA data.
#include <unordered_set>

#include "legacy/kxExPDFDoc.h"
#include "legacy/kxFieldAppearance.h"
#include "legacy/kxFilters.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxXFAData.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// Keys along which setting a value can change objects: the field's widgets, their
// appearances and the appearances' resources.
constexpr std::string_view CTouchedKeys[] = {"/Kids", "/AP", "/N", "/D", "/Resources", "/Font", "/ProcSet"};
// Bounds the copies made for one value change; once it is reached, Take ignores further objects.
constexpr size_t CMaxSnapshotObjects = 4096;

// The bytes a string object stands for.
std::string BytesOf(const TkxPDFStringObject& AString) {
  // Literal strings are returned as stored, without undoing escapes here; only the hex form needs
  // converting.
  return AString.IsHex ? HexTextToBytes(AString.Content()) : AString.Content();
}

// The value rule of the field list: names without "/", text strings decoded, streams
// decoded; the first entry of an array of values.
std::string ValueText(const TkxPDFObjectStore& AStore, TkxPDFObject* AValue) {
  TkxPDFObject* LValue = AStore.ResolveDirect(AValue);
  // Only one level of array is unwrapped: an array whose first entry is again an array gives an
  // empty text.
  if (const auto* LArray = AsKind<TkxPDFArrayObject>(LValue)) LValue = AStore.ResolveDirect(LArray->GetItem(0));
  if (const auto* LName = AsKind<TkxPDFNameObject>(LValue)) return NameToText(LName->Text);
  if (const auto* LString = AsKind<TkxPDFStringObject>(LValue)) return TextStringToAnsi(*LString);
  if (auto* LStream = AsKind<TkxPDFStreamObject>(LValue)) {
    if (!LStream->Data) return {};
    try {
      auto LDecoded = DecodeStream(*LStream->Data, AStore.ResolveDirect(LStream->Dict->GetValue("/Filter")));
      return ReadWholeStream(*LDecoded);
    } catch (const rtl::Exception&) {
      // A stream that cannot be decoded counts as an empty value, so one bad field does not stop
      // the reading of the whole list.
      return {};
    }
  }
  return {};
}

TkxPDFDictObject* NormalAppearances(const TkxPDFObjectStore& AStore, const TkxPDFDictObject& AWidget) {
  const auto* LAP = AsKind<TkxPDFDictObject>(AStore.ResolveDirect(AWidget.GetValue("/AP")));
  return LAP ? AsKind<TkxPDFDictObject>(AStore.ResolveDirect(LAP->GetValue("/N"))) : nullptr;
}

// The state name of a widget's normal appearances whose text is AState, empty when none.
std::string StateKey(const TkxPDFObjectStore& AStore, const TkxPDFDictObject& AWidget, const std::string& AState) {
  // The comparison uses the decoded name but the key is returned as the file spells it: state "A
  // B" finds "/A#20B" and returns that. /AS and /V are set from this result and so match the
  // appearance key exactly.
  if (const TkxPDFDictObject* LN = NormalAppearances(AStore, AWidget))
    for (int32_t i = 0; i < LN->Count(); ++i)
      if (NameToText(LN->KeyAt(i)->Text) == AState) return LN->KeyAt(i)->Text;
  return {};
}

// A text string for a value: 8-bit where PDF's own encoding and the code page agree,
// else UTF-16BE.
std::unique_ptr<TkxPDFStringObject> TextStringOf(const rtl::WideString& AValue) {
  // Codes 0x80 to 0x9F are excluded because the two encodings differ there. "é" (0xE9) stays a
  // single byte; the euro sign (U+20AC) makes the whole string UTF-16BE, with the bytes FE FF 20
  // AC.
  bool LNarrow = true;
  for (char16_t c : AValue)
    if (c >= 0x100 || (c >= 0x80 && c < 0xA0)) LNarrow = false;
  if (LNarrow) return std::make_unique<TkxPDFStringObject>("(" + rtl::WideToAnsi(AValue) + ")");
  std::string LBytes = "\xFE\xFF";
  for (char16_t c : AValue) {
    LBytes += static_cast<char>(c >> 8);
    LBytes += static_cast<char>(c & 0xFF);
  }
  return std::make_unique<TkxPDFStringObject>("(" + LBytes + ")");
}

// Any one of the three signs is enough, so a widget that lacks /Subtype is still recognised by its
// /Type or its /Rect.
bool IsWidget(const TkxPDFObjectStore& AStore, const TkxPDFDictObject& ADict) {
  const auto* LSubtype = AsKind<TkxPDFNameObject>(AStore.ResolveDirect(ADict.GetValue("/Subtype")));
  const auto* LType = AsKind<TkxPDFNameObject>(AStore.ResolveDirect(ADict.GetValue("/Type")));
  return (LSubtype && LSubtype->Text == "/Widget") || (LType && LType->Text == "/Annot") ||
         ADict.GetValue("/Rect") != nullptr;
}

// The field's widget dictionaries: its kids, or the field itself when field and widget
// are one dictionary.
std::vector<TkxPDFDictObject*> WidgetsOf(const TkxPDFObjectStore& AStore, TkxPDFDictObject& AField) {
  std::vector<TkxPDFDictObject*> LWidgets;
  // A field with a /Kids array is never its own widget, even if it has a /Rect. Kids that are not
  // widgets are skipped and their own kids are not searched.
  if (const auto* LKids = AsKind<TkxPDFArrayObject>(AStore.ResolveDirect(AField.GetValue("/Kids")))) {
    for (int32_t i = 0; i < LKids->Count(); ++i)
      if (auto* LKid = AsKind<TkxPDFDictObject>(AStore.ResolveDirect(LKids->GetItem(i))))
        if (IsWidget(AStore, *LKid)) LWidgets.push_back(LKid);
  } else if (IsWidget(AStore, AField)) {
    LWidgets.push_back(&AField);
  }
  return LWidgets;
}

// The objects a value change may touch, copied so that a failure can put them back.
class TFieldSnapshot {
public:
  // The store count marks where objects made by the attempt begin, so the snapshot must be built
  // before the change adds any.
  explicit TFieldSnapshot(TkxExPDFDocument& ADoc) : FDoc(ADoc), FStoreCount(ADoc.Objects->Count()),
                                                    FFallbackFont(ADoc.FallbackFontNumber) {}

  void Take(TkxPDFIndirectObject* AObject) {
    // The insert both tests and records the object, which ends loops such as a form whose
    // resources lead back to itself. A null object is accepted and ignored, so callers need not
    // test for one.
    if (AObject == nullptr || FTaken.size() >= CMaxSnapshotObjects || !FSeen.insert(AObject).second) return;
    // The copy is made before the walk goes on, and the walk follows the live value, whose
    // references lead to the other objects to be copied.
    FTaken.emplace_back(AObject, AObject->Value ? AObject->Value->Clone() : nullptr);
    Follow(AObject->Value.get(), 0);
  }
  // The font information lives in the list entry and not in the object store, so it needs a copy
  // of its own.
  void TakeFont(const TkxAcroFormField& AField) {
    if (AField.FontInfo) FFontInfo = AField.FontInfo->Clone();
    FHadFont = AField.FontInfo != nullptr;
  }

  void Restore(TkxAcroFormField& AField) {
    // The copies are moved back, so a snapshot can be restored only once. The values they replace
    // are destroyed, and pointers taken into them during the attempt must not be used afterwards.
    for (auto& [LObject, LValue] : FTaken) LObject->Value = std::move(LValue);
    // Objects made during the attempt stay in the store but are no longer saved.
    for (int32_t i = FStoreCount; i < FDoc.Objects->Count(); ++i) FDoc.Objects->GetItem(i)->UseCount = 0;
    FDoc.FallbackFontNumber = FFallbackFont;
    if (FHadFont) AField.FontInfo = std::move(FFontInfo);
  }

private:
  // ADepth counts nesting inside one object and starts again at 0 for each object taken; FSeen
  // ends loops that run through references.
  void Follow(TkxPDFObject* AValue, int32_t ADepth) {
    if (AValue == nullptr || ADepth > cMaxFieldDepth) return;
    if (auto* LStream = AsKind<TkxPDFStreamObject>(AValue)) {
      Follow(LStream->Dict.get(), ADepth + 1);
      return;
    }
    auto* LDict = AsKind<TkxPDFDictObject>(AValue);
    if (LDict == nullptr) return;
    for (std::string_view LKey : CTouchedKeys) {
      TkxPDFObject* LEntry = LDict->GetValue(LKey);
      if (LEntry == nullptr) continue;
      std::vector<TkxPDFObject*> LItems{LEntry};
      if (auto* LArray = AsKind<TkxPDFArrayObject>(LEntry)) {
        LItems.clear();
        for (int32_t i = 0; i < LArray->Count(); ++i) LItems.push_back(LArray->GetItem(i));
      } else if (auto* LSub = AsKind<TkxPDFDictObject>(LEntry)) {
        // A direct appearance or font dictionary: its entries may be references.
        LItems.clear();
        // The entries are listed here because their names are free and not among CTouchedKeys: in
        // /N << /Yes 8 0 R /Off 9 0 R >> both state streams are taken this way. The Follow call
        // then handles the fixed keys inside the same dictionary; an object reached by both ways
        // is copied once.
        for (int32_t i = 0; i < LSub->Count(); ++i) LItems.push_back(LSub->ValueAt(i));
        Follow(LSub, ADepth + 1);
      }
      for (TkxPDFObject* LItem : LItems) {
        if (LItem != nullptr && LItem->IsReference()) Take(FDoc.Objects->Find(LItem));
        else if (LItem != nullptr && LItem->IsDict()) Follow(LItem, ADepth + 1);
      }
    }
  }

  TkxExPDFDocument& FDoc;
  int32_t FStoreCount;
  int32_t FFallbackFont;
  std::vector<std::pair<TkxPDFIndirectObject*, std::unique_ptr<TkxPDFObject>>> FTaken;
  std::unordered_set<const TkxPDFIndirectObject*> FSeen;
  std::unique_ptr<TkxFontInfo> FFontInfo;
  bool FHadFont = false;
};

// The XFA datasets stream of the AcroForm, nil when the form has none.
TkxPDFIndirectObject* DatasetsObject(const TkxPDFObjectStore& AStore, const TkxPDFDictObject* AForm) {
  if (AForm == nullptr) return nullptr;
  const auto* LXFA = AsKind<TkxPDFArrayObject>(AStore.ResolveDirect(AForm->GetValue("/XFA")));
  if (LXFA == nullptr) return nullptr;
  // The array alternates packet names and their streams, hence the step of two; a last name
  // without a partner is not looked at.
  for (int32_t i = 0; i + 1 < LXFA->Count(); i += 2) {
    const auto* LName = AsKind<TkxPDFStringObject>(AStore.ResolveDirect(LXFA->GetItem(i)));
    if (LName == nullptr || BytesOf(*LName) != "datasets") continue;
    TkxPDFIndirectObject* LObject = AStore.Find(LXFA->GetItem(i + 1));
    // Only a stream held in an object of its own is returned. SetFormFieldValue relies on this
    // when it casts the value without a further test.
    if (LObject != nullptr && AsKind<TkxPDFStreamObject>(LObject->Value.get()) != nullptr) return LObject;
  }
  return nullptr;
}

// The XFA element name of a qualified field name: its last segment up to any "[".
std::string XFAElementName(const std::string& AFullName) {
  // The dot is searched first, so that a bracket in an earlier segment does not matter:
  // "form[0].page[1].City[2]" gives "City".
  const size_t LDot = AFullName.rfind('.');
  std::string LName = LDot == std::string::npos ? AFullName : AFullName.substr(LDot + 1);
  const size_t LBracket = LName.find('[');
  return LBracket == std::string::npos ? LName : LName.substr(0, LBracket);
}

}  // namespace

// ---------------------------------------------------------------- list life

void TkxExPDFDocument::InitDocument() {
  TkxCustomPDFDocument::InitDocument();
  // The entries hold raw pointers into the object store, so a list read from the previous document
  // must not survive into the next.
  FormFields.reset();
  FallbackFontNumber = 0;
}

int32_t TkxExPDFDocument::GetFormFieldCount() const {
  return FormFields ? static_cast<int32_t>(FormFields->size()) : 0;
}

// ---------------------------------------------------------------- reading

namespace {

// Builds the flat field list by walking /Fields and /Kids from the top down. Default appearance,
// fonts and name prefix are handed down as arguments, while states, value, annotation flags and
// font found in a kid are handed up to the parent's entry. FVisited lasts for the whole walk, so
// no dictionary is read twice.
class TFieldReader {
public:
  TFieldReader(TkxExPDFDocument& ADoc, TkxAcroFormFields& AList) : FDoc(ADoc), FStore(*ADoc.Objects), FList(AList) {}

  void ReadForm(const TkxPDFDictObject& AForm) {
    // The form's own /DA and /DR fonts are the starting point of what the fields inherit.
    const std::string LDA = StringText(AForm.GetValue("/DA"));
    TkxPDFDictObject LFonts;
    if (const auto* LDR = AsKind<TkxPDFDictObject>(FStore.ResolveDirect(AForm.GetValue("/DR"))))
      if (const auto* LFontDict = AsKind<TkxPDFDictObject>(FStore.ResolveDirect(LDR->GetValue("/Font"))))
        LFonts.Merge(LFontDict);
    // Only references are followed, in /Fields as in /Kids, because an entry keeps a pointer to
    // the indirect object that holds its field.
    const auto* LFields = AsKind<TkxPDFArrayObject>(FStore.ResolveDirect(AForm.GetValue("/Fields")));
    if (LFields == nullptr) return;
    for (int32_t i = 0; i < LFields->Count(); ++i)
      if (LFields->GetItem(i) != nullptr && LFields->GetItem(i)->IsReference())
        ReadField(nullptr, std::string(), LDA, LFonts, LFields->GetItem(i), 0);
  }

private:
  std::string StringText(TkxPDFObject* AValue) const {
    const auto* LString = AsKind<TkxPDFStringObject>(FStore.ResolveDirect(AValue));
    return LString ? BytesOf(*LString) : std::string();
  }

  // Called for the field's own dictionary and again for each kid, so the states of a radio group
  // spread over several widgets add up in one list. Kind and Flags must be set before the first
  // call.
  void AddStates(TkxAcroFormField& AEntry, const TkxPDFDictObject& ADict) const {
    if (AEntry.Kind == atRadio || AEntry.Kind == atCheckBox) {
      if (const TkxPDFDictObject* LN = NormalAppearances(FStore, ADict))
        for (int32_t i = 0; i < LN->Count(); ++i) {
          const std::string& LKey = LN->KeyAt(i)->Text;
          // A group that cannot be switched off does not offer "Off", so setting that value is
          // refused later.
          if (AEntry.Kind == atRadio && LKey == "/Off" && (AEntry.Flags & cFieldNoToggleToOff)) continue;
          AEntry.AddAllowed(NameToText(LKey));
        }
    } else if (AEntry.Kind == atChoice) {
      const auto* LOpt = AsKind<TkxPDFArrayObject>(FStore.ResolveDirect(ADict.GetValue("/Opt")));
      if (LOpt == nullptr) return;
      // Cleared only once an /Opt array has been found: a kid without one leaves the parent's
      // options alone, a kid with one replaces them.
      AEntry.AllowedValues.clear();
      for (int32_t i = 0; i < LOpt->Count(); ++i) {
        TkxPDFObject* LItem = FStore.ResolveDirect(LOpt->GetItem(i));
        if (const auto* LString = AsKind<TkxPDFStringObject>(LItem)) {
          AEntry.AllowedValues.push_back(TextStringToAnsi(*LString));
        } else if (const auto* LPair = AsKind<TkxPDFArrayObject>(LItem)) {
          // Of an option given as a pair only the first part, the export value, is listed: [(1)
          // (One)] adds "1".
          for (int32_t k = 0; k < LPair->Count(); k += 2)
            if (const auto* LPart = AsKind<TkxPDFStringObject>(FStore.ResolveDirect(LPair->GetItem(k))))
              AEntry.AllowedValues.push_back(TextStringToAnsi(*LPart));
        }
      }
    }
  }

  void ReadField(TkxAcroFormField* AParent, const std::string& AParentName, const std::string& AInheritedDA,
                 const TkxPDFDictObject& AInheritedFonts, TkxPDFObject* ARef, int32_t ADepth) {
    // Both limits end the branch quietly; the fields read so far stay in the list.
    if (ADepth > cMaxFieldDepth || static_cast<int32_t>(FList.size()) >= cMaxFormFields) return;
    TkxPDFIndirectObject* LObject = FStore.Find(ARef);
    // A field met again is a cycle through /Kids (or a widget shared by two fields).
    if (LObject == nullptr || !FVisited.insert(LObject).second) return;
    auto* D = AsKind<TkxPDFDictObject>(LObject->Value.get());
    if (D == nullptr) return;

    if (AParent != nullptr) {
      // The parent is completed before this dictionary is looked at as a field of its own, so a
      // bare widget has done all its work here. Its /V counts only while the parent has no value.
      AddStates(*AParent, *D);
      if (AParent->Value.empty()) AParent->Value = ValueText(FStore, D->GetValue("/V"));
    }
    int32_t LAnnotFlags = 0;
    if (const auto* LF = AsKind<TkxPDFIntegerObject>(FStore.ResolveDirect(D->GetValue("/F")))) {
      LAnnotFlags = LF->Value;
      // The last kid with an /F entry decides the parent's annotation flags.
      if (AParent != nullptr) AParent->AnnotFlags = LF->Value;
    }
    std::string LDV = ValueText(FStore, D->GetValue("/DV"));
    // A /DA of the field replaces the inherited one as a whole; the two are not combined.
    std::string LDA = D->GetValue("/DA") ? StringText(D->GetValue("/DA")) : AInheritedDA;
    TkxPDFDictObject LFonts;
    // Each field merges into a dictionary of its own, so fonts from its /DR reach its kids but not
    // its siblings.
    LFonts.Merge(&AInheritedFonts);
    if (const auto* LDR = AsKind<TkxPDFDictObject>(FStore.ResolveDirect(D->GetValue("/DR"))))
      if (const auto* LFontDict = AsKind<TkxPDFDictObject>(FStore.ResolveDirect(LDR->GetValue("/Font"))))
        LFonts.Merge(LFontDict);
    std::unique_ptr<TkxFontInfo> LFontInfo = FDoc.GetFontInfoFromDA(LDA, &LFonts);
    // Each entry gets its own clone, since a later change to one field's font must not reach
    // another. Here too the last kid with a usable font decides.
    if (AParent != nullptr && LFontInfo) AParent->FontInfo = LFontInfo->Clone();
    int32_t LFlags = 0;
    if (const auto* LFf = AsKind<TkxPDFIntegerObject>(FStore.ResolveDirect(D->GetValue("/Ff")))) LFlags = LFf->Value;

    std::string LName = AParentName;
    const auto* LT = AsKind<TkxPDFStringObject>(FStore.ResolveDirect(D->GetValue("/T")));
    if (LT != nullptr) {
      const std::string LOwn = TextStringToAnsi(*LT);
      // Without a /T the prefix passes through unchanged: "address" with the kid "city" gives
      // "address.city", and a nameless widget below that keeps the same name.
      LName = AParentName.empty() ? LOwn : AParentName + "." + LOwn;
    }
    TkxAcroFormField* LEntry = nullptr;
    const auto* LFT = AsKind<TkxPDFNameObject>(FStore.ResolveDirect(D->GetValue("/FT")));
    // Both keys must stand in this very dictionary. A node with /T alone adds no entry and only
    // lengthens the names below it; its kids are then read without a parent entry.
    if (LFT != nullptr && LT != nullptr) {
      auto LNew = std::make_unique<TkxAcroFormField>(&FStore, LObject);
      LNew->FullName = LName;
      LNew->Kind = GetAcroFieldType(LFT->Text, LFlags);
      LNew->Flags = LFlags;
      LNew->DefaultValue = LDV;
      LNew->AnnotFlags = LAnnotFlags;
      // -1 would make every flag look set, so it is treated as no flags, as in GetAcroFieldType.
      LNew->ReadOnly = LFlags != -1 && (LFlags & cFieldReadOnly) != 0;
      LNew->MultiLine = LFlags != -1 && (LFlags & cFieldMultiLine) != 0;
      if (const auto* LMax = AsKind<TkxPDFIntegerObject>(FStore.ResolveDirect(D->GetValue("/MaxLen"))))
        LNew->MaxLen = LMax->Value;
      if (const auto* LQ = AsKind<TkxPDFIntegerObject>(FStore.ResolveDirect(D->GetValue("/Q"))))
        LNew->Justification = static_cast<uint8_t>(LQ->Value);
      LNew->Value = ValueText(FStore, D->GetValue("/V"));
      // "Off" is offered for each check box, even when its appearances do not name it; AddStates
      // then skips a second one.
      if (LNew->Kind == atCheckBox) LNew->AllowedValues.push_back("Off");
      AddStates(*LNew, *D);
      if (LFontInfo) LNew->FontInfo = LFontInfo->Clone();
      // The pointer stays good while the kids append more entries, because the list holds
      // unique_ptr and its growth moves only those.
      LEntry = LNew.get();
      FList.push_back(std::move(LNew));
    }
    if (const auto* LKids = AsKind<TkxPDFArrayObject>(FStore.ResolveDirect(D->GetValue("/Kids"))))
      for (int32_t i = 0; i < LKids->Count(); ++i)
        if (LKids->GetItem(i) != nullptr && LKids->GetItem(i)->IsReference())
          ReadField(LEntry, LName, LDA, LFonts, LKids->GetItem(i), ADepth + 1);
  }

  TkxExPDFDocument& FDoc;
  TkxPDFObjectStore& FStore;
  TkxAcroFormFields& FList;
  std::unordered_set<const TkxPDFIndirectObject*> FVisited;
};

}  // namespace

void TkxExPDFDocument::ReadAcroForm(int32_t AObjectNumber) {
  TkxCustomPDFDocument::ReadAcroForm(AObjectNumber);
  const TkxPDFIndirectObject* LForm = Objects->Find(DocumentId, AObjectNumber, 0);
  const auto* LDict = LForm ? AsKind<TkxPDFDictObject>(LForm->Value.get()) : nullptr;
  if (LDict == nullptr || AsKind<TkxPDFArrayObject>(Objects->ResolveDirect(LDict->GetValue("/Fields"))) == nullptr)
    return;
  // Created only when /Fields is an array, so a null list means no form, while an empty array
  // gives an empty list. The getters treat the two differently.
  FormFields = std::make_unique<TkxAcroFormFields>();
  TFieldReader(*this, *FormFields).ReadForm(*LDict);
}

void TkxExPDFDocument::ReadAcroFormDictionary(TkxPDFDictObject* ADict) {
  TkxCustomPDFDocument::ReadAcroFormDictionary(ADict);
  // A direct AcroForm becomes an object of its own, so that the form can be changed
  // and written like any other; ADict belongs to the catalog record replaced here.
  const int32_t LNumber = Objects->NewObjectNumber();
  // The copy is taken before the assignment to the catalog below, which ends the life of ADict.
  Objects->Add(std::make_unique<TkxPDFIndirectObject>(DocumentId, LNumber, 0, CloneAs(*ADict), true));
  Catalog->AcroForm = std::make_unique<TkxPDFIndirectReference>(DocumentId, LNumber, 0);
  // The fields are read from the stored copy, because the entries keep pointers to objects in the
  // store.
  const auto* LDict = AsKind<TkxPDFDictObject>(Objects->Find(DocumentId, LNumber, 0)->Value.get());
  if (AsKind<TkxPDFArrayObject>(Objects->ResolveDirect(LDict->GetValue("/Fields"))) == nullptr) return;
  FormFields = std::make_unique<TkxAcroFormFields>();
  TFieldReader(*this, *FormFields).ReadForm(*LDict);
}

// ---------------------------------------------------------------- getters

namespace {
// Shared by the getters, so that a document without a field list raises ENoAcroFields before any
// index is checked.
const TkxAcroFormField& EntryAt(const TkxExPDFDocument& ADoc, int32_t AIndex) {
  if (!ADoc.FormFields) throw ENoAcroFields(resstrs::SNoFormFields);
  ADoc.CheckFieldIndex(AIndex);
  return *(*ADoc.FormFields)[static_cast<size_t>(AIndex)];
}
}  // namespace

std::string TkxExPDFDocument::GetFormFieldName(int32_t AIndex) const { return EntryAt(*this, AIndex).FullName; }
TkxAcroFieldType TkxExPDFDocument::GetFormFieldType(int32_t AIndex) const { return EntryAt(*this, AIndex).Kind; }
// The reference points into the list entry and holds only until the list is replaced or the
// document initialised again.
const std::vector<std::string>& TkxExPDFDocument::GetFormFieldAllowedValues(int32_t AIndex) const {
  return EntryAt(*this, AIndex).AllowedValues;
}
std::string TkxExPDFDocument::GetFormFieldValue(int32_t AIndex) const { return EntryAt(*this, AIndex).Value; }
bool TkxExPDFDocument::IsFormFieldReadOnly(int32_t AIndex) const { return EntryAt(*this, AIndex).ReadOnly; }

// The comparison is exact, case included, and the first of several equal names wins. An unknown
// name gives -1, but a missing list throws.
int32_t TkxExPDFDocument::GetFormFieldIndex(const std::string& AName) const {
  if (!FormFields) throw EFieldNotFound(resstrs::SFieldValueError);
  for (size_t i = 0; i < FormFields->size(); ++i)
    if ((*FormFields)[i]->FullName == AName) return static_cast<int32_t>(i);
  return -1;
}

// ---------------------------------------------------------------- setting

void TkxExPDFDocument::SetFormFieldValue(const std::string& AName, const rtl::WideString& AValue) {
  const int32_t LIndex = GetFormFieldIndex(AName);
  if (LIndex < 0) throw EFieldNotFound(rtl::FormatMessage(resstrs::SFieldDoesNotExist, {AName}));
  SetFormFieldValue(LIndex, AValue);
}

void TkxExPDFDocument::SetFormFieldValue(int32_t AIndex, const rtl::WideString& AValue) {
  if (!FormFields) throw ENoAcroFields(resstrs::SNoFormFields);
  CheckFieldIndex(AIndex);
  TkxAcroFormField& LEntry = *(*FormFields)[static_cast<size_t>(AIndex)];
  // Push buttons are left out of the position passed to UpdateXFAData: with two of them before
  // index 5, the field is passed as number 3.
  int32_t LButtonsBefore = 0;
  for (int32_t i = 0; i < AIndex; ++i)
    if ((*FormFields)[static_cast<size_t>(i)]->Kind == atButton) ++LButtonsBefore;

  rtl::WideString LWide = AValue;
  // Text that is too long is cut, not refused: with a MaxLen of 3, "abcde" becomes "abc". This
  // comes before the conversion, so that LWide and LValue hold the same text.
  if (LEntry.MaxLen > 0 && LWide.size() > static_cast<size_t>(LEntry.MaxLen)) LWide.resize(static_cast<size_t>(LEntry.MaxLen));
  std::string LValue = rtl::WideToAnsi(LWide);

  // The allowed-value checks come first: a value refused changes nothing. A value
  // accepted regardless of case is written as the field spells it.
  auto Allowed = [&](const char* AMessage) {
    // For example, "yes" is accepted where the list holds "Yes", and both LValue and LWide become
    // "Yes" for the steps below.
    const int32_t LAt = LEntry.IndexOfAllowed(LValue);
    if (LAt < 0) throw EInvalidFieldValue(AMessage);
    LValue = LEntry.AllowedValues[static_cast<size_t>(LAt)];
    LWide = rtl::AnsiToWide(LValue);
  };
  switch (LEntry.Kind) {
    case atRadio: Allowed(resstrs::SInvalidRadioValue); break;
    case atCheckBox: Allowed(resstrs::SInvalidCheckboxValue); break;
    case atChoice:
      // Free text is accepted only when both the combo and the edit flag are set; all other choice
      // fields must match an option.
      if ((LEntry.Flags & cFieldCombo) == 0 || (LEntry.Flags & cFieldEdit) == 0) Allowed(resstrs::SInvalidChoiceValue);
      break;
    default: break;
  }
  // For these kinds only the list entry changes; neither the dictionary nor the XFA data is
  // touched.
  if (LEntry.Kind == atButton || LEntry.Kind == atSignature) {
    LEntry.Value = LValue;
    return;
  }

  TkxPDFDictObject* LForm = nullptr;
  try {
    LForm = Objects->ResolveDict(Catalog->AcroForm.get());
  } catch (const rtl::Exception&) {
    // A form dictionary that cannot be resolved only means that there is no XFA data to update;
    // the field itself is still set.
    LForm = nullptr;
  }
  TkxPDFIndirectObject* LDatasets = DatasetsObject(*Objects, LForm);

  TFieldSnapshot LSnapshot(*this);
  // All copies must be taken before the first change below. The field and the datasets stream are
  // separate starting points, since the field's keys do not lead to the XFA data.
  LSnapshot.Take(LEntry.FieldObject);
  LSnapshot.Take(LDatasets);
  LSnapshot.TakeFont(LEntry);
  try {
    TkxPDFDictObject* D = LEntry.FieldDict();
    // Thrown inside the try block on purpose: like other failures there, it is undone and reaches
    // the caller as EAcroFormError.
    if (D == nullptr) throw EUnexpectedError(resstrs::SUnexpectedError);
    switch (LEntry.Kind) {
      case atRadio:
      case atCheckBox: {
        std::string LKey;
        std::vector<TkxPDFDictObject*> LWidgets = WidgetsOf(*Objects, *D);
        const bool LHasKids = D->GetValue("/Kids") != nullptr;
        if (!LHasKids && LEntry.Kind == atRadio && D->GetValue("/AP") == nullptr)
          throw EUnexpectedError(resstrs::SAppearanceStreamError);
        for (TkxPDFDictObject* LWidget : LWidgets) {
          // Each widget shows the chosen state only if its own appearances have it. With the value
          // "B" in a group of three, the widget with /B gets /AS /B and the others get /Off.
          const std::string LState = LValue == "Off" ? std::string() : StateKey(*Objects, *LWidget, LValue);
          LWidget->SetName("/AS", LState.empty() ? std::string("/Off") : LState);
          if (!LState.empty()) LKey = LState;
        }
        // Reached for "Off" and for a value no widget has an appearance for; the name is then
        // built from the text, so "A B" becomes "/A#20B".
        if (LKey.empty()) LKey = TextToName(LValue);
        D->SetName("/V", LKey);
        break;
      }
      case atTextField:
        for (TkxPDFDictObject* LWidget : WidgetsOf(*Objects, *D)) UpdateTextAppearance(*this, LEntry, *LWidget, LValue);
        D->SetValue("/V", TextStringOf(LWide));
        break;
      case atChoice:
        D->SetValue("/V", TextStringOf(LWide));
        // /I lists the selected option indexes and would contradict the new /V if it stayed.
        D->Remove("/I");
        if (LEntry.Flags & cFieldCombo)
          for (TkxPDFDictObject* LWidget : WidgetsOf(*Objects, *D)) UpdateTextAppearance(*this, LEntry, *LWidget, LValue);
        break;
      default: break;
    }
    if (LDatasets != nullptr) {
      auto& LStream = static_cast<TkxPDFStreamObject&>(*LDatasets->Value);
      std::string LXml;
      if (LStream.Data) {
        // Unlike in ValueText, a decoding failure is not swallowed here: it undoes the whole
        // change, so that field and XFA data cannot drift apart.
        auto LDecoded = DecodeStream(*LStream.Data, Objects->ResolveDirect(LStream.Dict->GetValue("/Filter")));
        LXml = ReadWholeStream(*LDecoded);
      }
      // A field switched off is written to the XFA data as "0"; other values go in as UTF-8 text.
      const std::string LXfaValue = LValue == "Off" ? std::string("0") : rtl::WideToUtf8(LWide);
      if (UpdateXFAData(LXml, XFAElementName(LEntry.FullName), AIndex - LButtonsBefore, LXfaValue)) {
        // The new XML is stored unfiltered, so the filter entries must go and /Length must give
        // the plain size. When UpdateXFAData returns false, the stream keeps its data and its
        // filters.
        LStream.Data = MemoryStreamOf(LXml);
        LStream.Dict->Remove("/Filter");
        LStream.Dict->Remove("/DecodeParms");
        LStream.Dict->SetInteger("/Length", static_cast<int32_t>(LXml.size()));
      }
    }
  } catch (const std::exception&) {
    // D and the widget pointers lead into values that are replaced here, so nothing after this may
    // use them.
    LSnapshot.Restore(LEntry);
    throw EAcroFormError(resstrs::SFieldValueError);
  }
  // Set last, so that after a failure the list still shows the old value, in step with the
  // restored objects.
  LEntry.Value = LValue;
}

}  // namespace legacy
