#pragma once
// PNG files of page images written the quick way: 8-bit RGB, no row filter, and a
// deflate stream of our own that only looks for the two repeats a page is made of: the
// same bytes as the row above (blank rows, the unchanged parts of a row) and the same
// pixel as the one before (runs of one colour). Fixed Huffman codes, so there is no
// table to build. A text page compresses some fifty-fold in a few milliseconds; zlib's
// fastest level spends more than drawing the page, and storing the bytes costs as much
// again in checksums and writing.
#include <zlib.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pngfile {

inline void PutBe32(std::vector<uint8_t>& AOut, uint32_t AValue) {
  for (int shift = 24; shift >= 0; shift -= 8) AOut.push_back(static_cast<uint8_t>(AValue >> shift));
}

inline void Chunk(std::FILE* AFile, const char* AType, const uint8_t* AData, size_t ASize) {
  std::vector<uint8_t> head;
  PutBe32(head, static_cast<uint32_t>(ASize));
  head.insert(head.end(), AType, AType + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(AType), 4);
  // zlib takes a null buffer as a request for the initial value.
  if (ASize) crc = crc32(crc, AData, static_cast<uInt>(ASize));
  std::vector<uint8_t> tail;
  PutBe32(tail, static_cast<uint32_t>(crc));
  std::fwrite(head.data(), 1, head.size(), AFile);
  if (ASize) std::fwrite(AData, 1, ASize, AFile);
  std::fwrite(tail.data(), 1, tail.size(), AFile);
}

inline void Chunk(std::FILE* AFile, const char* AType, const std::vector<uint8_t>& AData) {
  Chunk(AFile, AType, AData.data(), AData.size());
}

// A deflate block of fixed Huffman codes, written as it goes (RFC 1951, 3.2.6) into a
// buffer that has room for what it writes: MaxBytes of the input's length.
class TFixedDeflate {
public:
  explicit TFixedDeflate(uint8_t* AOut) : FOut(AOut) { Put(0b011, 3); }  // last block, fixed codes
  // No code is longer than 9 bits a byte of input (a literal), and the block's head and
  // end take less than two bytes more; eight more for the whole words stored.
  static size_t MaxBytes(size_t AInput) { return AInput + AInput / 8 + 16; }
  uint8_t* End() const { return FOut; }
  __attribute__((always_inline)) void Literal(uint32_t AByte) {
    const TCode& code = Codes().Literal[AByte];
    Put(code.Bits, code.Length);
  }
  // A repeat of 3 to 258 bytes from 1 to 32768 bytes back.
  __attribute__((always_inline)) void Match(uint32_t ALength, uint32_t ADistance) {
    const uint32_t l = LengthIndex(ALength);
    const TCode& code = Codes().Length[l];
    Put(code.Bits, code.Length);
    if (kLengthExtra[l]) Put(ALength - kLengthBase[l], kLengthExtra[l]);
    const uint32_t d = DistanceIndex(ADistance);
    Put(Codes().Distance[d], 5);
    if (kDistanceExtra[d]) Put(ADistance - kDistanceBase[d], kDistanceExtra[d]);
  }
  // The end-of-block code and the last bits, to a whole byte.
  void Finish() {
    Put(0, 7);
    while (FCount > 0) {
      *FOut++ = static_cast<uint8_t>(FBits);
      FBits >>= 8;
      FCount = FCount > 8 ? FCount - 8 : 0;
    }
  }

private:
  static constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                 33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  static uint32_t LengthIndex(uint32_t ALength) { return Codes().LengthIndex[ALength]; }
  static uint32_t DistanceIndex(uint32_t ADistance) {
    if (ADistance <= 4) return ADistance - 1;
    // Two codes per power of two beyond 4, told apart by the bit below the top one.
    const uint32_t v = ADistance - 1;
    const uint32_t top = 31 - static_cast<uint32_t>(__builtin_clz(v));
    return 2 * top + ((v >> (top - 1)) & 1);
  }
  // Extra bits and block headers go least significant bit first.
  __attribute__((always_inline)) void Put(uint32_t AValue, uint32_t ACount) {
    FBits |= uint64_t{AValue} << FCount;
    FCount += ACount;
    if (FCount >= 32) {
      const uint32_t word = static_cast<uint32_t>(FBits);
      std::memcpy(FOut, &word, 4);  // little-endian
      FOut += 4;
      FBits >>= 32;
      FCount -= 32;
    }
  }
  // The fixed codes, their bits reversed: Huffman codes go most significant bit first.
  struct TCode {
    uint16_t Bits;
    uint8_t Length;
  };
  struct TCodes {
    TCode Literal[256], Length[29];
    uint8_t Distance[30];
    uint8_t LengthIndex[259];
  };
  static uint32_t Reversed(uint32_t ACode, uint32_t ALength) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < ALength; ++i) reversed |= ((ACode >> i) & 1) << (ALength - 1 - i);
    return reversed;
  }
  static const TCodes& Codes() {
    static const TCodes codes = [] {
      TCodes c{};
      for (uint32_t b = 0; b < 256; ++b)
        c.Literal[b] = b < 144 ? TCode{uint16_t(Reversed(0x30 + b, 8)), 8} : TCode{uint16_t(Reversed(0x190 + b - 144, 9)), 9};
      for (uint32_t l = 0; l < 29; ++l) {
        const uint32_t symbol = 257 + l;
        c.Length[l] = symbol < 280 ? TCode{uint16_t(Reversed(symbol - 256, 7)), 7} : TCode{uint16_t(Reversed(0xC0 + symbol - 280, 8)), 8};
      }
      for (uint32_t d = 0; d < 30; ++d) c.Distance[d] = static_cast<uint8_t>(Reversed(d, 5));
      for (uint32_t n = 3, l = 0; n <= 258; ++n) {
        while (l < 28 && kLengthBase[l + 1] <= n) ++l;
        c.LengthIndex[n] = static_cast<uint8_t>(l);
      }
      return c;
    }();
    return codes;
  }

  uint8_t* FOut;
  uint64_t FBits = 0;
  uint32_t FCount = 0;
};

// Bytes from AA and AB that agree, up to AMax.
inline size_t CommonLength(const uint8_t* AA, const uint8_t* AB, size_t AMax) {
  size_t n = 0;
  while (n + 8 <= AMax) {
    uint64_t a, b;
    std::memcpy(&a, AA + n, 8);
    std::memcpy(&b, AB + n, 8);
    if (const uint64_t diff = a ^ b) return n + static_cast<size_t>(__builtin_ctzll(diff) / 8);
    n += 8;
  }
  while (n < AMax && AA[n] == AB[n]) ++n;
  return n;
}

// The Adler-32 of a run of rows (RFC 1950), each row's own checksum combined into the
// whole: a row that repeats the one before needs no new one.
class TAdler {
public:
  void AddRow(const uint8_t* ARow, size_t ALength, bool ARepeat) {
    if (!ARepeat) FRow = adler32(1, ARow, static_cast<uInt>(ALength));
    FAll = adler32_combine(FAll, FRow, static_cast<z_off_t>(ALength));
  }
  uint32_t Value() const { return static_cast<uint32_t>(FAll); }

private:
  uLong FAll = 1, FRow = 1;
};

// B G R X pixels to R G B bytes.
#if defined(__x86_64__)
__attribute__((target("ssse3"))) inline void PackRgb(const QRgb* APixels, int AWidth, uint8_t* AOut) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int x = 0;
  // Sixteen bytes stored for twelve: the last four are overwritten next, or lie in the
  // row's slack (the caller leaves four bytes after the row).
  for (; x + 4 <= AWidth; x += 4, AOut += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(APixels + x)), order));
  for (; x < AWidth; ++x, AOut += 3) {
    AOut[0] = static_cast<uint8_t>(qRed(APixels[x]));
    AOut[1] = static_cast<uint8_t>(qGreen(APixels[x]));
    AOut[2] = static_cast<uint8_t>(qBlue(APixels[x]));
  }
}
#else
inline void PackRgb(const QRgb* APixels, int AWidth, uint8_t* AOut) {
  for (int x = 0; x < AWidth; ++x, AOut += 3) {
    AOut[0] = static_cast<uint8_t>(qRed(APixels[x]));
    AOut[1] = static_cast<uint8_t>(qGreen(APixels[x]));
    AOut[2] = static_cast<uint8_t>(qBlue(APixels[x]));
  }
}
#endif

// The zlib stream of the image's rows, each its filter byte (none) and R G B bytes, and
// its length. The buffer is left uninitialised beyond what is written (its pages are
// never touched).
struct TCompressed {
  std::unique_ptr<uint8_t[]> Bytes;
  size_t Size = 0;
};

inline TCompressed CompressRows(const QImage& AImage) {
  const int w = AImage.width(), h = AImage.height();
  const size_t rowBytes = size_t(w) * 3 + 1;
  TCompressed out;
  out.Bytes.reset(new uint8_t[2 + TFixedDeflate::MaxBytes(rowBytes * size_t(h)) + 4]);
  out.Bytes[0] = 0x78;
  out.Bytes[1] = 0x01;
  // Two rows, each with four bytes of slack for the packing.
  std::vector<uint8_t> rows((rowBytes + 4) * 2);
  uint8_t *row = rows.data(), *above = rows.data() + rowBytes + 4;
  // A repeat of the row above reaches back one row: rows longer than deflate's reach
  // repeat only pixels.
  const bool upReach = rowBytes <= 32768;
  TFixedDeflate deflate(out.Bytes.get() + 2);
  TAdler adler;
  for (int y = 0; y < h; ++y) {
    const QRgb* pixels = reinterpret_cast<const QRgb*>(AImage.constScanLine(y));
    if (y > 0 && upReach && std::memcmp(pixels, AImage.constScanLine(y - 1), size_t(w) * 4) == 0) {
      // The row above again (above holds its bytes).
      adler.AddRow(above, rowBytes, true);
      for (size_t i = 0; i < rowBytes; i += 258) {
        const size_t n = std::min<size_t>(rowBytes - i, 258);
        if (n >= 3)
          deflate.Match(static_cast<uint32_t>(n), static_cast<uint32_t>(rowBytes));
        else
          for (size_t k = 0; k < n; ++k) deflate.Literal(above[i + k]);
      }
      continue;
    }
    row[0] = 0;
    PackRgb(pixels, w, row + 1);
    adler.AddRow(row, rowBytes, false);
    const bool hasAbove = y > 0 && upReach;
    for (size_t i = 0; i < rowBytes;) {
      // Most bytes of a glyph's edge repeat nothing: two byte tests rule that out.
      const bool mayUp = hasAbove && row[i] == above[i];
      const bool mayBack = i >= 4 && row[i] == row[i - 3];
      if (!mayUp && !mayBack) {
        deflate.Literal(row[i++]);
        continue;
      }
      const size_t left = std::min<size_t>(rowBytes - i, 258);
      const size_t up = mayUp ? CommonLength(row + i, above + i, left) : 0;
      const size_t back = mayBack && up < left ? CommonLength(row + i, row + i - 3, left) : 0;
      if (up >= 3 && up >= back) {
        deflate.Match(static_cast<uint32_t>(up), static_cast<uint32_t>(rowBytes));
        i += up;
      } else if (back >= 3) {
        deflate.Match(static_cast<uint32_t>(back), 3);
        i += back;
      } else {
        deflate.Literal(row[i++]);
      }
    }
    std::swap(row, above);
  }
  deflate.Finish();
  uint8_t* end = deflate.End();
  const uint32_t sum = adler.Value();
  for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<uint8_t>(sum >> shift);
  out.Size = static_cast<size_t>(end - out.Bytes.get());
  return out;
}

// False when the file cannot be written.
inline bool WriteRgb(const QImage& AImage, const std::string& APath) {
  const QImage image = AImage.format() == QImage::Format_RGB32 ? AImage : AImage.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(APath.c_str(), "wb"), std::fclose);
  if (!file || w <= 0 || h <= 0) return false;
  std::fwrite("\x89PNG\r\n\x1A\n", 1, 8, file.get());
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(w));
  PutBe32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(file.get(), "IHDR", header);
  const TCompressed data = CompressRows(image);
  // IDAT chunks of at most 1 MB, as readers buffer them.
  constexpr size_t kChunk = size_t(1) << 20;
  for (size_t at = 0; at < data.Size; at += kChunk)
    Chunk(file.get(), "IDAT", data.Bytes.get() + at, std::min(kChunk, data.Size - at));
  Chunk(file.get(), "IEND", {});
  return std::ferror(file.get()) == 0;
}

}  // namespace pngfile
