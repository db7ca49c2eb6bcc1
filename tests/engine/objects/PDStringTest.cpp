/*
 * Checks how a TkxPDString stores its text, converts it and writes it to a file. Literal strings
 * keep raw bytes and gain escapes on output, while hex strings keep their digits as the stored
 * value. Expected output is compared byte for byte through pdtest::Save.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDString.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

struct TLiteralCase {
  std::string Bytes;
  std::string Written;
};

// The row with a zero byte passes explicit lengths, since a plain C string would stop at that
// byte. Its output is 6 bytes: the 4 unescaped ones and two parentheses.
const TLiteralCase CLiterals[] = {
    {"a(b)\\c", "(a\\(b\\)\\\\c)"},
    {"", "()"},
    {"\b\t\n\f\r", "(\\b\\t\\n\\f\\r)"},
    {std::string("\0\x7F\x80\xFF", 4), std::string("(\0\x7F\x80\xFF)", 6)},
    {"((nested))", "(\\(\\(nested\\)\\))"},
};

TEST(PDString, LiteralOutputEscapesWithoutChangingTheValue) {
  for (const auto& c : CLiterals) {
    TkxPDString s(c.Bytes, false);
    EXPECT_EQ(pdtest::Save(s), c.Written);
    EXPECT_EQ(s.GetString(), c.Bytes);
    EXPECT_EQ(pdtest::Save(s), c.Written);  // a second save writes the same bytes
  }
}

TEST(PDString, HexStringsKeepTheirDigits) {
  TkxPDString hex("48656C6C6F", true);
  EXPECT_EQ(hex.GetHexToString(), "Hello");
  EXPECT_EQ(hex.GetString(), "48656C6C6F");
  EXPECT_EQ(pdtest::Save(hex), "<48656C6C6F>");
  EXPECT_EQ(pdtest::Save(*std::make_unique<TkxPDString>("", true)), "<>");
  // Not hexadecimal, or not a hex string: the raw field.
  EXPECT_EQ(TkxPDString("4G", true).GetHexToString(), "4G");
  EXPECT_EQ(TkxPDString("48", false).GetHexToString(), "48");
}

TEST(PDString, TextStringsAreUtf16BeWithByteOrderMark) {
  TkxPDString text(u"AB");
  EXPECT_EQ(text.GetString(), "FEFF00410042");
  EXPECT_TRUE(text.IsHexString());
  EXPECT_TRUE(text.IsDirectObject());
  EXPECT_EQ(pdtest::Save(text), "<FEFF00410042>");
  EXPECT_EQ(text.GetHexToString(), "AB");

  // From the engine's 8-bit code page: Windows-1252 0x80 is the euro sign.
  auto euro = TkxPDString::CreateTextString("\x80");
  EXPECT_EQ(euro->GetString(), "FEFF20AC");
  EXPECT_EQ(euro->GetHexToString(), "\x80");

  TkxPDString hex("00", true);
  // The hex flag decides the stored form: a hex string takes the byte order mark and UTF-16BE
  // digits, so "Hi" becomes FEFF 0048 0069, while a literal keeps the two bytes.
  hex.SetHexToString("Hi");
  EXPECT_EQ(hex.GetString(), "FEFF00480069");
  TkxPDString literal("x", false);
  literal.SetHexToString("Hi");
  EXPECT_EQ(literal.GetString(), "Hi");
}

TEST(PDString, CloneAndAssignCarryTheHexFlag) {
  TkxPDString hex("41", 6, 0, true);
  hex.SetIsChanged(true);
  hex.SetIsWritten(true);
  auto clone = hex.Clone();
  auto& cloned = static_cast<TkxPDString&>(*clone);
  EXPECT_TRUE(cloned.IsHexString());
  EXPECT_EQ(cloned.GetObjNumber(), 6u);
  EXPECT_TRUE(cloned.GetIsChanged());
  EXPECT_TRUE(cloned.GetIsWritten());

  TkxPDString literal("abc", false);
  literal.Assign(hex);
  EXPECT_TRUE(literal.IsHexString());
  EXPECT_EQ(literal.GetString(), "41");
}

TEST(PDString, IndirectStringIsFramed) {
  TkxPDXRef xref(nullptr, nullptr);
  TkxPDString s("x", 3, 0, false);
  // The string was made as object 3 but is written as 1, because the number comes from the table
  // passed to the save.
  EXPECT_EQ(pdtest::Save(s, &xref), "1 0 obj\r\n(x)\r\nendobj\r\n");
}

}  // namespace
