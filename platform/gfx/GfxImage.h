#pragma once
// A view of 32-bit pixels in memory (blue, green, red, alpha bytes in that order, rows
// top first) that the surface draws without copying them.
#include <QImage>
#include <bit>
#include <cstdint>

namespace gfx {

static_assert(std::endian::native == std::endian::little, "32-bit pixels are read as B, G, R, A bytes");

enum class TPixelFormat : uint8_t {
  Bgrx,               // opaque: the fourth byte is 255
  Bgra,               // straight alpha
  BgraPremultiplied,  // colour bytes already multiplied by alpha
};

struct TImageView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0;
  int32_t Stride = 0;  // bytes from one row to the next: at least 4 × Width, a multiple of 4
  TPixelFormat Format = TPixelFormat::Bgra;

  bool IsValid() const;
  // A QImage over the same memory, which must outlive it; EGfxError for a view that
  // does not describe its memory.
  QImage ToQt() const;
};

}  // namespace gfx
