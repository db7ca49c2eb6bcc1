#pragma once
// The flat wrapper of one field of a loaded document: every property of any kind of
// field, where a property that does not apply reads its neutral value and ignores
// writes. It does not own the engine field; freeing it leaves the field as it is. It
// goes dead (neutral values, no changes) when a save, a reload or a page deletion
// frees the engine's fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/document/kxFont.h"
#include "components/document/kxPDFFormField.h"

namespace pdcomps {

// A font description: name, the font, its colour as colour text ("clBlack", or "$"
// and eight hex digits) and its size.
struct TkxFontInfo {
  std::u16string Name;
  TFont Font;
  std::u16string Color;
  double ActualSize = 0;
};

// The class library's colour text of a colour.
std::u16string ColorToString(TColor AColor);

class TkxFormField {
public:
  TkxFormField(pdcore::TkxPDFormField* AFormField, int32_t APageNum, std::weak_ptr<const void> AAlive);
  ~TkxFormField();
  TkxFormField(const TkxFormField&) = delete;
  TkxFormField& operator=(const TkxFormField&) = delete;

  int32_t GetPageNum() const { return FPageNum; }
  std::u16string GetFieldName() const;
  void SetFieldName(const std::u16string& AValue);
  std::u16string GetQualifiedName() const;
  void SetQualifiedName(const std::u16string& AValue);
  std::u16string GetFieldValue() const;
  // ExBadFormField (engine) for a value the field cannot take.
  void SetFieldValue(const std::u16string& AValue);
  std::u16string GetDefaultValue() const;
  void SetDefaultValue(const std::u16string& AValue);
  std::u16string GetFieldDescription() const;
  void SetFieldDescription(const std::u16string& AValue);
  TkxPDFFormFieldType GetFieldType() const;
  // Text fields only.
  int32_t GetMaxLen() const;
  void SetMaxLen(int32_t AValue);
  bool GetIsComb() const;
  void SetIsComb(bool AValue);
  bool GetMultiLine() const;
  void SetMultiLine(bool AValue);
  bool GetReadOnly() const;
  void SetReadOnly(bool AValue);
  bool GetRequired() const;
  void SetRequired(bool AValue);
  bool GetTransparent() const;
  void SetTransparent(bool AValue);
  TkxPDFFieldJustification GetJustification() const;
  void SetJustification(TkxPDFFieldJustification AValue);
  TkxPDFormFieldOrientation GetOrientation() const;
  TkxAdditionalPreferences GetAdditionalPreferences() const;
  void SetAdditionalPreferences(TkxAdditionalPreferences AValue);
  // Visible: neither Invisible nor Hidden. Printable: the Print bit.
  bool GetVisible() const;
  void SetVisible(bool AValue);
  bool GetPrintable() const;
  void SetPrintable(bool AValue);
  // The setter takes the colour's bytes as they are (system colours unresolved).
  TColor GetBackgroundColor() const;
  void SetBackgroundColor(TColor AValue);
  // A snapshot; it changes the field only when given back to the setter.
  TkxBorderAttribute* GetBorderAttribute();
  void SetBorderAttribute(const TkxBorderAttribute& AValue);
  // Points, top-down.
  TkxRect GetFieldRect() const;
  TkxFontInfo* GetDefaultFont();
  // Choice and radio options in order; null for other kinds. Valid until the next read.
  std::vector<std::u16string>* GetAllowedValues();
  void SetAllowedValues(const std::vector<std::u16string>& AValue);
  int32_t GetOptionCount() const;
  std::u16string GetSubmitURL() const;
  void SetSubmitURL(const std::u16string& AValue);

  bool GetIsChecked() const;
  void SetIsChecked(bool AValue);
  std::string GetOptions(int32_t AIndex) const;
  void SetOptions(int32_t, const std::string&) {}
  // Signs an empty signature field on the next save; nothing for other kinds.
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, const std::string& AReason,
            const std::string& ALocation, const std::string& AContactInfo);
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
            const std::string& AReason, const std::string& ALocation, const std::string& AContactInfo);

  // The engine field; null when it is gone.
  pdcore::TkxPDFormField* GetPDFormField() const { return FAlive.expired() ? nullptr : FFormField; }

private:
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(GetPDFormField());
  }

  int32_t FPageNum = 0;
  // The typed object over the same field, for the properties both share.
  std::unique_ptr<TkxPDFFormField> FField;
  TkxBorderAttribute FBorderAttribute;
  TkxFontInfo FDefaultFont;
  std::optional<std::vector<std::u16string>> FAllowedValues;
  pdcore::TkxPDFormField* FFormField = nullptr;
  std::weak_ptr<const void> FAlive;
};

}  // namespace pdcomps
