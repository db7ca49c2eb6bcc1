/*
 * Undoes row prediction on decompressed data. ReadBlock and the single-byte readers hand out the
 * current row, and ReadNextLine fetches another once FLineIndex reaches FRowBytes. It swaps the
 * two row buffers, reads the raw bytes behind a zero left margin and reconstructs them in place,
 * by the PNG method named in the row's tag or by TIFF differencing. Rows depend on the one before,
 * so they can only be read in order, and Reset must clear both buffers to start over.
 */
#include "engine/objects/StreamPredictor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

// Reads ABits (1..16) bits starting ABitPos bits into AData, most significant first.
uint32_t GetSample(const uint8_t* AData, uint64_t ABitPos, int32_t ABits) {
  // Three bytes are enough, as a shift of 7 plus 16 bits makes 23. For 4 bits at position 12, p is
  // byte 1, shift is 4 and span 1, and the result is that byte's low half. Bytes beyond span are
  // not touched, which keeps the read inside the row.
  const uint8_t* p = AData + (ABitPos >> 3);
  uint32_t shift = static_cast<uint32_t>(ABitPos & 7);
  uint32_t span = (shift + static_cast<uint32_t>(ABits) + 7) >> 3;
  uint32_t word = 0;
  for (uint32_t i = 0; i < 3; ++i) word = (word << 8) | (i < span ? p[i] : 0u);
  return (word >> (24 - shift - static_cast<uint32_t>(ABits))) & ((1u << ABits) - 1);
}

void PutSample(uint8_t* AData, uint64_t ABitPos, int32_t ABits, uint32_t AValue) {
  uint8_t* p = AData + (ABitPos >> 3);
  uint32_t shift = static_cast<uint32_t>(ABitPos & 7);
  uint32_t span = (shift + static_cast<uint32_t>(ABits) + 7) >> 3;
  uint32_t word = 0;
  for (uint32_t i = 0; i < 3; ++i) word = (word << 8) | (i < span ? p[i] : 0u);
  uint32_t pos = 24 - shift - static_cast<uint32_t>(ABits);
  uint32_t mask = ((1u << ABits) - 1) << pos;
  word = (word & ~mask) | ((AValue << pos) & mask);
  // Just the bytes the sample touches are written back, with the neighbouring bits in them
  // unchanged.
  for (uint32_t i = 0; i < span; ++i) p[i] = static_cast<uint8_t>(word >> (16 - 8 * i));
}

}  // namespace

TkxStreamPredictor::TkxStreamPredictor(TkxPredictorSource* AStream, int32_t APredictor,
                                       int32_t AComponents, int32_t AWidth, int32_t ABits)
    : FStream(AStream), FPredictor(APredictor), FWidth(AWidth), FComps(AComponents), FBits(ABits) {
  if (FWidth <= 0 || FComps <= 0 || FBits <= 0) return;
  // Checked before multiplying. The three bounds together still allow rows of 64 MiB, so the row
  // size has a test of its own below.
  if (FComps > kMaxPredictorColors || FBits > kMaxPredictorBits || FWidth > kMaxPredictorColumns)
    return;
  int64_t rowBits = int64_t{FWidth} * FComps * FBits;
  int64_t rowBytes = (rowBits + 7) / 8;
  FPixBytes = (FComps * FBits + 7) / 8;
  if (rowBytes <= 0 || rowBytes > kMaxPredictorRowBytes) return;
  // FRowBytes includes the left margin: 10 columns of 3 components at 8 bits give 30 data bytes,
  // FPixBytes 3 and FRowBytes 33.
  FRowBytes = static_cast<int32_t>(rowBytes) + FPixBytes;
  // An index at the end of the row makes the first read fetch one.
  FLineIndex = FRowBytes;
  FOk = true;
}

void TkxStreamPredictor::Reset() {
  std::fill(FLineBuf.begin(), FLineBuf.end(), 0);
  std::fill(FPrevBuf.begin(), FPrevBuf.end(), 0);
  FLineIndex = FRowBytes;
  FEnded = false;
}

uint32_t TkxStreamPredictor::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    if (FLineIndex >= FRowBytes && !ReadNextLine()) break;
    uint32_t k = std::min<uint32_t>(ACount - n, static_cast<uint32_t>(FRowBytes - FLineIndex));
    std::memcpy(ABuffer + n, FLine + FLineIndex, k);
    FLineIndex += static_cast<int32_t>(k);
    n += k;
  }
  return n;
}

bool TkxStreamPredictor::ReadNextLine() {
  if (!FStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  if (FEnded || !FOk) return false;
  if (FLineBuf.empty()) {
    try {
      FLineBuf.assign(static_cast<size_t>(FRowBytes), 0);
      FPrevBuf.assign(static_cast<size_t>(FRowBytes), 0);
    } catch (const std::bad_alloc&) {
      throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
    }
  }
  // The row delivered last becomes the up neighbour.
  FLineBuf.swap(FPrevBuf);
  // The swap exchanged the storage of the vectors, so the pointer has to be taken anew for every
  // row.
  FLine = FLineBuf.data();
  const uint8_t* prev = FPrevBuf.data();

  uint8_t method = 0;
  // From 10 up, the declared predictor just says that rows carry a tag byte; the tag decides the
  // method row by row.
  if (FPredictor >= 10) {
    if (FStream->ReadRawBlock(&method, 1) == 0) {
      FEnded = true;
      return false;
    }
  }
  int32_t dataBytes = FRowBytes - FPixBytes;
  int32_t got = static_cast<int32_t>(FStream->ReadRawBlock(FLine + FPixBytes, static_cast<uint32_t>(dataBytes)));
  // FLineIndex still stands at the end of the row here, so nothing of the swapped-in old row is
  // handed out.
  if (got == 0) {
    FEnded = true;
    return false;
  }
  int32_t end = FPixBytes + got;
  if (got < dataBytes) {
    // A row cut short keeps the previous row's values after the cut and is the last.
    std::memcpy(FLine + end, prev + end, static_cast<size_t>(FRowBytes - end));
    FEnded = true;
  }
  // Stopping at end leaves the bytes copied from the previous row as they are.
  if (FPredictor >= 10) UnpredictPNG(method, end);
  if (FPredictor == 2) UnpredictTIFF();
  FLineIndex = FPixBytes;
  return true;
}

void TkxStreamPredictor::UnpredictPNG(uint8_t AMethod, int32_t AEnd) {
  uint8_t* cur = FLine;
  const uint8_t* up = FPrevBuf.data();
  const int32_t bpp = FPixBytes;
  switch (AMethod) {
    case 1:  // Sub
      // Must run from left to right: cur[i - bpp] has to be reconstructed already, or for the
      // first pixel be the zero margin.
      for (int32_t i = bpp; i < AEnd; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
      break;
    case 2:  // Up
      for (int32_t i = bpp; i < AEnd; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
      break;
    case 3:  // Average
      // The sum is formed as int and does not wrap at 256: 200 and 100 average to 150.
      for (int32_t i = bpp; i < AEnd; ++i)
        cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - bpp] + up[i]) >> 1));
      break;
    case 4:  // Paeth
      for (int32_t i = bpp; i < AEnd; ++i) {
        int32_t a = cur[i - bpp], b = up[i], c = up[i - bpp];
        // The distances of p = a + b - c from a, b and c, without forming p.
        int32_t pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        // Ties favour a, then b, then c. With a = 10, b = 20, c = 10 the distances are 10, 0 and
        // 10, so b is the prediction.
        int32_t pred = pb < pa ? b : a;
        pred = pc < std::min(pa, pb) ? c : pred;
        cur[i] = static_cast<uint8_t>(cur[i] + pred);
      }
      break;
    default:  // None, and unknown tags: the row as it stands
      break;
  }
}

void TkxStreamPredictor::UnpredictTIFF() {
  uint8_t* data = FLine + FPixBytes;
  if (FBits == 8) {
    // Starts at the second pixel, since the first is stored as it is; each byte adds the same
    // component of the pixel to its left.
    for (int32_t i = FPixBytes + FComps; i < FRowBytes; ++i)
      FLine[i] = static_cast<uint8_t>(FLine[i] + FLine[i - FComps]);
    return;
  }
  // The last reconstructed value of each component; the constructor's colour bound keeps comp
  // inside this array.
  uint32_t hist[kMaxPredictorColors] = {};
  const uint32_t mask = (1u << FBits) - 1;
  const int64_t values = int64_t{FWidth} * FComps;
  uint64_t bitPos = 0;
  int32_t comp = 0;
  for (int64_t j = 0; j < values; ++j) {
    uint32_t s = GetSample(data, bitPos, FBits);
    // Sums wrap at the sample width: with 4 bits, 12 + 7 = 19 becomes 3.
    if (j >= FComps) s = (s + hist[comp]) & mask;
    hist[comp] = s;
    PutSample(data, bitPos, FBits, s);
    bitPos += static_cast<uint64_t>(FBits);
    if (++comp == FComps) comp = 0;
  }
}

}  // namespace pdcore
