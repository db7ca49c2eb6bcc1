/*
 * Builds the short JavaScript calls that a form field runs when its value is formatted, typed,
 * validated or calculated, by joining the field's settings into calls of the viewer's AF
 * functions. The PrepareActions methods choose the calls, and AddScript turns each one into an
 * action under its trigger. The actions are registered as raw pointers and owned by FGenerated, so
 * they must live as long as anything uses the registration.
 */
#include "components/document/kxCustomFormFieldActions.h"

#include <charconv>
#include <string>

namespace pdcomps {

namespace {

constexpr int32_t CValueForHightlightNegNumber[2] = {0, 1};
constexpr int kxScriptNumberDigits = 15;

std::u16string Ascii(const std::string& AText) { return std::u16string(AText.begin(), AText.end()); }

std::u16string Quoted(const std::u16string& AText) { return u"\"" + AText + u"\""; }

const char16_t* OperationWord(TkxFormAutoCalcOperation AOperation) {
  switch (AOperation) {
    case foAverage: return u"AVG";
    case foProduct: return u"PRD";
    case foMinimum: return u"MIN";
    case foMaximum: return u"MAX";
    case foSum: break;
  }
  // Serves foSum and any value outside the enumeration.
  return u"SUM";
}

}  // namespace

// Writes up to 15 significant digits with a point as decimal mark whatever the locale, which a
// script needs: 0.1 + 0.2 comes out as 0.3, and 1e20 as 1e+20.
std::u16string ScriptNumber(double AValue) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::general, kxScriptNumberDigits);
  return Ascii(std::string(buffer, result.ptr));
}

void TkxGeneratedScriptActions::AddScript(const std::u16string& AScript, TkxFormFieldActionTriggers ATrigger) {
  auto action = std::make_unique<TkxPDFJavaScriptAction>();
  action->SetJavaScript(AScript);
  AddAction(action.get(), ATrigger);
  // Moving the pointer into the list does not move the action, so the address registered above
  // stays valid.
  FGenerated.push_back(std::move(action));
}

void TkxPDFFormFieldValidateAction::AddPair(const std::u16string& AFormat, const std::u16string& AKeystroke,
                                            bool AWithRange) {
  // An empty format means that the type has only a keystroke script, as with the arbitrary mask.
  if (!AFormat.empty()) AddScript(AFormat, fftFormat);
  AddScript(AKeystroke, fftOnKeyPress);
  // A range of 0 to 0 means no limits. One bound other than 0 is enough to check both, so 0 to 100
  // is enforced.
  if (AWithRange && (FNumberRangeMin != 0 || FNumberRangeMax != 0))
    AddScript(u"AFRange_Validate(true," + ScriptNumber(FNumberRangeMin) + u", true, " + ScriptNumber(FNumberRangeMax) +
                  u")",
              fftValidate);
}

void TkxPDFFormFieldValidateAction::PrepareActions() {
  const std::u16string d = Ascii(std::to_string(FDecimalMarkPos));
  const std::u16string n = Ascii(std::to_string(CValueForHightlightNegNumber[FHighlightNegativeNumber ? 1 : 0]));
  // The four special formats differ only in their code digit and take no range.
  const auto special = [this](char16_t ACode) {
    const std::u16string code(1, ACode);
    AddPair(u"AFSpecial_Format(" + code + u");", u"AFSpecial_Keystroke(" + code + u");", false);
  };
  switch (FInputType) {
    case ffiNone: break;
    case ffiNumber:
      AddPair(u"AFNumber_Format(" + d + u", 0, " + n + u", 0, \"\", true);",
              u"AFNumber_Keystroke(" + d + u", 0," + n + u", 0,\"\", true);", true);
      break;
    case ffiPercentage:
      AddPair(u"AFPercent_Format(" + d + u", 0, 0, 0, \"\", true);",
              u"AFPercent_Keystroke(" + d + u", 0, 0, 0,\"\", true);", true);
      break;
    case ffiDate:
      AddPair(u"AFDate_FormatEx(" + Quoted(FDateFormat) + u");", u"AFDate_KeystrokeEx(" + Quoted(FDateFormat) + u");",
              true);
      break;
    case ffiTime: AddPair(u"AFTime_Format(0);", u"AFTime_Keystroke(" + Quoted(FTimeFormat) + u");", false); break;
    case ffiCurrency:
      AddPair(u"AFNumber_Format(" + d + u", 0, 0, 0, " + Quoted(FCurrencySymbol) + u", true);",
              u"AFNumber_Keystroke(" + d + u", 0, 0, 0," + Quoted(FCurrencySymbol) + u", true);", true);
      break;
    case ffiZipCode: special(u'0'); break;
    case ffi9DigitUSZipCode: special(u'1'); break;
    case ffiPhoneNumber: special(u'2'); break;
    case ffiSocialSecurityNumber: special(u'3'); break;
    case ffiArbitraryMask: AddPair(u"", u"AFSpecial_KeystrokeEx(" + Quoted(FArbitraryMask) + u");", false); break;
  }
}

void TkxPDFFormFieldAutoCalcAction::PrepareActions() {
  AddScript(u"AFNumber_Format(0, 0, 0, 0, \"\", true);", fftFormat);
  AddScript(u"AFNumber_Keystroke(0, 0, 0, 0,\"\", true);", fftOnKeyPress);
  // Without source fields there is nothing to calculate, but the format and keystroke scripts
  // remain.
  if (FFields.empty()) return;
  std::u16string list;
  // The comma goes before every name but the first: A and B give "A","B".
  for (const std::u16string& name : FFields) list += (list.empty() ? u"" : u",") + Quoted(name);
  AddScript(u"AFSimple_Calculate(" + Quoted(OperationWord(FOperation)) + u", new Array (" + list + u"));",
            fftCalculate);
}

}  // namespace pdcomps
