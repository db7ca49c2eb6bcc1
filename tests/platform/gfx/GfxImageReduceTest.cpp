// Images reduced by area averaging: every result pixel is the average of what it covers
// (whole and split source pixels alike), in premultiplied colour, from every source
// form the pictures keep; and drawing an image much smaller than its pixels shows that
// average, kept with the image for the next draw.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/gfx/GfxImageReduce.h"
#include "platform/gfx/GfxPaintTarget.h"
#include "platform/gfx/GfxSharedImage.h"

namespace {

// Black and white columns one pixel wide.
QImage Stripes(int AWidth, int AHeight, QImage::Format AFormat) {
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return image.convertToFormat(AFormat);
}

TEST(GfxImageReduce, StripesAverageToGreyFromEveryForm) {
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_Grayscale8, QImage::Format_MonoLSB, QImage::Format_Mono,
                                      QImage::Format_Indexed8, QImage::Format_RGB888}) {
    const QImage source = Stripes(64, 16, format);
    const QImage reduced = gfx::ReduceImage(source, source.rect(), QSize(8, 2));
    ASSERT_EQ(reduced.size(), QSize(8, 2)) << format;
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(qGray(reduced.pixel(x, 1)), 128, 1) << format << " at " << x;
  }
}

// Three source pixels into two: the middle one is split half and half.
TEST(GfxImageReduce, SplitPixelsGiveTheirShareToBothNeighbours) {
  QImage source(3, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(0, 0, 0));
  source.setPixel(1, 0, qRgb(200, 200, 200));
  source.setPixel(2, 0, qRgb(60, 60, 60));
  const QImage reduced = gfx::ReduceImage(source, source.rect(), QSize(2, 1));
  // (0 + 200 / 2) / 1.5 and (200 / 2 + 60) / 1.5.
  EXPECT_NEAR(qRed(reduced.pixel(0, 0)), 67, 1);
  EXPECT_NEAR(qRed(reduced.pixel(1, 0)), 107, 1);
  // A part of the image only, and a size no larger than the part.
  EXPECT_EQ(gfx::ReduceImage(source, QRect(1, 0, 2, 1), QSize(5, 5)).size(), QSize(2, 1));
  EXPECT_TRUE(gfx::ReduceImage(source, QRect(5, 5, 2, 2), QSize(1, 1)).isNull());
}

// Transparent pixels give no colour: red ink with holes stays red, only thinner.
TEST(GfxImageReduce, TransparencyIsAveragedPremultiplied) {
  QImage source(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.setPixel(x, y, (x + y) % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
  const QImage reduced = gfx::ReduceImage(source, source.rect(), QSize(1, 1));
  ASSERT_EQ(reduced.format(), QImage::Format_ARGB32_Premultiplied);
  const QRgb pixel = reduced.pixel(0, 0);
  EXPECT_NEAR(qAlpha(pixel), 128, 1);
  EXPECT_NEAR(qRed(pixel), 128, 2);  // premultiplied: all of the colour at half the alpha
  EXPECT_EQ(qGreen(pixel), 0);
}

// A one-bit stencil of fine lines drawn at a tenth of its size shows grey, as the peers
// show it, where sampling would pick black or white; the reduced copy is made once.
TEST(GfxImageReduce, AnImageDrawnSmallShowsItsAverageAndKeepsTheCopy) {
  const gfx::TImageRef image = gfx::TSharedImage::FromQt(Stripes(400, 400, QImage::Format_MonoLSB));
  QImage page(40, 40, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    gfx::TPaintTarget target(page);
    for (int i = 0; i < 3; ++i) target.DrawImage(image, {0, 0, 40, 40}, true);
  }
  for (const QPoint p : {QPoint(5, 5), QPoint(20, 30), QPoint(35, 12)}) EXPECT_NEAR(qGray(page.pixel(p)), 128, 12);
  EXPECT_GT(image->GetByteSize(), static_cast<size_t>(image->GetImage().sizeInBytes())) << "the copy is kept";
  EXPECT_LT(image->GetByteSize(), static_cast<size_t>(image->GetImage().sizeInBytes()) + 40 * 40 * 4 + 1024)
      << "once: three draws at one size make one copy";
}

}  // namespace
