/*
 * Keeps a device area as a premultiplied ARGB image, possibly coarser than the device, and
 * multiplies it by another bitmap's luminosity or alpha. The constructor picks one scale from the
 * limits; BeginPaint applies the resulting factors so that callers draw in device units, and
 * DrawOnto stretches the image back over the full device area. Both public mask calls go through
 * Mask, which checks the bitmaps and leaves the pixels to ApplyMask. Painting must have ended by
 * then.
 */
#include "platform/gfx/GfxPageBitmap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/GfxConsts.h"
#include "platform/rtl/Format.h"

namespace gfx {
namespace {

// x ÷ 255 rounded, for x up to 255 × 255.
inline uint32_t Div255(uint32_t AX) {
  // Avoids a division: 255 × 128 = 32640 becomes 32768, and (32768 + 128) >> 8 gives 128.
  AX += 128;
  return (AX + (AX >> 8)) >> 8;
}

// round(0.2126 R + 0.7152 G + 0.0722 B), halves to even, in integers.
inline uint32_t Luminosity(uint32_t APixel) {
  // The weights add up to 10000, so white gives exactly 255 and the result stays a valid index
  // into a 256-entry table. Premultiplied colour is already colour over black, so alpha is not
  // looked at.
  const uint32_t sum = 2126 * ((APixel >> 16) & 0xFF) + 7152 * ((APixel >> 8) & 0xFF) + 722 * (APixel & 0xFF);
  const uint32_t whole = sum / 10000, rest = sum % 10000;
  return whole + (rest > 5000 || (rest == 5000 && (whole & 1)) ? 1 : 0);
}

std::string SizeMessage(const char* ATemplate, int64_t AWidth, int64_t AHeight) {
  return rtl::FormatMessage(ATemplate, {std::to_string(AWidth), std::to_string(AHeight)});
}

}  // namespace

TPageBitmap::TPageBitmap(int32_t ADeviceWidth, int32_t ADeviceHeight)
    : FDeviceWidth(ADeviceWidth), FDeviceHeight(ADeviceHeight) {
  if (ADeviceWidth < 1 || ADeviceHeight < 1) throw EGfxError(SizeMessage(SGfxBadBitmapSize, ADeviceWidth, ADeviceHeight));
  double scale = std::min({1.0, double(cMaxBitmapSide) / ADeviceWidth, double(cMaxBitmapSide) / ADeviceHeight});
  const double pixels = double(ADeviceWidth) * ADeviceHeight * scale * scale;
  // The square root is there because the scale applies to both sides: four times too many pixels
  // halves each.
  if (pixels > double(cMaxBitmapPixels)) scale *= std::sqrt(double(cMaxBitmapPixels) / pixels);
  const int32_t width = std::clamp(static_cast<int32_t>(std::floor(ADeviceWidth * scale)), 1, cMaxBitmapSide);
  const int32_t height = std::clamp(static_cast<int32_t>(std::floor(ADeviceHeight * scale)), 1, cMaxBitmapSide);
  // Taken from the whole-pixel sides, not from scale: 1001 device pixels at 0.5 give 500, and only
  // 500 / 1001 maps the area exactly onto the image.
  FScaleX = double(width) / ADeviceWidth;
  FScaleY = double(height) / ADeviceHeight;
  FImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (FImage.isNull()) throw EGfxError(SizeMessage(SGfxOutOfMemory, width, height));
  FImage.fill(Qt::transparent);
}

void TPageBitmap::Fill(TColor AColor) { FImage.fill(AColor.ToQt()); }

std::unique_ptr<TGraphics> TPageBitmap::BeginPaint() {
  return std::make_unique<TGraphics>(FImage, TMatrix::Scaling(FScaleX, FScaleY));
}

void ApplyMask(QImage& AContent, const QImage& AMask, TMaskKind AKind, const uint8_t* ATransfer) {
  if (AMask.size() != AContent.size()) throw EGfxError(SGfxBitmapMismatch);
  const QImage mask = AMask.format() == QImage::Format_ARGB32_Premultiplied
                          ? AMask
                          : AMask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int32_t width = AContent.width();
  for (int32_t y = 0; y < AContent.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(AContent.scanLine(y));
    const auto* maskRow = reinterpret_cast<const uint32_t*>(mask.constScanLine(y));
    for (int32_t x = 0; x < width; ++x) {
      uint32_t m = AKind == TMaskKind::Luminosity ? Luminosity(maskRow[x]) : maskRow[x] >> 24;
      if (ATransfer) m = ATransfer[m];
      if (m == 255) continue;
      const uint32_t p = row[x];
      // Alpha and colour shrink together, which keeps the pixel premultiplied: alpha 200 and red
      // 100 under a mask of 128 become 100 and 50.
      row[x] = Div255((p >> 24) * m) << 24 | Div255(((p >> 16) & 0xFF) * m) << 16 | Div255(((p >> 8) & 0xFF) * m) << 8 |
               Div255((p & 0xFF) * m);
    }
  }
}

void TPageBitmap::Mask(const TPageBitmap& AMask, const uint8_t* ATransfer, TMaskKind AKind) {
  if (AMask.FImage.size() != FImage.size()) throw EGfxError(SGfxBitmapMismatch);
  if (FImage.paintingActive() || AMask.FImage.paintingActive()) throw EGfxError(SGfxBitmapInUse);
  ApplyMask(FImage, AMask.FImage, AKind, ATransfer);
}

void TPageBitmap::ApplyLuminosityMask(const TPageBitmap& AMask, const uint8_t* ATransfer) {
  Mask(AMask, ATransfer, TMaskKind::Luminosity);
}

void TPageBitmap::ApplyAlphaMask(const TPageBitmap& AMask, const uint8_t* ATransfer) {
  Mask(AMask, ATransfer, TMaskKind::Alpha);
}

void TPageBitmap::DrawOnto(TGraphics& ATarget) const {
  ATarget.DrawDeviceImage(FImage, {0, 0, double(FDeviceWidth), double(FDeviceHeight)});
}

}  // namespace gfx
