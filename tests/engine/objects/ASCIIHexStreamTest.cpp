// ASCIIHexDecode and its encoder.
#include "engine/objects/ASCIIHexStream.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;

namespace {
std::string Decode(const std::string& AText) {
  TkxASCIIHexStream s(codectest::NewSource(AText));
  s.Reset();
  return codectest::ReadAll(s);
}
}  // namespace

TEST(ASCIIHexDecode, KnownTexts) {
  struct Case {
    std::string Input, Expected;
  };
  // The last literal is split because \042 would be read as one octal escape. Its length of 5
  // keeps the NUL and stops before the '>', so that case also ends without a marker.
  const Case cases[] = {
      {"414243>", "ABC"},
      {"4>", "\x40"},
      {"4 1\n4\t2\r43>", "ABC"},          // white space between and inside pairs
      {"414243", "ABC"},                  // no end marker, even digit count: no extra byte
      {"41424", "AB\x40"},                // odd digit at the end of the source
      {"6a6B>", "jk"},                    // both cases
      {"4G>", "\x40"},                    // a non-digit counts as 0
      {">4142", ""},                      // '>' first ends at once
      {"41>42", "A"},                     // nothing after '>'
      {"", ""},
      {std::string("41\0" "42>", 5), "AB"},  // NUL is white space
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Input), c.Expected) << c.Input;
}

// The end is lasting: GetChar keeps returning -1 until Reset, which must clear that state as well
// as rewind the source.
TEST(ASCIIHexDecode, LookCharAndReset) {
  TkxASCIIHexStream s(codectest::NewSource("4142>"));
  s.Reset();
  EXPECT_EQ(s.LookChar(), 'A');
  EXPECT_EQ(s.GetChar(), 'A');
  EXPECT_EQ(s.GetChar(), 'B');
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.GetChar(), -1);
  s.Reset();
  EXPECT_EQ(codectest::ReadByChar(s), "AB");
  EXPECT_EQ(s.GetType(), stASCIIHex);
}

TEST(ASCIIHexEncode, LinesOf128DigitsThenEndMarker) {
  std::string data;
  for (int i = 0; i < 200; ++i) data.push_back(static_cast<char>(i));
  TkxASCIIHexStream enc(codectest::NewSource(data));
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  // A count of 0 encodes the whole source here; the ASCII85 encoder writes just its end marker for
  // it.
  uint32_t n = enc.Write(&out, 0);
  std::string text(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
  ASSERT_EQ(n, text.size());
  // 200 bytes give 400 digits. A single '\r' follows digits 128, 256 and 384, at offsets 128, 257
  // and 386 since each earlier break shifts the next by one; the last 16 digits end with '>' and
  // no break.
  ASSERT_EQ(text.size(), 400u + 3 + 1);
  EXPECT_EQ(text[128], '\r');
  EXPECT_EQ(text[257], '\r');
  EXPECT_EQ(text[386], '\r');
  EXPECT_EQ(text.back(), '>');
  EXPECT_EQ(text.substr(0, 6), "000102");
  // Decoding gives the data back only because the line breaks count as white space.
  EXPECT_EQ(Decode(text), data);
}

TEST(ASCIIHexEncode, CountLimitsTheBytes) {
  TkxASCIIHexStream enc(codectest::NewSource("\xAB\xCD\xEF"));
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  // The count is in source bytes, not digits: two bytes give four digits, and the end marker still
  // follows.
  enc.Write(&out, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize()), "ABCD>");
}

TEST(ASCIIHexDecode, ReadsWithoutReset) {
  TkxASCIIHexStream s(codectest::NewSource("414243>"));
  EXPECT_EQ(codectest::ReadAll(s), "ABC");
}

TEST(ASCIIHexDecode, BlockReadsEqualByteReadsOnAnyText) {
  std::mt19937 rng(6);
  const std::string alphabet = "0123456789abcdefABCDEF \n\t>gZ\x01";
  for (int round = 0; round < 500; ++round) {
    std::string text(rng() % 200, '\0');
    // The first 22 characters are the hex digits. Seven times in eight the pick stays among them,
    // so most texts hold real pairs before a '>' ends them.
    for (char& c : text) c = alphabet[rng() % (rng() % 8 ? 22 : alphabet.size())];
    // Each stream needs a source of its own, since reading one moves its position.
    TkxASCIIHexStream a(codectest::NewSource(text)), b(codectest::NewSource(text));
    // The decoder's own byte path, beside the block path that the stream takes.
    auto* dec = static_cast<TkxASCIIHexDecode*>(b.GetDecoder());
    std::string bytes;
    for (int32_t c; (c = dec->GetChar()) >= 0;) bytes.push_back(static_cast<char>(c));
    EXPECT_EQ(codectest::ReadAll(a), bytes) << text;
  }
}
