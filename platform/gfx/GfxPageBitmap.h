#pragma once
// Page-sized ARGB bitmaps: layers that drawing is diverted into (the content under a
// soft mask, the mask itself) and that are then masked and laid onto the page. A bitmap
// covers a device area; one too large for cMaxBitmapPixels or cMaxBitmapSide covers it
// with coarser pixels, so that a page at a high resolution costs bounded memory.
#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxGraphics.h"

namespace gfx {

// Multiplies each pixel of AContent (premultiplied ARGB, its own alpha included) by
// AMask's luminosity (0.2126 R + 0.7152 G + 0.0722 B of its colour over black, rounded)
// or alpha at the same place; ATransfer, when given, is a table of 256 values that each
// mask value passes through first. EGfxError when the sizes differ.
void ApplyMask(QImage& AContent, const QImage& AMask, TMaskKind AKind, const uint8_t* ATransfer = nullptr);

class TPageBitmap {
public:
  // Transparent, over ADeviceWidth × ADeviceHeight device pixels from the origin.
  // EGfxError for a side below 1 or when the memory cannot be had.
  TPageBitmap(int32_t ADeviceWidth, int32_t ADeviceHeight);

  int32_t GetDeviceWidth() const { return FDeviceWidth; }
  int32_t GetDeviceHeight() const { return FDeviceHeight; }
  // Bitmap pixels per device pixel: 1, or less for a bitmap made coarser.
  double GetScale() const { return FScaleX; }
  // Premultiplied ARGB.
  QImage& GetImage() { return FImage; }
  const QImage& GetImage() const { return FImage; }

  void Fill(TColor AColor);
  // A surface that draws into the bitmap in device space; the bitmap cannot be masked
  // while it lives.
  std::unique_ptr<TGraphics> BeginPaint();

  // Multiplies each pixel (its own alpha included) by the mask's luminosity at the same
  // place: 0.2126 R + 0.7152 G + 0.0722 B of the mask's colour over black, rounded.
  // ATransfer, when given, is a table of 256 values that each luminosity passes through
  // first. EGfxError when the mask does not cover the same pixels or either bitmap is
  // being painted.
  void ApplyLuminosityMask(const TPageBitmap& AMask, const uint8_t* ATransfer = nullptr);
  // The same with the mask's alpha in place of its luminosity.
  void ApplyAlphaMask(const TPageBitmap& AMask, const uint8_t* ATransfer = nullptr);

  // Lays the bitmap over the target's device area; the target's clip holds.
  void DrawOnto(TGraphics& ATarget) const;

private:
  void Mask(const TPageBitmap& AMask, const uint8_t* ATransfer, TMaskKind AKind);

  int32_t FDeviceWidth, FDeviceHeight;
  double FScaleX = 1, FScaleY = 1;
  QImage FImage;
};

}  // namespace gfx
