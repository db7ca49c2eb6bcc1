/*
 * Pins the lexer's byte classes and the numeric values of engine enumerators, so that inserting or
 * reordering an entry shows up as a failed comparison. The class table is checked from two sides
 * that need each other, totals over the 256 byte values and then named members. The other tests
 * compare default values and array sizes, and catch an engine exception through its library base.
 */
#include "engine/objects/kxConstants.h"

#include <gtest/gtest.h>

#include "engine/objects/PDTypes.h"
#include "engine/objects/kxTypes.h"

using namespace pdcore;

TEST(Constants, CharacterClassesOfTheLexer) {
  int white = 0, delim = 0;
  for (int c = 0; c < 256; ++c) {
    white += SpecialChars[static_cast<size_t>(c)] == ccWhiteSpace;
    delim += SpecialChars[static_cast<size_t>(c)] == ccDelimiter;
  }
  // With exactly 6 and 10 bytes counted, the members listed below are the complete classes, so no
  // unlisted byte can have joined either one.
  EXPECT_EQ(white, 6);
  EXPECT_EQ(delim, 10);
  for (unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) EXPECT_EQ(SpecialChars[c], 1) << int(c);
  for (unsigned char c : std::string_view("%()/<>[]{}")) EXPECT_EQ(SpecialChars[c], 2) << c;
  for (unsigned char c : std::string_view("aZ09+-.#\x0B\x80\xFF")) EXPECT_EQ(SpecialChars[c], 0) << int(c);
}

TEST(Constants, WordDelimiters) {
  for (char c : std::string_view(" ,-.:;")) EXPECT_TRUE(C_WordDelimiters.Contains(c)) << c;
  for (char c : std::string_view("a\t_/\xE9")) EXPECT_FALSE(C_WordDelimiters.Contains(c)) << c;
}

TEST(Types, OrdinalsFollowTheDeclarationOrder) {
  EXPECT_EQ(lmNone, 0);
  EXPECT_EQ(pmNone, 0);
  EXPECT_EQ(pmAttachmentsVisible, 6);
  EXPECT_EQ(static_cast<int>(TkxPageDisplayOptions::FitBoundingBoxWidth), 8);
  EXPECT_EQ(teGlitterTopLeftToBottomRight, 16);
  EXPECT_EQ(trmFillStroke, 2);
  EXPECT_EQ(static_cast<int>(TkxEncryptionLevel::elAES_128Bit), 2);
  EXPECT_EQ(sfPkcs7Sha1, 2);
  TkxDate d;
  EXPECT_EQ(d, (TkxDate{0, 0, 0, 0, 0, 0, 0}));
  TkxPDPermissions p;
  EXPECT_FALSE(p.Enable);
  EXPECT_EQ(std::tuple_size_v<TkxImageDecodeArray>, 513u);
  EXPECT_EQ(TkxColor{}.Comps.size(), 32u);
}

TEST(Types, EngineExceptionsDeriveFromTheLibraryBase) {
  try {
    throw EDocforge("boom");
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
}
