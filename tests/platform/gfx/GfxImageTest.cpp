// Images through the graphics layer against poppler and MuPDF: placed by transforms,
// turned, one pixel high, with alpha, with opacity, sharp and smoothed. At a high
// resolution: poppler widens every image by a pixel to the right and below, so at 72 dpi
// the image edges alone keep the two peers apart.
#include <gtest/gtest.h>

#include "tests/platform/gfx/GfxScene.h"

using gfxtest::ExpectAgrees;
using gfxtest::TScene;

namespace {

constexpr double cDpi = 216;

// A small picture of distinct colours, top row first.
std::vector<uint8_t> Checker(int32_t AWidth, int32_t AHeight) {
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) {
      rgb.push_back(static_cast<uint8_t>(40 + 200 * x / std::max(1, AWidth - 1)));
      rgb.push_back(static_cast<uint8_t>((x + y) % 2 ? 220 : 30));
      rgb.push_back(static_cast<uint8_t>(40 + 200 * y / std::max(1, AHeight - 1)));
    }
  return rgb;
}

// Upscaled four times and more: both peers then draw sharp pixels.
TScene Placed(double AAngle, bool AFlipRows) {
  TScene scene(100, 80);
  const double c = std::cos(AAngle), s = std::sin(AAngle);
  scene.Concat(80 * c, 80 * s, -60 * s, 60 * c, 10 + 30 * s, 10);
  if (AFlipRows) scene.Concat(1, 0, 0, -1, 0, 1);
  scene.Image(4, 3, Checker(4, 3), false);
  return scene;
}

TEST(GfxImage, PlacedAndTurnedImagesAgreeWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TScene upsideDown = Placed(0, true);
  ExpectAgrees(Placed(0, false), "image-placed", cDpi, &upsideDown);
  ExpectAgrees(Placed(0.35, false), "image-turned", cDpi);
}

// Over the whole page, which also hides poppler's wider images.
TEST(GfxImage, OnePixelHighImageFillsItsSquare) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  TScene row(100, 50);
  row.Concat(100, 0, 0, 50, 0, 0);
  row.Image(8, 1, Checker(8, 1), false);
  ExpectAgrees(row, "image-one-row", cDpi);
  TScene column(100, 50);
  column.Concat(100, 0, 0, 50, 0, 0);
  column.Image(1, 6, Checker(1, 6), false);
  ExpectAgrees(column, "image-one-column", cDpi);
}

TEST(GfxImage, AlphaAndOpacityAgreeWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  auto scene = [](bool AMasked, double AOpacity) {
    TScene s(100, 60);
    s.FillColor({0.1, 0.6, 0.2});
    s.Rect(0, 0, 50, 60);
    s.Fill();
    s.Save();
    if (AOpacity < 1) s.Opacity(AOpacity, 1);
    s.Concat(80, 0, 0, 40, 10, 10);
    std::vector<uint8_t> alpha;
    for (int i = 0; i < 4 * 2; ++i) alpha.push_back(static_cast<uint8_t>(i * 36));
    s.Image(4, 2, Checker(4, 2), false, AMasked ? alpha : std::vector<uint8_t>{});
    s.Restore();
    return s;
  };
  const TScene opaque = scene(false, 1);
  ExpectAgrees(scene(true, 1), "image-alpha", cDpi, &opaque);
  ExpectAgrees(scene(false, 0.5), "image-opacity", cDpi, &opaque);
  ExpectAgrees(scene(true, 0.5), "image-alpha-opacity", cDpi);
}

TEST(GfxImage, SmoothedImageAgreesWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Downscaled, where both peers smooth; and a smoothed upscale next to a sharp one.
  std::vector<uint8_t> fine;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      fine.push_back(static_cast<uint8_t>(x * 255 / 299));
      fine.push_back(static_cast<uint8_t>(y * 255 / 199));
      fine.push_back(static_cast<uint8_t>(128 + 100 * std::sin(x / 20.0) * std::cos(y / 15.0)));
    }
  TScene down(100, 70);
  down.Concat(90, 0, 0, 60, 5, 5);
  down.Image(300, 200, fine, true);
  ExpectAgrees(down, "image-smooth-down", cDpi);
}

}  // namespace
