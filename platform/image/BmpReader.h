#pragma once
// Reads BMP data (1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up and top-down,
// uncompressed or with bit-field masks) into 8-bit RGB samples, in place of the class
// library's bitmap, and turns a bitmap into black and white for fax coding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/ImageConsts.h"
#include "platform/rtl/Exception.h"

namespace rtl {
class TStream;
}

namespace image {

class EBmpError : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

struct TBitmap {
  int32_t Width = 0, Height = 0;
  uint16_t BitsPerPixel = 0;  // as stored in the data
  bool TopDown = false;       // the data stored its top row first
  std::vector<uint8_t> Rgb;   // Width × Height × 3 bytes, top row first, red, green, blue
  std::vector<uint8_t> Alpha; // Width × Height bytes when the data has an alpha mask, else empty
};

// EBmpError for data that is not a bitmap, is cut short or is of a kind not read.
TBitmap ReadBmp(const uint8_t* AData, size_t ASize);
// The same over the rest of a stream, from its position.
TBitmap ReadBmp(rtl::TStream& AStream);

// One byte per pixel, top row first: 0 for black, 255 for white. A pixel is white when its
// luminance (0.299 R + 0.587 G + 0.114 B) reaches AThreshold; no dithering.
std::vector<uint8_t> ToMonochrome(const TBitmap& ABitmap, uint8_t AThreshold = cMonochromeThreshold);

}  // namespace image
