/*
 * Checks the helper functions for numbers, hexadecimal, PDF strings, names, dates, searching and
 * hashing, mostly through tables of input and expected text. Where a table cannot cover enough,
 * seeded random input is compared with a second implementation: the general float format, a naive
 * replace loop or a plain hash over a whole buffer. The stream tests wrap a memory block in an
 * engine stream and check the position left behind as well as the result. One test switches the
 * process locale, and a guard object puts it back so that later tests see a decimal point again.
 */
#include "engine/objects/kxMethods.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "engine/objects/kxStream.h"
#include "platform/rtl/FloatFormat.h"
#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;
using namespace std::string_literals;

namespace {

using codectest::MemOf;

// MurmurHash2 as published (Austin Appleby), over a whole buffer.
uint32_t ReferenceMurmur2(const std::string& AData, uint32_t ASeed) {
  const uint32_t m = 0x5bd1e995;
  const int r = 24;
  size_t len = AData.size();
  // The length is mixed in before the first byte, so the hash of a stream depends on knowing its
  // full size up front.
  uint32_t h = ASeed ^ static_cast<uint32_t>(len);
  const auto* data = reinterpret_cast<const unsigned char*>(AData.data());
  while (len >= 4) {
    // Bytes are joined lowest first, whatever the byte order of the machine. The top byte is cast
    // to unsigned because shifting it by 24 as an int could reach the sign bit.
    uint32_t k = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    len -= 4;
  }
  // One to three leftover bytes fall through from the highest to the lowest and are multiplied
  // once at the end. With 4 bytes or a multiple of 4 no case matches and that multiplication does
  // not happen.
  switch (len) {
    case 3: h ^= data[2] << 16; [[fallthrough]];
    case 2: h ^= data[1] << 8; [[fallthrough]];
    case 1: h ^= data[0]; h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

// Comma as the decimal separator of the C and C++ locales for the duration of a test.
class CommaLocale {
public:
  // The C locale is set first and decides FOk. If the C++ locale then cannot be built, the
  // exception is swallowed and FOld keeps its classic value, so the destructor has something valid
  // to restore in either case.
  CommaLocale() {
    FOk = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!FOk) return;
    try {
      FOld = std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
    }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(FOld);
  }
  // Looks at the separator really in force rather than trusting that the call succeeded, since a
  // test run with a point would prove nothing.
  bool Ok() const { return FOk && std::localeconv()->decimal_point[0] == ','; }

private:
  bool FOk = false;
  std::locale FOld = std::locale::classic();
};

}  // namespace

// ---- Numbers

struct FloatCase {
  // The formatting test uses this as its input, the parsing test as its expected result.
  double Value;
  const char* Text;
};

TEST(FloatToStringLocale, PlainDecimalWithAtMostFifteenDigits) {
  const FloatCase cases[] = {
      {0.5, "0.5"},
      {2, "2"},
      {-0.25, "-0.25"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {0, "0"},
      {-0.0, "0"},
      {5e-5, "0.00005"},
      {-5e-5, "-0.00005"},
      {1e-4, "0.0001"},
      {1.25e-10, "0.000000000125"},
      {123456.789, "123456.789"},
      {3000000000.5, "3000000000.5"},
      {1e15, "1000000000000000"},
      {1e20, "100000000000000000000"},
      {1.2345678901234567e25, "12345678901234600000000000"},
      {999999999999999.9, "1000000000000000"},
      {0.000123456789012345678, "0.000123456789012346"},
      {612.0 - 1e-13, "612"},
      {612.0 - 1e-10, "611.9999999999"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  // Rounding to 15 significant digits decides several rows: 612 - 1e-13 would need 16 digits and
  // becomes 612, while 612 - 1e-10 fits in 13 and stays 611.9999999999. Negative zero loses its
  // sign, and NaN and infinity are written as 0.
  for (const auto& c : cases) EXPECT_EQ(FloatToStringLocale(c.Value), c.Text) << c.Value;
  // The first digit of 1.5e-300 is at decimal place 300, hence 299 zeros before it.
  EXPECT_EQ(FloatToStringLocale(1.5e-300), "0." + std::string(299, '0') + "15");
  std::string huge = FloatToStringLocale(std::numeric_limits<double>::max());
  // The largest double has 309 digits before the point: 15 significant ones, then 294 zeros as
  // padding.
  EXPECT_EQ(huge, "179769313486232" + std::string(294, '0'));
}

TEST(FloatToStringLocale, NeverAnExponentAndReadsBackAsTheSameNumber) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    std::string s = FloatToStringLocale(v);
    ASSERT_EQ(s.find_first_of("eE,"), std::string::npos) << s;
    double back = StringToFloatLocale(s);
    // Rounding to 15 digits can move a value by up to 5e-15 of its size, so the tolerance is twice
    // that. An exact comparison would fail, because a double can need 17 digits.
    ASSERT_NEAR(back, v, std::fabs(v) * 1e-14) << s;
  }
}

// The short form for decimals with few places must give the general format's text: the
// values PDF files hold (n / 10^p), their neighbours one step away, and arbitrary ones.
TEST(FloatToStringLocale, SameTextAsTheGeneralFormat) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> whole(-2000000000000, 2000000000000);
  std::uniform_int_distribution<int> places(0, 11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 16);
  auto check = [](double AValue) {
    // An assertion inside the lambda leaves just the lambda, so the loop carries on after a
    // mismatch and can report further values.
    ASSERT_EQ(FloatToStringLocale(AValue), rtl::FloatToStrF(AValue, rtl::ffGeneral, 15, 0)) << AValue;
  };
  for (int i = 0; i < 200000; ++i) {
    // The shift of 0 to 39 bits spreads the magnitudes: 2000000000000 shifted by 39 leaves 3.
    // Without it nearly all the numbers would be close to the upper limit and small ones would
    // hardly be tried.
    const double decimal = static_cast<double>(whole(rng) >> (i % 40)) / std::pow(10.0, places(rng));
    check(decimal);
    // One step away the value is no longer the closest double to a short decimal, which is where a
    // shortcut could wrongly take it for one or round differently.
    check(std::nextafter(decimal, 1e300));
    check(std::nextafter(decimal, -1e300));
    check(mantissa(rng) * std::pow(10.0, exponent(rng)));
  }
  for (double v : {1e14, 1e15 - 1, 999999999999999.4, 0.1, 0.7, 1.0 / 1024, 123.456, -0.000001, 1e-9, 3e-10})
    check(v);
}

TEST(FloatFormats, FixedAndFormattedVariants) {
  EXPECT_EQ(FloatToStringF(-0.25), "-0.2500");
  EXPECT_EQ(FloatToStringF(1.5), "1.5000");
  EXPECT_EQ(FloatToStringF(2), "2.0000");
  // 0.03125 is 1/32 and exact in binary, so this is a real tie and not a rounding artefact.
  EXPECT_EQ(FloatToStringF(0.03125), "0.0313");  // a true half rounds away from zero
  EXPECT_EQ(FloatToStringF(-0.03125), "-0.0313");
  EXPECT_EQ(FloatToStringF(0.00004), "0.0000");
  // A negative value that rounds to zero drops its minus sign.
  EXPECT_EQ(FloatToStringF(-0.00004), "0.0000");
  EXPECT_EQ(FloatToStringF(0.99996), "1.0000");
  EXPECT_EQ(FloatToStringF(1e20), "100000000000000000000.0000");
  EXPECT_EQ(FloatToStrFLocale(1.0 / 3, rtl::ffFixed, 15, 3), "0.333");
  // Precision limits the digits before the places are filled: 15 threes, then three zeros to reach
  // 18 places.
  EXPECT_EQ(FloatToStrFLocale(1.0 / 3, rtl::ffFixed, 15, 18), "0.333333333333333000");
  EXPECT_EQ(FloatToStrFLocale(12.5, rtl::ffFixed, 15, 8), "12.50000000");
  // In exponent format the third argument is the precision and the last the minimum number of
  // exponent digits: 4 and 2 give 1.235E+03, while 3 and 0 below give E-4 unpadded.
  EXPECT_EQ(FloatToStrFLocale(1234.5, rtl::ffExponent, 4, 2), "1.235E+03");
  EXPECT_EQ(FloatToStrFLocale(-0.00012, rtl::ffExponent, 3, 0), "-1.20E-4");
  EXPECT_EQ(FloatToStrFLocale(1234567.891, rtl::ffNumber, 15, 2), "1,234,567.89");
  EXPECT_EQ(FloatToStrFLocale(5e-5, rtl::ffGeneral, 15, 0), "0.00005");
  // Three significant digits leave 123, and zeros fill the other places instead of an exponent.
  EXPECT_EQ(FloatToStrFLocale(1234567, rtl::ffGeneral, 3, 0), "1230000");
  // Components are divided by 255, so 128 gives 0.50196, written as 0.5020.
  EXPECT_EQ(ColorToPDFColor(255, 0, 128), "1.0000 0.0000 0.5020");
  EXPECT_EQ(ColorToPDFColor(0, 128, 255), "0.0000 0.5020 1.0000");
}

TEST(StringToFloatLocale, AcceptsDecimalTextAndRejectsTheRest) {
  const FloatCase good[] = {{1.5, "1.5"},  {-0.25, "-0.25"}, {0.5, ".5"},    {5, "5."},
                            {3, "+3"},     {2, " 2 "},       {1000, "1e3"},  {0.015, "1.5E-2"},
                            {3000000000.5, "3000000000.5"},  {0, "1e-400"}};
  // Underflow and overflow differ: 1e-400 is accepted as 0, but 1e999 in the list below is an
  // error. Blanks around a number are accepted, blanks inside it are not.
  for (const auto& c : good) EXPECT_DOUBLE_EQ(StringToFloatLocale(c.Text), c.Value) << c.Text;
  for (const char* bad : {"", " ", "abc", "1,5", "1.2.3", "e5", ".", "-", "inf", "nan", "0x10", "1e", "1e+",
                          "1 2", "1e999"})
    EXPECT_THROW(StringToFloatLocale(bad), rtl::EConvertError) << bad;
}

TEST(Numbers, DotWhateverTheProcessLocale) {
  CommaLocale locale;
  // The skip returns from the test, and the guard's destructor still runs.
  if (!locale.Ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(FloatToStringLocale(0.5), "0.5");
  EXPECT_EQ(FloatToStringLocale(-1234.75), "-1234.75");
  EXPECT_EQ(FloatToStringF(1.5), "1.5000");
  EXPECT_EQ(FloatToStrFLocale(0.125, rtl::ffFixed, 15, 3), "0.125");
  EXPECT_EQ(ColorToPDFColor(0, 128, 255), "0.0000 0.5020 1.0000");
  EXPECT_DOUBLE_EQ(StringToFloatLocale("0.5"), 0.5);
  EXPECT_THROW(StringToFloatLocale("0,5"), rtl::EConvertError);
  EXPECT_THROW(StringToFloatLocale("x"), rtl::EConvertError);
  EXPECT_EQ(std::localeconv()->decimal_point[0], ',');  // left as it was
  // The locale-dependent pair follows the locale.
  EXPECT_EQ(FloatToString(0.5), "0,5");
  EXPECT_DOUBLE_EQ(StringToFloat("0,5"), 0.5);
  EXPECT_THROW(StringToFloat("0.5"), rtl::EConvertError);
}

TEST(Numbers, Integers) {
  EXPECT_EQ(IntegerToString(-9000000000), "-9000000000");
  EXPECT_EQ(IntegerToString(0), "0");
  const std::pair<const char*, int32_t> good[] = {{"123", 123},        {"-5", -5},   {"+7", 7},
                                                  {" 7", 7},           {"$FF", 255}, {"$ff", 255},
                                                  {"$FFFFFFFF", -1},   {"0x10", 16}, {"-$10", -16},
                                                  {"2147483647", 2147483647},       {"-2147483648", INT32_MIN},
                                                  {"0012", 12}};
  // Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF is -1, while $100000000 needs a
  // 33rd bit and is rejected below. A leading blank is accepted, a trailing one is an error.
  for (const auto& [text, value] : good) EXPECT_EQ(StringToInteger(text), value) << text;
  for (const char* bad : {"", "-", "$", "12a", "7 ", "2147483648", "-2147483649", "$100000000", "1.5", "$G"})
    EXPECT_THROW(StringToInteger(bad), rtl::EConvertError) << bad;
  EXPECT_EQ(IfThen(true, 1, 2), 1);
  EXPECT_EQ(IfThen(false, 1, 2), 2);
  EXPECT_EQ(Cosec(0.5), 0.5);
}

// ---- Characters, hexadecimal and octal

TEST(Characters, Classes) {
  EXPECT_TRUE(IsHex("0aF9"));
  EXPECT_FALSE(IsHex("0G"));
  EXPECT_FALSE(IsHex("0x1"));
  // Empty text counts as hexadecimal, since no character in it fails the test; callers needing at
  // least one digit must check for that themselves.
  EXPECT_TRUE(IsHex(""));
  EXPECT_TRUE(IsOctal("0717"));
  EXPECT_FALSE(IsOctal("8"));
  EXPECT_TRUE(IsOctal(""));
  for (int c : {0, 9, 10, 12, 13, 32}) EXPECT_TRUE(IsSpace(c)) << c;
  // The argument is an int, so values outside a byte must give false: -1 must not be taken for
  // 255, nor 256 for 0, which is white space. Vertical tab, 11, is not white space here.
  for (int c : {8, 11, 97, 255, -1, 256}) EXPECT_FALSE(IsSpace(c)) << c;
  EXPECT_TRUE(isAlpha('q'));
  EXPECT_FALSE(isAlpha('1'));
  EXPECT_TRUE(isNumeric('9'));
  EXPECT_FALSE(isNumeric('a'));
  // The qualification selects the engine's function rather than the C library's function of the
  // same name.
  EXPECT_TRUE(pdcore::isxdigit('f'));
  EXPECT_FALSE(pdcore::isxdigit('g'));
}

TEST(Hex, EncodingAndDecoding) {
  EXPECT_EQ(StringToHex(u"AB"), "FEFF00410042");
  EXPECT_EQ(StringToHex(u""), "FEFF");
  EXPECT_EQ(StringToHex(u"\u20AC"), "FEFF20AC");
  EXPECT_EQ(UnicodeHexToString("FEFF00410042"), u"AB");
  // The marker is matched in either case and dropped in the middle of the text too, while the dot
  // passes through as a character.
  EXPECT_EQ(UnicodeHexToString("feff.0041FEFF0042"), u".AB");
  // A short last group is still converted: 004 becomes the character with code 4.
  EXPECT_EQ(UnicodeHexToString("FEFF004"), u"\x0004");
  EXPECT_EQ(UnicodeHexToString("FEFF00ZZ"), std::u16string(1, u'\0'));
  // Without the marker each pair of digits is one character, so 41E9 gives two characters and not
  // U+41E9.
  EXPECT_EQ(UnicodeHexToString("41E9"), u"A\u00E9");
  EXPECT_EQ(StringToHex2("\x00\xFF"s), "00FF");
  EXPECT_EQ(GetHexOfString("ab"), "6162");
  EXPECT_EQ(GetHexOfStr("abc", 2), "6162");
  EXPECT_EQ(GetHexOfStr("abc", 10), "616263");
  // An odd number of digits is completed at the front: 414 is read as 0414. HexToByteArray below
  // differs, dropping the unpaired last digit and skipping characters that are not hexadecimal.
  EXPECT_EQ(HexToString("414"), "\x04\x14");
  EXPECT_EQ(HexToString("4142"), "AB");
  EXPECT_EQ(HexToString("FEFF00410080"), "A\x80"s.substr(0, 1) + "?");  // U+0080 has no 1252 byte
  EXPECT_EQ(HexToString("FEFF004120AC"), "A\x80");
  EXPECT_THROW(HexToString("4G"), rtl::EConvertError);
  EXPECT_EQ(HexToStr("41FF"), u"A\u00FF");
  EXPECT_EQ(HexToStr("FEFF0041"), u"A");
  EXPECT_EQ(HexToByteArray("4 1x4"), (Bytes{0x41}));
  EXPECT_EQ(HexToByteArray("<48 65\n6c6C 6f>"), (Bytes{'H', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(HexToByteString("48656C6C6F"), "Hello");
  EXPECT_EQ(HexToByteString("fEfF00e9"), "\xE9");
  uint8_t v = 7;
  // The low eight bits are kept, so 1FF stores FF and still reports success. On failure the result
  // is -1 and the output is set to 0 rather than left alone.
  EXPECT_EQ(HexToByteValue("1FF", v), 0);
  EXPECT_EQ(v, 0xFF);
  EXPECT_EQ(HexToByteValue("G", v), -1);
  EXPECT_EQ(v, 0);
  // Octal 777 is 511, or 1FF in hexadecimal, and again the low byte is stored.
  OctalToByteValue("777", v);
  EXPECT_EQ(v, 0xFF);
  OctalToByteValue("8", v);
  EXPECT_EQ(v, 0);
}

// ---- PDF strings and text strings

TEST(Strings, EscapesOfLiteralStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"(a\\051b)", "(a)b)"},
      {"\\8", "\\8"},
      {"\\0053", "\x05"s + "3"},
      {"\\101\\7", "A\x07"},
      {"\\777", "\xFF"},
      {"\\(\\)\\\\", "()\\"},
      {"\\b\\f\\n\\r\\t", "\b\f\n\r\t"},
      {"end\\", "end\\"},
      {"a\\\nb", "a\\\nb"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    // Starting from leftover text shows that the result is replaced, not appended to, even when
    // the input is empty.
    std::string result = "junk";
    EscapeStringToString(text, result);
    // An octal escape takes at most three digits, so \0053 is byte 5 followed by the character 3.
    // An unknown escape such as \8 keeps its backslash, and so does one at the very end.
    EXPECT_EQ(result, expected) << text;
  }
}

TEST(Strings, TokensToUnicode) {
  EXPECT_EQ(FromUnicodeHexToStr("(abc)"), u"abc");
  EXPECT_EQ(FromUnicodeHexToStr("()"), u"");
  EXPECT_EQ(FromUnicodeHexToStr("<>"), u"");
  EXPECT_EQ(FromUnicodeHexToStr(""), u"");
  EXPECT_EQ(FromUnicodeHexToStr("<FEFF00410042>"), u"AB");
  EXPECT_EQ(FromUnicodeHexToStr("(\\376\\377\\000A\\000B)"), u"AB");
  // After the marker the bytes form A, a null and B, and the text ends at the null.
  EXPECT_EQ(FromUnicodeHexToStr("(\\376\\377\\000A\\000\\000\\000B)"), u"A");
  EXPECT_EQ(FromUnicodeHexToStr("(\\000A)"), u"A");
  EXPECT_EQ(FromUnicodeHexToStr("(\\351t\\351)"), u"\u00E9t\u00E9");
  // An odd last byte becomes a character of its own: 00 41 is A, and the remaining 42 is B.
  EXPECT_EQ(ReadTwoByteString("\xFE\xFF\x00\x41\x42"s), u"A\x42");
  EXPECT_EQ(ReadTwoByteString("\x00\x41\xFE\xFF\x00\x42"s), u"AB");
  EXPECT_EQ(ReadTwoByteString("\x20\xAC"), u"\u20AC");
  // The s suffix keeps the embedded nulls; a plain literal would end at the first one and leave
  // nothing to remove.
  std::u16string s = u"a\0b\0"s;
  RemoveNullCharacters(s);
  EXPECT_EQ(s, u"ab");
  EXPECT_EQ(StringToWideStringEx("ab\0cd"s, 1252), u"ab");
  EXPECT_EQ(StringToWideStringEx("\x80", 1252), u"\u20AC");
  EXPECT_EQ(WideStringToStringEx(u"\u20ACx\0y"s, 1252), "\x80x");
}

TEST(Names, HashEscapesAreDecodedOnce) {
  const std::pair<const char*, std::string> cases[] = {
      {"A#20B", "A B"},  {"Arial#2CBold", "Arial,Bold"}, {"#2F", "/"}, {"A#2341", "A#41"},
      {"AB#", "AB"},     {"AB#4", "AB4"},                {"A#G1B", "AB"}, {"#", ""},
      {"a#00b", "a\0b"s}, {"#ff", "\xFF"},               {"Plain", "Plain"}, {"", ""},
  };
  // In A#2341 the escape #23 yields a # that is not examined again, so the result is A#41 and not
  // AA. An incomplete escape loses just its #, while #G1 disappears whole. A decoded null stays
  // inside the name.
  for (const auto& [text, expected] : cases) EXPECT_EQ(GetDecodedName(text), expected) << text;
}

// ---- Dates

TEST(Dates, ToText) {
  EXPECT_EQ(DateToPDFString({2017, 1, 5, 7, 8, 9, 0}), "D:20170105070809");
  EXPECT_EQ(DateToPDFString({2024, 12, 31, 0, 0, 0, 0}), "D:20241231000000");
  EXPECT_EQ(DateToPDFString({987, 10, 10, 23, 59, 59, 0}), "D:987101023" "5959");
}

struct DateCase {
  const char* Text;
  TkxDate Expected;
};

TEST(Dates, FromText) {
  const DateCase cases[] = {
      {"D:2017", {2017, 1, 1, 0, 0, 0, 0}},
      {"D:201703", {2017, 3, 1, 0, 0, 0, 0}},
      {"D:20171305", {2017, 1, 5, 0, 0, 0, 0}},
      {"D:20170132", {2017, 1, 1, 0, 0, 0, 0}},
      {"D:20170105000000", {2017, 1, 5, 0, 0, 0, 0}},  // midnight stays 00
      {"D:2017010500", {2017, 1, 5, 0, 0, 0, 0}},
      {"D:20170105240000", {2017, 1, 5, 0, 0, 0, 0}},
      {"D:20170105070809", {2017, 1, 5, 7, 8, 9, 0}},
      {"D:20170105070809Z", {2017, 1, 5, 7, 8, 9, 0}},
      {"D:20170105070809Z00'00'", {2017, 1, 5, 7, 8, 9, 0}},
      {"D:20170105070809+01'00'", {2017, 1, 5, 7, 8, 9, 0}},
      {"D:20170105235959-05'30'", {2017, 1, 5, 23, 59, 59, 0}},
      {"D:201701050708-05'00'", {2017, 1, 5, 7, 8, 0, 0}},
      {"D:2017010507+01'00'", {2017, 1, 5, 7, 0, 0, 0}},
      {"D:20170105076099", {2017, 1, 5, 7, 0, 0, 0}},
      {"D:201701050708", {2017, 1, 5, 7, 8, 0, 0}},
      {"20170105", {0, 0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0}},
      {"D:", {0, 1, 1, 0, 0, 0, 0}},
      {"D:2017-1", {2017, 1, 1, 0, 0, 0, 0}},  // a signed field wraps like a 16-bit word
  };
  // Missing or out-of-range months and days become 1, and hours, minutes and seconds become 0,
  // each without affecting the other fields: 20171305 keeps day 5. A zone suffix does not shift
  // the time. Text without the D: prefix gives an all-zero date, whereas letters in a field throw.
  for (const auto& c : cases) EXPECT_EQ(PDFStringToDate(c.Text), c.Expected) << c.Text;
  for (const char* bad : {"D:abcd", "D:2017ab", "D:20170105xx"})
    EXPECT_THROW(PDFStringToDate(bad), rtl::EConvertError) << bad;
}

TEST(Dates, RoundTrip) {
  // Hour 0 and 29 February are included because a range check could easily replace them with a
  // default.
  for (TkxDate d : {TkxDate{2017, 1, 5, 0, 8, 9, 0}, TkxDate{1999, 12, 31, 23, 59, 59, 0}, TkxDate{2000, 2, 29, 12, 0, 0, 0}})
    EXPECT_EQ(PDFStringToDate(DateToPDFString(d)), d) << DateToPDFString(d);
}

// ---- Search and text functions

TEST(FindInStream, EndstreamLeavesTheEndOfLineOutOfTheData) {
  const std::pair<std::string, int64_t> cases[] = {
      {"abcd\r\nendstream", 5}, {"abcd\nendstream", 5}, {"abcdendstream", 5},
      {"abcd\rendstream", 6},   {"endstream", 1},       {"abcd\r\n", 0},
  };
  for (const auto& [data, expected] : cases) {
    auto mem = MemOf("0123456789" + data);
    TkxMemoryStream s(mem.get(), 0, 0, false, false);
    // The result counts from 1 at the start offset, so the data length is the result minus 1. For
    // abcd followed by a line feed it is 5, the place of the line feed, leaving 4 bytes. A lone
    // carriage return counts as data and gives 6; 0 means not found.
    EXPECT_EQ(FindInStream(&s, u"endstream", 10), expected) << data;
  }
  auto mem = MemOf("stream data obj");
  TkxMemoryStream s(mem.get(), 0, 0, false, false);
  EXPECT_EQ(FindInStream(&s, u"obj", 0), 13);
  // The search leaves the stream just behind the keyword: it starts at offset 12 and has 3
  // characters.
  EXPECT_EQ(s.GetPosition(), 15);
  EXPECT_EQ(FindInStream(&s, u"", 0), 0);
}

TEST(FindInStream, FindsTheKeywordAcrossBufferBorders) {
  const std::string key = "\r\nendstream";
  for (size_t border : {size_t{65536}, size_t{131072}}) {
    // The shift slides the 11-byte key from ending exactly at the border, through each split
    // across it, to starting one byte beyond it.
    for (size_t shift = 0; shift <= key.size() + 1; ++shift) {
      // The extra 5 bytes make up for the stream's start offset, so the border is measured from
      // where the search begins.
      std::string data(border - key.size() + shift + 5, 'x');
      data += key + "tail";
      auto mem = MemOf(data);
      TkxFileStream s(mem.get(), 5, 0, false);
      // The key's offset in the block, less the 5 skipped bytes, plus 1 for counting from 1. With
      // border 65536 and shift 0 there are 65530 filler bytes, which gives 65526.
      int64_t expected = static_cast<int64_t>(data.size() - 4 - key.size()) - 5 + 1;
      EXPECT_EQ(FindInStream(&s, u"endstream", 5), expected) << border << " " << shift;
    }
  }
  // Each byte matches the keyword's first letter, so partial matches keep starting and failing,
  // across both borders, without a false hit.
  std::string none(200000, 'e');
  auto mem = MemOf(none);
  TkxFileStream s(mem.get(), 0, 0, false);
  EXPECT_EQ(FindInStream(&s, u"endstream", 0), 0);
}

TEST(TextFunctions, TokensPositionsAndTrims) {
  // Positions count from 1, so 10 is the carriage return after the nine letters of startxref.
  // Leading white space is skipped, and the token ends at a line end or tab; a space inside it is
  // kept.
  EXPECT_EQ(StringTokenizer("startxref\r\n1234", 10), "1234");
  EXPECT_EQ(StringTokenizer("startxref\r\n1234\r\n%%EOF", 10), "1234");
  EXPECT_EQ(StringTokenizer("  a b\tc", 1), "a b");
  EXPECT_EQ(StringTokenizer("abc", 9), "");
  EXPECT_EQ(StringTokenizer("\r\n \t", 1), "");
  EXPECT_EQ(StringPos("hello", "ll"), 3);
  EXPECT_EQ(StringPos("hello", "x"), 0);
  EXPECT_EQ(StringPos("hello", ""), 0);
  EXPECT_EQ(LastPos("l", "hello"), 4);
  EXPECT_EQ(LastPos("", "hello"), 0);
  EXPECT_EQ(LastPos("l", ""), 0);
  // The distance is measured from the start position: the match at 3 is 2 away from 1, and 0 away
  // from 3. That makes 0 a valid hit, so a miss is -1, whereas NextPos returns absolute positions
  // and uses 0 for a miss.
  EXPECT_EQ(NextPosRel("LL", "hello", 1), 2);
  EXPECT_EQ(NextPosRel("LL", "hello", 3), 0);
  EXPECT_EQ(NextPosRel("LL", "hello", 4), -1);
  EXPECT_EQ(NextPosRel("ll", "hello", 1), -1);  // the searched text is upper-cased, the key is not
  EXPECT_EQ(NextPos("LL", "hello", 2), 3);
  EXPECT_EQ(NextPos("Q", "hello", 1), 0);
  EXPECT_EQ(RemoveTerminalCRLF("ab\r\n"), "ab");
  EXPECT_EQ(RemoveTerminalCRLF("\r\n"), "");
  EXPECT_EQ(RemoveTerminalCRLF("ab\n"), "ab\n");
  EXPECT_EQ(RightStr("abc", 2), "");
}

namespace {
// Replace the first occurrence and search again from the start, as long as there is one.
std::string NaiveReplace(std::string AText, const std::string& AOld, const std::string& ANew) {
  // Restarting at the front catches matches formed by an earlier replacement. The loop would never
  // end if the new text contained the old, so callers must exclude that.
  for (size_t p; (p = AText.find(AOld)) != std::string::npos;) AText.replace(p, AOld.size(), ANew);
  return AText;
}
}  // namespace

TEST(TextFunctions, ReplaceStr) {
  EXPECT_EQ(ReplaceStr("a/b/c", "/", " "), "a b c");
  // The inserted ab contains the searched a, yet each original a is replaced once.
  EXPECT_EQ(ReplaceStr("aa", "a", "ab"), "abab");
  // Removing the inner ab joins the outer letters into another ab, which goes too.
  EXPECT_EQ(ReplaceStr("aabb", "ab", ""), "");
  EXPECT_EQ(ReplaceStr("abc", "", "x"), "abc");
  std::mt19937 rng(7);
  const char* olds[] = {"ab", "a", "aba", "bb"};
  const char* news[] = {"", "b", "ba", "bab", "c"};
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    for (int k = rng() % 12; k > 0; --k) text += "abc"[rng() % 3];
    std::string o = olds[rng() % 4], n = news[rng() % 5];
    // Skips the pairs for which the naive loop would not finish, such as a replaced by ba.
    if (n.find(o) != std::string::npos) continue;
    ASSERT_EQ(ReplaceStr(text, o, n), NaiveReplace(text, o, n)) << text << " " << o << " " << n;
  }
}

TEST(TextFunctions, ParseMemStream) {
  auto m = MemOf("<< /A 1 >> rest");
  // Both the result and the position are 9, between the two closing brackets. Without a bracket
  // the result is 0.
  EXPECT_EQ(ParseMemStream(*m), 9);
  EXPECT_EQ(m->GetPosition(), 9);
  auto none = MemOf("no bracket");
  EXPECT_EQ(ParseMemStream(*none), 0);
}

// ---- Hashing

TEST(GetHash, MatchesThePublishedAlgorithm) {
  const uint32_t seed = 0x9747B28C;
  std::mt19937 rng(3);
  // The lengths cover each possible remainder after division by 4, and 70001 goes past 64 KB.
  for (size_t len : {0, 1, 2, 3, 4, 5, 7, 8, 9, 1000, 70001}) {
    std::string data;
    for (size_t i = 0; i < len; ++i) data += static_cast<char>(rng());
    auto mem = MemOf(data);
    TkxMemoryStream s(mem.get(), 0, 0, false, false);
    // Moves off the start, to show that the hash still covers the whole stream and then restores
    // the position.
    if (len > 2) {
      s.GetChar();
      s.GetChar();
    }
    int64_t before = s.GetPosition();
    EXPECT_EQ(GetHash(&s, seed), ReferenceMurmur2(data, seed)) << len;
    EXPECT_EQ(s.GetPosition(), before);
  }
  // The empty stream gives the final mix of the seed alone.
  uint32_t h = seed;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  auto empty = MemOf("");
  TkxMemoryStream e(empty.get(), 0, 0, false, false);
  EXPECT_EQ(GetHash(&e, seed), h);
}

TEST(GetHash, LongStreamsHashInTwoPasses) {
  std::string data(17u << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 2654435761u >> 13);
  // Cutting 3 bytes leaves a length with remainder 1 after division by 4, so the tail step is
  // exercised on a long stream too.
  data.resize(data.size() - 3);
  auto mem = MemOf(data);
  TkxFileStream s(mem.get(), 0, 0, false);
  EXPECT_EQ(GetHash(&s, 1), ReferenceMurmur2(data, 1));
}

TEST(FreeObject, NullsTheVariableAndDestroys) {
  struct Probe {
    bool* Flag;
    ~Probe() { *Flag = true; }
  };
  bool gone = false;
  Probe* p = new Probe{&gone};
  FreeObject(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(gone);
  FreeObject(p);  // nothing for null
  gone = false;
  auto u = std::make_unique<Probe>(Probe{&gone});
  // The temporary Probe passed to make_unique has already been destroyed and set the flag, so it
  // is cleared again before the call under test.
  gone = false;
  FreeObject(u);
  EXPECT_EQ(u, nullptr);
  EXPECT_TRUE(gone);
}
