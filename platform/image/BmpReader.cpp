/*
 * Decodes palette, 16, 24 and 32-bit BMP data into top-down RGB rows, with a separate alpha plane
 * when 16 or 32-bit pixels have an alpha mask. The stream overload loads the rest of the stream
 * and passes it to the buffer overload. That one has ReadHeader check the header, sets up the
 * palette or the channel masks, then converts pixel by pixel. Lengths are checked against the
 * buffer before the bytes they cover are read, and a failed check throws EBmpError. ToMonochrome
 * works on a finished bitmap.
 */
#include "platform/image/BmpReader.h"

#include <algorithm>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"

namespace image {

namespace {

constexpr size_t cFileHeaderSize = 14;
constexpr uint32_t cCoreHeaderSize = 12;   // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr uint32_t cInfoHeaderSize = 40;
constexpr uint32_t cMaxHeaderSize = 4096;  // V5 is 124; anything far beyond is not a bitmap
constexpr uint32_t cBiRgb = 0, cBiBitFields = 3, cBiAlphaBitFields = 6;

// Assembled byte by byte, so the result depends neither on the alignment of p nor on the machine's
// byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// One colour channel given by a bit mask, scaled to 0 … 255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  explicit TChannel(uint32_t AMask) : Mask(AMask) {
    // An empty mask has no set bit at which the loop below could stop. Max stays 0, and Get
    // returns before dividing by it.
    if (!Mask) return;
    while (!((Mask >> Shift) & 1)) ++Shift;
    Max = Mask >> Shift;
  }
  uint8_t Get(uint32_t APixel) const {
    if (!Mask) return 0;
    const uint64_t v = (APixel & Mask) >> Shift;
    // Half of Max is added to round to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132.
    // The sum is 64-bit because a wide mask times 255 overflows 32 bits.
    return static_cast<uint8_t>((v * 255 + Max / 2) / Max);
  }
};

struct THeader {
  uint32_t Size = 0;
  int64_t Width = 0, Height = 0;
  uint16_t Bits = 0;
  uint32_t Compression = cBiRgb;
  uint32_t ColorsUsed = 0;
  uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool HasMasks = false;
};

[[noreturn]] void Fail(const char* AMessage) { throw EBmpError(AMessage); }

// APaletteAt must come in as 0, since that value means below that no masks have moved the palette.
THeader ReadHeader(const uint8_t* AData, size_t ASize, size_t& APaletteAt) {
  THeader h;
  if (ASize < cFileHeaderSize + 4) Fail(SBmpTruncated);
  h.Size = U32(AData + cFileHeaderSize);
  // Accepts 12, or 40 up to the maximum; the sizes between 12 and 40 would leave some of the
  // fields read below outside the header.
  if (h.Size < cCoreHeaderSize || h.Size > cMaxHeaderSize || (h.Size > cCoreHeaderSize && h.Size < cInfoHeaderSize))
    Fail(SBmpBadHeader);
  if (ASize < cFileHeaderSize + h.Size) Fail(SBmpTruncated);
  const uint8_t* p = AData + cFileHeaderSize;
  uint16_t planes = 0;
  if (h.Size == cCoreHeaderSize) {
    h.Width = U16(p + 4);
    // Read as signed, so that a negative height marks top-down rows here as it does in the longer
    // headers.
    h.Height = static_cast<int16_t>(U16(p + 6));
    planes = U16(p + 8);
    h.Bits = U16(p + 10);
  } else {
    h.Width = static_cast<int32_t>(U32(p + 4));
    h.Height = static_cast<int32_t>(U32(p + 8));
    planes = U16(p + 12);
    h.Bits = U16(p + 14);
    h.Compression = U32(p + 16);
    h.ColorsUsed = U32(p + 32);
    // Headers from 52 bytes on hold the masks themselves; the 40-byte one is followed by them.
    if (h.Compression == cBiBitFields || h.Compression == cBiAlphaBitFields || h.Size >= 108) {
      const size_t masksAt = cFileHeaderSize + cInfoHeaderSize;
      // A 40-byte header with compression 3 has three masks after it, at byte 54, which puts the
      // palette at 66.
      const size_t count = h.Compression == cBiAlphaBitFields || h.Size >= 56 ? 4 : 3;
      if (ASize < masksAt + count * 4) Fail(SBmpTruncated);
      for (size_t i = 0; i < count; ++i) h.Masks[i] = U32(AData + masksAt + i * 4);
      // Stays false for a long header without mask compression: ReadBmp then sets the usual colour
      // masks itself but keeps the alpha mask read here.
      h.HasMasks = h.Compression == cBiBitFields || h.Compression == cBiAlphaBitFields;
      if (h.Size == cInfoHeaderSize) APaletteAt = masksAt + count * 4;
    }
  }
  if (APaletteAt == 0) APaletteAt = cFileHeaderSize + h.Size;
  // A positive width also keeps the row stride in ReadBmp above zero, which matters because it is
  // used as a divisor.
  if (planes != 1 || h.Width <= 0 || h.Height == 0) Fail(SBmpBadHeader);
  return h;
}

}  // namespace

TBitmap ReadBmp(const uint8_t* AData, size_t ASize) {
  if (!AData || ASize < 2 || AData[0] != 'B' || AData[1] != 'M') Fail(SBmpNotBitmap);
  size_t paletteAt = 0;
  THeader h = ReadHeader(AData, ASize, paletteAt);
  const bool paletted = h.Bits == 1 || h.Bits == 4 || h.Bits == 8;
  const bool masked = h.Compression == cBiBitFields || h.Compression == cBiAlphaBitFields;
  if (!(paletted && h.Compression == cBiRgb) && !((h.Bits == 16 || h.Bits == 32) && (masked || h.Compression == cBiRgb)) &&
      !(h.Bits == 24 && h.Compression == cBiRgb))
    throw EBmpError(rtl::FormatMessage(SBmpUnsupported, {std::to_string(h.Bits), std::to_string(h.Compression)}));

  TBitmap bitmap;
  bitmap.TopDown = h.Height < 0;
  // In 64 bits the lowest 32-bit height can be negated, and the product below cannot overflow.
  const int64_t width = h.Width, height = h.Height < 0 ? -h.Height : h.Height;
  if (width * height > cMaxBmpPixels) Fail(SBmpTooLarge);
  bitmap.Width = static_cast<int32_t>(width);
  bitmap.Height = static_cast<int32_t>(height);
  bitmap.BitsPerPixel = h.Bits;

  // The palette, black where it is shorter than the indices need.
  uint8_t palette[256][3] = {};
  if (paletted) {
    const uint32_t most = 1u << h.Bits;
    const uint32_t count = h.ColorsUsed == 0 ? most : h.ColorsUsed;
    // Checked before the copy, as the palette array has room for 256 entries and no more.
    if (count > most) Fail(SBmpBadHeader);
    const size_t entry = h.Size == cCoreHeaderSize ? 3 : 4;
    if (ASize < paletteAt || (ASize - paletteAt) / entry < count) Fail(SBmpTruncated);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = AData + paletteAt + i * entry;
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
  }
  if (!h.HasMasks) {
    // Without masks 16 bits are 5-5-5 and 32 bits are blue, green, red and an unused byte.
    if (h.Bits == 16) h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    if (h.Bits == 32) h.Masks[0] = 0x00FF0000, h.Masks[1] = 0x0000FF00, h.Masks[2] = 0x000000FF;
    if (h.Size < 108) h.Masks[3] = 0;
  }
  const TChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]), alpha(h.Masks[3]);
  const bool hasAlpha = (h.Bits == 16 || h.Bits == 32) && h.Masks[3] != 0;

  // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits take 120 bits, so 16 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * h.Bits + 31) / 32 * 4;
  const uint64_t dataAt = U32(AData + 10);
  // The order matters: dataAt must be known to lie within the buffer before it is subtracted.
  // Dividing by the stride avoids a product of stride and height.
  if (dataAt < cFileHeaderSize || dataAt > ASize || (ASize - dataAt) / stride < static_cast<uint64_t>(height))
    Fail(SBmpTruncated);

  bitmap.Rgb.resize(static_cast<size_t>(width * height * 3));
  if (hasAlpha) bitmap.Alpha.resize(static_cast<size_t>(width * height));
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the last row first: with height 3, output row 0 comes from stored row
    // 2.
    const int64_t stored = bitmap.TopDown ? y : height - 1 - y;
    const uint8_t* row = AData + dataAt + static_cast<uint64_t>(stored) * stride;
    uint8_t* out = bitmap.Rgb.data() + y * width * 3;
    for (int64_t x = 0; x < width; ++x, out += 3) {
      if (paletted) {
        const size_t bit = static_cast<size_t>(x) * h.Bits;
        const uint8_t byte = row[bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is shifted down by 4 and
        // pixel 1 by 0.
        const uint8_t index = static_cast<uint8_t>((byte >> (8 - h.Bits - bit % 8)) & ((1u << h.Bits) - 1));
        std::copy_n(palette[index], 3, out);
      } else if (h.Bits == 24) {
        const uint8_t* px = row + x * 3;
        out[0] = px[2], out[1] = px[1], out[2] = px[0];
      } else {
        const uint32_t px = h.Bits == 16 ? U16(row + x * 2) : U32(row + x * 4);
        out[0] = red.Get(px), out[1] = green.Get(px), out[2] = blue.Get(px);
        if (hasAlpha) bitmap.Alpha[static_cast<size_t>(y * width + x)] = alpha.Get(px);
      }
    }
  }
  return bitmap;
}

TBitmap ReadBmp(rtl::TStream& AStream) {
  // The bitmap has to start at the current position, because its offsets count from the first byte
  // read here. Everything up to the end of the stream is consumed.
  const int64_t rest = AStream.GetSize() - AStream.GetPosition();
  if (rest <= 0) Fail(SBmpNotBitmap);
  if (rest > cMaxBmpFileSize) Fail(SBmpTooLarge);
  std::vector<uint8_t> data(static_cast<size_t>(rest));
  AStream.ReadBuffer(data.data(), rest);
  return ReadBmp(data.data(), data.size());
}

std::vector<uint8_t> ToMonochrome(const TBitmap& ABitmap, uint8_t AThreshold) {
  std::vector<uint8_t> out(ABitmap.Rgb.size() / 3);
  const uint8_t* px = ABitmap.Rgb.data();
  for (uint8_t& v : out) {
    // The weights add up to 1000 and the 500 rounds to nearest: pure green gives 150. A value
    // equal to the threshold turns white, and alpha plays no part.
    const uint32_t luminance = (299u * px[0] + 587u * px[1] + 114u * px[2] + 500) / 1000;
    v = luminance >= AThreshold ? 255 : 0;
    px += 3;
  }
  return out;
}

}  // namespace image
