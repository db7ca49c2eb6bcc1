#pragma once
// The base of interactive form fields as the document model meets them: the factory
// the catalog uses while it walks /AcroForm, the field's names, kind, value and font.
// A form field is the annotation of its widget. Setting values, appearance streams
// and the field kinds' own classes come with the form-field code.
#include <memory>
#include <string>

#include "engine/interactive/PDAnnot.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxFont;

enum TkxFormFieldType { ftText, ftCheckBox, ftRadio, ftButton, ftSignature, ftListBox, ftComboBox };

// Bits of /Ff that choose between the kinds of one /FT.
inline constexpr int32_t kxFfRadio = 1 << 15;
inline constexpr int32_t kxFfPushButton = 1 << 16;
inline constexpr int32_t kxFfCombo = 1 << 17;

class TkxPDFormField : public TkxPDAnnot {
public:
  // A blank field of the given kind, not yet in any file.
  explicit TkxPDFormField(TkxFormFieldType AFieldType);
  TkxPDFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormField() override;

  // The field object for a field dictionary, chosen by the dictionary's own /FT and
  // /Ff (a signature field for /FT /Sig); it keeps a copy of AFieldVals. Null when the
  // dictionary has no /FT or one that is not Btn, Tx, Ch or Sig. The caller owns it.
  static std::unique_ptr<TkxPDFormField> MakeFormField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                       TkxPDBaseObject* AFieldDict,
                                                       const TkxFormFieldVals& AFieldVals);
  // The kind that /FT and /Ff give; false when there is none.
  static bool FieldTypeOf(const TkxPDDictionary& AFieldDict, int32_t AFlags, TkxFormFieldType& AType);

  // A new blank field of the receiver's own kind; nothing is copied.
  virtual std::unique_ptr<TkxPDFormField> Clone() const;

  TkxFormFieldType GetFormFieldType() const { return FFieldType; }
  // /T decoded (a hexadecimal string by its digits, FE FF text as UTF-16BE converted
  // to the 8-bit code page, else the bytes), and stored; without /T the stored name.
  std::string GetFieldName();
  void SetFieldName(const std::string& AValue) { FFieldName = AValue; }
  const std::string& GetFullQualifiedName() const { return FFullQualifiedName; }
  void SetFullQualifiedName(const std::string& AValue) { FFullQualifiedName = AValue; }
  // /V as text: a name's text, a hexadecimal string's bytes, FE FF text as UTF-16BE,
  // else the string's bytes (8-bit code page); without /V the stored value.
  std::u16string GetValue();
  const TkxFormFieldVals& GetFieldRec() const { return FFieldRec; }
  int32_t GetFlag() const { return FFlag; }

  // The field's font description, owned by the field; null until one is set.
  TkxFont* GetFont() const { return FFont.get(); }
  void SetFont(std::unique_ptr<TkxFont> AFont);
  // Stores the colour; a field with a dictionary also gets it as /MK /BG (the first
  // three components as reals).
  void SetBackGroundColor(const TkxPDColorValue& AValue);
  const TkxPDColorValue& GetBackGroundColor() const { return FBackGround; }

protected:
  TkxFormFieldType FFieldType = ftText;
  TkxPDColorValue FBackGround;
  std::u16string FValue;
  std::string FFieldName;
  std::string FFullQualifiedName;
  int32_t FFlag = 0;
  TkxFormFieldVals FFieldRec;
  std::unique_ptr<TkxFont> FFont;
};

}  // namespace pdcore
