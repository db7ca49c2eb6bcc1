// Page bitmaps: their size caps, the soft-mask arithmetic, and laying them onto a page.
#include <gtest/gtest.h>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxPageBitmap.h"

namespace {

// Makes bitmaps from sizes in device pixels, changes them by raw pixel writes or through
// BeginPaint, and reads single pixels back. A bitmap may hold fewer pixels than asked for, and
// GetScale then drops below 1, so large sizes are checked against the caps, not fixed numbers.
// Masks change the content in place and need equal sizes and a mask that is not being painted.
TEST(GfxPageBitmap, LargeAreasGetCoarserPixelsWithinTheCaps) {
  const gfx::TPageBitmap normal(850, 1100);
  EXPECT_EQ(normal.GetImage().size(), QSize(850, 1100));
  EXPECT_EQ(normal.GetScale(), 1);
  EXPECT_EQ(normal.GetImage().pixel(10, 10), 0u);  // transparent
  // A letter page at 2400 dpi: 20400 × 26400 device pixels.
  const gfx::TPageBitmap huge(20400, 26400);
  const QSize size = huge.GetImage().size();
  EXPECT_LE(int64_t{size.width()} * size.height(), gfx::cMaxBitmapPixels);
  // The lower bound catches shrinking too far: a tiny bitmap would meet the cap as well, but lose
  // resolution.
  EXPECT_GT(int64_t{size.width()} * size.height(), gfx::cMaxBitmapPixels * 9 / 10);
  EXPECT_LT(huge.GetScale(), 1);
  // One side past the raster engine's reach.
  const gfx::TPageBitmap wide(100000, 10);
  EXPECT_LE(wide.GetImage().width(), gfx::cMaxBitmapSide);
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {10, -1}, {-5, -5}})
    EXPECT_THROW(gfx::TPageBitmap(w, h), gfx::EGfxError);
}

TEST(GfxPageBitmap, LuminosityAndAlphaMasksMultiplyEveryChannel) {
  gfx::TPageBitmap content(3, 1), mask(3, 1);
  content.Fill(gfx::TColor::FromArgb(255, 200, 100, 50));
  // The raw write needs premultiplied colour: at alpha 128, red 200 is stored as about 100.
  content.GetImage().setPixel(2, 0, qPremultiply(qRgba(200, 100, 50, 128)));
  // Pure red, white and a grey: luminosities round(0.2126·255) = 54, 255 and 128.
  mask.GetImage().setPixel(0, 0, 0xFFFF0000);
  mask.GetImage().setPixel(1, 0, 0xFFFFFFFF);
  mask.GetImage().setPixel(2, 0, 0xFF808080);
  content.ApplyLuminosityMask(mask);
  const QImage& out = content.GetImage();
  EXPECT_EQ(qAlpha(out.pixel(0, 0)), 54);
  EXPECT_EQ(out.pixel(1, 0), qRgba(200, 100, 50, 255));
  // The content's own alpha times the mask's: 128 × 128 / 255.
  EXPECT_EQ(qAlpha(out.pixel(2, 0)), 64);

  gfx::TPageBitmap second(3, 1), alphaMask(3, 1);
  second.Fill(gfx::cWhite);
  alphaMask.GetImage().setPixel(0, 0, qPremultiply(qRgba(0, 0, 0, 0)));
  alphaMask.GetImage().setPixel(1, 0, qPremultiply(qRgba(255, 0, 0, 100)));
  alphaMask.GetImage().setPixel(2, 0, 0xFF000000);
  uint8_t invert[256];
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);
  // The mask's alpha indexes the table and the entry scales the content; colour plays no part. Red
  // at alpha 100 gives 255 - 100 = 155.
  second.ApplyAlphaMask(alphaMask, invert);
  EXPECT_EQ(qAlpha(second.GetImage().pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(second.GetImage().pixel(1, 0)), 155);
  EXPECT_EQ(qAlpha(second.GetImage().pixel(2, 0)), 0);
}

TEST(GfxPageBitmap, MasksAreRefusedWhileBeingPaintedOrOfAnotherSize) {
  gfx::TPageBitmap content(10, 10), mask(10, 10), other(11, 10);
  EXPECT_THROW(content.ApplyLuminosityMask(other), gfx::EGfxError);
  {
    // The mask counts as being painted while this object lives; the end of the block releases it,
    // so the same call then succeeds.
    const std::unique_ptr<gfx::TGraphics> painting = mask.BeginPaint();
    EXPECT_THROW(content.ApplyLuminosityMask(mask), gfx::EGfxError);
  }
  EXPECT_NO_THROW(content.ApplyLuminosityMask(mask));
}

TEST(GfxPageBitmap, BitmapsPaintInDeviceSpaceAndLayOntoThePage) {
  // Coarser than the device: drawing still lands where the device would put it.
  QImage page(400, 400, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  gfx::TPageBitmap layer(40000, 40000);
  ASSERT_LT(layer.GetScale(), 1);
  {
    const std::unique_ptr<gfx::TGraphics> g = layer.BeginPaint();
    gfx::TPath square(gfx::TFillMode::Winding);
    square.AddRect({0, 0, 20000, 20000});
    g->FillPath(square, gfx::TBrush(gfx::TColor::FromRgb(0, 0, 255)));
  }
  {
    // The layer's 40000 device units shrink to the page's 400, so the square's edge at 20000 falls
    // on 200.
    gfx::TGraphics onPage(page, gfx::TMatrix::Scaling(0.01, 0.01));
    layer.DrawOnto(onPage);
  }
  EXPECT_EQ(page.pixel(100, 100), 0xFF0000FF);
  // Unpainted parts of the layer are transparent and leave the page white.
  EXPECT_EQ(page.pixel(300, 300), 0xFFFFFFFF);
  EXPECT_EQ(page.pixel(300, 100), 0xFFFFFFFF);
}

}  // namespace
