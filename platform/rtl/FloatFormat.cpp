#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace rtl {

namespace {

// Digits generated beyond the ones kept, so that rounding half away from zero looks at
// the value's exact decimal expansion (doubles are exact binary fractions).
constexpr int kGuardDigits = 20;
constexpr int kMaxPrecision = 18;

// The value as 0.Digits x 10^Point (Digits without trailing zeros; empty for zero).
struct TDecimal {
  bool Negative = false;
  char Digits[kMaxPrecision + kGuardDigits + 2] = {};
  int Count = 0;
  int Point = 0;
  std::string_view View() const { return {Digits, static_cast<size_t>(Count)}; }
};

// The first ADigits significant digits of |AValue| (correctly rounded) into AOut
// and the decimal exponent of the first one.
void GenerateDigits(double AValue, int ADigits, TDecimal& AOut, int& AExp10) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, ADigits - 1);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = s.find('e');
  AOut.Count = 0;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') AOut.Digits[AOut.Count++] = s[i];
  AExp10 = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), AExp10);
}

// How many leading digits survive: at most AMaxSig significant digits and, when
// AMaxDecimals >= 0, at most AMaxDecimals digits after the decimal point.
int KeptDigits(int APoint, int AMaxSig, int AMaxDecimals) {
  int keep = AMaxSig;
  if (AMaxDecimals >= 0) keep = std::min(keep, APoint + AMaxDecimals);
  return keep;
}

// Rounds |AValue| to KeptDigits digits, halves away from zero.
TDecimal ToDecimal(double AValue, int AMaxSig, int AMaxDecimals) {
  TDecimal d;
  d.Negative = std::signbit(AValue);
  double a = std::fabs(AValue);
  if (a == 0) return d;
  // 17 correctly rounded digits decide the rounding unless a carry of their own
  // rounding could have reached the deciding digit (all digits after it are 0); only
  // then are the exact digits generated.
  constexpr int kShort = 17;
  int exp10 = 0;
  GenerateDigits(a, kShort, d, exp10);
  int point = exp10 + 1;
  int keep = KeptDigits(point, AMaxSig, AMaxDecimals);
  bool decided = keep < kShort - 1 &&
                 (keep < 0 || d.View().find_first_not_of('0', static_cast<size_t>(keep) + 1) != std::string_view::npos);
  if (!decided) {
    GenerateDigits(a, kMaxPrecision + kGuardDigits, d, exp10);
    point = exp10 + 1;
    keep = KeptDigits(point, AMaxSig, AMaxDecimals);
  }
  keep = std::min(keep, d.Count);
  if (keep < 0) {
    d.Count = 0;
    return d;
  }
  bool up = keep < d.Count && d.Digits[keep] >= '5';
  d.Count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
      ++d.Digits[i];
    } else {
      // All nines: 0.999.. becomes 0.1 x 10^(point + 1).
      d.Digits[0] = '1';
      d.Count = 1;
      ++point;
    }
  }
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  d.Point = point;
  return d;
}

// Digit at index APos of the integer-and-fraction layout ('0' outside the digits).
char DigitAt(const TDecimal& AD, int AIndex) { return AIndex >= 0 && AIndex < AD.Count ? AD.Digits[AIndex] : '0'; }

std::string IntegerPart(const TDecimal& AD, char AThousandSep) {
  std::string out;
  if (AD.Point <= 0 || AD.Count == 0) return "0";
  for (int i = 0; i < AD.Point; ++i) {
    if (AThousandSep && i > 0 && (AD.Point - i) % 3 == 0) out.push_back(AThousandSep);
    out.push_back(DigitAt(AD, i));
  }
  return out;
}

std::string General(const TDecimal& AD, char ASep) {
  if (AD.Count == 0) return "0";
  std::string out = AD.Negative ? "-" : "";
  int n = AD.Count;
  std::string_view digits = AD.View();
  if (AD.Point <= 0) {
    out += '0';
    out += ASep;
    out.append(static_cast<size_t>(-AD.Point), '0');
    out += digits;
  } else if (AD.Point >= n) {
    out += digits;
    out.append(static_cast<size_t>(AD.Point - n), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(AD.Point));
    out += ASep;
    out += digits.substr(static_cast<size_t>(AD.Point));
  }
  return out;
}

std::string Fixed(const TDecimal& AD, int ADecimals, char ASep, char AThousandSep) {
  std::string out = AD.Negative && !AD.Count == 0 ? "-" : "";
  out += IntegerPart(AD, AThousandSep);
  if (ADecimals > 0) {
    out += ASep;
    for (int i = 0; i < ADecimals; ++i) out += DigitAt(AD, AD.Point + i);
  }
  return out;
}

std::string Exponent(const TDecimal& AD, int APrecision, int AExpDigits, char ASep) {
  std::string out = AD.Negative && !AD.Count == 0 ? "-" : "";
  out += DigitAt(AD, 0);
  if (APrecision > 1) {
    out += ASep;
    for (int i = 1; i < APrecision; ++i) out += DigitAt(AD, i);
  }
  int exp10 = AD.Count == 0 ? 0 : AD.Point - 1;
  out += 'E';
  out += exp10 < 0 ? '-' : '+';
  std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
  if (static_cast<int>(e.size()) < AExpDigits) out.append(static_cast<size_t>(AExpDigits) - e.size(), '0');
  return out + e;
}

}  // namespace

std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFloatFormatSettings& ASettings) {
  if (!std::isfinite(AValue)) return "0";
  int precision = std::clamp(APrecision, 1, kMaxPrecision);
  int digits = std::clamp(ADigits, 0, kMaxPrecision);
  switch (AFormat) {
    case ffGeneral:
      return General(ToDecimal(AValue, precision, -1), ASettings.DecimalSeparator);
    case ffExponent:
      return Exponent(ToDecimal(AValue, precision, -1), precision, std::clamp(ADigits, 0, 4),
                      ASettings.DecimalSeparator);
    case ffFixed:
      return Fixed(ToDecimal(AValue, precision, digits), digits, ASettings.DecimalSeparator, 0);
    case ffNumber:
      return Fixed(ToDecimal(AValue, precision, digits), digits, ASettings.DecimalSeparator,
                   ASettings.ThousandSeparator);
    case ffCurrency: {
      TDecimal d = ToDecimal(AValue, precision, digits);
      bool negative = d.Negative && !d.Count == 0;
      d.Negative = false;
      return (negative ? "-" : "") + ASettings.CurrencyString +
             Fixed(d, digits, ASettings.DecimalSeparator, ASettings.ThousandSeparator);
    }
  }
  return "0";
}

bool TryStrToFloat(std::string_view AText, double& AValue, char ADecimalSeparator) {
  size_t b = 0, e = AText.size();
  while (b < e && AText[b] == ' ') ++b;
  while (e > b && AText[e - 1] == ' ') --e;
  std::string norm;
  norm.reserve(e - b);
  size_t i = b;
  if (i < e && (AText[i] == '+' || AText[i] == '-')) {
    if (AText[i] == '-') norm += '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  while (i < e && AText[i] >= '0' && AText[i] <= '9') norm += AText[i++], ++mantissaDigits;
  if (i < e && AText[i] == ADecimalSeparator) {
    norm += '.';
    ++i;
    while (i < e && AText[i] >= '0' && AText[i] <= '9') norm += AText[i++], ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  bool negativeExponent = false;
  if (i < e && (AText[i] == 'e' || AText[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < e && (AText[i] == '+' || AText[i] == '-')) {
      negativeExponent = AText[i] == '-';
      if (negativeExponent) norm += '-';
      ++i;
    }
    size_t expDigits = 0;
    while (i < e && AText[i] >= '0' && AText[i] <= '9') norm += AText[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != e) return false;
  double v = 0;
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is no value.
    if (!negativeExponent) return false;
    v = norm[0] == '-' ? -0.0 : 0.0;
  } else if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) {
    return false;
  }
  AValue = v;
  return true;
}

}  // namespace rtl
