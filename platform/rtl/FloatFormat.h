#pragma once
// Float formatting and parsing of the class library, independent of the C locale
// (std::to_chars / std::from_chars underneath). Digits are rounded the class library's
// way: the value's shortest exact decimal form, rounded half away from zero.
#include <string>
#include <string_view>

namespace rtl {

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

struct TFloatFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
};

// ffGeneral: at most APrecision significant digits (clamped to 1..18), trailing zeros and
//   a trailing separator dropped, always plain positional notation (never an exponent).
// ffExponent: d.ddd...E+dd with APrecision digits and at least ADigits exponent digits.
// ffFixed: ADigits decimals (0..18), at most APrecision significant digits, plain
//   notation however large the value; ffNumber likewise with thousand separators;
//   ffCurrency: ffNumber prefixed by the currency string ("-" before it).
// NaN and infinities give "0": no number text that a reader of the output would accept
// stands for them.
std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFloatFormatSettings& ASettings = {});

// Optional blanks, optional sign, digits with at most one ADecimalSeparator, optional
// exponent (E or e, optional sign, digits), optional blanks; at least one digit before
// the exponent. False for anything else, and for values out of the double range.
bool TryStrToFloat(std::string_view AText, double& AValue, char ADecimalSeparator = '.');

}  // namespace rtl
