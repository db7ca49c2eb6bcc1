// Blending two 32-bit bitmaps: the four modes' arithmetic, the alpha byte left alone,
// rectangles clipped to both bitmaps, and painters without a 32-bit bitmap.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <climits>

#include "engine/render/uAlphablend.h"

using namespace pdcore;

namespace {

// One pixel of four bytes in memory order: b0, b1, b2 and the alpha byte.
QImage Pixel(uint8_t AB0, uint8_t AB1, uint8_t AB2, uint8_t AAlpha, int AWidth = 1, int AHeight = 1) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      uint8_t* p = image.scanLine(y) + 4 * x;
      p[0] = AB0, p[1] = AB1, p[2] = AB2, p[3] = AAlpha;
    }
  return image;
}

std::array<uint8_t, 4> BytesAt(const QImage& AImage, int AX = 0, int AY = 0) {
  const uint8_t* p = AImage.constScanLine(AY) + 4 * AX;
  return {p[0], p[1], p[2], p[3]};
}

struct TBlendCase {
  const char* Name;
  TBlendMode Mode;
  std::array<uint8_t, 4> Source, Target;
  int32_t Alpha, Add;
  std::array<uint8_t, 4> Expected;
};

TEST(Alphablend, ModesMixTheColourBytesAndKeepAlpha) {
  const TBlendCase cases[] = {
      // D := (a × (S − D) + 256 × D) div 256 + add, low eight bits.
      {"constant 256 copies", bmConstantAlpha, {200, 10, 0, 255}, {100, 100, 255, 7}, 256, 0, {200, 10, 0, 7}},
      {"constant 0 keeps", bmConstantAlpha, {200, 10, 0, 255}, {100, 100, 255, 7}, 0, 0, {100, 100, 255, 7}},
      {"constant 128", bmConstantAlpha, {200, 0, 0, 255}, {100, 255, 255, 7}, 128, 0, {150, 127, 127, 7}},
      {"add wraps", bmConstantAlpha, {250, 0, 0, 0}, {250, 0, 1, 9}, 0, 10, {4, 10, 11, 9}},
      {"add to a copy", bmConstantAlpha, {1, 2, 3, 0}, {9, 9, 9, 9}, 256, 5, {6, 7, 8, 9}},
      // The source's own alpha in place of the constant.
      {"per pixel, alpha 0", bmPerPixelAlpha, {200, 10, 0, 0}, {100, 100, 255, 7}, 256, 0, {100, 100, 255, 7}},
      {"per pixel, alpha 128", bmPerPixelAlpha, {200, 0, 0, 128}, {100, 255, 255, 7}, 0, 0, {150, 127, 127, 7}},
      {"per pixel, alpha 255", bmPerPixelAlpha, {255, 0, 0, 255}, {0, 255, 0, 7}, 0, 0, {254, 0, 0, 7}},
      // (source alpha × constant) div 256.
      {"master", bmMasterAlpha, {200, 0, 0, 128}, {100, 255, 255, 7}, 256, 0, {150, 127, 127, 7}},
      {"master halved", bmMasterAlpha, {200, 0, 0, 255}, {100, 255, 255, 7}, 128, 0, {149, 128, 128, 7}},
      // D := (c × a + (256 − a) × D) div 256 with the colour's lowest three bytes.
      {"colour 0 keeps", bmConstantAlphaAndColor, {0, 0, 0, 0}, {100, 100, 100, 7}, 0, 0x00302010, {100, 100, 100, 7}},
      {"colour 256 takes", bmConstantAlphaAndColor, {0, 0, 0, 0}, {100, 100, 100, 7}, 256, 0x00302010, {16, 32, 48, 7}},
      {"colour 128", bmConstantAlphaAndColor, {0, 0, 0, 0}, {100, 100, 101, 7}, 128, 0x00FF0000, {50, 50, 178, 7}},
  };
  for (const TBlendCase& c : cases) {
    const QImage source = Pixel(c.Source[0], c.Source[1], c.Source[2], c.Source[3]);
    QImage target = Pixel(c.Target[0], c.Target[1], c.Target[2], c.Target[3]);
    _AlphaBlend(&source, &target, QRect(0, 0, 1, 1), QPoint(0, 0), c.Mode, c.Alpha, c.Add);
    EXPECT_EQ(BytesAt(target), c.Expected) << c.Name;
  }
}

TEST(Alphablend, RectanglesAreClippedToBothBitmaps) {
  const QImage source = Pixel(255, 255, 255, 255, 4, 4);
  auto blend = [&](QRect ASource, QPoint ADest) {
    QImage target = Pixel(0, 0, 0, 255, 4, 4);
    _AlphaBlend(&source, &target, ASource, ADest, bmConstantAlpha, 256, 0);
    int changed = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) changed += BytesAt(target, x, y)[0] == 255;
    return changed;
  };
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(0, 0)), 16);
  // Source rectangle running off its bitmap on every side.
  EXPECT_EQ(blend(QRect(-2, -2, 8, 8), QPoint(-2, -2)), 16);
  EXPECT_EQ(blend(QRect(-2, -2, 4, 4), QPoint(0, 0)), 4);  // only its part inside the source, placed as it was
  // Target point running off the target.
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(2, 3)), 2);
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(-3, -1)), 3);
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(4, 0)), 0);
  // Coordinates at the ends of the integers: nothing overflows.
  EXPECT_EQ(blend(QRect(QPoint(INT_MAX - 1, 0), QPoint(INT_MAX, 3)), QPoint(0, 0)), 0);
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(INT_MIN, INT_MAX)), 0);
  EXPECT_EQ(blend(QRect(0, 0, 4, 4), QPoint(INT_MAX, INT_MAX)), 0);
  // The whole plane, placed so that the source's origin lands on the target's.
  EXPECT_EQ(blend(QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)), QPoint(INT_MIN, INT_MIN)), 16);
  // An empty rectangle does nothing.
  EXPECT_EQ(blend(QRect(1, 1, 0, 3), QPoint(0, 0)), 0);
  // The colour mode's rectangle lies in the target and is clipped to it.
  QImage target = Pixel(0, 0, 0, 255, 4, 4);
  _AlphaBlend(nullptr, &target, QRect(2, 2, 100, 100), QPoint(0, 0), bmConstantAlphaAndColor, 256, 0xFFFFFF);
  EXPECT_EQ(BytesAt(target, 3, 3)[0], 255);
  EXPECT_EQ(BytesAt(target, 1, 1)[0], 0);
}

TEST(Alphablend, PaintersStandForDeviceContexts) {
  const QImage sourceImage = Pixel(200, 100, 50, 255, 2, 2);
  QImage source = sourceImage, target = Pixel(0, 0, 0, 9, 2, 2);
  {
    QPainter first(&source), second(&target);
    int32_t width = -1, height = -1;
    EXPECT_EQ(_GetBitmapBitsFromDeviceContext(&second, width, height), target.bits());
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    _AlphaBlend(&first, &second, QRect(0, 0, 2, 2), QPoint(0, 0), bmConstantAlpha, 256, 0);
  }
  EXPECT_EQ(BytesAt(target, 1, 1), (std::array<uint8_t, 4>{200, 100, 50, 9}));

  // Painters on anything but a 32-bit bitmap have no pixel memory: nothing happens.
  QImage rgb24(2, 2, QImage::Format_RGB888);
  rgb24.fill(Qt::black);
  QPicture picture;
  QPainter onRgb(&rgb24), onPicture(&picture);
  int32_t width = -1, height = -1;
  EXPECT_EQ(_GetBitmapBitsFromDeviceContext(&onPicture, width, height), nullptr);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(_GetBitmapBitsFromDeviceContext(nullptr, width, height), nullptr);
  _AlphaBlend(&onPicture, &onRgb, QRect(0, 0, 2, 2), QPoint(0, 0), bmConstantAlpha, 256, 0);
  _AlphaBlend(static_cast<QPainter*>(nullptr), nullptr, QRect(0, 0, 2, 2), QPoint(0, 0), bmConstantAlphaAndColor, 256, 0);
  onRgb.end();
  EXPECT_EQ(rgb24.pixel(0, 0), qRgb(0, 0, 0));
  // A mode outside the four does nothing.
  QImage target2 = Pixel(1, 2, 3, 4);
  _AlphaBlend(&sourceImage, &target2, QRect(0, 0, 1, 1), QPoint(0, 0), static_cast<TBlendMode>(7), 256, 0);
  EXPECT_EQ(BytesAt(target2), (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

}  // namespace
