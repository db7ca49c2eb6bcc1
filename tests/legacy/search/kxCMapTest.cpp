/*
 * Feeds literal CMap text to the readers and checks which Unicode text or CID each code ends up
 * with. The parsers fill objects passed in by reference, so a test starts with empty maps, parses,
 * and then queries them: Find looks up one code, and Next cuts a byte string into codes. Encoding
 * CMaps can pull in a base through a loader callback, which the tests replace with lambdas to
 * count calls or force recursion. The last test chains the readers, putting maps parsed from
 * random pieces into a font and decoding tokens with it.
 */
#include "legacy/search/kxCMap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace legacy;

namespace {

// Find returns null for a code without an entry; the marker keeps that case apart from a code
// mapped to empty text and shows up readably in a failure.
rtl::WideString Mapped(const TkxToUnicodeMap& AMap, uint32_t ACode) {
  const rtl::WideString* text = AMap.Find(ACode);
  return text ? *text : rtl::WideString(u"<none>");
}

TEST(ToUnicodeCMap, SectionsOfEveryForm) {
  TkxToUnicodeMap map;
  ParseToUnicodeCMap(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "2 beginbfchar\n<0001> <0020>\n<0002> <00660069>\nendbfchar\n"
      "2 beginbfrange\n<0041> <0043> <0061>\n<0100> <0102> [<0391> <0392> <D835DC9C>]\nendbfrange\n"
      "1 begincidchar <0050> 7 endcidchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end",
      map);
  EXPECT_EQ(Mapped(map, 0x01), u" ");
  EXPECT_EQ(Mapped(map, 0x02), u"fi");  // a ligature keeps all its characters
  EXPECT_EQ(Mapped(map, 0x41), u"a");
  // Third code of <0041> <0043> <0061>: the offset 0x43 - 0x41 = 2 is added to the target, so 0x61
  // becomes 0x63, "c".
  EXPECT_EQ(Mapped(map, 0x43), u"c");
  EXPECT_EQ(Mapped(map, 0x44), u"<none>");
  EXPECT_EQ(Mapped(map, 0x100), u"\u0391");
  // The array form gives one target per code, so 0x102 takes the third one. D835 DC9C is a UTF-16
  // surrogate pair and must stay together to give U+1D49C.
  EXPECT_EQ(Mapped(map, 0x102), u"\U0001D49C");
  EXPECT_EQ(Mapped(map, 0x50), u"<none>");  // cidchar is no ToUnicode section
  EXPECT_EQ(map.CodeLength, 2);
  EXPECT_TRUE(map.LastCodeFourDigits);
}

TEST(ToUnicodeCMap, OneByteCodesAndLineBreaksAnywhere) {
  TkxToUnicodeMap map;
  // The tokens touch each other, a bare carriage return splits a pair, and endbfchar follows ">"
  // directly, so the reader cannot rely on white space or on one entry per line.
  ParseToUnicodeCMap("beginbfchar <20><0020> <41>\r<0041>endbfchar beginbfrange <61> <62>\n<00E0> endbfrange", map);
  EXPECT_EQ(Mapped(map, 0x20), u" ");
  EXPECT_EQ(Mapped(map, 0x41), u"A");
  EXPECT_EQ(Mapped(map, 0x62), u"\u00E1");
  // Two hex digits per code mean one byte, whereas the four-digit codes of the previous test gave
  // a length of 2.
  EXPECT_EQ(map.CodeLength, 1);
  EXPECT_FALSE(map.LastCodeFourDigits);
}

TEST(ToUnicodeCMap, HugeAndRepeatedRangesStayBounded) {
  std::string data = "beginbfrange <00000000> <FFFFFFFF> <0041>\n";
  // Expanded in full, these lines would write 2000 * 65536, about 131 million entries, so a limit
  // on the map's size alone would not keep the time down.
  for (int i = 0; i < 2000; ++i) data += "<0000> <FFFF> <0041>\n";
  data += "endbfrange";
  const auto start = std::chrono::steady_clock::now();
  TkxToUnicodeMap map;
  ParseToUnicodeCMap(data, map);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_EQ(map.Find(0x12345678), nullptr);  // the range beyond the limit is not expanded
  EXPECT_LE(static_cast<int64_t>(map.Count()), cMaxCMapEntries);
}

TEST(ToUnicodeCMap, DamagedTextEndsQuietly) {
  // The cases are an unclosed hex string, an unclosed array, a range without a target, an unclosed
  // literal string, digits that are not hex, and a range that ends before it starts. Only the
  // absence of an exception is required; what the map holds afterwards is left open.
  for (const char* data : {"beginbfchar <01", "beginbfrange <01> <02> [<0041>", "beginbfrange <01> <02>", "(unterminated",
                           "beginbfchar <zz> <0041> endbfchar", "beginbfrange <05> <01> <0041> endbfrange"}) {
    TkxToUnicodeMap map;
    EXPECT_NO_THROW(ParseToUnicodeCMap(data, map)) << data;
  }
}

TEST(CodeSpace, MixedLengthsSplitAString) {
  TkxCodeSpace space;
  space.AddRange(0x00, 0x80, 1);
  space.AddRange(0x8140, 0x9FFC, 2);
  // The literal is split because a hex escape takes in every hex digit that follows, and "B" is
  // one: "\x40B" would be a single escape.
  const std::string text = "A\x81\x40" "B\xFF";
  size_t pos = 0;
  // Declarators in one declaration are initialised from left to right, so the calls read the text
  // in order and pos moves 0, 1, 3, 4, 5.
  const TkxCharCode a = space.Next(text, pos), kanji = space.Next(text, pos), b = space.Next(text, pos),
                    stray = space.Next(text, pos);
  EXPECT_EQ(a.Code, 0x41u);
  EXPECT_EQ(kanji.Code, 0x8140u);
  EXPECT_EQ(kanji.Length, 2);
  EXPECT_EQ(b.Code, 0x42u);
  EXPECT_EQ(stray.Length, 1);  // in no range: one byte
  EXPECT_EQ(pos, text.size());
}

TEST(EncodingCMap, CIDRangesOverABaseCMap) {
  TkxCodeSpace space;
  TkxCIDMap cids;
  int32_t loads = 0;
  // Stands in for the lookup of a base CMap: it knows only Identity-H, which maps every two-byte
  // code to the CID of the same number.
  const TkxUseCMapLoader loader = [&loads](std::string_view AName, int32_t, TkxCodeSpace& ASpace, TkxCIDMap& AMap) {
    ++loads;
    if (AName != "Identity-H") return false;
    ASpace.AddRange(0, 0xFFFF, 2);
    AMap.AddRange(0, 0xFFFF, 0);
    return true;
  };
  ParseEncodingCMap("/Identity-H usecmap 1 begincidrange <0010> <0020> 500 endcidrange 1 begincidchar <0005> 9 endcidchar",
                    space, cids, 0, loader);
  uint32_t cid = 0;
  // The CMap's own range wins over the base: 500 + (0x15 - 0x10) = 505, where the base alone would
  // give 21.
  ASSERT_TRUE(cids.Find(0x15, cid));
  EXPECT_EQ(cid, 505u);
  ASSERT_TRUE(cids.Find(0x05, cid));
  EXPECT_EQ(cid, 9u);
  ASSERT_TRUE(cids.Find(0x1234, cid));  // from the base
  EXPECT_EQ(cid, 0x1234u);
  // The parsed text has no codespace section, so these ranges can only have come from the loader.
  EXPECT_FALSE(space.Empty());
  EXPECT_EQ(loads, 1);
}

TEST(EncodingCMap, UseCMapChainStopsAtItsDepth) {
  TkxCodeSpace space;
  TkxCIDMap cids;
  int32_t deepest = 0;
  // Declared before it is assigned so that the lambda can capture the variable by reference and
  // pass itself on.
  TkxUseCMapLoader loader;
  loader = [&](std::string_view, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap) {
    deepest = std::max(deepest, ADepth);
    // ADepth goes back unchanged, so it is the parser that must raise the depth for each usecmap;
    // otherwise this recursion would not end.
    ParseEncodingCMap("/Self usecmap", ASpace, AMap, ADepth, loader);  // a CMap that uses itself
    return true;
  };
  ParseEncodingCMap("/Self usecmap", space, cids, 0, loader);
  EXPECT_EQ(deepest, cMaxUseCMapDepth);
}

}  // namespace

#include "legacy/search/kxPredefinedCMaps.h"

namespace {

TEST(PredefinedCMaps, ShiftJISThroughItsBase) {
  TkxCodeSpace space;
  TkxCIDMap cids;
  ASSERT_TRUE(LoadPredefinedCMap("90ms-RKSJ-V", 0, space, cids));  // uses 90ms-RKSJ-H
  const std::string text = "A\x82\xA0";
  size_t pos = 0;
  const TkxCharCode a = space.Next(text, pos), hiragana = space.Next(text, pos);
  EXPECT_EQ(a.Length, 1);
  EXPECT_EQ(hiragana.Code, 0x82A0u);
  uint32_t cid = 0;
  ASSERT_TRUE(cids.Find(a.Code, cid));
  EXPECT_EQ(cid, 264u);  // the proportional Latin CIDs
  ASSERT_TRUE(cids.Find(hiragana.Code, cid));
  EXPECT_EQ(cid, 843u);
  EXPECT_FALSE(LoadPredefinedCMap("No-Such-CMap", 0, space, cids));
  // Fresh objects, so the entries found below cannot be left over from the Shift-JIS maps.
  TkxCodeSpace ks;
  TkxCIDMap kcids;
  EXPECT_TRUE(LoadPredefinedCMap("KSCms-UHC-H", 0, ks, kcids));
  EXPECT_FALSE(kcids.Empty());
}

}  // namespace

#include <random>

#include "legacy/search/kxFontDecoder.h"

namespace {

// Random pieces of CMap and content syntax: every reader ends, within its bounds.
TEST(CMapRobustness, RandomInputEnds) {
  static const char* const kPieces[] = {"<", ">", "<0000>", "<FFFF>", "<00000000>", "[", "]", "(", ")", "\\", "/",
                                        "usecmap", "begincodespacerange", "endcodespacerange", "beginbfchar",
                                        "endbfchar", "beginbfrange", "endbfrange", "begincidrange", "endcidrange",
                                        "begincidchar", "12", "-5", "99999999999", " ", "\n", "%", "<4", "<<"};
  // The fixed seed repeats the same 300 inputs on every run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  const TkxUseCMapLoader loader = [&](std::string_view, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap) {
    // The null loader ends the chain here: the nested usecmap has no way back into this lambda.
    ParseEncodingCMap("/x usecmap <00> <ff> 1", ASpace, AMap, ADepth, nullptr);
    return true;
  };
  TkxPDFFontObject font;
  font.Subtype = "/Type0";
  font.CodeWidth = TkxCodeWidth::cwCMap;
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const int n = static_cast<int>(rng() % 200);
    // The pieces are joined without separators, so they also fuse into new tokens, such as "12"
    // and "-5" into "12-5".
    for (int i = 0; i < n; ++i) data += kPieces[rng() % std::size(kPieces)];
    TkxToUnicodeMap map;
    ParseToUnicodeCMap(data, map);
    TkxCodeSpace space;
    TkxCIDMap cids;
    ParseEncodingCMap(data, space, cids, 0, loader);
    EXPECT_LE(static_cast<int64_t>(map.Count()), cMaxCMapEntries);
    font.ToUnicode = map;
    font.CodeSpace = space;
    font.EncodingCIDs = cids;
    for (const char* lead : {"[", "(", "<"}) {
      // One code per character (continuations marked), never more text than the codes
      // the token can hold give.
      const TkxDecodedText text = TkxFontDecoder(&font).DecodeToken(lead + data);
      EXPECT_EQ(text.Codes.size(), text.Text.size()) << lead << data;
      // The lead character adds the 1. Even if every byte gave a code of its own, each code could
      // add no more than cMaxCMapUnicodeLength characters.
      EXPECT_LE(text.Text.size(), (data.size() + 1) * cMaxCMapUnicodeLength) << lead << data;
    }
  }
}

}  // namespace
