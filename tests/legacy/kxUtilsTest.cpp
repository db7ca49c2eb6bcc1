/*
 * Pins down the exact results of small conversion helpers: numbers to and from text, colours, hex
 * and octal, PDF string escapes, text search and replacement, and units. Most tests run a local
 * table of inputs through one function and compare with literal text or bytes. The tests share no
 * fixture and can run in any order, which is why the one that changes the process-wide C locale
 * puts it back at the end.
 */
#include "legacy/kxUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

TEST(kxUtils, NumbersIgnoreTheLocale) {
  // Copied into a std::string because a later setlocale call may overwrite the buffer the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) PD_SKIP_OR_FAIL("de_DE.UTF-8 is not installed (scripts/install-deps makes it)");
  // Without a comma as the decimal point here, the checks below would pass without proving
  // anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(FloatToStrDot(1.5), "1.5");
  EXPECT_DOUBLE_EQ(StrToFloatDot("2.25"), 2.25);
  EXPECT_EQ(FloatToStrFDot(ffFixed, 10, 10, 1.5), "1.5000000000");
  EXPECT_EQ(ColorText(0xFFFFFF), "1.0000 1.0000 1.0000");
  EXPECT_THROW(StrToFloatDot("2,25"), rtl::EConvertError);
  // The conversions must also leave the locale as they found it.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(kxUtils, FloatToStrDotIsPlainDecimal) {
  struct Case { double Value; const char* Text; };
  // Output never uses an exponent, keeps at most 15 significant digits (1/3 gives fifteen threes)
  // and drops the sign of negative zero.
  for (Case c : {Case{0.1, "0.1"}, Case{1e20, "100000000000000000000"}, Case{1e-7, "0.0000001"},
                 Case{-0.0, "0"}, Case{123456.789, "123456.789"}, Case{1.0 / 3, "0.333333333333333"},
                 Case{-2.5, "-2.5"}, Case{100, "100"}, Case{0, "0"}}) {
    EXPECT_EQ(FloatToStrDot(c.Value), c.Text) << c.Text;
  }
}

TEST(kxUtils, FloatToStrFDotFormats) {
  struct Case { TFloatFormat Format; int Precision, Digits; double Value; const char* Text; };
  // With ffFixed, the third argument is the number of decimals. -1e-12 rounds to zero at ten
  // decimals and loses its sign, and 8.25, which is exact in binary, gives 8.2 because the tie
  // goes to the even digit. With ffExponent it is the minimum number of exponent digits: 2 gives
  // E+03, 0 gives E-3. Precision then counts significant digits, so 1234.56 at 4 becomes
  // 1.235E+03.
  for (Case c : {Case{ffFixed, 10, 10, 1.5, "1.5000000000"}, Case{ffFixed, 10, 10, 2.0 / 3, "0.6666666667"},
                 Case{ffFixed, 10, 10, -0.25, "-0.2500000000"},
                 Case{ffFixed, 10, 10, 1e12, "1000000000000.0000000000"},
                 Case{ffFixed, 10, 10, -1e-12, "0.0000000000"}, Case{ffFixed, 15, 1, 8.25, "8.2"},
                 Case{ffNumber, 15, 2, 1234567.5, "1,234,567.50"}, Case{ffNumber, 15, 0, -999, "-999"},
                 Case{ffGeneral, 4, 0, 3.14159, "3.142"}, Case{ffExponent, 4, 2, 1234.56, "1.235E+03"},
                 Case{ffExponent, 3, 0, 0.00125, "1.25E-3"}}) {
    EXPECT_EQ(FloatToStrFDot(c.Format, c.Precision, c.Digits, c.Value), c.Text) << c.Text;
  }
}

TEST(kxUtils, StrToFloatDot) {
  struct Case { const char* Text; bool Ok; double Value; };
  // Surrounding blanks and a missing digit on one side of the dot are accepted. "inf" is refused
  // although strtod would take it, and so is a comma.
  for (Case c : {Case{"2.25", true, 2.25}, Case{" -.5 ", true, -0.5}, Case{"+3.", true, 3}, Case{"7", true, 7},
                 Case{"1.5.2", false, 0}, Case{"", false, 0}, Case{"abc", false, 0}, Case{"inf", false, 0},
                 Case{"--1", false, 0}, Case{"1,5", false, 0}}) {
    double v = 0;
    EXPECT_EQ(TryStrToFloatDot(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
  }
  try {
    StrToFloatDot("x1");
    FAIL();
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
  }
}

TEST(kxUtils, ColoursAndComponents) {
  EXPECT_EQ(HexToComponent("FF"), "1.0000");
  EXPECT_EQ(HexToComponent("00"), "0.0000");
  // 0x80 is 128, and 128/255 = 0.50196, written with four decimals.
  EXPECT_EQ(HexToComponent("80"), "0.5020");
  EXPECT_EQ(ColorText(0x0000FF), "1.0000 0.0000 0.0000");
  EXPECT_EQ(ColorText(0xFFFFFF), "1.0000 1.0000 1.0000");
  // The high byte is blue, so the text lists the components in the reverse of their order in the
  // hex literal.
  EXPECT_EQ(ColorText(0xFF0000), "0.0000 0.0000 1.0000");
  // This value stands for a system colour, not an RGB triple. ResolveSystemColor replaces it in
  // place, and ColorText accepts it unresolved: 0xF0/255 = 0.9412.
  TColor btnFace = static_cast<TColor>(0xFF00000F);
  ResolveSystemColor(btnFace);
  EXPECT_EQ(btnFace, 0xF0F0F0);
  EXPECT_EQ(ColorText(static_cast<TColor>(0xFF00000F)), "0.9412 0.9412 0.9412");
}

TEST(kxUtils, HexConversions) {
  EXPECT_EQ(StrToHex("\x01\xAB"), "01AB");
  EXPECT_EQ(HexTextToBytes("<48 65 6C 6C 6F>"), "Hello");
  // An odd last digit is completed with a zero, as in PDF hex strings: C becomes C0.
  EXPECT_EQ(HexTextToBytes("<ABC>"), "\xAB\xC0");
  std::vector<uint8_t> bytes;
  HexTextToByteArray("0aFf", bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0xFF}));
  uint8_t b = 7;
  EXPECT_TRUE(HexPairToByte("aF", b));
  EXPECT_EQ(b, 0xAF);
  // b still holds 0xAF here, so the zero checked next shows that a failed conversion overwrites
  // its output.
  EXPECT_FALSE(HexPairToByte("G1", b));
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(HexPairToByte("ABC", b));
  EXPECT_TRUE(IsHexDigits("09afAF"));
  EXPECT_FALSE(IsHexDigits("0x"));
  EXPECT_TRUE(OctalToByte("101", b));
  EXPECT_EQ(b, 'A');
  EXPECT_FALSE(OctalToByte("18", b));
  EXPECT_FALSE(IsOctalDigits("8"));
}

TEST(kxUtils, LiteralStringEscapes) {
  struct Case { std::string Escaped, Plain; };
  // At most three octal digits are taken, so \0053 is byte 5 followed by the character 3, and \777
  // (511) keeps its low eight bits, 0xFF. A backslash before a line end removes both, with CR LF
  // counted as one line end. Before a character with no special meaning, or at the end of the
  // text, only the backslash goes.
  for (const Case& c : {Case{"\\101", "A"}, Case{"\\8", "8"}, Case{"a\\\nb", "ab"}, Case{"a\\\r\nb", "ab"},
                        Case{"\\(x\\)", "(x)"}, Case{"\\n\\r\\t\\b\\f\\\\", "\n\r\t\b\f\\"},
                        Case{"\\0053", std::string("\x05" "3")}, Case{"\\777", "\xFF"}, Case{"\\0", std::string(1, '\0')},
                        Case{"end\\", "end"}}) {
    EXPECT_EQ(UnescapeLiteralString(c.Escaped), c.Plain) << c.Escaped;
  }
  const std::string plain = "a(b)c\\d\be\ff\ng\rh";
  EXPECT_EQ(EscapeLiteralString(plain), "a\\(b\\)c\\\\d\\be\\ff\\ng\\rh");
  EXPECT_EQ(UnescapeLiteralString(EscapeLiteralString(plain)), plain);
  uint8_t buffer[4] = {9, 9, 9, 9};
  // The return value is the full unescaped length, six for ABCDEF, even though only three bytes
  // fit. The fourth byte keeps its 9, which shows that nothing is written past the limit.
  EXPECT_EQ(UnescapeLiteralToBuffer("\\101BCDEF", buffer, 3), 6u);
  EXPECT_EQ(std::memcmp(buffer, "ABC\x09", 4), 0);
}

TEST(kxUtils, ReplaceText) {
  const rtl::WideString source = u"Page <%pageno%> of <%TotPage%>, <%PageNo%>";
  EXPECT_EQ(ReplaceTextAll(source, u"<%PageNo%>", u"3"), u"Page 3 of <%TotPage%>, 3");
  EXPECT_EQ(ReplaceTextAll(u"", u"a", u"b"), u"");
  EXPECT_EQ(ReplaceTextAll(u"aaa", u"a", u"aa"), u"aaaaaa");  // inserted text is not searched again
  // Case is ignored beyond ASCII too: the pattern É also matches é.
  EXPECT_EQ(ReplaceTextAll(u"\u00e9t\u00c9", u"\u00c9", u"e"), u"ete");
  // The start position leaves out the first "a", so only the later one is replaced.
  EXPECT_EQ(ReplaceTextFrom(u"abcabc", 2, u"A", u"x"), u"abcxbc");
  EXPECT_EQ(ReplaceTextFrom(u"abc", 2, u"A", u"x"), u"abc");
}

TEST(kxUtils, SearchBuffer) {
  const char text[] = "the Cat sat; concatenate cat";
  const auto n = static_cast<int32_t>(std::strlen(text));
  struct Case { int32_t SelStart, SelLength; const char* Search; uint32_t Options; int Expected; };
  // "Cat" is at 4, the "cat" inside "concatenate" at 16 and the last word at 25. Without soDown
  // the search runs backwards and finds matches before the start: from 25 it gives 16, or 4 when
  // whole words are required. The end of the buffer counts as a word boundary, otherwise 25 would
  // not match as a word.
  for (Case c : {Case{0, 0, "cat", soDown, 4}, Case{0, 0, "cat", soDown | soMatchCase, 16},
                 Case{0, 0, "cat", soDown | soWholeWord, 4}, Case{5, 0, "cat", soDown | soWholeWord, 25},
                 Case{5, 0, "cat", soDown | soWholeWord | soMatchCase, 25}, Case{n, 0, "cat", 0, 25},
                 Case{25, 0, "cat", 0, 16}, Case{25, 0, "cat", soWholeWord, 4}, Case{0, 0, "dog", soDown, -1},
                 Case{0, 0, "", soDown, -1}}) {
    const char* hit = SearchBuffer(text, n, c.SelStart, c.SelLength, c.Search, c.Options);
    EXPECT_EQ(hit ? static_cast<int>(hit - text) : -1, c.Expected) << c.Search << " " << c.SelStart << " " << c.Options;
  }
  EXPECT_EQ(SearchBuffer(text, 0, 0, 0, "t", soDown), nullptr);
}

TEST(kxUtils, TryParseInteger) {
  struct Case { const char* Text; bool Ok; int32_t Value; };
  // Decimal input must fit a signed 32-bit integer, but hex may use all 32 bits, so $FFFFFFFF
  // wraps to -1. Leading blanks are allowed, trailing ones are not.
  for (Case c : {Case{"12", true, 12}, Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, 0},
                 Case{"  7", true, 7}, Case{"7 ", false, 0}, Case{"$FF", true, 255}, Case{"0x10", true, 16},
                 Case{"$FFFFFFFF", true, -1}, Case{"", false, 0}, Case{"12abc", false, 0}, Case{"+5", true, 5}}) {
    int32_t v = 0;
    EXPECT_EQ(TryParseInteger(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
}

TEST(kxUtils, CharsAndUnits) {
  EXPECT_EQ(LeftChars(u"abcdef", 2), u"ab");
  EXPECT_EQ(RightChars(u"abcdef", 2), u"ef");
  EXPECT_EQ(RightChars(u"ab", 5), u"ab");
  // Positions count from 1: starting at 2 gives "bcd". A start past the end gives an empty string.
  EXPECT_EQ(MidChars(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(MidChars(u"abc", 9, 3), u"");
  EXPECT_DOUBLE_EQ(PixelsToPoints(96), 72);
  EXPECT_NEAR(PointsToPixels(1), 1.3333, 1e-4);
  EXPECT_NEAR(DegreesToRadians(180), 3.14159265, 1e-8);
  const TkxRect r = MakeRect(1, 2, 3, 4);
  EXPECT_EQ(r.Y2, 4);
  EXPECT_EQ(ChooseInt(false, 1, 2), 2);
  EXPECT_EQ(AnsiUpperByte(0xE9), 0xC9);
  // In Windows-1252 the capital of 0xFF is 0x9F, not 0x20 lower as for 0xE9. 0xF7 is the division
  // sign and has no capital.
  EXPECT_EQ(AnsiUpperByte(0xFF), 0x9F);
  EXPECT_EQ(AnsiUpperByte(0xF7), 0xF7);
}
