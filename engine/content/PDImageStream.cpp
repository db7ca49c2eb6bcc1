/*
 * Reads image data row by row and unpacks it to one sample per byte. GetPackedLine is the only
 * place that takes data from the source stream; GetLine calls it and unpacks the result, and
 * GetWideLine gives the same row again at full depth. The returned pointers lead into buffers
 * owned by the object and are overwritten by the next row. Data that ends early is filled up with
 * zeros and raises no error.
 */
#include "engine/content/PDImageStream.h"

#include <array>
#include <cstring>
#include <string>

#include "engine/content/ContentResStrings.h"
#include "engine/content/PDContentException.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Format.h"

namespace pdcore {

namespace {

// The eight samples of every byte of 1-bit data, most significant bit first.
const std::array<std::array<uint8_t, 8>, 256>& BitSamples() {
  // Built on the first call and shared from then on. Byte 0xA0 gives 1, 0, 1, 0, 0, 0, 0, 0.
  static const auto table = [] {
    std::array<std::array<uint8_t, 8>, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) t[static_cast<size_t>(b)][static_cast<size_t>(i)] = (b >> (7 - i)) & 1;
    return t;
  }();
  return table;
}

bool IsReadDepth(int32_t ABits) { return ABits == 1 || ABits == 2 || ABits == 4 || ABits == 8 || ABits == 16; }

}  // namespace

TkxPDImageStream::TkxPDImageStream(TkxStream* AStream, int32_t AWidth, int32_t ANoComp, int32_t ANoBits)
    : FStream(AStream), FWidth(AWidth), FNoComps(ANoComp), FNoBits(ANoBits) {
  if (!IsReadDepth(ANoBits))
    throw PDContentException::ExInvalidImage(rtl::FormatMessage(ErrImageBits, {std::to_string(ANoBits)}));
  // Multiplied in 64 bits, so a huge width cannot overflow before the limit is checked.
  FNoVals = static_cast<int64_t>(AWidth) * ANoComp;
  if (AWidth < 1 || ANoComp < 1 || FNoVals > kxMaxImageRowSamples)
    throw PDContentException::ExInvalidImage(
        rtl::FormatMessage(ErrImageTooLarge, {std::to_string(AWidth), std::to_string(ANoComp)}));
  // Rows start on a byte boundary: 10 samples of 1 bit take 2 bytes.
  FRowBytes = (FNoVals * ANoBits + 7) / 8;
  FRaw.resize(static_cast<size_t>(FRowBytes));
  // GetLine unpacks 1-bit data eight samples at a time, so the buffer is rounded up to whole
  // bytes: 10 samples need room for 16.
  if (ANoBits != 8) FImageLine.resize(static_cast<size_t>(ANoBits == 1 ? (FNoVals + 7) / 8 * 8 : FNoVals));
}

void TkxPDImageStream::Reset() {
  if (FStream) FStream->Reset();
  FAtEnd = false;
  FCompleteRows = 0;
}

const uint8_t* TkxPDImageStream::GetPackedLine() {
  const auto rowBytes = static_cast<uint32_t>(FRowBytes);
  uint32_t got = 0;
  if (!FAtEnd && FStream) got = FStream->GetChars(FRaw.data(), rowBytes);
  if (got < rowBytes) {
    // After one short row the source is not asked again until Reset, and later rows are all zero.
    // FCompleteRows counts only rows read in full.
    FAtEnd = true;
    std::memset(FRaw.data() + got, 0, rowBytes - got);
  } else {
    ++FCompleteRows;
  }
  return FRaw.data();
}

const uint8_t* TkxPDImageStream::GetLine() {
  const auto rowBytes = static_cast<uint32_t>(FRowBytes);
  const uint8_t* raw = GetPackedLine();
  uint8_t* line = FImageLine.data();
  const auto count = static_cast<size_t>(FNoVals);
  switch (FNoBits) {
    case 8:
      return raw;
    case 16:
      // Keeps the high byte of each big-endian sample; GetWideLine gives both.
      for (size_t i = 0; i < count; ++i) line[i] = raw[2 * i];
      break;
    case 1: {
      const auto& bits = BitSamples();
      for (uint32_t i = 0; i < rowBytes; ++i) std::memcpy(line + 8 * i, bits[raw[i]].data(), 8);
      break;
    }
    default: {
      // 2 and 4 bits: samples from the top of each byte down.
      const int32_t perByte = 8 / FNoBits;
      const auto mask = static_cast<uint8_t>((1 << FNoBits) - 1);
      for (size_t i = 0; i < count; ++i) {
        // With 2 bits, sample 1 of a byte is shifted by 8 - 2 × 2 = 4 and sample 3 by 0.
        const int32_t shift = 8 - FNoBits * (static_cast<int32_t>(i % static_cast<size_t>(perByte)) + 1);
        line[i] = static_cast<uint8_t>(raw[i / static_cast<size_t>(perByte)] >> shift) & mask;
      }
      break;
    }
  }
  return line;
}

// Does not advance. Call GetLine first: 16-bit and 8-bit samples come from the raw row, but other
// depths from the line that GetLine unpacked. Bytes 0x12 and 0x34 give 0x1234.
const uint16_t* TkxPDImageStream::GetWideLine() {
  const auto count = static_cast<size_t>(FNoVals);
  FWideLine.resize(count);
  if (FNoBits == 16) {
    for (size_t i = 0; i < count; ++i)
      FWideLine[i] = static_cast<uint16_t>(FRaw[2 * i] << 8 | FRaw[2 * i + 1]);
  } else {
    const uint8_t* line = FNoBits == 8 ? FRaw.data() : FImageLine.data();
    for (size_t i = 0; i < count; ++i) FWideLine[i] = line[i];
  }
  return FWideLine.data();
}

}  // namespace pdcore
