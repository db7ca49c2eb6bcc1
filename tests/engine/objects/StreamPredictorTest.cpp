// The PNG and TIFF predictors behind Flate: each PNG filter type per row, TIFF with 1 to
// 16 bits, cut rows, invalid layouts and rereads after Reset.
#include "engine/objects/StreamPredictor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "engine/objects/FlateStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// Compresses rows that are already predicted, so that Flate hands them to the predictor unchanged.
// TkxFlateStream takes columns before colours, TkxStreamPredictor colours before columns.
std::string Predicted(const std::string& ARows, int32_t APredictor, int32_t AColumns, int32_t AColors,
                      int32_t ABits) {
  TkxFlateStream s(codectest::NewSource(codectest::ZlibCompress(ARows, 6)), APredictor, AColumns, AColors, ABits,
                   true);
  s.Reset();
  return codectest::ReadAll(s);
}

// Bytes given as numbers, so that zeros need no explicit length.
std::string B(std::initializer_list<int> ABytes) {
  std::string out;
  for (int b : ABytes) out.push_back(static_cast<char>(b));
  return out;
}

// The PNG row filters as the PNG standard defines them, to predict test images.
std::string PngEncodeRow(int AType, const std::string& ARow, const std::string& APrev, int ABpp) {
  std::string out(1, static_cast<char>(AType));
  for (size_t i = 0; i < ARow.size(); ++i) {
    // The neighbours are bytes of whole pixels: a lies ABpp bytes to the left, b above, c above
    // and to the left. Outside the row on the left they count as 0.
    int a = i >= static_cast<size_t>(ABpp) ? static_cast<uint8_t>(ARow[i - ABpp]) : 0;
    int b = static_cast<uint8_t>(APrev[i]);
    int c = i >= static_cast<size_t>(ABpp) ? static_cast<uint8_t>(APrev[i - ABpp]) : 0;
    int pred = 0;
    switch (AType) {
      case 1: pred = a; break;
      case 2: pred = b; break;
      // The sum is taken in int and does not wrap at 256: 200 and 100 average to 150.
      case 3: pred = (a + b) / 2; break;
      case 4: {
        // Paeth takes the neighbour nearest to a + b - c, with ties going to a, then b. For a =
        // 10, b = 20, c = 15 the estimate is 15, so c is chosen.
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        break;
      }
      default: break;
    }
    // The cast keeps the difference modulo 256, which the decoder's addition undoes.
    out.push_back(static_cast<char>(static_cast<uint8_t>(ARow[i]) - pred));
  }
  return out;
}

}  // namespace

TEST(StreamPredictor, PNGFilterTypesPerRow) {
  std::mt19937 rng(1);
  for (int colors : {1, 3, 4}) {
    for (int bits : {8, 16}) {
      // Multiplying columns by bpp gives the row size only because 8 and 16 bits make whole-byte
      // pixels.
      const int columns = 17, bpp = (colors * bits + 7) / 8, rowBytes = columns * bpp;
      std::string image, encoded, prev(rowBytes, '\0');
      for (int r = 0; r < 25; ++r) {
        std::string row(rowBytes, '\0');
        for (char& c : row) c = static_cast<char>(rng() % 40 + r * 3);
        // The 25 rows go through filter types 0 to 4 five times. Filters refer to the unfiltered
        // row above, so prev takes row and not its encoded form; for the first row it is all
        // zeros.
        encoded += PngEncodeRow(r % 5, row, prev, bpp);
        image += row;
        prev = row;
      }
      EXPECT_EQ(Predicted(encoded, 12, columns, colors, bits), image) << colors << " colours, " << bits << " bits";
      // The predictor number of a PNG-predicted stream does not choose the row filter.
      EXPECT_EQ(Predicted(encoded, 15, columns, colors, bits), image);
    }
  }
}

TEST(StreamPredictor, RowLayouts) {
  // Three colours, two columns, 8 bits. The layout is checked without reading, so no source is
  // needed. The 9 row bytes are 6 of data and 3 for one extra pixel.
  TkxStreamPredictor p(nullptr, 12, 3, 2, 8);
  EXPECT_TRUE(p.IsOk());
  EXPECT_EQ(p.GetPixBytes(), 3);
  EXPECT_EQ(p.GetRowBytes(), 9);
  struct Bad {
    int32_t Colors, Columns, Bits;
  };
  for (const Bad& b : {Bad{1, 0, 8}, Bad{0, 5, 8}, Bad{1, 5, 0}, Bad{1, -3, 8}, Bad{100, 5, 8}, Bad{1, 5, 32},
                       Bad{33, 1, 8}, Bad{1, 1 << 30, 8}, Bad{32, TkxStreamPredictor::kMaxPredictorColumns, 16}}) {
    TkxStreamPredictor bad(nullptr, 12, b.Colors, b.Columns, b.Bits);
    EXPECT_FALSE(bad.IsOk()) << b.Colors << " " << b.Columns << " " << b.Bits;
  }
}

TEST(StreamPredictor, KnownRows) {
  struct Case {
    const char* Name;
    int32_t Predictor, Columns, Colors, Bits;
    std::string Input, Expected;
  };
  // PNG rows start with a tag byte: Sub turns 1, 2, 3 into the running sums 1, 3, 6, and Up adds
  // 1, 1 to the row 5, 6. TIFF rows have no tag, and their sums start again with each row and run
  // separately for each colour, so 10, 20, 1, 2 becomes 10, 20, 11, 22. Sums wrap at the sample
  // width: with 1 bit, 0xC0 holds 1, 1, 0... and gives 1, 0, 0..., which is 0x80. 16-bit samples
  // are big-endian: 0x0100 and 0x0001 give 0x0100 and 0x0101.
  const Case cases[] = {
      {"PNG tag 7 copies the row", 12, 3, 1, 8, B({7, 1, 2, 3}), B({1, 2, 3})},
      {"PNG Sub", 10, 3, 1, 8, B({1, 1, 2, 3}), B({1, 3, 6})},
      {"PNG Up over two rows", 10, 2, 1, 8, B({0, 5, 6, 2, 1, 1}), B({5, 6, 6, 7})},
      {"TIFF 8 bits", 2, 3, 1, 8, B({10, 1, 1}), B({10, 11, 12})},
      {"TIFF 8 bits, 2 colours", 2, 2, 2, 8, B({10, 20, 1, 2}), B({10, 20, 11, 22})},
      {"TIFF 1 bit 0x80", 2, 8, 1, 1, B({0x80}), B({0xFF})},
      {"TIFF 1 bit 0xC0", 2, 8, 1, 1, B({0xC0}), B({0x80})},
      {"TIFF 16 bits", 2, 2, 1, 16, B({1, 0, 0, 1}), B({1, 0, 1, 1})},
      {"TIFF 2 bits", 2, 4, 1, 2, B({0x55}), B({0x6C})},  // 1,1,1,1 -> 1,2,3,0
      {"TIFF 4 bits", 2, 2, 1, 4, B({0x3F}), B({0x32})},  // 3,15 -> 3,2
      {"TIFF 4 bits, odd row keeps its low bits", 2, 3, 1, 4, B({0x11, 0x1A}), B({0x12, 0x3A})},
      {"TIFF ends at a row boundary", 2, 2, 1, 8, B({1, 1, 2, 2}), B({1, 2, 2, 4})},
      {"invalid layout passes the data unchanged", 15, 0, 1, 8, B({2, 1, 2, 3}), B({2, 1, 2, 3})},
      {"PNG data that ends after a tag", 10, 2, 1, 8, B({0, 5, 6, 0}), B({5, 6})},
      {"PNG row cut inside keeps the previous row after the cut", 10, 3, 1, 8, B({0, 5, 6, 7, 0, 1}), B({5, 6, 7, 1, 6, 7})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Predicted(c.Input, c.Predictor, c.Columns, c.Colors, c.Bits), c.Expected) << c.Name;
}

TEST(StreamPredictor, ResetRereadsTheSameBytes) {
  std::string rows;
  // Each row depends on the one before, so a previous row left over from an earlier read would
  // change the output. Predictor 2 takes the same bytes, tags included, as plain samples in rows
  // of 6.
  for (int r = 0; r < 40; ++r) rows += B({2, 1, 2, 3, 4, 5, 6});  // Up: every row grows
  for (int32_t predictor : {2, 12}) {
    TkxFlateStream s(codectest::NewSource(codectest::ZlibCompress(rows, 6)), predictor, 6, 1, 8, true);
    s.Reset();
    std::string first = codectest::ReadAll(s);
    s.Reset();
    // Ten bytes end inside the second row of six, so the next Reset has to drop a half-read row.
    std::string part = codectest::ReadByChar(s, 10);
    s.Reset();
    std::string second = codectest::ReadAll(s);
    EXPECT_EQ(first, second) << predictor;
    EXPECT_EQ(part, first.substr(0, 10)) << predictor;
  }
}

TEST(StreamPredictor, LookCharAndReadRawChar) {
  TkxFlateStream s(codectest::NewSource(codectest::ZlibCompress(B({1, 1, 2}), 6)), 10, 2, 1, 8, true);
  s.Reset();
  EXPECT_EQ(s.LookChar(), 1);
  EXPECT_EQ(s.GetChar(), 1);
  EXPECT_EQ(s.GetChar(), 3);
  EXPECT_EQ(s.GetChar(), -1);
  s.Reset();
  EXPECT_EQ(s.ReadRawChar(), 1);  // the tag byte, before prediction
}

namespace {
// Feeds rows to the predictor directly, without Flate. A read past the end returns fewer bytes,
// and finally 0.
class TBufferSource : public TkxPredictorSource {
public:
  explicit TBufferSource(std::string AData) : FData(std::move(AData)) {}
  uint32_t ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) override {
    size_t n = std::min<size_t>(ACount, FData.size() - FPos);
    std::memcpy(ABuffer, FData.data() + FPos, n);
    FPos += n;
    return static_cast<uint32_t>(n);
  }
  void Rewind() { FPos = 0; }

private:
  std::string FData;
  size_t FPos = 0;
};
}  // namespace

// Inputs kept from fuzzing runs (fuzz/predictor_fuzz.cpp: five bytes choose predictor,
// bits, colours and columns, the rest are rows). Each must read the same twice.
TEST(StreamPredictor, FuzzRegressionInputs) {
  // Valid values are mixed with invalid ones. Both tables have 12 entries, matching the % 12 where
  // they are indexed.
  static const int32_t kPredictors[] = {2, 10, 11, 12, 13, 14, 15, 0, 3, 9, 16, -1};
  static const int32_t kBits[] = {1, 2, 4, 8, 16, 3, 5, 12, 0, 17, 32, -8};
  const auto dir = codectest::FixtureDir("predictor");
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string data = testsupport::ReadFile(entry.path());
    // Five parameter bytes and at least one byte of rows.
    if (data.size() < 6) continue;
    auto b = [&](size_t i) { return static_cast<uint8_t>(data[i]); };
    TBufferSource src(data.substr(5));
    // The signed casts let inputs ask for negative colours and columns: 0xFF means -1 colours.
    // Columns are little-endian, so 2C 01 means 300.
    TkxStreamPredictor p(&src, kPredictors[b(0) % 12], static_cast<int8_t>(b(2)), static_cast<int16_t>(b(3) | (b(4) << 8)),
                         kBits[b(1) % 12]);
    if (!p.IsOk()) continue;
    std::string first, again;
    uint8_t buf[1000];
    for (uint32_t n; (n = p.ReadBlock(buf, sizeof buf)) > 0;) first.append(reinterpret_cast<char*>(buf), n);
    // The source's position and the predictor's own state are separate, so both go back to the
    // start before the second read. That read goes byte by byte, which also compares ReadChar with
    // ReadBlock.
    src.Rewind();
    p.Reset();
    for (int32_t c; (c = p.ReadChar()) >= 0;) again.push_back(static_cast<char>(c));
    EXPECT_EQ(first, again) << entry.path();
    ++count;
  }
  // Without this, a folder with no usable input would pass.
  EXPECT_GT(count, 0u);
}
