// Images into files: BMP (32 bits with alpha, 24 bits, 8-bit gray), PBM for one-bit
// gray images, and the stored data of JPEG images.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDImageColorMap.h"
#include "engine/content/PDImageStream.h"
#include "engine/objects/DCTDecoder.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// The header that carries the alpha mask.
constexpr uint32_t kV5HeaderSize = 124;
// This compression value announces that the channel layout is given by masks in the header.
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kSRGB = 0x73524742;        // 'sRGB'
constexpr uint32_t kPictureIntent = 4;        // LCS_GM_IMAGES
constexpr int32_t kPixelsPerMetre = 2835;     // 72 dpi
constexpr uint32_t kCopyChunk = 64 * 1024;

// BMP fields are little-endian, so the low byte goes first whatever the machine's order; Put32
// keeps to this by writing its low half first.
void Put16(std::vector<uint8_t>& AOut, uint32_t AValue) {
  AOut.push_back(static_cast<uint8_t>(AValue));
  AOut.push_back(static_cast<uint8_t>(AValue >> 8));
}
void Put32(std::vector<uint8_t>& AOut, uint32_t AValue) {
  Put16(AOut, AValue & 0xFFFF);
  Put16(AOut, AValue >> 16);
}

// The file and info headers of an uncompressed bitmap, its palette included.
std::vector<uint8_t> BmpHeaders(const TkxBitmap& ABitmap, int32_t ABitCount, size_t ARowSize) {
  // Only 32-bit bitmaps get the longer header, since the short one has no field for an alpha mask.
  const bool alpha = ABitCount == 32;
  const uint32_t infoSize = alpha ? kV5HeaderSize : kInfoHeaderSize;
  const uint32_t paletteSize = ABitCount == 8 ? 256 * 4 : 0;
  // Where the pixels start: 14 + 40 = 54 for 24 bits, 54 + 1024 = 1078 with the gray palette, and
  // 14 + 124 = 138 with alpha.
  const uint32_t offset = kFileHeaderSize + infoSize + paletteSize;
  const auto imageSize = static_cast<uint32_t>(ARowSize * static_cast<size_t>(ABitmap.GetHeight()));
  std::vector<uint8_t> out;
  out.reserve(offset);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, infoSize);
  Put32(out, static_cast<uint32_t>(ABitmap.GetWidth()));
  Put32(out, static_cast<uint32_t>(ABitmap.GetHeight()));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(ABitCount));
  Put32(out, alpha ? kBitFields : 0);
  Put32(out, imageSize);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, ABitCount == 8 ? 256 : 0);
  Put32(out, 0);
  if (alpha) {
    // Red, green, blue, alpha. Read as a little-endian number, a pixel stored blue, green, red,
    // alpha has its blue in the lowest byte, which these masks match.
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
    Put32(out, kSRGB);
    // The fields must fill the announced size exactly: 40 + 16 for the masks + 4 + 48 + 16 = 124.
    // Otherwise the pixel offset would be wrong.
    out.resize(out.size() + 36 + 12, 0);  // end points and gamma, unused with sRGB
    Put32(out, kPictureIntent);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
  }
  if (ABitCount == 8)
    for (uint32_t entry : ABitmap.GetPalette()) Put32(out, entry & 0x00FFFFFF);
  return out;
}

}  // namespace

void TkxPDImage::WriteBMP(rtl::TStream& AStream, const TkxBitmap& ABitmap, bool ATwentyFourBits) {
  // An 8-bit bitmap stays 8-bit whatever ATwentyFourBits says; the flag only decides whether a
  // 32-bit one loses its alpha.
  const int32_t bitCount = ABitmap.GetPixelFormat() == pf8bit ? 8 : (ATwentyFourBits ? 24 : 32);
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, and (120 + 31)
  // / 32 × 4 gives 16.
  const size_t rowSize = (static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(bitCount) + 31) / 32 * 4;
  const std::vector<uint8_t> headers = BmpHeaders(ABitmap, bitCount, rowSize);
  AStream.WriteBuffer(headers.data(), static_cast<int64_t>(headers.size()));
  // One buffer serves all rows. The 24-bit copy never touches the padding, so it stays zero from
  // here.
  std::vector<uint8_t> row(rowSize, 0);
  // The header's positive height means that the bottom row comes first.
  for (int32_t y = ABitmap.GetHeight() - 1; y >= 0; --y) {
    const uint8_t* src = ABitmap.GetScanLine(y);
    if (bitCount == 24) {
      for (int32_t x = 0; x < ABitmap.GetWidth(); ++x) std::memcpy(&row[3 * static_cast<size_t>(x)], src + 4 * x, 3);
    } else {
      // Copies a whole stride, so the bitmap's stride must not exceed rowSize.
      std::memcpy(row.data(), src, ABitmap.GetStride());
    }
    AStream.WriteBuffer(row.data(), static_cast<int64_t>(rowSize));
  }
}

void TkxPDImage::WritePBM(rtl::TStream& AStream) {
  std::unique_ptr<TkxPDImageStream> samples = OpenSamples();
  const std::string header = "P4\r" + std::to_string(GetWidth()) + " " + std::to_string(GetHeight()) + "\r";
  AStream.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
  // In PBM 1 is black; the data's 0 is black unless /Decode turns it round.
  const uint8_t flip = GetColorMap()->GetDecodeLow(0) == 0 ? 0xFF : 0x00;
  const auto rowBytes = static_cast<size_t>(samples->GetRowBytes());
  std::vector<uint8_t> row(rowBytes);
  for (int32_t y = 0; y < GetHeight(); ++y) {
    const uint8_t* packed = samples->GetPackedLine();
    // Packed rows already have PBM's layout, eight pixels to a byte with the leftmost on top, so
    // inverting is all they need: 0xF0 becomes 0x0F.
    for (size_t i = 0; i < rowBytes; ++i) row[i] = packed[i] ^ flip;
    AStream.WriteBuffer(row.data(), static_cast<int64_t>(rowBytes));
  }
}

// Copies the still encoded data below the DCT decoder. False comes back before anything has been
// written, so the caller can go on to another format in the same stream.
bool TkxPDImage::WriteJPEG(rtl::TStream& AStream) {
  TkxPDStream* stream = GetStream();
  auto* dct = stream ? dynamic_cast<TkxDCTStream*>(stream->GetStream()) : nullptr;
  TkxStream* jpeg = dct ? dct->Stream() : nullptr;
  if (!jpeg) return false;
  // The data may have been partly read by an earlier decode, so it is rewound first.
  jpeg->Reset();
  std::vector<uint8_t> buffer(kCopyChunk);
  for (;;) {
    const uint32_t got = jpeg->GetChars(buffer.data(), kCopyChunk);
    if (got == 0) break;
    AStream.WriteBuffer(buffer.data(), got);
  }
  // The decoder starts again from the data's beginning next time.
  stream->Reset();
  return true;
}

// An image without a size writes nothing. The position is set only at the start, so the stream is
// left at the end of the written data, unlike in the overload below.
void TkxPDImage::SaveToStream(rtl::TStream& AStream) {
  AStream.SetPosition(0);
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  TkxBitmap bitmap;
  SaveToBitmap(bitmap, true);
  WriteBMP(AStream, bitmap, false);
}

void TkxPDImage::SaveToStream(rtl::TStream& AStream, bool AJpegAsJpeg, TkxOutFormat& AOutFormat) {
  // Rewinds on every way out, so the caller can read the result from the start.
  struct TRewind {
    rtl::TStream& Stream;
    ~TRewind() { Stream.SetPosition(0); }
  } rewind{AStream};
  // AOutFormat is left as it was here, so the caller has to give it a value beforehand.
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  TkxPDColorSpace* space = IsStencil() ? nullptr : GetColorSpace();
  // The stored JPEG data shows the picture only where nothing else changes it.
  const bool asStored = AJpegAsJpeg && GetImageType() == stDCT && SampleBits() != 1 && space &&
                        space->GetNoOfComps() == 3 && !Entry("Decode", "D");
  // If this fails, or the image is inline, asStored stays true: the PBM branch is passed over and
  // the picture goes out as BMP.
  if (asStored && !FIsInlineImage && WriteJPEG(AStream)) {
    AOutFormat = ofJPEG;
    return;
  }
  if (!asStored && IsOneBitGray()) {
    WritePBM(AStream);
    AOutFormat = ofPBM;
    return;
  }
  TkxBitmap bitmap;
  // Calls the plain builder and not SaveToBitmap, so no mask is applied; the 24-bit file could not
  // hold the alpha.
  GetRGBImage(bitmap);
  WriteBMP(AStream, bitmap, true);
  AOutFormat = ofBMP;
}

}  // namespace pdcore
