#pragma once
// Ready-made composite actions for new form fields: number, date, time, currency and
// other input formats with their validation, and automatic calculation over other
// fields. Each generates JavaScript actions calling the viewers' standard AF form
// functions, paired with field triggers; a field's AddAction asks for them.
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFActions.h"

namespace pdcomps {

enum TkxPDFFormFieldInputFormat {
  ffiNone, ffiNumber, ffiPercentage, ffiDate, ffiTime, ffiCurrency, ffiZipCode, ffi9DigitUSZipCode, ffiPhoneNumber,
  ffiSocialSecurityNumber, ffiArbitraryMask
};
enum TkxFormAutoCalcOperation { foSum, foAverage, foProduct, foMinimum, foMaximum };

// The base of both: owns the JavaScript actions it generates. Each PrepareActions call
// appends a new set behind the earlier ones, which stay.
class TkxGeneratedScriptActions : public TkxPDFCompositeAction {
protected:
  void AddScript(const std::u16string& AScript, TkxFormFieldActionTriggers ATrigger);

private:
  std::vector<std::unique_ptr<TkxPDFJavaScriptAction>> FGenerated;
};

class TkxPDFFormFieldValidateAction : public TkxGeneratedScriptActions {
public:
  void PrepareActions() override;

  TkxPDFFormFieldInputFormat GetInputType() const { return FInputType; }
  void SetInputType(TkxPDFFormFieldInputFormat AValue) { FInputType = AValue; }
  const std::u16string& GetCurrencySymbol() const { return FCurrencySymbol; }
  void SetCurrencySymbol(const std::u16string& AValue) { FCurrencySymbol = AValue; }
  double GetNumberRangeMax() const { return FNumberRangeMax; }
  void SetNumberRangeMax(double AValue) { FNumberRangeMax = AValue; }
  double GetNumberRangeMin() const { return FNumberRangeMin; }
  void SetNumberRangeMin(double AValue) { FNumberRangeMin = AValue; }
  int32_t GetDecimalPos() const { return FDecimalMarkPos; }
  void SetDecimalPos(int32_t AValue) { FDecimalMarkPos = AValue; }
  const std::u16string& GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(const std::u16string& AValue) { FDateFormat = AValue; }
  const std::u16string& GetTimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const std::u16string& AValue) { FTimeFormat = AValue; }
  const std::u16string& GetArbitraryMask() const { return FArbitraryMask; }
  void SetArbitraryMask(const std::u16string& AValue) { FArbitraryMask = AValue; }
  bool GetHighlightNegativeNumber() const { return FHighlightNegativeNumber; }
  void SetHighlightNegativeNumber(bool AValue) { FHighlightNegativeNumber = AValue; }

private:
  // The format and keystroke scripts, then the range check when a bound is set.
  void AddPair(const std::u16string& AFormat, const std::u16string& AKeystroke, bool AWithRange);

  TkxPDFFormFieldInputFormat FInputType = ffiNone;
  std::u16string FCurrencySymbol = u"$";
  double FNumberRangeMax = 0;
  double FNumberRangeMin = 0;
  int32_t FDecimalMarkPos = 0;
  std::u16string FDateFormat = u"mm/dd/yyyy";
  std::u16string FTimeFormat = u"HH:MM";
  std::u16string FArbitraryMask;
  bool FHighlightNegativeNumber = false;
};

class TkxPDFFormFieldAutoCalcAction : public TkxGeneratedScriptActions {
public:
  void PrepareActions() override;

  // The names of the fields the result is computed from, in order.
  std::vector<std::u16string>& GetFields() { return FFields; }
  void SetFields(std::vector<std::u16string> AValue) { FFields = std::move(AValue); }
  TkxFormAutoCalcOperation GetOperation() const { return FOperation; }
  void SetOperation(TkxFormAutoCalcOperation AValue) { FOperation = AValue; }

private:
  std::vector<std::u16string> FFields;
  TkxFormAutoCalcOperation FOperation = foSum;
};

// A number as the scripts write it: the shortest form with up to 15 significant
// digits and "." whatever the locale.
std::u16string ScriptNumber(double AValue);

}  // namespace pdcomps
