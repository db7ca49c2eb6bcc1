#include "engine/interactive/PDFormField.h"

#include "engine/fonts/Font.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

bool IsUtf16Text(const std::string& ABytes) {
  return ABytes.size() >= 2 && static_cast<uint8_t>(ABytes[0]) == 0xFE && static_cast<uint8_t>(ABytes[1]) == 0xFF;
}

// A text string's bytes in the 8-bit code page.
std::string StringText(const TkxPDString& AString) {
  if (AString.IsHexString()) return AString.GetHexToString();
  const std::string& bytes = AString.GetString();
  return IsUtf16Text(bytes) ? rtl::WideToAnsi(ReadTwoByteString(bytes)) : bytes;
}

}  // namespace

TkxPDFormField::TkxPDFormField(TkxFormFieldType AFieldType) : FFieldType(AFieldType) { FAnnotType = annotWidget; }

TkxPDFormField::TkxPDFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject) {
  FAnnotType = annotWidget;
}

TkxPDFormField::~TkxPDFormField() = default;

bool TkxPDFormField::FieldTypeOf(const TkxPDDictionary& AFieldDict, int32_t AFlags, TkxFormFieldType& AType) {
  TkxPDBaseObject* ft = AFieldDict.LookUp("FT");
  if (!ft || !ft->IsName()) return false;
  const std::string& name = static_cast<TkxPDName*>(ft)->GetValue();
  if (name == "Tx") AType = ftText;
  else if (name == "Sig") AType = ftSignature;
  else if (name == "Btn") AType = (AFlags & kxFfPushButton) ? ftButton : (AFlags & kxFfRadio) ? ftRadio : ftCheckBox;
  else if (name == "Ch") AType = (AFlags & kxFfCombo) ? ftComboBox : ftListBox;
  else return false;
  return true;
}

std::unique_ptr<TkxPDFormField> TkxPDFormField::MakeFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                              TkxPDBaseObject* AFieldDict,
                                                              const TkxFormFieldVals& AFieldVals) {
  if (!AFieldDict || !AFieldDict->IsDict()) return nullptr;
  auto& dict = static_cast<TkxPDDictionary&>(*AFieldDict);
  int32_t flags = AFieldVals.FfFlag;
  if (TkxPDBaseObject* ff = dict.LookUp("Ff"); ff && ff->IsInteger()) flags = static_cast<TkxPDInteger*>(ff)->GetValue();
  TkxFormFieldType type;
  // A kid widget without /FT of its own is typed by the field it belongs to.
  TkxPDDictionary* typed = &dict;
  if (!dict.LookUp("FT"))
    if (TkxPDBaseObject* parent = dict.LookUp("Parent"); parent && parent->IsDict())
      typed = static_cast<TkxPDDictionary*>(parent);
  if (!FieldTypeOf(*typed, flags, type)) return nullptr;
  std::unique_ptr<TkxPDFormField> field =
      type == ftSignature ? std::make_unique<TkxPDSignatureField>(AParentDoc, AParentElement, AFieldDict)
                          : std::make_unique<TkxPDFormField>(AParentDoc, AParentElement, AFieldDict);
  field->FFieldType = type;
  field->FFlag = flags;
  field->FFieldRec = AFieldVals;
  return field;
}

std::unique_ptr<TkxPDFormField> TkxPDFormField::Clone() const { return std::make_unique<TkxPDFormField>(FFieldType); }

std::string TkxPDFormField::GetFieldName() {
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* t = dict->LookUp("T"); t && t->IsString())
      FFieldName = StringText(static_cast<TkxPDString&>(*t));
  return FFieldName;
}

std::u16string TkxPDFormField::GetValue() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* v = dict ? dict->LookUp("V") : nullptr;
  if (v && v->IsName()) {
    FValue = rtl::AnsiToWide(static_cast<TkxPDName*>(v)->GetValue());
  } else if (v && v->IsString()) {
    const auto& s = static_cast<TkxPDString&>(*v);
    if (s.IsHexString()) FValue = HexToStr(s.GetString());
    else if (IsUtf16Text(s.GetString())) FValue = ReadTwoByteString(s.GetString());
    else FValue = rtl::AnsiToWide(s.GetString());
  }
  return FValue;
}

void TkxPDFormField::SetFont(std::unique_ptr<TkxFont> AFont) { FFont = std::move(AFont); }

void TkxPDFormField::SetBackGroundColor(const TkxPDColorValue& AValue) {
  FBackGround = AValue;
  TkxPDDictionary* dict = GetDict();
  if (!dict) return;
  TkxPDBaseObject* mk = dict->LookUp("MK");
  if (!mk || !mk->IsDict()) {
    dict->SetKeyValue("MK", std::make_unique<TkxPDDictionary>());
    mk = dict->LookUp("MK");
  }
  auto bg = std::make_unique<TkxPDArray>();
  for (int i = 0; i < 3; ++i) bg->Add(std::make_unique<TkxPDReal>(AValue.Value[static_cast<size_t>(i)]));
  static_cast<TkxPDDictionary*>(mk)->SetKeyValue("BG", std::move(bg));
  dict->SetIsChanged(true);
}

}  // namespace pdcore
