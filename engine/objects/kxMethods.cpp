/*
 * Converts between the text forms a PDF file uses and native values: numbers, hexadecimal and
 * octal digits, escaped strings, UTF-16 text, names and dates. It also searches and hashes streams
 * and offers small text helpers. The functions build on one another: HexDigit underlies the
 * hexadecimal readers and StringToInteger the date fields. Readers differ on bad input, some
 * raising EConvertError, others skipping it or giving zero, so one cannot replace another without
 * a look at its callers. Search results are positions counted from 1, with 0 for not found, save
 * in NextPosRel.
 */
#include "engine/objects/kxMethods.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/objects/kxConstants.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcore {

namespace {

constexpr int kPrecisionDefault = 15;
constexpr uint32_t kMurmurM = 0x5BD1E995u;
// Streams up to this size are hashed from one read into memory; longer ones are
// counted first and hashed in a second pass, so memory stays bounded.
constexpr size_t kHashInMemory = 16u << 20;
constexpr size_t kReadChunk = 64u << 10;
// ReplaceStr stops a cascade of replacements that would grow without end.
constexpr size_t kReplaceGrowthLimit = 64u << 20;

uint32_t ReadChars(TkxStream* AStream, uint8_t* ABuffer, size_t ACount) {
  return AStream->GetChars(ABuffer, static_cast<uint32_t>(ACount));
}

int HexDigit(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  return -1;
}

constexpr char kUpperHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& AOut, uint8_t AByte) {
  AOut += kUpperHex[AByte >> 4];
  AOut += kUpperHex[AByte & 15];
}

bool StartsWithFEFF(std::string_view AText) {
  if (AText.size() < 4) return false;
  return (AText[0] == 'F' || AText[0] == 'f') && (AText[1] == 'E' || AText[1] == 'e') &&
         (AText[2] == 'F' || AText[2] == 'f') && (AText[3] == 'F' || AText[3] == 'f');
}

[[noreturn]] void RaiseInvalidInteger(std::string_view AText) {
  throw rtl::EConvertError(rtl::FormatMessage(rtl::consts::SInvalidInteger, {AText}));
}

[[noreturn]] void RaiseInvalidFloat(std::string_view AText) {
  throw rtl::EConvertError(rtl::FormatMessage(rtl::consts::SInvalidFloat, {AText}));
}

char LocaleDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

bool IsEmptyOrDelimiters(std::string_view AText) { return AText.empty() || AText == "()" || AText == "<>"; }

char ToUpperAscii(char AChar) { return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 32) : AChar; }

// MurmurHash2 fed a run of bytes at a time; the length must be known before the first byte.
class TMurmur2 {
public:
  TMurmur2(uint32_t ASeed, uint32_t ALength) : FHash(ASeed ^ ALength) {}
  // Bytes collect in FBlock until four are there and are then mixed as one little-endian word;
  // later whole blocks bypass the buffer. A run of 3 bytes and then one of 5 gives the same hash
  // as one run of 8: the fourth byte completes the block and the last four go straight through.
  void Update(const uint8_t* AData, size_t ACount) {
    while (ACount > 0) {
      FBlock[FFill++] = *AData++;
      --ACount;
      if (FFill == 4) {
        Mix(uint32_t{FBlock[0]} | uint32_t{FBlock[1]} << 8 | uint32_t{FBlock[2]} << 16 | uint32_t{FBlock[3]} << 24);
        FFill = 0;
      }
      // Whole blocks straight from the input.
      while (FFill == 0 && ACount >= 4) {
        Mix(uint32_t{AData[0]} | uint32_t{AData[1]} << 8 | uint32_t{AData[2]} << 16 | uint32_t{AData[3]} << 24);
        AData += 4;
        ACount -= 4;
      }
    }
  }
  uint32_t Final() {
    uint32_t h = FHash;
    // One to three bytes left over are folded in from the highest down to the lowest, each case
    // falling into the next; with none left no case applies.
    switch (FFill) {
      case 3: h ^= uint32_t{FBlock[2]} << 16; [[fallthrough]];
      case 2: h ^= uint32_t{FBlock[1]} << 8; [[fallthrough]];
      case 1: h ^= FBlock[0]; h *= kMurmurM;
    }
    h ^= h >> 13;
    h *= kMurmurM;
    h ^= h >> 15;
    return h;
  }

private:
  void Mix(uint32_t AK) {
    AK *= kMurmurM;
    AK ^= AK >> 24;
    AK *= kMurmurM;
    FHash = FHash * kMurmurM ^ AK;
  }
  uint32_t FHash;
  uint8_t FBlock[4] = {};
  size_t FFill = 0;
};

}  // namespace

rtl::TCriticalSection& LockDecimalSep() {
  static rtl::TCriticalSection section;
  return section;
}

// ---- Numbers

std::string IntegerToString(int64_t AValue) { return std::to_string(AValue); }

int32_t StringToInteger(std::string_view AText) {
  size_t i = 0, n = AText.size();
  while (i < n && AText[i] == ' ') ++i;
  bool negative = false;
  // Leading spaces and one sign are accepted, then "$" or "0x" selects hexadecimal: " -12" gives
  // -12 and "$1F" gives 31. Trailing characters, even spaces, raise the error.
  if (i < n && (AText[i] == '+' || AText[i] == '-')) negative = AText[i++] == '-';
  bool hex = false;
  if (i < n && AText[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && AText[i] == '0' && (AText[i + 1] == 'x' || AText[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) RaiseInvalidInteger(AText);
  uint64_t value = 0;
  for (; i < n; ++i) {
    int d = hex ? HexDigit(AText[i]) : (AText[i] >= '0' && AText[i] <= '9' ? AText[i] - '0' : -1);
    if (d < 0) RaiseInvalidInteger(AText);
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Checked after each digit, so value is below 2^32 before the next multiplication and the
    // 64-bit sum cannot overflow.
    if (value > 0xFFFFFFFFull) RaiseInvalidInteger(AText);
  }
  if (hex) {
    // Hexadecimal texts cover all 32 bits: $FFFFFFFF is -1.
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // The negative side reaches one further: "-2147483648" passes and "2147483648" raises. Negating
  // in 64 bits avoids an overflow at that limit.
  if (value > (negative ? 2147483648ull : 2147483647ull)) RaiseInvalidInteger(AText);
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

std::string FloatToString(double AValue) {
  rtl::TFloatFormatSettings settings;
  // FloatToString and StringToFloat follow the separator of the process's C locale, whereas the
  // functions ending in Locale do not depend on it.
  settings.DecimalSeparator = LocaleDecimalSeparator();
  return rtl::FloatToStrF(AValue, rtl::ffGeneral, kPrecisionDefault, 0, settings);
}

double StringToFloat(std::string_view AText) {
  double v = 0;
  if (!rtl::TryStrToFloat(AText, v, LocaleDecimalSeparator())) RaiseInvalidFloat(AText);
  return v;
}

namespace {

// Decimal places tried by the short form of FloatToStringLocale.
constexpr int kShortFormMaxDecimals = 9;
constexpr double kPowersOfTen[kShortFormMaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Below 10^15 the digits of the short form are all significant ones.
constexpr double kShortFormLimit = 1e15;

// The text of a value that is the double nearest to R / 10^K for an integer R of at most
// 15 digits and the fewest such places K: the digits of R with the point K places
// from the right. Rounding to 15 significant digits keeps exactly those digits (the
// value lies within half a unit of the last place of its double, far inside half a
// unit of the 15th digit), so the text is the one the general format would make; most
// numbers in PDF files are of this kind. False for any other value.
bool ShortDecimal(double AValue, std::string& AText) {
  const double magnitude = AValue < 0 ? -AValue : AValue;
  // The negated comparison refuses NaN as well as large values; zero is left to the general
  // format.
  if (!(magnitude < kShortFormLimit) || magnitude == 0) return false;
  for (int places = 0; places <= kShortFormMaxDecimals; ++places) {
    const double scaled = magnitude * kPowersOfTen[places];
    if (!(scaled < kShortFormLimit)) return false;
    const double digits = std::nearbyint(scaled);
    // The division tests whether the rounded digits give back exactly this double. For 0.05,
    // trying 0 and 1 places rounds to 0 and fails; 2 places give 5, and 5 / 100 equals the value.
    if (!(digits < kShortFormLimit) || digits / kPowersOfTen[places] != magnitude) continue;
    char buffer[40];
    char* at = buffer + sizeof buffer;
    auto whole = static_cast<uint64_t>(digits);
    int written = 0;
    // Digits are written from the right end of the buffer. For 12.5 they are 125 with one place:
    // "5", the point, "2", "1". For 0.05 the loop runs on after whole reaches 0 until both places
    // are filled, and the line after it adds the leading zero.
    do {
      *--at = static_cast<char>('0' + whole % 10);
      whole /= 10;
      if (++written == places) *--at = '.';
    } while (whole != 0 || written < places);
    if (written == places) *--at = '0';  // only places: "0.05"
    if (AValue < 0) *--at = '-';
    AText.assign(at, buffer + sizeof buffer);
    return true;
  }
  return false;
}

}  // namespace

// The conversions below depend on no process-wide setting, so they need not take
// LockDecimalSep; it stays for callers that change the process's separator themselves.
std::string FloatToStringLocale(double AValue) {
  std::string text;
  if (ShortDecimal(AValue, text)) return text;
  return rtl::FloatToStrF(AValue, rtl::ffGeneral, kPrecisionDefault, 0);
}

std::string FloatToStringF(double AValue) { return rtl::FloatToStrF(AValue, rtl::ffFixed, kPrecisionDefault, 4); }

std::string FloatToStrFLocale(double AValue, rtl::TFloatFormat AFormat, int APrecision, int ADigits) {
  return rtl::FloatToStrF(AValue, AFormat, APrecision, ADigits);
}

double StringToFloatLocale(std::string_view AText) {
  double v = 0;
  if (!rtl::TryStrToFloat(AText, v, '.')) RaiseInvalidFloat(AText);
  return v;
}

int IfThen(bool ACondition, int ATrueValue, int AFalseValue) { return ACondition ? ATrueValue : AFalseValue; }

double Cosec(double AValue) { return AValue; }

// ---- Characters

bool isAlpha(char AChar) { return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z'); }
bool isNumeric(char AChar) { return AChar >= '0' && AChar <= '9'; }
bool isxdigit(char AChar) { return HexDigit(AChar) >= 0; }
// The range test keeps codes such as -1 from indexing outside the table.
bool IsSpace(int ACode) { return ACode >= 0 && ACode <= 255 && SpecialChars[static_cast<size_t>(ACode)] == ccWhiteSpace; }

bool IsHex(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return HexDigit(c) >= 0; });
}

bool IsOctal(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// ---- Hexadecimal and octal

std::string StringToHex(std::u16string_view AText) {
  // Each UTF-16 unit becomes four digits, high byte first, behind the byte order mark: "A" gives
  // FEFF0041.
  std::string out = "FEFF";
  out.reserve(4 + AText.size() * 4);
  for (char16_t u : AText) {
    AppendHexByte(out, static_cast<uint8_t>(u >> 8));
    AppendHexByte(out, static_cast<uint8_t>(u & 0xFF));
  }
  return out;
}

std::string StringToHex2(std::string_view AText) { return GetHexOfStr(AText, static_cast<uint32_t>(AText.size())); }

std::string GetHexOfString(std::string_view AText) { return StringToHex2(AText); }

std::string GetHexOfStr(std::string_view AText, uint32_t ACount) {
  size_t n = std::min<size_t>(ACount, AText.size());
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) AppendHexByte(out, static_cast<uint8_t>(AText[i]));
  return out;
}

int HexToByteValue(std::string_view AText, uint8_t& AValue) {
  AValue = 0;
  // A bad digit gives -1 with AValue 0, and an empty text gives 0. Longer texts keep their last
  // two digits, since v wraps at 8 bits: "1FF" gives 255.
  if (!IsHex(AText)) return -1;
  uint8_t v = 0;
  for (char c : AText) v = static_cast<uint8_t>(v * 16 + HexDigit(c));
  AValue = v;
  return 0;
}

void OctalToByteValue(std::string_view AText, uint8_t& AValue) {
  AValue = 0;
  // Bad text gives 0 with no signal to the caller. "101" gives 65, and values from 256 on wrap, so
  // "400" gives 0.
  if (!IsOctal(AText)) return;
  uint8_t v = 0;
  for (char c : AText) v = static_cast<uint8_t>(v * 8 + (c - '0'));
  AValue = v;
}

Bytes HexToByteArray(std::string_view AText) {
  Bytes out;
  out.reserve(AText.size() / 2);
  // Holds the first digit of a pair until its partner arrives. Characters that are not digits are
  // skipped even inside a pair, so "4 8" gives 0x48, and an unpaired last digit is dropped.
  int high = -1;
  for (char c : AText) {
    int d = HexDigit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  return out;
}

std::string HexToByteString(std::string_view AText) {
  if (StartsWithFEFF(AText)) return rtl::WideToAnsi(UnicodeHexToString(AText));
  Bytes b = HexToByteArray(AText);
  return std::string(b.begin(), b.end());
}

namespace {
// Each two characters one byte (a leading "0" for an odd count); a pair that is not
// hexadecimal raises the conversion error.
std::string HexPairsToBytes(std::string_view AText) {
  std::string text(AText);
  // An odd count is made even at the front, so "ABC" reads as 0A BC.
  if (text.size() % 2) text.insert(text.begin(), '0');
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int h = HexDigit(text[i]), l = HexDigit(text[i + 1]);
    if (h < 0 || l < 0) RaiseInvalidInteger("$" + text.substr(i, 2));
    out += static_cast<char>(h << 4 | l);
  }
  return out;
}
}  // namespace

std::string HexToString(std::string_view AText) {
  // Unlike in HexToByteString, unmarked text with a pair that is not hexadecimal raises
  // EConvertError here.
  if (StartsWithFEFF(AText)) return rtl::WideToAnsi(UnicodeHexToString(AText));
  return HexPairsToBytes(AText);
}

std::u16string HexToStr(std::string_view AText) {
  if (StartsWithFEFF(AText)) return UnicodeHexToString(AText);
  std::string bytes = HexPairsToBytes(AText);
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) out += static_cast<char16_t>(static_cast<uint8_t>(c));
  return out;
}

std::u16string UnicodeHexToString(std::string_view AText) {
  if (!StartsWithFEFF(AText)) return rtl::AnsiToWide(HexToByteString(AText));
  std::string_view s = AText.substr(4);
  std::u16string out;
  out.reserve(s.size() / 4);
  size_t i = 0, n = s.size();
  while (i < n) {
    // A literal point between groups is passed through as a character, and a mark repeated inside
    // the text is skipped.
    if (s[i] == '.') {
      out += u'.';
      ++i;
    }
    if (StartsWithFEFF(s.substr(i))) i += 4;
    if (i >= n) break;
    size_t rest = n - i;
    uint8_t hi = 0, lo = 0;
    if (rest >= 4) {
      HexToByteValue(s.substr(i, 2), hi);
      HexToByteValue(s.substr(i + 2, 2), lo);
      i += 4;
    } else {
      // The last group may have fewer than four digits: the first two form the high byte and a
      // third the low one, so "41" gives U+4100 and "412" gives U+4102.
      HexToByteValue(s.substr(i, std::min<size_t>(2, rest)), hi);
      if (rest > 2) HexToByteValue(s.substr(i + 2), lo);
      i = n;
    }
    out += static_cast<char16_t>(hi << 8 | lo);
  }
  return out;
}

// ---- PDF strings and text strings

void EscapeStringToString(std::string_view AText, std::string& AResult) {
  // AResult is cleared before AText is read, so AText must not view the same string.
  AResult.clear();
  AResult.reserve(AText.size());
  size_t i = 0, n = AText.size();
  while (i < n) {
    char c = AText[i];
    if (c != '\\') {
      AResult += c;
      ++i;
      continue;
    }
    char next = i + 1 < n ? AText[i + 1] : '\0';
    if (i + 1 >= n) {
      AResult += '\\';
      ++i;
      continue;
    }
    switch (next) {
      case '(': case ')': case '\\': AResult += next; i += 2; continue;
      case 'b': AResult += '\b'; i += 2; continue;
      case 'f': AResult += '\f'; i += 2; continue;
      case 'n': AResult += '\n'; i += 2; continue;
      case 'r': AResult += '\r'; i += 2; continue;
      case 't': AResult += '\t'; i += 2; continue;
      default: break;
    }
    if (next >= '0' && next <= '7') {
      unsigned v = 0;
      size_t j = i + 1;
      // Takes at most three octal digits, so "\1012" gives "A" and then "2". The mask brings
      // larger values back to one byte: "\777" gives 255.
      for (int k = 0; k < 3 && j < n && AText[j] >= '0' && AText[j] <= '7'; ++k, ++j) v = v * 8 + unsigned(AText[j] - '0');
      AResult += static_cast<char>(v & 0xFF);
      i = j;
      continue;
    }
    // Not an escape: the backslash stays, the next character is read as an ordinary one.
    AResult += '\\';
    ++i;
  }
}

std::u16string FromUnicodeHexToStr(std::string_view AToken) {
  // Escapes are undone first, because the mark and the two-byte units may be written with them;
  // then the delimiters go, and the start of the text decides its encoding. Bytes FE FF mean raw
  // UTF-16, the digits "FEFF" hexadecimal UTF-16, and a first byte of 32 or less is taken for
  // UTF-16 without a mark. Other text goes through AnsiToWide.
  if (IsEmptyOrDelimiters(AToken)) return {};
  std::string t;
  EscapeStringToString(AToken, t);
  if (!t.empty() && (t[0] == '(' || t[0] == '<')) t = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
  if (IsEmptyOrDelimiters(t)) return {};
  bool raw = false;
  if (t.size() >= 2 && static_cast<uint8_t>(t[0]) == 0xFE && static_cast<uint8_t>(t[1]) == 0xFF) {
    t.erase(0, 2);
    raw = true;
    if (IsEmptyOrDelimiters(t)) return {};
  }
  if (StartsWithFEFF(t)) return UnicodeHexToString(t);
  if (raw || static_cast<uint8_t>(t[0]) <= 32) {
    std::u16string out;
    size_t i = 0;
    // Decoding ends at a zero unit, and a single byte left at the end is ignored.
    while (i + 1 < t.size()) {
      if (t[i] == '.') {
        ++i;
        continue;
      }
      char16_t u = static_cast<char16_t>(static_cast<uint8_t>(t[i]) << 8 | static_cast<uint8_t>(t[i + 1]));
      if (u == 0) break;
      out += u;
      i += 2;
    }
    return out;
  }
  return rtl::AnsiToWide(t);
}

std::u16string ReadTwoByteString(std::string_view AText) {
  std::string bytes;
  bytes.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // The pair FE FF is removed wherever it stands, before the bytes are grouped in twos, so text
    // joined from several marked pieces reads as one.
    if (i + 1 < AText.size() && static_cast<uint8_t>(AText[i]) == 0xFE && static_cast<uint8_t>(AText[i + 1]) == 0xFF) {
      ++i;
      continue;
    }
    bytes += AText[i];
  }
  std::u16string out;
  out.reserve(bytes.size() / 2 + 1);
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2)
    out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) << 8 | static_cast<uint8_t>(bytes[i + 1]));
  // An odd last byte becomes a character of its own: 00 41 42 gives U+0041 and U+0042.
  if (i < bytes.size()) out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]));
  return out;
}

void RemoveNullCharacters(std::u16string& AText) { AText.erase(std::remove(AText.begin(), AText.end(), u'\0'), AText.end()); }

std::u16string StringToWideStringEx(std::string_view AText, uint16_t ACodePage) {
  // Only the text before the first null is converted; without a null, find returns npos and min
  // picks the whole length. ACodePage has no effect here or in WideStringToStringEx.
  return rtl::AnsiToWide(AText.substr(0, std::min(AText.find('\0'), AText.size())));
}

std::string WideStringToStringEx(std::u16string_view AText, uint16_t ACodePage) {
  return rtl::WideToAnsi(AText.substr(0, std::min(AText.find(u'\0'), AText.size())));
}

std::string GetDecodedName(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  size_t i = 0, n = AText.size();
  while (i < n) {
    if (AText[i] != '#') {
      out += AText[i++];
      continue;
    }
    if (i + 2 >= n) {
      // Too short for an escape: the "#" goes, the rest stays as it is.
      out.append(AText.substr(i + 1));
      break;
    }
    int h = HexDigit(AText[i + 1]), l = HexDigit(AText[i + 2]);
    if (h >= 0 && l >= 0) out += static_cast<char>(h << 4 | l);
    // The three characters of the escape are consumed even if they are not hexadecimal: "A#20B"
    // gives "A B" and "A#GZB" gives "AB".
    i += 3;
  }
  return out;
}

// ---- Dates

std::string DateToPDFString(const TkxDate& ADate) {
  auto two = [](uint16_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
  return "D:" + std::to_string(ADate.Year) + two(ADate.Month) + two(ADate.Day) + two(ADate.Hour) +
         two(ADate.Minutes) + two(ADate.Seconds);
}

TkxDate PDFStringToDate(std::string_view AText) {
  TkxDate d;
  size_t p = AText.find("D:");
  if (p == std::string_view::npos) return d;
  std::string v(AText.substr(0, p));
  v.append(AText.substr(p + 2));
  // Fields are stored as 16-bit words, as the text's numbers convert.
  auto field = [&](size_t APos1, size_t ALen) {
    return static_cast<uint16_t>(StringToInteger(std::string_view(v).substr(APos1 - 1, ALen)));
  };
  size_t len = v.size();
  if (len >= 4) d.Year = field(1, 4);
  if (len >= 6) d.Month = field(5, 2);
  if (d.Month == 0 || d.Month > 12) d.Month = 1;
  if (len >= 8) d.Day = field(7, 2);
  if (d.Day == 0 || d.Day > 31) d.Day = 1;
  // An hour of 00 is midnight, as is a missing hour.
  if (len >= 10) d.Hour = field(9, 2);
  if (d.Hour > 23) d.Hour = 0;
  auto pos1 = [&](char c) {
    size_t q = v.find(c);
    return q == std::string::npos ? size_t{0} : q + 1;
  };
  // With one zone sign present the combination equals its position, and 0 means none. In
  // 20240131120000+01'00' the sign stands at 15, so minutes and seconds are both read. At 11 the
  // zone follows the hour directly, and columns 11 and 12 hold no minutes.
  size_t m = pos1('+') | pos1('-') | pos1('Z');
  if (len >= 12 && m != 11) {
    d.Minutes = field(11, 2);
    if (d.Minutes >= 60) d.Minutes = 0;
  }
  // Seconds count only when the text ends right after them or the zone starts there.
  if ((m == 0 && len == 14) || m == 15) {
    d.Seconds = field(13, 2);
    if (d.Seconds >= 60) d.Seconds = 0;
  }
  return d;
}

// ---- Search and text functions

int64_t FindInStream(TkxStream* AStream, std::u16string_view AText, int64_t AOffset) {
  // Returns the position of the match counted from 1 relative to AOffset and leaves the stream
  // just behind the match. After a search that finds nothing the result is 0 and the stream stands
  // at its end.
  if (!AStream || AText.empty()) return 0;
  const std::string key = rtl::WideToAnsi(AText);
  const size_t len = key.size();
  AStream->SetPosition(AOffset, rtl::soBeginning);
  // The window keeps, before each new chunk, the bytes that a match across the chunk
  // border needs and the two bytes before a match that the end-of-line rule looks at.
  const size_t keepBehind = len - 1 + 2;
  std::vector<uint8_t> window;
  window.reserve(keepBehind + kReadChunk);
  int64_t windowStart = 0;  // index of window[0] in the bytes from AOffset on
  size_t searchFrom = 0;
  for (;;) {
    size_t old = window.size();
    window.resize(old + kReadChunk);
    uint32_t got = ReadChars(AStream, window.data() + old, kReadChunk);
    window.resize(old + got);
    // From the second round on, the search skips the older bytes kept for the end-of-line rule and
    // looks again only at the last len - 1.
    auto it = std::search(window.begin() + static_cast<std::ptrdiff_t>(searchFrom), window.end(),
                          std::boyer_moore_horspool_searcher(key.begin(), key.end()));
    if (it != window.end()) {
      size_t at = static_cast<size_t>(it - window.begin());
      int64_t p = windowStart + static_cast<int64_t>(at) + 1;
      // A key that starts with "e", such as endstream, is reported at the end-of-line before it.
      // In "ab\r\nendstream" the key is at index 4, so p starts as 5 and drops to 3, the position
      // of "\r". The index tests keep p at 1 or more.
      if (key[0] == 'e' && at >= 1 && window[at - 1] == '\n') {
        --p;
        if (at >= 2 && window[at - 2] == '\r') --p;
      }
      AStream->SetPosition(AOffset + windowStart + static_cast<int64_t>(at + len), rtl::soBeginning);
      return p;
    }
    if (got == 0) return 0;
    if (window.size() > keepBehind) {
      size_t drop = window.size() - keepBehind;
      window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop));
      windowStart += static_cast<int64_t>(drop);
    }
    searchFrom = window.size() > len - 1 ? window.size() - (len - 1) : 0;
  }
}

std::string StringTokenizer(std::string_view AText, uint32_t APos) {
  auto separator = [](char c) { return c == '\0' || c == '\t' || c == '\r' || c == '\n'; };
  // APos counts from 1. Spaces in front are skipped but do not end a token: " a b" followed by a
  // tab gives "a b".
  size_t i = APos > 0 ? APos - 1 : 0;
  while (i < AText.size() && (separator(AText[i]) || AText[i] == ' ')) ++i;
  size_t j = i;
  while (j < AText.size() && !separator(AText[j])) ++j;
  return i < AText.size() ? std::string(AText.substr(i, j - i)) : std::string();
}

int StringPos(std::string_view AText, std::string_view ASubText) {
  if (ASubText.empty()) return 0;
  size_t p = AText.find(ASubText);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int LastPos(std::string_view ASubText, std::string_view AText) {
  if (ASubText.empty() || AText.empty()) return 0;
  size_t p = AText.rfind(ASubText);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

namespace {
// 1-based position of ASubText in the upper-cased text from the 1-based AStart on.
int PosInUpperRest(std::string_view ASubText, std::string_view AText, int AStart) {
  size_t from = AStart > 1 ? static_cast<size_t>(AStart) - 1 : 0;
  if (from >= AText.size()) return 0;
  std::string rest(AText.substr(from));
  // Only the text is raised to upper case, so ASubText must already be upper case to match.
  std::transform(rest.begin(), rest.end(), rest.begin(), ToUpperAscii);
  return StringPos(rest, ASubText);
}
}  // namespace

int NextPosRel(std::string_view ASubText, std::string_view AText, int AStart) {
  // Gives the distance from AStart, or -1 for none, where NextPos gives the position in AText. For
  // "AB" in "xxabc" from 2, p is 2: the result is 1 here and 2 + 2 - 1 = 3 in NextPos.
  int p = PosInUpperRest(ASubText, AText, AStart);
  return p > 0 ? p - 1 : -1;
}

int NextPos(std::string_view ASubText, std::string_view AText, int AStart) {
  int p = PosInUpperRest(ASubText, AText, AStart);
  return p > 0 ? p + std::max(AStart, 1) - 1 : 0;
}

std::string ReplaceStr(std::string_view AText, std::string_view AOld, std::string_view ANew) {
  if (AOld.empty()) return std::string(AText);
  // If ANew contains AOld, scanning the replacement again would find a new match each time, so
  // here it is inserted once per match and left alone.
  if (ANew.find(AOld) != std::string_view::npos) {
    std::string out;
    size_t i = 0;
    for (size_t p; (p = AText.find(AOld, i)) != std::string_view::npos; i = p + AOld.size()) {
      out.append(AText.substr(i, p - i));
      out.append(ANew);
    }
    out.append(AText.substr(i));
    return out;
  }
  // Replacing the first occurrence and searching again from the start, done in one pass:
  // the output never holds an occurrence, so the first one always ends at the byte
  // just appended; its replacement goes back to the input to be scanned again.
  std::string out;
  std::string pending(AText.rbegin(), AText.rend());  // input, next byte last
  const size_t limit = AText.size() + kReplaceGrowthLimit;
  while (!pending.empty()) {
    out += pending.back();
    pending.pop_back();
    // Removing "ab" from "aabb": out reaches "aab", shrinks to "a", takes the last "b", matches
    // again and ends empty.
    if (out.size() >= AOld.size() && std::string_view(out).substr(out.size() - AOld.size()) == AOld) {
      out.resize(out.size() - AOld.size());
      pending.append(ANew.rbegin(), ANew.rend());
      if (out.size() + pending.size() > limit) break;
    }
  }
  out.append(pending.rbegin(), pending.rend());
  return out;
}

std::string RemoveTerminalCRLF(std::string_view AText) {
  if (AText.size() > 1 && AText.substr(AText.size() - 2) == "\r\n") return std::string(AText.substr(0, AText.size() - 2));
  return std::string(AText);
}

std::string RightStr(std::string_view AText, int ACount) { return {}; }

int ParseMemStream(rtl::TMemoryStream& AStream) {
  AStream.Seek(0, rtl::soBeginning);
  const auto& bytes = AStream.Bytes();
  // The count includes the ">" itself, and the stream ends up right behind it; without one the
  // stream goes to its end and the result is 0.
  auto it = std::find(bytes.begin(), bytes.end(), uint8_t{'>'});
  if (it == bytes.end()) {
    AStream.Seek(0, rtl::soEnd);
    return 0;
  }
  int count = static_cast<int>(it - bytes.begin()) + 1;
  AStream.Seek(count, rtl::soBeginning);
  return count;
}

// ---- Other

uint32_t GetHash(TkxStream* AStream, uint32_t ASeed) {
  if (!AStream) return TMurmur2(ASeed, 0).Final();
  // Hashing starts from the beginning of the stream whatever its position, which is saved here and
  // put back at the end.
  int64_t saved = AStream->GetPosition();
  AStream->Reset();
  std::vector<uint8_t> head;
  size_t total = 0;
  bool ended = false;
  while (total < kHashInMemory) {
    head.resize(total + kReadChunk);
    uint32_t got = ReadChars(AStream, head.data() + total, kReadChunk);
    total += got;
    // A read shorter than asked for is taken as the end of the stream.
    if (got < kReadChunk) {
      ended = true;
      break;
    }
  }
  head.resize(total);
  uint32_t result;
  if (ended) {
    TMurmur2 h(ASeed, static_cast<uint32_t>(total));
    h.Update(head.data(), head.size());
    result = h.Final();
  } else {
    // Too long to hold: count the rest, then hash it all in a second pass.
    uint64_t length = total;
    std::vector<uint8_t> chunk(kReadChunk);
    // This pass only counts, as TMurmur2 needs the length at construction. A stream of exactly 16
    // MiB comes here too and gets the same hash as it would from memory.
    for (uint32_t got; (got = ReadChars(AStream, chunk.data(), kReadChunk)) > 0;) length += got;
    head = {};
    AStream->Reset();
    TMurmur2 h(ASeed, static_cast<uint32_t>(length));
    for (uint32_t got; (got = ReadChars(AStream, chunk.data(), kReadChunk)) > 0;) h.Update(chunk.data(), got);
    result = h.Final();
  }
  AStream->SetPosition(saved, rtl::soBeginning);
  return result;
}

std::string ColorToPDFColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  // Scales 0 to 255 onto 0 to 1 with four decimals: 255 gives 1.0000 and 128 gives 0.5020.
  auto f = [](uint8_t c) { return rtl::FloatToStrF(c / 255.0, rtl::ffFixed, kPrecisionDefault, 4); };
  return f(AR) + " " + f(AG) + " " + f(AB);
}

}  // namespace pdcore
