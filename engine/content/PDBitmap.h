#pragma once
// The engine's own bitmaps, which images convert into: 32-bit pixels in the byte order
// blue, green, red, alpha, or 8-bit palette indexes; rows from the top of the picture
// down, each row exactly Width pixels long (no padding).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdcore {

enum TkxPixelFormat { pf8bit, pf32bit };

class TkxBitmap {
public:
  TkxBitmap() = default;
  TkxBitmap(int32_t AWidth, int32_t AHeight, TkxPixelFormat AFormat = pf32bit) {
    SetSize(AWidth, AHeight, AFormat);
  }

  // Resizes to AWidth × AHeight (negative sizes count as 0), keeping the storage; the
  // pixels are undefined until written (a fresh bitmap's are zero).
  void SetSize(int32_t AWidth, int32_t AHeight, TkxPixelFormat AFormat = pf32bit);
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  TkxPixelFormat GetPixelFormat() const { return FFormat; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  // Bytes per pixel: 4 or 1.
  int32_t GetBytesPerPixel() const { return FFormat == pf32bit ? 4 : 1; }
  size_t GetStride() const { return static_cast<size_t>(FWidth) * static_cast<size_t>(GetBytesPerPixel()); }

  uint8_t* GetScanLine(int32_t ARow) { return FPixels.data() + static_cast<size_t>(ARow) * GetStride(); }
  const uint8_t* GetScanLine(int32_t ARow) const { return FPixels.data() + static_cast<size_t>(ARow) * GetStride(); }
  std::vector<uint8_t>& GetPixels() { return FPixels; }
  const std::vector<uint8_t>& GetPixels() const { return FPixels; }

  // The palette of an 8-bit bitmap: entry i is blue, green, red, alpha packed from the
  // lowest byte up (0xAARRGGBB).
  std::array<uint32_t, 256>& GetPalette() { return FPalette; }
  const std::array<uint32_t, 256>& GetPalette() const { return FPalette; }

  // A new bitmap of AWidth × AHeight whose pixel (x, y) is this one's pixel
  // (x × Width / AWidth, y × Height / AHeight): nearest-neighbour stretching.
  TkxBitmap Stretched(int32_t AWidth, int32_t AHeight) const;

private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TkxPixelFormat FFormat = pf32bit;
  std::vector<uint8_t> FPixels;
  std::array<uint32_t, 256> FPalette{};
};

}  // namespace pdcore
