// LZWDecode: known code sequences, early change, a full table, bad codes, predictors,
// rereads and the decoded-size bound.
#include "engine/objects/LZWStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "engine/objects/DecodeLimits.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/engine/objects/LZWTestEncoder.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

using codectest::LzwEncode;
using codectest::TBitWriter;

namespace {

std::string Decode(const std::string& AData, int32_t AEarly = 1, int32_t APredictor = 1, int32_t AColumns = 1,
                   int32_t AColors = 1, int32_t ABits = 8) {
  TkxLZWStream s(codectest::NewSource(AData), true, APredictor, AColumns, AColors, ABits, AEarly);
  s.Reset();
  return codectest::ReadAll(s);
}

std::string Codes9(std::initializer_list<uint32_t> ACodes) {
  TBitWriter w;
  for (uint32_t c : ACodes) w.Put(c, 9);
  return w.Finish();
}

}  // namespace

TEST(LZWDecode, KnownCodeSequences) {
  EXPECT_EQ(Decode(Codes9({256, 65, 66, 258, 257})), "ABAB");
  EXPECT_EQ(Decode(Codes9({256, 65, 258, 257})), "AAA");          // the code being defined
  EXPECT_EQ(Decode(Codes9({65, 66, 258, 257})), "ABAB");           // no leading clear
  EXPECT_EQ(Decode(Codes9({256, 65, 66, 256, 67, 258, 257})), "ABCCC");  // 258 is redefined after a clear
  EXPECT_EQ(Decode(Codes9({256, 65, 66, 256, 67, 259, 257})), "ABC");
  EXPECT_EQ(Decode(Codes9({256, 65, 66})), "AB");                  // no end code
  EXPECT_EQ(Decode(Codes9({256, 65, 300, 66, 257})), "A");         // beyond the next free code
  EXPECT_EQ(Decode(Codes9({256, 258, 257})), "");                  // nothing to repeat yet
  EXPECT_EQ(Decode(Codes9({257, 65})), "");
  // The example of the PDF reference: "-----A---B" with EarlyChange 1.
  EXPECT_EQ(Decode(std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9)), "-----A---B");
}

TEST(LZWDecode, RoundTripsWithBothEarlyChangeValues) {
  std::mt19937 rng(2);
  for (int early : {0, 1}) {
    for (size_t size : {10, 1000, 5000, 100000}) {
      std::string data = codectest::MixedData(size, static_cast<uint32_t>(size + early));
      for (size_t i = 0; i < data.size(); i += 7) data[i] = static_cast<char>(rng() % 8);
      EXPECT_EQ(Decode(LzwEncode(data, early), early), data) << "early " << early << " size " << size;
    }
  }
}

TEST(LZWDecode, WrongEarlyChangeDecodesGarbageButEnds) {
  std::string data = codectest::MixedData(20000, 5);
  std::string packed = LzwEncode(data, 1);
  std::string got = Decode(packed, 0);
  EXPECT_NE(got, data);
  Decode(packed, 7);
  Decode(packed, -100000);
}

TEST(LZWDecode, FullTableWithoutClearKeepsGoing) {
  std::mt19937 rng(8);
  std::string data(60000, '\0');
  for (char& c : data) c = static_cast<char>('a' + rng() % 16);
  std::string packed = LzwEncode(data, 1, false);
  EXPECT_EQ(Decode(packed, 1), data);
}

TEST(LZWDecode, RandomCodesNeverFail) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string noise(1 + rng() % 3000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::string got = Decode(noise, static_cast<int32_t>(rng() % 2));
    EXPECT_LE(got.size(), noise.size() * 8 / 9 * 4096 + 4096);
  }
}

TEST(LZWDecode, TIFFPredictorAsWithFlate) {
  // Predictor 2, 8 bits, 1 colour, 3 columns: 10 1 1 -> 10 11 12.
  std::string row = std::string("\x0A\x01\x01", 3);
  EXPECT_EQ(Decode(LzwEncode(row + row, 1), 1, 2, 3, 1, 8), "\x0A\x0B\x0C\x0A\x0B\x0C");
}

TEST(LZWDecode, ResetRereadsTheSameBytesWithPredictor) {
  std::string rows;
  for (int r = 0; r < 50; ++r) rows += std::string("\x02\x01\x02\x03\x04", 5);  // PNG Up rows
  TkxLZWStream s(codectest::NewSource(LzwEncode(rows, 1)), true, 12, 4, 1, 8, 1);
  s.Reset();
  std::string first = codectest::ReadAll(s);
  s.Reset();
  std::string second = codectest::ReadAll(s);
  ASSERT_EQ(first.size(), 200u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.substr(0, 4), "\x01\x02\x03\x04");
}

TEST(LZWDecode, BombStopsAtTheBound) {
  // Each code repeats the sequence being defined, so sequences grow by one byte a code
  // until the table is full; then the longest one over and over: about 2,500 bytes
  // out per 12-bit code.
  TBitWriter w;
  int next = 258, bits = 9;
  auto emit = [&](uint32_t ACode, bool AAdds) {
    w.Put(ACode, bits);
    if (AAdds && next < 4096) ++next;
    int n = next + 1;
    bits = n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
  };
  emit(256, false);
  emit('Q', false);
  while (next < 4096) emit(static_cast<uint32_t>(next), true);
  for (int i = 0; i < 20000; ++i) emit(4095, true);
  std::string packed = w.Finish();
  ASSERT_LT(packed.size(), 40000u);
  EXPECT_GT(Decode(packed).size(), size_t{40} << 20);
  TkxDecodeLimits::SetMaxDecodedSize(1u << 20);
  std::string got = Decode(packed);
  TkxDecodeLimits::SetMaxDecodedSize(0);
  EXPECT_GE(got.size(), size_t{1} << 20);
  EXPECT_LE(got.size(), (size_t{1} << 20) + 4096);
  EXPECT_EQ(got.find_first_not_of('Q'), std::string::npos);
}

TEST(LZWStream, WritesNothing) {
  TkxLZWStream s(codectest::NewSource("abc"), true, 1, 1, 1, 8, 1);
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  EXPECT_EQ(s.Write(&out, 0), 0u);
  EXPECT_EQ(s.Write(std::string("abc")), 0u);
  EXPECT_EQ(mem.GetSize(), 0);
  EXPECT_EQ(s.GetType(), stLZW);
}

TEST(LZWDecode, ReadsWithoutReset) {
  TkxLZWStream s(codectest::NewSource(LzwEncode("abcabcabc", 1)), true, 1, 1, 1, 8, 1);
  EXPECT_EQ(codectest::ReadAll(s), "abcabcabc");
}

// Inputs kept from fuzzing runs (fuzz/lzw_fuzz.cpp: byte 0 chooses EarlyChange, byte 1
// the predictor and columns, the rest are codes). Each must decode the same way twice.
TEST(LZWDecode, FuzzRegressionInputs) {
  const auto dir = codectest::FixtureDir("lzw");
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string data = testsupport::ReadFile(entry.path());
    if (data.size() < 2) continue;
    const auto b0 = static_cast<uint8_t>(data[0]), b1 = static_cast<uint8_t>(data[1]);
    const int32_t early = b0 & 1 ? (b0 >> 1) % 3 - 1 : 1;
    const int32_t predictor = b1 % 4 == 0 ? 2 : b1 % 4 == 1 ? 12 : 1;
    TkxLZWStream s(codectest::NewSource(data.substr(2)), true, predictor, 1 + b1 / 4, 1, 8, early);
    s.Reset();
    std::string first = codectest::ReadAll(s);
    s.Reset();
    EXPECT_EQ(codectest::ReadByChar(s), first) << entry.path();
    ++count;
  }
  EXPECT_GT(count, 0u);
}
