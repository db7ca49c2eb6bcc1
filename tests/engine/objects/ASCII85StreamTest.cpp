// ASCII85Decode and its encoder.
#include "engine/objects/ASCII85Stream.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;

namespace {
std::string Decode(const std::string& AText) {
  // The stream reads from its own source, so nothing has to outlive this call but the returned
  // string.
  TkxASCII85Stream s(codectest::NewSource(AText), true);
  s.Reset();
  return codectest::ReadAll(s);
}

std::string Encode(const std::string& AData, uint32_t ACount) {
  // The source holds plain bytes here. Reading the stream would decode them, while Write takes
  // them as they are and encodes them.
  TkxASCII85Stream enc(codectest::NewSource(AData), true);
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  uint32_t n = enc.Write(&out, ACount);
  EXPECT_EQ(n, mem.GetSize());
  return std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
}
}  // namespace

// Five base-85 digits counted from '!' make a group: 87cUR is 23, 22, 66, 52, 49, or 0x48656C6C,
// "Hell". The rest, DZ, gives one byte, and its missing digits must count as high ones: filled
// with 0 they would give 'n', not 'o'. s8W-! is the largest group, 2^32 - 1.
TEST(ASCII85Decode, KnownTexts) {
  struct Case {
    std::string Input, Expected;
  };
  const Case cases[] = {
      {"z", std::string(4, '\0')},
      {"87cURDZ~>", "Hello"},
      {"87cURDZ", "Hello"},            // no end marker: the short group as if it followed
      {"87c URD\nZ~>", "Hello"},       // white space anywhere
      {"87cUR~>", "Hell"},
      {"8~>", ""},                     // a last group of one character gives nothing
      {"zz~>", std::string(8, '\0')},
      {"~>87cUR", ""},
      {"s8W-!~>", "\xFF\xFF\xFF\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Input), c.Expected) << c.Input;
}

TEST(ASCII85Decode, CharactersOutOfRangeDecodeModulo2To32) {
  // Digits above 'u' and 'z' inside a group are ordinary (out of range) digits; no failure.
  EXPECT_EQ(Decode("{{{{{~>").size(), 4u);
  // The z stands third in its group and counts as digit 89, so four digits give three bytes.
  EXPECT_EQ(Decode("87zU~>").size(), 3u);
  EXPECT_EQ(Decode("\x01\x02\x03\x04\x05").size(), 4u);
}

TEST(ASCII85Encode, KnownGroups) {
  // The top bit is set, so the group must be divided as unsigned: 2147483648 gives the digits 41,
  // 11, 69, 48, 43.
  EXPECT_EQ(Encode(std::string("\x80\0\0\0", 4), 4), "J,fQL~>");
  EXPECT_EQ(Encode(std::string(4, '\0'), 4), "z~>");
  EXPECT_EQ(Encode("Hello", 5), "87cURDZ~>");
  // A count of 0 writes the end marker alone, unlike the hex encoder, which then takes the whole
  // source.
  EXPECT_EQ(Encode("Hello", 0), "~>");
  EXPECT_EQ(Encode("Hello", 2), "87_~>");
}

TEST(ASCII85Encode, RoundTrip) {
  std::mt19937 rng(1);
  for (size_t size : {1, 2, 3, 4, 5, 1023, 1024, 1025, 5000}) {
    std::string data(size, '\0');
    // About a third of the bytes become 0, so that groups of four zeros, written as z, turn up in
    // the longer texts.
    for (char& c : data) c = static_cast<char>(rng() % 3 == 0 ? 0 : rng());
    EXPECT_EQ(Decode(Encode(data, static_cast<uint32_t>(size))), data) << size;
  }
}

TEST(ASCII85Decode, ResetStartsAgain) {
  TkxASCII85Stream s(codectest::NewSource("87cURDZ~>"), true);
  s.Reset();
  EXPECT_EQ(s.GetChar(), 'H');
  EXPECT_EQ(s.LookChar(), 'e');
  // Part of a group has been read and the next byte looked at, so Reset must drop decoded bytes as
  // well as rewind the source.
  s.Reset();
  EXPECT_EQ(codectest::ReadByChar(s), "Hello");
  EXPECT_EQ(s.GetType(), stASCII85);
}

TEST(ASCII85Decode, ReadsWithoutReset) {
  TkxASCII85Stream s(codectest::NewSource("87cURDZ~>"), true);
  EXPECT_EQ(codectest::ReadAll(s), "Hello");
}

TEST(ASCII85Decode, BlockReadsEqualByteReadsOnAnyText) {
  std::mt19937 rng(6);
  const std::string alphabet = "!#5Ru z~>\n\t{\x01";
  for (int round = 0; round < 500; ++round) {
    std::string text(rng() % 200, '\0');
    for (char& c : text) c = rng() % 4 ? static_cast<char>('!' + rng() % 85) : alphabet[rng() % alphabet.size()];
    TkxASCII85Stream a(codectest::NewSource(text), true), b(codectest::NewSource(text), true);
    // The decoder's own byte path, beside the block path that the stream takes.
    auto* dec = static_cast<TkxASCII85Decode*>(b.GetDecoder());
    std::string bytes;
    for (int32_t c; (c = dec->GetChar()) >= 0;) bytes.push_back(static_cast<char>(c));
    EXPECT_EQ(codectest::ReadAll(a), bytes) << text;
  }
}
