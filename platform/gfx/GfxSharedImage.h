#pragma once
// Images kept by reference: decoded once, never changed afterwards, shared by the
// pictures that draw them and by every play of those pictures, on any thread. Reduced
// copies (GfxImageReduce.h) for the sizes an image is drawn at are made once and kept
// with it, a few at a time.
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/GfxImage.h"

namespace gfx {

class TSharedImage;
using TImageRef = std::shared_ptr<const TSharedImage>;

class TSharedImage {
public:
  // Takes the pixels over (rows of AStride bytes) without copying them.
  static TImageRef Adopt(std::vector<uint8_t>&& APixels, int32_t AWidth, int32_t AHeight, int32_t AStride,
                         TPixelFormat AFormat);
  // Shares a Qt image that holds its own pixels.
  static TImageRef FromQt(const QImage& AImage);
  // Over memory that the caller keeps unchanged until the image is no longer drawn: for
  // drawing at once, never for keeping (OwnsPixels is false).
  static TImageRef View(const TImageView& AView);

  const QImage& GetImage() const { return FImage; }
  int32_t GetWidth() const { return FImage.width(); }
  int32_t GetHeight() const { return FImage.height(); }
  bool OwnsPixels() const { return FOwns; }
  // Pixel memory held, reduced copies included.
  size_t GetByteSize() const;

  // The same pixels in the smallest form that keeps them exactly, in pixels of its own:
  // one bit per pixel for two colours, grey bytes, opaque RGB, or premultiplied ARGB. An
  // image nobody else holds and that owns its pixels is converted where it lies.
  static TImageRef Compacted(TImageRef AImage);

  // APart of the image reduced to ASize by area averaging; made once and kept for the
  // same part and size.
  QImage Reduced(const QRect& APart, const QSize& ASize) const;

  // Same pixels (sizes, format, colour table and bytes).
  bool SamePixels(const TSharedImage& AOther) const;
  // A hash of a few rows, for finding candidates of SamePixels.
  uint64_t QuickHash() const;

private:
  TSharedImage() = default;
  struct TReduced {
    QRect Part;
    QSize Size;
    QImage Image;
  };
  std::vector<uint8_t> FPixels;  // when the image's pixels are our own
  QImage FImage;
  bool FOwns = false;
  mutable std::mutex FMutex;
  mutable std::vector<TReduced> FReduced;  // most recently used last
};

}  // namespace gfx
