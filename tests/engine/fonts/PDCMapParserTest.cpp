// The CMap tokenizer and parser: token forms, sections and their look-ups, system info,
// the bounds on tokens, codes and CIDs, and the conversion errors of invalid values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts/PDCMapParser.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

TkxPDCMapParser Parse(const std::string& AText) {
  return TkxPDCMapParser(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
}

std::vector<std::string> Tokens(const std::string& AText) {
  TkxPSTokenizer tokenizer(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
  std::vector<std::string> tokens;
  for (std::string_view t; tokenizer.GetNextToken(t);) tokens.emplace_back(t);
  return tokens;
}

std::u16string Unicode(const TkxPDCMapParser& AParser, uint32_t ACode) {
  std::u16string text;
  return AParser.GetUnicode(ACode, text) ? text : u"<none>";
}

}  // namespace

TEST(PSTokenizer, TokenForms) {
  struct Case {
    std::string Text;
    std::vector<std::string> Tokens;
  };
  const Case cases[] = {
      {"% comment\r/Name 12 def", {"/Name", "12", "def"}},
      {"(a\\)b) (x)", {"(a\\)b)", "(x)"}},
      {"<00 4 1> <<", {"<0041>", "<<"}},
      // "<<" runs to the first ">" as one token; the second ">" stands alone.
      {"<< /R (A) >>", {"<</R(A)>", ">"}},
      {"[<01>]{x}", {"[", "<01>", "]", "{x", "}"}},
      {"abc/def", {"abc", "/def"}},
      // A NUL right after a token's first byte ends it; elsewhere a NUL before another
      // byte is skipped.
      {std::string("a\0bc\0d", 6), {"a", "bcd"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.Text), c.Tokens) << c.Text;
}

TEST(PSTokenizer, OverlongTokensAreConsumedWhole) {
  const std::string text = "(" + std::string(300, 'x') + ") next";
  TkxPSTokenizer tokenizer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string_view t;
  ASSERT_TRUE(tokenizer.GetNextToken(t));
  EXPECT_TRUE(tokenizer.GetTokenTooLong());
  EXPECT_EQ(t.size(), kxMaxCMapTokenLength);
  ASSERT_TRUE(tokenizer.GetNextToken(t));
  EXPECT_FALSE(tokenizer.GetTokenTooLong());
  EXPECT_EQ(t, "next");
}

TEST(PDCMapParser, SystemInfoAndWritingMode) {
  const auto p = Parse(
      "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def /Supplement 6 def end def\n"
      "/WMode\n% a comment between\n1 def");
  EXPECT_EQ(p.GetRegistry(), "Adobe");
  EXPECT_EQ(p.GetOrdering(), "Japan1");
  EXPECT_EQ(p.GetSupplement(), "6");
  EXPECT_EQ(p.GetWMode(), 1);
  // The dictionary form glues its keys into one token: no system info is read.
  const auto d = Parse("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def");
  EXPECT_EQ(d.GetRegistry(), "");
  EXPECT_EQ(d.GetOrdering(), "");
}

TEST(PDCMapParser, RangesAndCodes) {
  const auto p = Parse(
      "1 beginbfrange <0041> <0043> <0061> endbfrange\n"
      "1 beginbfrange <0050> <0051> [<0070> <0071> <0072>] endbfrange\n"
      "1 begincidrange <8140> <817E> 633 endcidrange\n"
      "2 beginbfchar <0020> <00410042> <123> <0033> endbfchar\n"
      "1 beginbfrange <0060> <0062> <D835DC00> endbfrange\n");
  EXPECT_EQ(p.GetCode(0x42), 0x62);
  EXPECT_EQ(p.GetCode(0x50), 0x70);
  EXPECT_EQ(p.GetCode(0x51), 0x71);
  EXPECT_EQ(p.GetCode(0x52), -1);  // the array's third target has no code in the range
  EXPECT_EQ(p.GetCode(0x8141), 634);
  // A bfchar target of two UTF-16 units: the code is the first, the text both.
  EXPECT_EQ(p.GetCode(0x20), 0x41);
  EXPECT_EQ(Unicode(p, 0x20), u"AB");
  // A source of three hexadecimal digits counts the first two.
  EXPECT_EQ(p.GetCode(0x12), 0x33);
  EXPECT_EQ(p.GetCode(0x123), -1);
  // The last unit of a range's target ascends: U+1D400, U+1D401, U+1D402.
  EXPECT_EQ(Unicode(p, 0x61), std::u16string(u"\U0001D401"));
  EXPECT_EQ(Unicode(p, 0x43), u"c");
  // Single codes are not seen by GetCID; GetCode sees both.
  EXPECT_EQ(p.GetCID(0x20), -1);
  EXPECT_EQ(p.GetCID(0x8140), 633);
  EXPECT_EQ(p.GetCIDCount(), 5u);
  EXPECT_EQ(p.GetCodeCount(), 2u);
}

TEST(PDCMapParser, LaterLinesWin) {
  const auto p = Parse(
      "begincidrange <0000> <00FF> 100 <0010> <0020> 500 endcidrange\n"
      "begincidchar <0015> 7 <0015> 9 endcidchar\n"
      "begincidrange <0018> <0030> 900 endcidrange");
  EXPECT_EQ(p.GetCID(0x05), 105);
  EXPECT_EQ(p.GetCID(0x12), 502);
  EXPECT_EQ(p.GetCID(0x1A), 902);
  EXPECT_EQ(p.GetCID(0x31), 149);
  EXPECT_EQ(p.GetCode(0x15), 9);
  EXPECT_EQ(p.GetCode(0x16), 506);
}

TEST(PDCMapParser, FourByteCodesAndCodeSpace) {
  const auto p = Parse(
      "3 begincodespacerange <00> <80> <8140> <9FFC> <00000000> <0010FFFF> endcodespacerange\n"
      "/Adobe-Japan1-UCS2 usecmap\n"
      "1 begincidchar <0001F600> 42 endcidchar\n"
      "1 beginnotdefrange <00> <1f> 1 endnotdefrange");
  EXPECT_EQ(p.GetCode(0x1F600), 42);
  EXPECT_EQ(p.GetUseCMap(), "Adobe-Japan1-UCS2");
  EXPECT_EQ(p.GetNotDefCID(0x10), 1);
  EXPECT_EQ(p.GetNotDefCID(0x20), -1);
  ASSERT_EQ(p.GetCodeSpace().size(), 3u);
  struct Case {
    std::vector<uint8_t> Bytes;
    size_t Length;
    bool InRange;
  };
  const Case cases[] = {
      {{0x41, 0x42}, 1, true},        {{0x81, 0x40}, 2, true},
      {{0x00, 0x01, 0xF6, 0x00}, 1, true},  // one byte matches first
      {{0x81}, 1, false},             // a cut-off two-byte code
      {{0x9F, 0xFF}, 2, false},       // no range: the one whose leading bytes match most
      {{0xA0, 0x40}, 1, false},       // none matches at all: the shortest
  };
  for (const Case& c : cases) {
    bool inRange = false;
    EXPECT_EQ(MatchCodeSpace(p.GetCodeSpace(), c.Bytes.data(), c.Bytes.size(), inRange), c.Length);
    EXPECT_EQ(inRange, c.InRange);
  }
  bool inRange = true;
  const uint8_t byte = 0x41;
  EXPECT_EQ(MatchCodeSpace({}, &byte, 1, inRange), 1u);
  EXPECT_FALSE(inRange);
}

TEST(PDCMapParser, BoundsOnCodesAndCIDs) {
  const auto p = Parse(
      "begincidrange <0010> <0005> 1 <0100> <01FF> 65500 -5 3 7 endcidrange\n"
      "begincidchar <0001> 70000 <0002> -3 endcidchar\n"
      "begincodespacerange <00> <FFFF> <0102030405> <0102030406> endcodespacerange");
  EXPECT_EQ(p.GetCID(0x0007), -1);           // start after end: dropped
  EXPECT_EQ(p.GetCID(0x0123), 65500 + 0x23);  // cut where the CIDs pass 65535
  EXPECT_EQ(p.GetCID(0x0100 + 34), 65534);
  EXPECT_EQ(p.GetCID(0x0100 + 36), -1);
  EXPECT_EQ(p.GetCode(1), -1);
  EXPECT_EQ(p.GetCode(2), -1);
  EXPECT_TRUE(p.GetCodeSpace().empty());  // unequal lengths, five bytes
}

TEST(PDCMapParser, InvalidValuesRaise) {
  const std::string overlong = "<" + std::string(300, '0') + ">";
  const char* const bad[] = {
      "/WMode x",
      "begincidrange <0000> <00FF> abc endcidrange",
      "begincidrange <000000001> <2> 3 endcidrange",  // more than eight digits
      "begincidchar x 5 endcidchar",
      "beginbfchar <> <0041> endbfchar",
  };
  for (const char* text : bad) EXPECT_THROW(Parse(text), rtl::EConvertError) << text;
  EXPECT_THROW(Parse("begincidrange " + overlong + " <01> 3 endcidrange"), rtl::EConvertError);
  // Refused tokens that are only skipped do no harm, nor do malformed code spaces.
  EXPECT_NO_THROW(Parse("/Copyright (" + std::string(400, 'c') + ") def begincodespacerange x y endcodespacerange"));
}

TEST(PDCMapParser, EndCMapInsideACodeSectionEndsTheProgram) {
  const auto p = Parse("beginbfchar <01> <0041> endcmap begincidrange <00> <FF> 0 endcidrange");
  EXPECT_TRUE(p.GetEndCMap());
  EXPECT_EQ(p.GetCode(1), 0x41);
  EXPECT_EQ(p.GetCIDCount(), 0u);
}

TEST(PDCMapParser, ReadsAStreamFromItsPosition) {
  rtl::TMemoryStream stream;
  const std::string text = "garbage beginbfchar <01> <0041> endbfchar";
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(8);
  TkxPDCMapParser p(stream);
  EXPECT_EQ(p.GetCode(1), 0x41);
}
