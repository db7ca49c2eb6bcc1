#include "legacy/search/kxImageDecoderCCITT.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "legacy/kxFilters.h"

namespace legacy {

namespace {

// The longest code of ITU-T T.4 has 13 bits; every look-up peeks that many.
constexpr int cPeekBits = 13;
constexpr int32_t cExtendedRun2560 = 2560;
constexpr uint32_t cCode2560 = 0x1F;  // 000000011111, 12 bits
constexpr int cEOLZeros = 11;         // an end-of-line code: at least eleven 0 bits, then a 1

struct TCode {
  uint16_t Bits;
  uint8_t Length;
  int16_t Run;
};

// ITU-T T.4 modified Huffman codes: terminating codes (runs 0 … 63), make-up codes
// (64 … 1728) and the extended make-up codes shared by both colours (1792 … 2560).
constexpr TCode cWhiteTerminating[] = {
    {0x35, 8, 0},  {0x07, 6, 1},  {0x07, 4, 2},  {0x08, 4, 3},  {0x0B, 4, 4},  {0x0C, 4, 5},  {0x0E, 4, 6},
    {0x0F, 4, 7},  {0x13, 5, 8},  {0x14, 5, 9},  {0x07, 5, 10}, {0x08, 5, 11}, {0x08, 6, 12}, {0x03, 6, 13},
    {0x34, 6, 14}, {0x35, 6, 15}, {0x2A, 6, 16}, {0x2B, 6, 17}, {0x27, 7, 18}, {0x0C, 7, 19}, {0x08, 7, 20},
    {0x17, 7, 21}, {0x03, 7, 22}, {0x04, 7, 23}, {0x28, 7, 24}, {0x2B, 7, 25}, {0x13, 7, 26}, {0x24, 7, 27},
    {0x18, 7, 28}, {0x02, 8, 29}, {0x03, 8, 30}, {0x1A, 8, 31}, {0x1B, 8, 32}, {0x12, 8, 33}, {0x13, 8, 34},
    {0x14, 8, 35}, {0x15, 8, 36}, {0x16, 8, 37}, {0x17, 8, 38}, {0x28, 8, 39}, {0x29, 8, 40}, {0x2A, 8, 41},
    {0x2B, 8, 42}, {0x2C, 8, 43}, {0x2D, 8, 44}, {0x04, 8, 45}, {0x05, 8, 46}, {0x0A, 8, 47}, {0x0B, 8, 48},
    {0x52, 8, 49}, {0x53, 8, 50}, {0x54, 8, 51}, {0x55, 8, 52}, {0x24, 8, 53}, {0x25, 8, 54}, {0x58, 8, 55},
    {0x59, 8, 56}, {0x5A, 8, 57}, {0x5B, 8, 58}, {0x4A, 8, 59}, {0x4B, 8, 60}, {0x32, 8, 61}, {0x33, 8, 62},
    {0x34, 8, 63},
};
constexpr TCode cBlackTerminating[] = {
    {0x37, 10, 0}, {0x02, 3, 1},   {0x03, 2, 2},   {0x02, 2, 3},   {0x03, 3, 4},   {0x03, 4, 5},   {0x02, 4, 6},
    {0x03, 5, 7},  {0x05, 6, 8},   {0x04, 6, 9},   {0x04, 7, 10},  {0x05, 7, 11},  {0x07, 7, 12},  {0x04, 8, 13},
    {0x07, 8, 14}, {0x18, 9, 15},  {0x17, 10, 16}, {0x18, 10, 17}, {0x08, 10, 18}, {0x67, 11, 19}, {0x68, 11, 20},
    {0x6C, 11, 21}, {0x37, 11, 22}, {0x28, 11, 23}, {0x17, 11, 24}, {0x18, 11, 25}, {0xCA, 12, 26}, {0xCB, 12, 27},
    {0xCC, 12, 28}, {0xCD, 12, 29}, {0x68, 12, 30}, {0x69, 12, 31}, {0x6A, 12, 32}, {0x6B, 12, 33}, {0xD2, 12, 34},
    {0xD3, 12, 35}, {0xD4, 12, 36}, {0xD5, 12, 37}, {0xD6, 12, 38}, {0xD7, 12, 39}, {0x6C, 12, 40}, {0x6D, 12, 41},
    {0xDA, 12, 42}, {0xDB, 12, 43}, {0x54, 12, 44}, {0x55, 12, 45}, {0x56, 12, 46}, {0x57, 12, 47}, {0x64, 12, 48},
    {0x65, 12, 49}, {0x52, 12, 50}, {0x53, 12, 51}, {0x24, 12, 52}, {0x37, 12, 53}, {0x38, 12, 54}, {0x27, 12, 55},
    {0x28, 12, 56}, {0x58, 12, 57}, {0x59, 12, 58}, {0x2B, 12, 59}, {0x2C, 12, 60}, {0x5A, 12, 61}, {0x66, 12, 62},
    {0x67, 12, 63},
};
constexpr TCode cWhiteMakeup[] = {
    {0x1B, 5, 64},   {0x12, 5, 128},  {0x17, 6, 192},  {0x37, 7, 256},  {0x36, 8, 320},  {0x37, 8, 384},
    {0x64, 8, 448},  {0x65, 8, 512},  {0x68, 8, 576},  {0x67, 8, 640},  {0xCC, 9, 704},  {0xCD, 9, 768},
    {0xD2, 9, 832},  {0xD3, 9, 896},  {0xD4, 9, 960},  {0xD5, 9, 1024}, {0xD6, 9, 1088}, {0xD7, 9, 1152},
    {0xD8, 9, 1216}, {0xD9, 9, 1280}, {0xDA, 9, 1344}, {0xDB, 9, 1408}, {0x98, 9, 1472}, {0x99, 9, 1536},
    {0x9A, 9, 1600}, {0x18, 6, 1664}, {0x9B, 9, 1728},
};
constexpr TCode cBlackMakeup[] = {
    {0x0F, 10, 64},   {0xC8, 12, 128},  {0xC9, 12, 192},  {0x5B, 12, 256},  {0x33, 12, 320},  {0x34, 12, 384},
    {0x35, 12, 448},  {0x6C, 13, 512},  {0x6D, 13, 576},  {0x4A, 13, 640},  {0x4B, 13, 704},  {0x4C, 13, 768},
    {0x4D, 13, 832},  {0x72, 13, 896},  {0x73, 13, 960},  {0x74, 13, 1024}, {0x75, 13, 1088}, {0x76, 13, 1152},
    {0x77, 13, 1216}, {0x52, 13, 1280}, {0x53, 13, 1344}, {0x54, 13, 1408}, {0x55, 13, 1472}, {0x5A, 13, 1536},
    {0x5B, 13, 1600}, {0x64, 13, 1664}, {0x65, 13, 1728},
};
constexpr TCode cExtendedMakeup[] = {
    {0x08, 11, 1792}, {0x0C, 11, 1856}, {0x0D, 11, 1920}, {0x12, 12, 1984}, {0x13, 12, 2048},
    {0x14, 12, 2112}, {0x15, 12, 2176}, {0x16, 12, 2240}, {0x17, 12, 2304}, {0x1C, 12, 2368},
    {0x1D, 12, 2432}, {0x1E, 12, 2496}, {0x1F, 12, 2560},
};

// A prefix-free code set as a table over the next 13 bits: the length and run of the
// code those bits begin with (length 0: none).
struct TEntry {
  uint8_t Length = 0;
  int16_t Run = 0;
};
using TTable = std::array<TEntry, 1u << cPeekBits>;

template <size_t N>
void Fill(TTable& ATable, const TCode (&ACodes)[N]) {
  for (const TCode& c : ACodes) {
    const uint32_t shift = static_cast<uint32_t>(cPeekBits - c.Length);
    const uint32_t first = static_cast<uint32_t>(c.Bits) << shift;
    for (uint32_t k = 0; k < (1u << shift); ++k) ATable[first + k] = TEntry{c.Length, c.Run};
  }
}

struct TTables {
  TTable Terminating[2];  // 0 white, 1 black
  TTable Makeup[2];
  TTables() {
    Fill(Terminating[0], cWhiteTerminating);
    Fill(Terminating[1], cBlackTerminating);
    Fill(Makeup[0], cWhiteMakeup);
    Fill(Makeup[0], cExtendedMakeup);
    Fill(Makeup[1], cBlackMakeup);
    Fill(Makeup[1], cExtendedMakeup);
  }
};

const TTables& Tables() {
  static const TTables tables;
  return tables;
}

// Bits most significant first; reading past the end gives 0 bits.
class TBitReader {
public:
  explicit TBitReader(std::string AData) : FData(std::move(AData)), FBits(FData.size() * 8) {}
  bool AtEnd() const { return FPos >= FBits; }
  uint32_t Peek(int ACount) const {
    uint32_t v = 0;
    for (int i = 0; i < ACount; ++i) v = (v << 1) | Bit(FPos + static_cast<size_t>(i));
    return v;
  }
  void Skip(int ACount) { FPos += static_cast<size_t>(ACount); }
  uint32_t Read(int ACount) {
    const uint32_t v = Peek(ACount);
    Skip(ACount);
    return v;
  }
  // Passes over an end-of-line code (eleven or more 0 bits, then a 1) if one follows.
  bool SkipEOL() {
    if (Peek(cEOLZeros) != 0) return false;
    while (!AtEnd() && Bit(FPos) == 0) ++FPos;
    if (!AtEnd()) ++FPos;
    return true;
  }

private:
  uint32_t Bit(size_t APos) const {
    if (APos >= FBits) return 0;
    return (static_cast<uint8_t>(FData[APos >> 3]) >> (7 - (APos & 7))) & 1u;
  }
  std::string FData;
  size_t FBits;
  size_t FPos = 0;
};

// One run of AColor (0 white, 1 black) in T.4 codes: 2560-codes, a make-up code, then a
// terminating code. Bits that start no code are passed over one at a time, so damaged
// data always advances.
int64_t ReadRun(TBitReader& AReader, int AColor) {
  const TTables& t = Tables();
  int64_t run = 0;
  while (!AReader.AtEnd() && AReader.Peek(12) == cCode2560) {
    AReader.Skip(12);
    run += cExtendedRun2560;
  }
  if (const TEntry m = t.Makeup[AColor][AReader.Peek(cPeekBits)]; m.Length != 0) {
    AReader.Skip(m.Length);
    run += m.Run;
  }
  const TEntry e = t.Terminating[AColor][AReader.Peek(cPeekBits)];
  if (e.Length != 0) {
    AReader.Skip(e.Length);
    run += e.Run;
  } else {
    AReader.Skip(1);
  }
  return run;
}

std::string ReadAllBytes(rtl::TStream& AStream) { return ReadWholeStream(AStream); }

}  // namespace

std::unique_ptr<rtl::TMemoryStream> DecodeCCITTGroup3(rtl::TStream& AEncoded, int32_t ARows, int32_t AWidth) {
  auto result = std::make_unique<rtl::TMemoryStream>();
  if (AWidth <= 0 || ARows <= 0) return result;
  TBitReader bits(ReadAllBytes(AEncoded));
  const size_t width = static_cast<size_t>(AWidth);
  std::string row(width, '\xFF');
  for (int32_t r = 0; r < ARows && !bits.AtEnd(); ++r) {
    size_t count = 0;
    int colour = 0;
    while (count < width && !bits.AtEnd()) {
      if (bits.SkipEOL()) {
        // A line break inside a row ends it: the rest stays white.
        if (count > 0) break;
        continue;
      }
      const int64_t run = ReadRun(bits, colour);
      const size_t n = static_cast<size_t>(std::min<int64_t>(run, static_cast<int64_t>(width - count)));
      std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(count), n, colour ? '\0' : '\xFF');
      count += n;
      colour ^= 1;
    }
    if (count == 0 && bits.AtEnd()) break;
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(count), row.end(), '\xFF');
    result->WriteBuffer(row.data(), static_cast<int64_t>(width));
  }
  result->SetPosition(0);
  return result;
}

namespace {

// Two-dimensional modes of ITU-T T.6, tried in this order.
enum class TMode { mPass, mVertical, mHorizontal, mNone };
struct TModeCode {
  uint8_t Bits;
  uint8_t Length;
  TMode Mode;
  int8_t Offset;  // vertical: a1 - b1
};
constexpr TModeCode cModes[] = {
    {0x1, 4, TMode::mPass, 0},     {0x1, 1, TMode::mVertical, 0},  {0x3, 3, TMode::mVertical, 1},
    {0x2, 3, TMode::mVertical, -1}, {0x03, 6, TMode::mVertical, 2}, {0x02, 6, TMode::mVertical, -2},
    {0x03, 7, TMode::mVertical, 3}, {0x02, 7, TMode::mVertical, -3},
};

// Changing elements of one line: positions where the colour changes, the first to black.
using TChanges = std::vector<int32_t>;

void AddChange(TChanges& ALine, int32_t APos) {
  // Two changes at one position cancel.
  if (!ALine.empty() && ALine.back() == APos)
    ALine.pop_back();
  else
    ALine.push_back(APos);
}

// The row's pixels packed, white as 1, the last byte completed with 1 bits.
void WriteRow(const TChanges& ALine, int32_t AWidth, std::string& ABuffer, rtl::TMemoryStream& AOut) {
  const size_t bytes = (static_cast<size_t>(AWidth) + 7) / 8;
  ABuffer.assign(bytes, '\xFF');
  for (size_t k = 0; k < ALine.size(); k += 2) {
    const int32_t from = std::clamp(ALine[k], 0, AWidth);
    const int32_t to = k + 1 < ALine.size() ? std::clamp(ALine[k + 1], 0, AWidth) : AWidth;
    for (int32_t x = from; x < to; ++x)
      ABuffer[static_cast<size_t>(x) >> 3] =
          static_cast<char>(static_cast<uint8_t>(ABuffer[static_cast<size_t>(x) >> 3]) & ~(0x80u >> (x & 7)));
  }
  AOut.WriteBuffer(ABuffer.data(), static_cast<int64_t>(bytes));
}

}  // namespace

std::unique_ptr<rtl::TMemoryStream> DecodeCCITTGroup4(rtl::TStream& AEncoded, int32_t ARows, int32_t AWidth) {
  auto result = std::make_unique<rtl::TMemoryStream>();
  if (AWidth <= 0 || ARows <= 0) return result;
  TBitReader bits(ReadAllBytes(AEncoded));
  TChanges reference, coding;
  std::string buffer;
  bool firstRow = true;
  for (int32_t r = 0; r < ARows && !bits.AtEnd(); ++r) {
    coding.clear();
    int32_t a0 = -1;
    int colour = 0;
    // b1: the first change of the reference line right of a0 to the opposite colour;
    // b2 the one after it. The imaginary line above the first row is all white.
    auto changesAfter = [&](int32_t& b1, int32_t& b2) {
      b1 = b2 = AWidth;
      if (firstRow) return;
      auto it = std::upper_bound(reference.begin(), reference.end(), a0);
      size_t k = static_cast<size_t>(it - reference.begin());
      // Even entries turn to black, odd ones to white.
      if ((k & 1u) != static_cast<size_t>(colour)) ++k;
      if (k < reference.size()) b1 = reference[k];
      if (k + 1 < reference.size()) b2 = reference[k + 1];
    };
    while (a0 < AWidth && !bits.AtEnd()) {
      int32_t b1, b2;
      changesAfter(b1, b2);
      const TModeCode* mode = nullptr;
      for (const TModeCode& m : cModes)
        if (bits.Peek(m.Length) == m.Bits) {
          mode = &m;
          break;
        }
      const int32_t start = std::max(a0, 0);
      if (mode && mode->Mode == TMode::mPass) {
        bits.Skip(mode->Length);
        a0 = std::max(b2, start);
        continue;
      }
      if (mode) {
        bits.Skip(mode->Length);
        const int32_t a1 = std::clamp(b1 + mode->Offset, start, AWidth);
        if (a1 < AWidth) AddChange(coding, a1);
        a0 = a1;
        colour ^= 1;
        continue;
      }
      // Horizontal mode; bits that start no mode are dropped three at a time.
      while (!bits.AtEnd() && bits.Peek(3) != 0x1) bits.Skip(3);
      if (bits.AtEnd()) break;
      bits.Skip(3);
      const int64_t run1 = ReadRun(bits, colour);
      const int64_t run2 = ReadRun(bits, colour ^ 1);
      const int32_t a1 = static_cast<int32_t>(std::min<int64_t>(start + run1, AWidth));
      const int32_t a2 = static_cast<int32_t>(std::min<int64_t>(a1 + run2, AWidth));
      if (a1 < AWidth) AddChange(coding, a1);
      if (a2 < AWidth) AddChange(coding, a2);
      a0 = a2;
    }
    if (a0 < AWidth && bits.AtEnd()) {
      // The data ended inside this row: what was decoded of it is kept.
      if (!coding.empty() || a0 > 0) WriteRow(coding, AWidth, buffer, *result);
      break;
    }
    WriteRow(coding, AWidth, buffer, *result);
    reference.swap(coding);
    firstRow = false;
  }
  result->SetPosition(0);
  return result;
}

}  // namespace legacy
