#pragma once
// Second class of the legacy document component chain: the attachment-name event and,
// with the form-field reader, the release of the form-field list.
#include <functional>
#include <string>

#include "legacy/kxAcroForm.h"
#include "legacy/kxCstPDFDoc.h"

namespace legacy {

using TkxChangeAttachmentNameEvent =
    std::function<void(TkxCustomPDFDocument* Sender, const std::string& AFileName, std::string& ANewFileName)>;

class TkxExPDFDocument : public TkxCustomPDFDocument {
public:
  TkxExPDFDocument() = default;
  ~TkxExPDFDocument() override;

  void FreeDocument() override;

  // Form fields (kxAcroFormDoc.cpp). The list lives from the reading of a document with
  // /AcroForm /Fields until the next reset; InitDocument drops it.
  void InitDocument() override;
  void ReadAcroForm(int32_t AObjectNumber) override;
  void ReadAcroFormDictionary(TkxPDFDictObject* ADict) override;
  int32_t GetFormFieldCount() const override;
  std::string GetFormFieldName(int32_t AIndex) const;
  TkxAcroFieldType GetFormFieldType(int32_t AIndex) const;
  const std::vector<std::string>& GetFormFieldAllowedValues(int32_t AIndex) const;
  std::string GetFormFieldValue(int32_t AIndex) const;
  bool IsFormFieldReadOnly(int32_t AIndex) const;
  int32_t GetFormFieldIndex(const std::string& AName) const;
  void SetFormFieldValue(const std::string& AName, const rtl::WideString& AValue);
  void SetFormFieldValue(int32_t AIndex, const rtl::WideString& AValue);
  // Nil until a document with /AcroForm /Fields is read.
  const TkxAcroFormFields* GetFormFields() const { return FormFields.get(); }

  std::unique_ptr<TkxAcroFormFields> FormFields;
  int32_t FallbackFontNumber = 0;  // the font object added for fields without a usable font

  // Writes a text with mark-up (bold, italic, underline, strike-out and font tags) and
  // stamping placeholders on every page of APageRange, starting AX to the right of the
  // left edge and AY below the top edge of each page's box, in MeasurementUnit
  // (kxTextOut.cpp). Without a range, on every page.
  virtual void TextOut(const rtl::WideString& AText, const std::string& APageRange, double AX, double AY);
  virtual void TextOut(const rtl::WideString& AText, double AX, double AY);

  TkxChangeAttachmentNameEvent OnAttachmentNameChange;  // stored only
};

}  // namespace legacy
