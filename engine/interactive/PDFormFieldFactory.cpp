// The form-field factories: the class for a field dictionary's /FT and /Ff, and for an
// XFA template field node.
#include "engine/document/PDCatalog.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/xml/XmlDocument.h"

namespace pdcore {

namespace {

// Check boxes written with every flag set are check boxes all the same.
constexpr int32_t kAllFlags = -1;

// The kinds are listed without a default, so a value outside the enumeration falls through to
// null. MakeFormField dereferences the result unchecked, so a new kind needs a case here and in
// BoundField.
std::unique_ptr<TkxPDFormField> Blank(TkxFormFieldType AType) {
  switch (AType) {
    case ftText: return std::make_unique<TkxPDFormTextField>();
    case ftCheckBox: return std::make_unique<TkxPDFormCheckBox>();
    case ftRadio: return std::make_unique<TkxPDFormRadioButton>();
    case ftButton: return std::make_unique<TkxPDFormPushButton>();
    case ftSignature: return std::make_unique<TkxPDSignatureField>();
    case ftListBox: return std::make_unique<TkxPDFormListBox>();
    case ftComboBox: return std::make_unique<TkxPDFormComboBox>();
  }
  return nullptr;
}

// Gives the seven kinds one construction path: the concrete object is made over the dictionary and
// handed back as a pointer to the base class.
template <typename T>
std::unique_ptr<TkxPDFormField> Bound(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ADict) {
  return std::make_unique<T>(AParentDoc, AParentElement, ADict);
}

// The counterpart of Blank for fields that have a dictionary; ADict is the field's own dictionary
// even when its kind was found on an ancestor.
std::unique_ptr<TkxPDFormField> BoundField(TkxFormFieldType AType, TkxObject* AParentDoc,
                                           TkxPDElement* AParentElement, TkxPDBaseObject* ADict) {
  switch (AType) {
    case ftText: return Bound<TkxPDFormTextField>(AParentDoc, AParentElement, ADict);
    case ftCheckBox: return Bound<TkxPDFormCheckBox>(AParentDoc, AParentElement, ADict);
    case ftRadio: return Bound<TkxPDFormRadioButton>(AParentDoc, AParentElement, ADict);
    case ftButton: return Bound<TkxPDFormPushButton>(AParentDoc, AParentElement, ADict);
    case ftSignature: return Bound<TkxPDSignatureField>(AParentDoc, AParentElement, ADict);
    case ftListBox: return Bound<TkxPDFormListBox>(AParentDoc, AParentElement, ADict);
    case ftComboBox: return Bound<TkxPDFormComboBox>(AParentDoc, AParentElement, ADict);
  }
  return nullptr;
}

// The kind an XFA "ui" child names; false for none.
bool XfaKindOf(const xml::TXMLNode& AChild, TkxFormFieldType& AType) {
  const std::u16string name = AChild.GetNodeName();
  if (name == u"button") {
    AType = ftButton;
  } else if (name == u"checkButton") {
    // A checkButton of another shape, like a choiceList with another open mode below, names no
    // kind and leaves AType as it was.
    const std::u16string shape = AChild.GetAttribute(u"shape");
    if (shape == u"square") AType = ftCheckBox;
    else if (shape == u"round") AType = ftRadio;
    else return false;
  } else if (name == u"choiceList") {
    const std::u16string open = AChild.GetAttribute(u"open");
    if (open == u"onEntry") AType = ftComboBox;
    else if (open == u"always") AType = ftListBox;
    else return false;
  } else if (name == u"textEdit" || name == u"passwordEdit") {
    // Both editors give the same kind; that the entry is a password is not carried over here.
    AType = ftText;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool TkxPDFormField::FieldTypeOf(const TkxPDDictionary& AFieldDict, int32_t AFlags, TkxFormFieldType& AType) {
  TkxPDBaseObject* ft = AFieldDict.LookUp("FT");
  if (!ft || !ft->IsName()) return false;
  const std::string& name = static_cast<TkxPDName*>(ft)->GetValue();
  // For Btn the order of the tests decides. The all-flags word goes first because it also has the
  // push-button and radio bits; push button then wins over radio, so 0x18000 gives ftButton,
  // 0x8000 ftRadio and 0 ftCheckBox. AType is written only when the result is true.
  if (name == "Tx") AType = ftText;
  else if (name == "Sig") AType = ftSignature;
  else if (name == "Btn")
    AType = AFlags == kAllFlags            ? ftCheckBox
            : (AFlags & kxFfPushButton) ? ftButton
            : (AFlags & kxFfRadio)      ? ftRadio
                                        : ftCheckBox;
  else if (name == "Ch") AType = (AFlags & kxFfCombo) ? ftComboBox : ftListBox;
  else return false;
  return true;
}

std::unique_ptr<TkxPDFormField> TkxPDFormField::MakeFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                              TkxPDBaseObject* AFieldDict,
                                                              const TkxFormFieldVals& AFieldVals) {
  if (!AFieldDict || !AFieldDict->IsDict()) return nullptr;
  auto& dict = static_cast<TkxPDDictionary&>(*AFieldDict);
  // /FT and /Ff are the dictionary's own, else those of the nearest ancestor that has
  // them.
  TkxPDDictionary* typed = nullptr;
  // The caller's flags hold only while no dictionary on the way up has an integer /Ff.
  int32_t flags = AFieldVals.FfFlag;
  bool flagsFound = false;
  TkxPDDictionary* node = &dict;
  // Climbs /Parent until both entries are found. The depth limit also ends a chain that loops
  // through several dictionaries.
  for (int32_t depth = 0; node && depth <= kxMaxFieldDepth && !(typed && flagsFound); ++depth) {
    // The two searches are independent: a kid with /Ff 0x8000 and no /FT under a parent with /FT
    // /Btn becomes a radio button, whatever the parent's own /Ff. The nearest /FT ends its search
    // even if it is not a name, and the result is then null; an /Ff that is not an integer is
    // passed over.
    if (!typed && node->LookUp("FT")) typed = node;
    if (TkxPDBaseObject* ff = node->LookUp("Ff"); !flagsFound && ff && ff->IsInteger()) {
      flags = static_cast<TkxPDInteger*>(ff)->GetValue();
      flagsFound = true;
    }
    TkxPDBaseObject* parent = node->LookUp("Parent");
    // A dictionary that is its own parent ends the climb.
    node = parent && parent->IsDict() && parent != node ? static_cast<TkxPDDictionary*>(parent) : nullptr;
  }
  TkxFormFieldType type;
  if (!typed || !FieldTypeOf(*typed, flags, type)) return nullptr;
  std::unique_ptr<TkxPDFormField> field = BoundField(type, AParentDoc, AParentElement, AFieldDict);
  // The bound constructors are not given the kind or the flags, so they are filled in here; FFlag
  // may therefore hold an inherited word.
  field->FFieldType = type;
  field->FFlag = flags;
  // The all-flags word has the read-only bit too but does not count as read-only; 0x10001 does.
  field->FIsReadOnly = flags != kAllFlags && (flags & kxFfReadOnly) != 0;
  field->FFieldRec = AFieldVals;
  return field;
}

std::unique_ptr<TkxPDFormField> TkxPDFormField::MakeFormField(const xml::TXMLNode& AFieldNode,
                                                              const TkxFormFieldVals& AFieldVals) {
  bool found = false;
  TkxFormFieldType type = ftText;
  // The loops run on after a match, so the last child that names a kind wins: textEdit followed by
  // a square checkButton gives a check box.
  for (int32_t i = 0; i < AFieldNode.GetChildCount(); ++i) {
    const xml::TXMLNode ui = AFieldNode.GetChild(i);
    if (ui.GetNodeType() != xml::ntElement || ui.GetNodeName() != u"ui") continue;
    for (int32_t j = 0; j < ui.GetChildCount(); ++j) {
      // A separate variable, so that a later child without a kind cannot disturb the one already
      // found.
      TkxFormFieldType kind;
      if (ui.GetChild(j).GetNodeType() == xml::ntElement && XfaKindOf(ui.GetChild(j), kind)) {
        type = kind;
        found = true;
      }
    }
  }
  if (!found) return nullptr;
  std::unique_ptr<TkxPDFormField> field = Blank(type);
  field->FFieldRec = AFieldVals;
  return field;
}

}  // namespace pdcore
