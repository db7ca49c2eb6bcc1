#include "engine/content/PDBitmap.h"

#include <cstring>

namespace pdcore {

void TkxBitmap::SetSize(int32_t AWidth, int32_t AHeight, TkxPixelFormat AFormat) {
  FWidth = AWidth > 0 ? AWidth : 0;
  FHeight = AHeight > 0 ? AHeight : 0;
  FFormat = AFormat;
  // A bitmap converted into again keeps its storage; new storage starts at zero.
  FPixels.resize(GetStride() * static_cast<size_t>(FHeight));
}

TkxBitmap TkxBitmap::Stretched(int32_t AWidth, int32_t AHeight) const {
  TkxBitmap result(AWidth, AHeight, FFormat);
  result.FPalette = FPalette;
  if (IsEmpty() || result.IsEmpty()) return result;
  const int32_t bpp = GetBytesPerPixel();
  // Source column of every target column, computed once for all rows.
  std::vector<int32_t> columns(static_cast<size_t>(result.FWidth));
  for (int32_t x = 0; x < result.FWidth; ++x)
    columns[static_cast<size_t>(x)] =
        static_cast<int32_t>(static_cast<int64_t>(x) * FWidth / result.FWidth) * bpp;
  for (int32_t y = 0; y < result.FHeight; ++y) {
    const uint8_t* src = GetScanLine(static_cast<int32_t>(static_cast<int64_t>(y) * FHeight / result.FHeight));
    uint8_t* dst = result.GetScanLine(y);
    if (bpp == 4) {
      for (int32_t x = 0; x < result.FWidth; ++x) std::memcpy(dst + 4 * x, src + columns[static_cast<size_t>(x)], 4);
    } else {
      for (int32_t x = 0; x < result.FWidth; ++x) dst[x] = src[columns[static_cast<size_t>(x)]];
    }
  }
  return result;
}

}  // namespace pdcore
