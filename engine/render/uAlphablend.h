#pragma once
// Software alpha blending between two 32-bit bitmaps, straight on their pixel memory.
// A device context here is a painter: its bitmap is the 32-bit image it paints into.
// The blend changes the first three bytes of each pixel (the colour bytes in memory
// order) and leaves the fourth (alpha) alone.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace pdcore {

enum TBlendMode { bmConstantAlpha, bmPerPixelAlpha, bmMasterAlpha, bmConstantAlphaAndColor };

// The pixel memory of the 32-bit image that the painter paints into, with its size;
// nullptr, with width and height 0, for any other paint device.
uint8_t* _GetBitmapBitsFromDeviceContext(QPainter* DC, int32_t& Width, int32_t& Height);

// Blends the pixels of SourceRect in the first bitmap into the second one at DestPoint;
// in bmConstantAlphaAndColor the colour AddValue (its lowest three bytes) into
// SourceRect of the second bitmap. Per colour byte, with S the source and D the target:
//   bmConstantAlpha   D := (AlphaValue × (S − D) + 256 × D) div 256 + AddValue
//   bmPerPixelAlpha   the same with the source pixel's alpha in place of AlphaValue
//   bmMasterAlpha     the same with (source alpha × AlphaValue) div 256
// each kept to its low eight bits; bmConstantAlphaAndColor
//   D := (c × AlphaValue + (256 − AlphaValue) × D) div 256.
// Both rectangles are clipped to their bitmaps (the part of the source that falls
// outside the target, or outside its own bitmap, is left out). A context without a
// 32-bit bitmap, an empty rectangle or an unknown mode do nothing.
void _AlphaBlend(QPainter* AFirstDC, QPainter* ASecondDC, const QRect& SourceRect, const QPoint& DestPoint,
                 TBlendMode Mode, int32_t AlphaValue, int32_t AddValue);
// The same on the bitmaps themselves (AFirst is only read; it may be null in
// bmConstantAlphaAndColor).
void _AlphaBlend(const QImage* AFirst, QImage* ASecond, const QRect& SourceRect, const QPoint& DestPoint,
                 TBlendMode Mode, int32_t AlphaValue, int32_t AddValue);

}  // namespace pdcore
