/*
 * Converts between values and their text forms in PDF work: hexadecimal and octal digits, escaped
 * literal strings, colour components and numbers with a decimal point, along with searching and
 * replacing that ignore case. Reading hexadecimal digits rests on one constant table, and ignoring
 * case on two folding functions, one for bytes and one for wide characters. Number output first
 * rounds to significant digits and then lays these out in the chosen format. Nothing here keeps
 * changing state, so the functions can be called in any order. Most readers report bad input
 * through their result, while StrToFloatDot raises an exception.
 */
#include "legacy/kxUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "legacy/kxConsts.h"
#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

constexpr char cHexDigits[] = "0123456789ABCDEF";

// 0 … 15 for hexadecimal digits, -1 for every other byte.
constexpr std::array<int8_t, 256> MakeHexTable() {
  std::array<int8_t, 256> t{};
  // The fill must come first: a zero left in the table would pass for the digit 0.
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}
constexpr std::array<int8_t, 256> cHexValue = MakeHexTable();

// The cast matters where char is signed: a byte such as 0xE9 would otherwise give a negative
// index.
int HexValue(char AChar) { return cHexValue[static_cast<uint8_t>(AChar)]; }

// The default colours of the system colour table (COLOR_SCROLLBAR … COLOR_MENUBAR),
// as $BBGGRR, standing in for the desktop's settings that this platform lacks.
constexpr std::array<uint32_t, 31> cSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};

// Decimal digits and decimal exponent of AValue rounded to APrecision significant
// digits: AValue = 0.<ADigits> × 10^(ADecimalExponent).
struct TDecimal {
  bool Negative = false;
  std::string Digits;  // no leading zero unless the value is 0
  int Exponent = 0;    // position of the decimal point relative to the first digit
};

// 1234.5 at precision 3 is written as "1.23e+03" and becomes Digits "123" with Exponent 4, that is
// 0.123 × 10^4. AValue must be finite, because the text is split at its "e"; FloatToStrFDot sees
// to that. Its precision limit of 17 also keeps the text within the buffer.
TDecimal RoundToSignificant(double AValue, int APrecision) {
  TDecimal d;
  char buf[64];
  // One digit stands before the point, hence one decimal fewer than the precision.
  auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, APrecision - 1);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t i = 0;
  if (s[i] == '-') {
    d.Negative = true;
    ++i;
  }
  const size_t e = s.find('e');
  for (; i < e; ++i)
    if (s[i] != '.') d.Digits.push_back(s[i]);
  int exp = 0;
  // from_chars takes a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  // The point moves from behind the first digit to before it, which raises the exponent by one.
  d.Exponent = exp + 1;
  return d;
}

// Plain decimal text of a TDecimal, trailing fractional zeros removed.
std::string PlainText(const TDecimal& ADecimal) {
  // The exponent decides where the point falls. Digits "123" give "0.0123" for exponent -1, "12.3"
  // for 2 and "12300" for 5.
  std::string intPart, fracPart;
  const int n = static_cast<int>(ADecimal.Digits.size());
  if (ADecimal.Exponent <= 0) {
    intPart = "0";
    fracPart.assign(static_cast<size_t>(-ADecimal.Exponent), '0');
    fracPart += ADecimal.Digits;
  } else if (ADecimal.Exponent >= n) {
    intPart = ADecimal.Digits;
    intPart.append(static_cast<size_t>(ADecimal.Exponent - n), '0');
  } else {
    intPart = ADecimal.Digits.substr(0, static_cast<size_t>(ADecimal.Exponent));
    fracPart = ADecimal.Digits.substr(static_cast<size_t>(ADecimal.Exponent));
  }
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  std::string out;
  // A negative zero is written as "0", without a sign.
  const bool zero = intPart.find_first_not_of('0') == std::string::npos && fracPart.empty();
  if (ADecimal.Negative && !zero) out = "-";
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  return out;
}

// Fixed notation with ADigits decimals; "-" dropped when every digit is 0.
std::string FixedText(double AValue, int ADigits) {
  // Large enough for the longest double, 309 digits before the point, with the 18 decimals
  // FloatToStrFDot allows.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, ADigits);
  std::string s(buf, static_cast<size_t>(res.ptr - buf));
  // -0.00001 with 4 decimals comes out as "-0.0000" and is returned as "0.0000".
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Groups the digits between the sign and the point: "-1234567.50" becomes "-1,234,567.50".
std::string GroupThousands(const std::string& AFixed) {
  const size_t start = AFixed[0] == '-' ? 1 : 0;
  size_t end = AFixed.find('.');
  if (end == std::string::npos) end = AFixed.size();
  std::string out = AFixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    // A comma goes in where a multiple of three digits remains, but not before the first digit, so
    // "123" stays as it is.
    if (i > start && (end - i) % 3 == 0) out.push_back(',');
    out.push_back(AFixed[i]);
  }
  out += AFixed.substr(end);
  return out;
}

// Letters and digits of ASCII count; an underscore or an accented letter ends a word.
bool IsWordChar(char AChar) {
  return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z');
}

}  // namespace

std::string StrToHex(std::string_view AText) {
  std::string out(AText.size() * 2, '0');
  BytesToHex(reinterpret_cast<const uint8_t*>(AText.data()), out.data(), AText.size());
  return out;
}

// Writes two upper-case digits for each byte and no terminating zero, so AText needs room for 2 ×
// ACount characters.
void BytesToHex(const uint8_t* ABuffer, char* AText, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) {
    AText[2 * i] = cHexDigits[ABuffer[i] >> 4];
    AText[2 * i + 1] = cHexDigits[ABuffer[i] & 15];
  }
}

std::string HexToComponent(std::string_view AHexPair) {
  uint8_t b = 0;
  // The result is ignored because HexPairToByte sets the byte to 0 on failure. "80" is 128 / 255
  // and gives "0.5020"; an invalid pair gives "0.0000".
  HexPairToByte(AHexPair.substr(0, 2), b);
  return FixedText(b / 255.0, 4);
}

// Values with 0xFF in the top byte are indices into the system colours, and others stay unchanged.
// 0xFF000005 becomes entry 5, 0xFFFFFF; an index past the table becomes black.
void ResolveSystemColor(TColor& AColor) {
  const auto value = static_cast<uint32_t>(AColor);
  if (value < 0xFF000000u) return;
  const uint32_t index = value & 0x00FFFFFFu;
  AColor = static_cast<TColor>(index < cSystemColors.size() ? cSystemColors[index] : 0);
}

// The components come out in the order red, green, blue, starting from the lowest byte: 0x0000FF
// gives "1.0000 0.0000 0.0000". System colours are resolved in the local copy, so the caller's
// value is not changed.
std::string ColorText(TColor AColor) {
  ResolveSystemColor(AColor);
  const auto rgb = static_cast<uint32_t>(AColor);
  return FixedText((rgb & 0xFF) / 255.0, 4) + " " + FixedText(((rgb >> 8) & 0xFF) / 255.0, 4) + " " +
         FixedText(((rgb >> 16) & 0xFF) / 255.0, 4);
}

rtl::WideString LeftChars(const rtl::WideString& AText, int32_t ACount) {
  // A negative count turned into size_t would be huge and return the whole text.
  if (ACount <= 0) return {};
  return AText.substr(0, static_cast<size_t>(ACount));
}

rtl::WideString RightChars(const rtl::WideString& AText, int32_t ACount) {
  if (ACount <= 0) return {};
  // Without the limit, a count above the length would make the start position wrap around.
  const size_t n = std::min(AText.size(), static_cast<size_t>(ACount));
  return AText.substr(AText.size() - n);
}

rtl::WideString MidChars(const rtl::WideString& AText, int32_t AStart, int32_t ACount) {
  if (AStart < 1) AStart = 1;  // 1-based, as Copy clamps it
  // A start past the end has to be caught here, since substr throws for it. A count that is too
  // large is cut by substr itself.
  if (ACount <= 0 || static_cast<size_t>(AStart) > AText.size()) return {};
  return AText.substr(static_cast<size_t>(AStart - 1), static_cast<size_t>(ACount));
}

// Upper case in the Windows Latin code page 1252. Accented letters from 0xE0 lie 32 above their
// capitals; 0xF7 is the division sign and has no case. The capital of 0xFF and those of the three
// letters below lie outside that pattern.
uint8_t AnsiUpperByte(uint8_t AByte) {
  if (AByte >= 'a' && AByte <= 'z') return static_cast<uint8_t>(AByte - 32);
  if (AByte >= 0xE0 && AByte != 0xF7) return AByte == 0xFF ? 0x9F : static_cast<uint8_t>(AByte - 32);
  switch (AByte) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    default: return AByte;
  }
}

// The same letters as AnsiUpperByte, at their Unicode positions. Characters beyond these, Cyrillic
// ones for example, come back unchanged, so comparisons built on this function tell their case
// apart.
char16_t AnsiUpperChar(char16_t AChar) {
  if (AChar >= u'a' && AChar <= u'z') return static_cast<char16_t>(AChar - 32);
  if (AChar >= 0xE0 && AChar <= 0xFE && AChar != 0xF7) return static_cast<char16_t>(AChar - 32);
  switch (AChar) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return AChar;
  }
}

// Returns a pointer into ABuffer at the match, or null when there is none or the input is empty.
// The search starts outside the current selection, so a repeated call moves on from the last
// match.
const char* SearchBuffer(const char* ABuffer, int32_t ALength, int32_t ASelStart, int32_t ASelLength,
                         std::string_view ASearch, uint32_t AOptions) {
  const auto n = static_cast<int32_t>(ASearch.size());
  if (!ABuffer || ALength <= 0 || n == 0 || n > ALength) return nullptr;
  const bool matchCase = (AOptions & soMatchCase) != 0;
  const bool wholeWord = (AOptions & soWholeWord) != 0;
  std::string pattern(ASearch);
  // The pattern is folded once here, and buffer bytes are folded as they are compared, so the
  // buffer itself stays untouched.
  if (!matchCase)
    for (char& c : pattern) c = static_cast<char>(AnsiUpperByte(static_cast<uint8_t>(c)));
  auto matchesAt = [&](int32_t AAt) {
    // For whole words the neighbours on both sides must not be word characters; the ends of the
    // buffer count as boundaries.
    if (wholeWord && AAt > 0 && IsWordChar(ABuffer[AAt - 1])) return false;
    for (int32_t k = 0; k < n; ++k) {
      char c = ABuffer[AAt + k];
      if (!matchCase) c = static_cast<char>(AnsiUpperByte(static_cast<uint8_t>(c)));
      if (c != pattern[static_cast<size_t>(k)]) return false;
    }
    return !wholeWord || AAt + n >= ALength || !IsWordChar(ABuffer[AAt + n]);
  };
  // The last position at which the pattern still fits.
  const int32_t last = ALength - n;
  if (AOptions & soDown) {
    // A selection at 10 of length 3 makes the search begin at 13. The sum is formed in 64 bits
    // because two large 32-bit values could overflow.
    for (int64_t i = std::max<int64_t>(0, int64_t{ASelStart} + ASelLength); i <= last; ++i)
      if (matchesAt(static_cast<int32_t>(i))) return ABuffer + i;
  } else {
    // Going up, the first candidate ends right before the selection: with the selection at 10 and
    // a pattern of 3, the search begins at 7.
    for (int64_t i = std::min<int64_t>(last, int64_t{ASelStart} - n); i >= 0; --i)
      if (matchesAt(static_cast<int32_t>(i))) return ABuffer + i;
  }
  return nullptr;
}

// Accepts leading blanks, a sign and then decimal digits, or hexadecimal ones after "$" or "0x".
// Anything behind the digits, even a blank, makes it fail. AValue is written just on success.
bool TryParseInteger(std::string_view AText, int32_t& AValue) {
  size_t i = 0;
  while (i < AText.size() && AText[i] == ' ') ++i;
  bool negative = false;
  if (i < AText.size() && (AText[i] == '-' || AText[i] == '+')) negative = AText[i++] == '-';
  int base = 10;
  if (i < AText.size() && AText[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < AText.size() && AText[i] == '0' && (AText[i + 1] == 'x' || AText[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digit behind it, such as "-" or "$", is not a number.
  if (i >= AText.size()) return false;
  uint64_t value = 0;
  for (; i < AText.size(); ++i) {
    const int digit = base == 16 ? HexValue(AText[i]) : (AText[i] >= '0' && AText[i] <= '9' ? AText[i] - '0' : -1);
    if (digit < 0) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit value can't overflow however long the text is.
    if (value > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (value > (negative ? 2147483648ull : 2147483647ull)) return false;
    AValue = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
  } else {
    // Hexadecimal text fills the 32 bits, as the class library reads it.
    const auto bits = static_cast<uint32_t>(value);
    // "$FFFFFFFF" gives -1, and so does "-$1". Negating the unsigned value avoids signed overflow.
    AValue = static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  return true;
}

namespace {

size_t FindIgnoringCase(const rtl::WideString& AText, const rtl::WideString& APattern, size_t AFrom) {
  // An empty pattern counts as not found. ReplaceTextAll depends on this, as a match of length 0
  // would keep it at the same position forever.
  if (APattern.empty() || AText.size() < APattern.size()) return rtl::WideString::npos;
  for (size_t i = AFrom; i + APattern.size() <= AText.size(); ++i) {
    size_t k = 0;
    while (k < APattern.size() && AnsiUpperChar(AText[i + k]) == AnsiUpperChar(APattern[k])) ++k;
    if (k == APattern.size()) return i;
  }
  return rtl::WideString::npos;
}

}  // namespace

rtl::WideString ReplaceTextAll(const rtl::WideString& ASource, const rtl::WideString& APattern,
                               const rtl::WideString& AReplacement) {
  if (ASource.empty()) return {};
  rtl::WideString out;
  size_t from = 0;
  // The search runs over ASource and continues behind each match, so inserted text is not searched
  // again: replacing "a" by "aa" comes to an end. Matches don't overlap; in "aaa" the pattern "aa"
  // is replaced once.
  for (;;) {
    const size_t at = FindIgnoringCase(ASource, APattern, from);
    if (at == rtl::WideString::npos) break;
    out.append(ASource, from, at - from);
    out += AReplacement;
    from = at + APattern.size();
  }
  out.append(ASource, from);
  return out;
}

// Replaces just the first match at or after the 1-based AFrom. In "a-a-a" from 2, replacing "a" by
// "b" gives "a-b-a". Without a match the text is returned unchanged.
rtl::WideString ReplaceTextFrom(const rtl::WideString& AText, int32_t AFrom, const rtl::WideString& APattern,
                                const rtl::WideString& AReplacement) {
  const size_t from = AFrom < 1 ? 0 : static_cast<size_t>(AFrom - 1);  // 1-based
  if (from > AText.size()) return AText;
  const size_t at = FindIgnoringCase(AText, APattern, from);
  if (at == rtl::WideString::npos) return AText;
  rtl::WideString out = AText.substr(0, at);
  out += AReplacement;
  out.append(AText, at + APattern.size());
  return out;
}

std::string EscapeLiteralString(std::string_view AText) {
  std::string out;
  out.reserve(AText.size() + AText.size() / 8);
  for (char c : AText) {
    switch (c) {
      // Parentheses delimit a literal string in PDF and the backslash starts an escape, so all
      // three need a backslash of their own.
      case '(': case ')': case '\\': out.push_back('\\'); out.push_back(c); break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      // Must be escaped: a PDF reader takes a bare carriage return inside a string as a line feed.
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// Calls AEmit for each byte of the unescaped text.
template <typename Emit>
void Unescape(std::string_view AText, Emit&& AEmit) {
  const size_t n = AText.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = AText[i];
    if (c != '\\') {
      AEmit(c);
      continue;
    }
    if (++i >= n) break;  // a lone backslash at the end is dropped
    const char e = AText[i];
    switch (e) {
      case 'n': AEmit('\n'); break;
      case 'r': AEmit('\r'); break;
      case 't': AEmit('\t'); break;
      case 'b': AEmit('\b'); break;
      case 'f': AEmit('\f'); break;
      case '(': case ')': case '\\': AEmit(e); break;
      // A backslash before a line break continues the string on the next line and emits nothing;
      // CR LF counts as one break.
      case '\r':
        if (i + 1 < n && AText[i + 1] == '\n') ++i;
        break;
      case '\n': break;
      default:
        if (e >= '0' && e <= '7') {
          unsigned value = 0;
          size_t k = 0;
          // Takes at most three digits: "\053" is 43, a plus sign, and in "\0534" the 4 is an
          // ordinary character.
          while (k < 3 && i < n && AText[i] >= '0' && AText[i] <= '7') {
            value = value * 8 + static_cast<unsigned>(AText[i] - '0');
            ++i;
            ++k;
          }
          // The loop has moved past the last digit, and the outer loop advances once more.
          --i;
          // Three digits can reach 511, so the high bit is dropped: "\777" gives 0xFF.
          AEmit(static_cast<char>(value & 0xFF));
        } else {
          // For an unknown escape the backslash goes and the character stays.
          AEmit(e);
        }
    }
  }
}

}  // namespace

std::string UnescapeLiteralString(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  Unescape(AText, [&](char c) { out.push_back(c); });
  return out;
}

// Returns the full unescaped length, even when the buffer is null or too small. A first call with
// a null buffer therefore gives the size needed; a later one writes no more than ABufferSize
// bytes.
size_t UnescapeLiteralToBuffer(std::string_view AText, uint8_t* ABuffer, size_t ABufferSize) {
  size_t count = 0;
  Unescape(AText, [&](char c) {
    if (ABuffer && count < ABufferSize) ABuffer[count] = static_cast<uint8_t>(c);
    ++count;
  });
  return count;
}

// An empty text passes, so a caller that needs digits must check the length itself.
bool IsHexDigits(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return HexValue(c) >= 0; });
}

bool HexPairToByte(std::string_view AText, uint8_t& AByte) {
  // Cleared first, so a caller that ignores the result reads 0 for a bad pair.
  AByte = 0;
  if (AText.size() != 2) return false;
  const int hi = HexValue(AText[0]), lo = HexValue(AText[1]);
  if (hi < 0 || lo < 0) return false;
  AByte = static_cast<uint8_t>(hi * 16 + lo);
  return true;
}

// Characters that are not hexadecimal digits are skipped, wherever they stand. A single digit left
// at the end counts as the high half, as PDF defines it: "4A 7" gives the bytes 0x4A and 0x70.
std::string HexTextToBytes(std::string_view AText) {
  std::string out;
  out.reserve(AText.size() / 2 + 1);
  // -1 means that no first digit is waiting; 0 can't serve, as it is a digit value.
  int high = -1;
  for (char c : AText) {
    const int v = HexValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<char>(high * 16));
  return out;
}

void HexTextToByteArray(std::string_view AText, std::vector<uint8_t>& ABytes) {
  const std::string bytes = HexTextToBytes(AText);
  // Replaces what ABytes held before.
  ABytes.assign(bytes.begin(), bytes.end());
}

bool IsOctalDigits(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '7'; });
}

bool OctalToByte(std::string_view AText, uint8_t& AByte) {
  AByte = 0;
  // The empty text is refused separately, because IsOctalDigits accepts it.
  if (AText.empty() || !IsOctalDigits(AText)) return false;
  unsigned value = 0;
  // Masking at each step keeps long texts from overflowing; the result is the value modulo 256, so
  // "777" gives 255.
  for (char c : AText) value = (value * 8 + static_cast<unsigned>(c - '0')) & 0xFFu;
  AByte = static_cast<uint8_t>(value);
  return true;
}

// At 15 significant digits the noise of binary fractions disappears: 0.1 + 0.2 gives "0.3". The
// general format writes no exponent, which PDF numbers don't allow, so 1e-7 becomes "0.0000001".
std::string FloatToStrDot(double AValue) { return FloatToStrFDot(ffGeneral, 15, 0, AValue); }

std::string FloatToStrFDot(TFloatFormat AFormat, int APrecision, int ADigits, double AValue) {
  // These limits also bound the text length, on which the fixed buffers of the helpers rely.
  APrecision = std::clamp(APrecision, 1, 17);
  ADigits = std::clamp(ADigits, 0, 18);
  if (!std::isfinite(AValue)) AValue = 0;  // no text for them in PDF
  switch (AFormat) {
    case ffGeneral:
      return PlainText(RoundToSignificant(AValue, APrecision));
    // ADigits is here the least number of exponent digits, up to 4. 1234.5 with precision 5 and
    // ADigits 2 gives "1.2345E+03"; trailing zeros of the mantissa are kept.
    case ffExponent: {
      const TDecimal d = RoundToSignificant(AValue, APrecision);
      std::string out = d.Negative ? "-" : "";
      out += d.Digits.substr(0, 1);
      if (d.Digits.size() > 1) out += "." + d.Digits.substr(1);
      const int exp = AValue == 0 ? 0 : d.Exponent - 1;
      std::string digits = std::to_string(exp < 0 ? -exp : exp);
      if (static_cast<int>(digits.size()) < std::min(ADigits, 4))
        digits.insert(0, static_cast<size_t>(std::min(ADigits, 4)) - digits.size(), '0');
      return out + "E" + (exp < 0 ? "-" : "+") + digits;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      // Rounds twice, first to the precision and then to the decimals: 1234.567 with precision 5
      // and 2 decimals becomes 1234.6 and then "1234.60".
      const TDecimal d = RoundToSignificant(AValue, APrecision);
      double rounded = 0;
      const std::string plain = PlainText(d);
      std::from_chars(plain.data(), plain.data() + plain.size(), rounded);
      const std::string fixed = FixedText(rounded, ADigits);
      // Number and currency differ from fixed by the thousands commas alone; no currency sign is
      // added.
      return AFormat == ffFixed ? fixed : GroupThousands(fixed);
    }
  }
  return {};
}

bool TryStrToFloatDot(std::string_view AText, double& AValue) {
  while (!AText.empty() && AText.front() == ' ') AText.remove_prefix(1);
  while (!AText.empty() && AText.back() == ' ') AText.remove_suffix(1);
  // The sign is taken off here because from_chars doesn't accept a plus.
  bool negative = false;
  if (!AText.empty() && (AText.front() == '+' || AText.front() == '-')) {
    negative = AText.front() == '-';
    AText.remove_prefix(1);
  }
  // Only digits and "." may start the number: no "inf", "nan", no second sign.
  if (AText.empty() || !((AText.front() >= '0' && AText.front() <= '9') || AText.front() == '.')) return false;
  double value = 0;
  const auto res = std::from_chars(AText.data(), AText.data() + AText.size(), value, std::chars_format::general);
  // The number must fill the whole text, so "1.5x" fails, as does a value out of range. An
  // exponent as in "1e3" is accepted. AValue keeps its old value on failure.
  if (res.ec != std::errc() || res.ptr != AText.data() + AText.size()) return false;
  AValue = negative ? -value : value;
  return true;
}

// For callers that can't go on without a number; TryStrToFloatDot reports the same failures
// without an exception.
double StrToFloatDot(std::string_view AText) {
  double value = 0;
  if (!TryStrToFloatDot(AText, value))
    throw rtl::EConvertError(rtl::FormatMessage(resstrs::SInvalidFloatValue, {AText}));
  return value;
}

double DegreesToRadians(double AValue) { return AValue * std::numbers::pi / 180.0; }
// A point is 1/72 inch, so ScreenPixelsPerInch pixels make 72 points. PointsToPixels is the
// inverse, and neither rounds to whole units.
double PixelsToPoints(double AValue) { return AValue * 72.0 / ScreenPixelsPerInch; }
double PointsToPixels(double AValue) { return AValue * ScreenPixelsPerInch / 72.0; }
TkxRect MakeRect(double AX1, double AY1, double AX2, double AY2) { return TkxRect{AX1, AY1, AX2, AY2}; }

}  // namespace legacy
