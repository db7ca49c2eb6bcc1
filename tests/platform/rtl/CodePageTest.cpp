/*
 * Checks conversion between single-byte text, UTF-16 and UTF-8, both for text that survives the
 * round trip and for input that has to be replaced.
 */
#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"

using namespace rtl;

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  WideString wide = AnsiToWide(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(WideToAnsi(wide), all);
}

TEST(CodePage, Windows1252Specials) {
  struct Case { uint8_t byte; char16_t wide; };
  // Bytes that Windows-1252 leaves undefined, such as 0x81, map to the control character of the
  // same number, which keeps the mapping reversible.
  for (Case c : {Case{0x80, 0x20AC}, Case{0x81, 0x0081}, Case{0x8D, 0x008D}, Case{0x8F, 0x008F},
                 Case{0x90, 0x0090}, Case{0x9D, 0x009D}, Case{0x9F, 0x0178}, Case{0x96, 0x2013},
                 Case{0xE9, 0x00E9}}) {
    EXPECT_EQ(AnsiCharToWide(c.byte), c.wide) << int(c.byte);
    uint8_t back = 0;
    EXPECT_TRUE(WideCharToAnsi(c.wide, back));
    EXPECT_EQ(back, c.byte);
  }
}

TEST(CodePage, UnmappableBecomesQuestionMark) {
  EXPECT_EQ(WideToAnsi(u"a\u4E2Dz"), "a?z");
}

TEST(CodePage, Utf8RoundTripAndInvalidInput) {
  WideString w = u"A\u00E9\u20AC\U0001F600";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(w)), w);
  EXPECT_EQ(Utf8ToWide("\xC3"), u"\uFFFD");          // truncated sequence
  // Each of the two bytes gets its own replacement character.
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
  EXPECT_EQ(WideToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}
