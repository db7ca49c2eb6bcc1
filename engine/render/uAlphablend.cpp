/*
 * Blends colour bytes in place, with 32-bit integer pixels addressed as four bytes each. The
 * painter overload finds the images behind its painters and calls the image overload, which checks
 * them and picks one of two loops: BlendImages mixes two bitmaps, BlendColour mixes one colour
 * into the target. Both clip in 64-bit coordinates first, so the loops need no bounds checks.
 */
#include "engine/render/uAlphablend.h"

#include <algorithm>

namespace pdcore {
namespace {

bool Is32Bit(const QImage* AImage) { return AImage && !AImage->isNull() && AImage->depth() == 32; }

// A rectangle in 64 bits, so that no sum of hostile coordinates overflows.
struct TSpan {
  int64_t X0, Y0, X1, Y1;  // X1 and Y1 exclusive
  bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
};

// From the corners: QRect's width and height overflow for rectangles across the integers.
TSpan SpanOf(const QRect& ARect) {
  // right() and bottom() are inclusive: left 10 and width 5 give right 14 and X1 15. Widening
  // before the addition keeps a right edge at the largest int from overflowing.
  return {ARect.left(), ARect.top(), int64_t{ARect.right()} + 1, int64_t{ARect.bottom()} + 1};
}

// Byte b of pixel memory in memory order.
inline uint8_t& ByteAt(uint8_t* ARow, int64_t AX, int AByte) { return ARow[AX * 4 + AByte]; }

// D := (a × (S − D) + 256 × D) div 256 + add, low eight bits; div truncates towards zero.
inline uint8_t Mix(int64_t AAlpha, uint8_t ASource, uint8_t ATarget, int64_t AAdd) {
  // With alpha 128, source 200 and target 100 this is (12800 + 25600) / 256 = 150. Alpha 256 gives
  // the source exactly, 0 the target.
  const int64_t mixed = (AAlpha * (int64_t{ASource} - ATarget) + 256 * int64_t{ATarget}) / 256;
  // The sum wraps instead of saturating: 250 with 10 added becomes 4. Unsigned arithmetic keeps
  // that well defined, also for negative values.
  return static_cast<uint8_t>(static_cast<uint64_t>(mixed) + static_cast<uint64_t>(AAdd));
}

void BlendImages(const QImage& AFirst, QImage& ASecond, TSpan ASource, int64_t ADestX, int64_t ADestY, TBlendMode AMode,
                 int64_t AAlpha, int64_t AAdd) {
  // Clip the source to its bitmap, moving the target point along, then the target to its.
  const TSpan first{0, 0, AFirst.width(), AFirst.height()};
  // A source starting left of or above its bitmap loses that part, and the target point moves by
  // the same amount so that the remaining pixels keep their places.
  const int64_t sx0 = std::max(ASource.X0, first.X0), sy0 = std::max(ASource.Y0, first.Y0);
  ADestX += sx0 - ASource.X0;
  ADestY += sy0 - ASource.Y0;
  ASource = {sx0, sy0, std::min(ASource.X1, first.X1), std::min(ASource.Y1, first.Y1)};
  if (ASource.IsEmpty()) return;
  // The same for the target: source columns 0 to 7 drawn at x = −3 start at source column 3 and
  // target column 0, with at most 5 columns.
  const int64_t dx0 = std::max<int64_t>(ADestX, 0), dy0 = std::max<int64_t>(ADestY, 0);
  ASource.X0 += dx0 - ADestX;
  ASource.Y0 += dy0 - ADestY;
  const int64_t width = std::min(ASource.X1 - ASource.X0, int64_t{ASecond.width()} - dx0);
  const int64_t height = std::min(ASource.Y1 - ASource.Y0, int64_t{ASecond.height()} - dy0);
  if (width <= 0 || height <= 0) return;

  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* source = AFirst.constScanLine(static_cast<int>(ASource.Y0 + y));
    // scanLine detaches an image that shares its pixels, so other QImage copies of the target keep
    // theirs.
    uint8_t* target = ASecond.scanLine(static_cast<int>(dy0 + y));
    for (int64_t x = 0; x < width; ++x) {
      const int64_t sx = ASource.X0 + x, tx = dx0 + x;
      const uint8_t sourceAlpha = source[sx * 4 + 3];
      // Pixel alpha ends at 255 while the divisor is 256, so an opaque pixel does not quite
      // replace the target: 200 over 0 gives 51000 / 256 = 199. Master alpha scales first: 128 ×
      // 128 / 256 = 64.
      const int64_t a = AMode == bmConstantAlpha  ? AAlpha
                        : AMode == bmPerPixelAlpha ? int64_t{sourceAlpha}
                                                   : int64_t{sourceAlpha} * AAlpha / 256;
      for (int b = 0; b < 3; ++b) ByteAt(target, tx, b) = Mix(a, source[sx * 4 + b], ByteAt(target, tx, b), AAdd);
    }
  }
}

void BlendColour(QImage& ASecond, TSpan ARect, int64_t AAlpha, int64_t AColour) {
  ARect = {std::max<int64_t>(ARect.X0, 0), std::max<int64_t>(ARect.Y0, 0), std::min<int64_t>(ARect.X1, ASecond.width()),
           std::min<int64_t>(ARect.Y1, ASecond.height())};
  if (ARect.IsEmpty()) return;
  // Unsigned arithmetic at full precision, wrapping as the original's does for alpha
  // values outside 0 to 256.
  const uint64_t alpha = static_cast<uint64_t>(AAlpha), rest = uint64_t{256} - alpha;
  // The lowest byte of the colour goes to the first byte in memory: 0x112233 writes 0x33, 0x22,
  // 0x11.
  const uint64_t colour[3] = {static_cast<uint64_t>(AColour) & 0xFF, (static_cast<uint64_t>(AColour) >> 8) & 0xFF,
                              (static_cast<uint64_t>(AColour) >> 16) & 0xFF};
  for (int64_t y = ARect.Y0; y < ARect.Y1; ++y) {
    uint8_t* row = ASecond.scanLine(static_cast<int>(y));
    for (int64_t x = ARect.X0; x < ARect.X1; ++x)
      for (int b = 0; b < 3; ++b) {
        uint8_t& target = ByteAt(row, x, b);
        // With colour 200, alpha 64 and target 100: (12800 + 192 × 100) / 256 = 125.
        target = static_cast<uint8_t>((colour[b] * alpha + rest * target) / 256);
      }
  }
}

QImage* ImageOf(QPainter* ADC) {
  // The device type is tested before the cast, which is valid only for a QImage; a painter that is
  // not active has no device.
  if (!ADC || !ADC->device() || ADC->device()->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(ADC->device());
  return Is32Bit(image) ? image : nullptr;
}

}  // namespace

uint8_t* _GetBitmapBitsFromDeviceContext(QPainter* DC, int32_t& Width, int32_t& Height) {
  QImage* image = ImageOf(DC);
  Width = image ? image->width() : 0;
  Height = image ? image->height() : 0;
  // The pointer lasts only as long as the image keeps this pixel buffer.
  return image ? image->bits() : nullptr;
}

void _AlphaBlend(const QImage* AFirst, QImage* ASecond, const QRect& SourceRect, const QPoint& DestPoint,
                 TBlendMode Mode, int32_t AlphaValue, int32_t AddValue) {
  const TSpan source = SpanOf(SourceRect);
  // Is32Bit also turns away a null target, such as ImageOf returns for an unsuitable painter.
  if (source.IsEmpty() || !Is32Bit(ASecond)) return;
  switch (Mode) {
    case bmConstantAlpha:
    case bmPerPixelAlpha:
    case bmMasterAlpha:
      if (Is32Bit(AFirst)) BlendImages(*AFirst, *ASecond, source, DestPoint.x(), DestPoint.y(), Mode, AlphaValue, AddValue);
      return;
    case bmConstantAlphaAndColor:
      // Here the rectangle lies in the target, AddValue is the colour, and DestPoint plays no
      // part.
      BlendColour(*ASecond, source, AlphaValue, AddValue);
      return;
  }
}

void _AlphaBlend(QPainter* AFirstDC, QPainter* ASecondDC, const QRect& SourceRect, const QPoint& DestPoint,
                 TBlendMode Mode, int32_t AlphaValue, int32_t AddValue) {
  // The first painter is not looked at in colour mode, so it may be null there.
  _AlphaBlend(Mode == bmConstantAlphaAndColor ? nullptr : ImageOf(AFirstDC), ImageOf(ASecondDC), SourceRect, DestPoint,
              Mode, AlphaValue, AddValue);
}

}  // namespace pdcore
