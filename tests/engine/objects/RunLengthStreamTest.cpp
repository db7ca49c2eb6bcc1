// RunLengthDecode and its encoder.
#include "engine/objects/RunLengthStream.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/objects/DecodeLimits.h"
#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;

namespace {
// Reads everything the filter makes of AData, with Reset first, as a reader of a PDF stream would
// do.
std::string Decode(const std::string& AData) {
  TkxRunLengthStream s(codectest::NewSource(AData), true);
  s.Reset();
  return codectest::ReadAll(s);
}

// ACount limits the encoded bytes, not the input: with "AAAAB" and 2 the result is FD 'A', which
// already stands for four A's. The default lies far above the inputs used here. The result is
// built from the memory stream's size, so zero bytes in it survive.
std::string Encode(const std::string& AData, uint32_t ACount = 1u << 30) {
  TkxRunLengthStream enc(codectest::NewSource(AData), true);
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  enc.Write(&out, ACount);
  return std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
}
}  // namespace

TEST(RunLengthDecode, KnownData) {
  struct Case {
    std::string Input, Expected;
  };
  // A length byte n below 128 copies the next n + 1 bytes, one above 128 repeats the next byte 257
  // - n times (0xFE gives 3, 0x81 gives 128), and 128 ends the data. Inputs with a zero byte need
  // the explicit size, and the literals are split because 'A' to 'C' would otherwise be read as
  // digits of the hex escape.
  const Case cases[] = {
      {"\xFE" "A" "\x80", "AAA"},
      {std::string("\x02" "ABC", 4), "ABC"},
      {"\x80" "\x02" "ABC", ""},                       // 128 first: no data
      {std::string("\x00" "A" "\x81" "B", 4), "A" + std::string(128, 'B')},
      {std::string("\x02" "AB", 3), "AB\xFF"},         // a missing byte reads as 255
      {std::string("\x01" "AB" "\x80" "\x00" "C", 6), "AB"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Input), c.Expected);
}

TEST(RunLengthEncode, KnownData) {
  EXPECT_EQ(Encode("AAAAB"), std::string("\xFD" "A" "\x00" "B", 4));
  EXPECT_EQ(Encode("ABCC"), std::string("\x01" "AB" "\xFF" "C", 5));
  // A run holds at most 128 bytes, so 130 become 128 (0x81) and 2 (0xFF).
  EXPECT_EQ(Encode(std::string(130, 'x')), std::string("\x81" "x" "\xFF" "x"));
  EXPECT_EQ(Encode("A"), std::string("\x00" "A", 2));
  EXPECT_EQ(Encode("AAAAB", 0), "");
  EXPECT_EQ(Encode("AAAAB", 2), "\xFD" "A");
}

TEST(RunLengthEncode, RoundTrip) {
  std::mt19937 rng(4);
  for (int round = 0; round < 50; ++round) {
    std::string data;
    while (data.size() < 3000) {
      // Four byte values and runs of up to 200 mix short repeats, literals and runs that must be
      // split at 128. The fixed seed repeats the same data on every run.
      if (rng() % 2)
        data.append(1 + rng() % 200, static_cast<char>(rng() % 4));
      else
        data.push_back(static_cast<char>(rng() % 4));
    }
    // The encoder writes no end marker, so the test adds the 128 itself.
    EXPECT_EQ(Decode(Encode(data) + "\x80"), data);
  }
}

TEST(RunLengthDecode, BombStopsAtTheBound) {
  std::string bomb;
  for (int i = 0; i < 100000; ++i) bomb += "\x81" "Z";  // 12.8 MB from 200 KB
  // The bound is a static setting that outlives the stream, so it is set again before the
  // expectations.
  TkxDecodeLimits::SetMaxDecodedSize(1u << 20);
  std::string got = Decode(bomb);
  TkxDecodeLimits::SetMaxDecodedSize(0);
  EXPECT_GE(got.size(), size_t{1} << 20);
  EXPECT_LT(got.size(), (size_t{1} << 20) + 256);
}

TEST(RunLengthDecode, LookCharAndReset) {
  TkxRunLengthStream s(codectest::NewSource(std::string("\xFE" "A" "\x00" "B", 4)), true);
  s.Reset();
  EXPECT_EQ(s.LookChar(), 'A');
  // LookChar must not consume: all three A's are still there.
  EXPECT_EQ(codectest::ReadByChar(s), "AAAB");
  s.Reset();
  EXPECT_EQ(codectest::ReadAll(s), "AAAB");
  EXPECT_EQ(s.GetType(), stRunLength);
}

TEST(RunLengthDecode, ReadsWithoutReset) {
  TkxRunLengthStream s(codectest::NewSource("\xFE" "A" "\x80"), true);
  EXPECT_EQ(codectest::ReadAll(s), "AAA");
}
