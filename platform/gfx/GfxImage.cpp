/*
 * Wraps caller-owned 32-bit pixels in a QImage without copying them, after a check that throws on
 * a malformed view.
 */
#include "platform/gfx/GfxImage.h"

#include "platform/gfx/GfxConsts.h"

namespace gfx {

bool TImageView::IsValid() const {
  // 64-bit arithmetic keeps 4 × Width from overflowing; a Width of 3 needs a Stride of at least
  // 12.
  return Bits != nullptr && Width > 0 && Height > 0 && Stride % 4 == 0 && int64_t{Stride} >= int64_t{4} * Width && reinterpret_cast<uintptr_t>(Bits) % 4 == 0;
}

QImage TImageView::ToQt() const {
  if (!IsValid()) throw EGfxError(SGfxBadImageView);
  const QImage::Format format = Format == TPixelFormat::Bgrx ? QImage::Format_RGB32
                                : Format == TPixelFormat::Bgra ? QImage::Format_ARGB32
                                                               : QImage::Format_ARGB32_Premultiplied;
  return QImage(Bits, Width, Height, Stride, format);
}

}  // namespace gfx
