// Recorded pictures: replayed turned by quarter turns they agree with the peers' drawing
// of the page with /Rotate; replayed into a larger rectangle they scale as vectors, soft
// masks included; other angles draw only the white; images and glyphs are kept once,
// by reference; pictures inside pictures play placed.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxGlyphCache.h"
#include "platform/gfx/GfxGraphics.h"
#include "platform/gfx/GfxPictureData.h"
#include "tests/platform/gfx/GfxScene.h"

using gfxtest::TScene;

namespace {

// Nothing in it looks the same turned.
TScene Asymmetric() {
  TScene scene(90, 60);
  gfxtest::AddAsymmetric(scene);
  return scene;
}

TEST(GfxPicture, QuarterTurnsAgreeWithRotatedPagesOfBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TScene scene = Asymmetric();
  testsupport::TempDir dir;
  for (const int angle : {90, 180, 270, -90, -180, -270}) {
    const int rotate = ((angle % 360) + 360) % 360;
    const std::filesystem::path pdf = dir / ("turned" + std::to_string(rotate) + ".pdf");
    testsupport::WriteFile(pdf, scene.Pdf("/Rotate " + std::to_string(rotate)));
    const QImage ours = scene.DrawRecorded(72, angle);
    gfxtest::Keep(ours, "turned" + std::to_string(angle) + "-ours");
    for (const gfxtest::TPeer peer : {gfxtest::TPeer::Poppler, gfxtest::TPeer::MuPdf}) {
      const QImage theirs = gfxtest::RenderWithPeer(peer, pdf, 72);
      gfxtest::Keep(theirs, "turned" + std::to_string(angle) + "-" + gfxtest::PeerName(peer));
      EXPECT_GE(gfxtest::Agreement(ours, theirs), gfxtest::cAgreeShare)
          << "angle " << angle << " against " << gfxtest::PeerName(peer);
    }
    // Turned the wrong way it must not pass.
    if (rotate == 90) {
      EXPECT_LT(gfxtest::Agreement(scene.DrawRecorded(72, -90), gfxtest::RenderWithPeer(gfxtest::TPeer::MuPdf, pdf, 72)),
                gfxtest::cAgreeShare);
    }
  }
}

TEST(GfxPicture, ReplayFillsTheRectangleAsVectors) {
  const TScene scene = Asymmetric();
  const gfx::TPicture picture = scene.Record(72);
  EXPECT_EQ(picture.GetWidth(), 90);
  EXPECT_EQ(picture.GetHeight(), 60);
  // Twice the size: the same drawing as at twice the resolution, not a blown-up bitmap
  // (which the rule tells apart on the dashes' and the rectangle's edges).
  const QImage doubled = scene.DrawRecorded(72, 0, 2);
  EXPECT_GE(gfxtest::Agreement(doubled, scene.Draw(144)), gfxtest::cAgreeShare);
  EXPECT_GE(gfxtest::Agreement(scene.DrawRecorded(72, 90, 2), scene.DrawRecorded(144, 90)), gfxtest::cAgreeShare);
}

TEST(GfxPicture, OtherAnglesDrawOnlyWhite) {
  gfx::TPictureRecorder recorder(40, 30);
  recorder.FillDeviceRect({0, 0, 40, 30}, gfx::TColor::FromRgb(200, 0, 0));
  const gfx::TPicture picture = recorder.Finish();
  for (const int angle : {45, 360, 450, -30, 1}) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      gfx::ReplayPicture(painter, picture, angle, 40, 30);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << angle;
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255)) << angle;
  }
  QImage image(40, 30, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    gfx::ReplayPicture(painter, picture, 0, 40, 30);
  }
  EXPECT_EQ(image.pixel(20, 15), qRgb(200, 0, 0));
}

// A printer or an image of another resolution gets the same pixels: the frame fills the
// rectangle whatever the device's dots per inch.
TEST(GfxPicture, ReplayIgnoresTheDevicesResolution) {
  gfx::TPictureRecorder recorder(40, 30);
  recorder.FillDeviceRect({0, 0, 20, 30}, gfx::TColor::FromRgb(200, 0, 0));
  const gfx::TPicture picture = recorder.Finish();
  for (const int dpi : {72, 96, 300, 600}) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
      QPainter painter(&image);
      gfx::ReplayPicture(painter, picture, 0, 80, 60);
    }
    EXPECT_EQ(image.pixel(38, 30), qRgb(200, 0, 0)) << dpi;
    EXPECT_EQ(image.pixel(42, 30), qRgb(255, 255, 255)) << dpi;
    QImage placed(80, 60, QImage::Format_RGB32);
    placed.fill(Qt::white);
    placed.setDotsPerMeterX(image.dotsPerMeterX());
    placed.setDotsPerMeterY(image.dotsPerMeterY());
    {
      QPainter painter(&placed);
      gfx::DrawPicture(painter, 10, 5, picture);
    }
    EXPECT_EQ(placed.pixel(29, 34), qRgb(200, 0, 0)) << dpi;
    EXPECT_EQ(placed.pixel(31, 20), qRgb(255, 255, 255)) << dpi;
    EXPECT_EQ(placed.pixel(9, 20), qRgb(255, 255, 255)) << dpi;
  }
}

// A soft mask recorded at 72 dpi and played four times as large is masked at the larger
// resolution: the same as the scene drawn at 288 dpi, not a blown-up 72 dpi layer.
TEST(GfxPicture, LayersArePaintedAtTheResolutionTheyArePlayedAt) {
  TScene scene(60, 40);
  scene.Save();
  scene.WhiteMask([](TScene& AMask) { AMask.Ellipse(30, 20, 22, 14); });
  scene.FillColor({0.1, 0.2, 0.8});
  scene.Rect(0, 0, 60, 40);
  scene.Fill();
  scene.Restore();
  const gfx::TPicture picture = scene.Record(72);
  ASSERT_EQ(picture.GetData()->Pictures.size(), 2u) << "the mask and the content, as pictures of their own";
  const QImage played = scene.DrawRecorded(72, 0, 4);
  const QImage direct = scene.Draw(288);
  EXPECT_GE(gfxtest::Agreement(played, direct), gfxtest::cAgreeShare);
  // A layer made at 72 dpi and blown up would step along the ellipse's edge.
  const QImage blownUp = scene.Draw(72).scaled(played.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_GT(gfxtest::Agreement(played, direct), gfxtest::Agreement(blownUp, direct));
}

// One image drawn many times is kept once, in the smallest exact form, and written once.
TEST(GfxPicture, ImagesAreKeptOnceAndCompact) {
  // A two-colour stencil of 400 × 300 and a grey ramp, each drawn 400 times.
  std::vector<uint8_t> stencil(400 * 300 * 4), ramp(64 * 64 * 4);
  for (int i = 0; i < 400 * 300; ++i) {
    const bool ink = (i / 400 + i % 400) % 7 < 3;
    const uint32_t pixel = ink ? 0xFF102030u : 0x00FFFFFFu;
    std::memcpy(&stencil[static_cast<size_t>(i) * 4], &pixel, 4);
  }
  for (int i = 0; i < 64 * 64; ++i) {
    const uint32_t grey = static_cast<uint32_t>(i % 64 * 4);
    const uint32_t pixel = 0xFF000000u | grey * 0x010101u;
    std::memcpy(&ramp[static_cast<size_t>(i) * 4], &pixel, 4);
  }
  gfx::TPictureRecorder recorder(500, 500);
  for (int n = 0; n < 400; ++n) {
    // Decoded afresh for every draw, as the render device does.
    recorder.DrawImage(gfx::TSharedImage::Adopt(std::vector<uint8_t>(stencil), 400, 300, 1600, gfx::TPixelFormat::Bgra),
                       {double(n), double(n), 40, 30}, true);
    recorder.DrawImage(gfx::TSharedImage::Adopt(std::vector<uint8_t>(ramp), 64, 64, 256, gfx::TPixelFormat::Bgra),
                       {double(n), 0, 16, 16}, true);
  }
  const gfx::TPicture picture = recorder.Finish();
  const std::vector<gfx::TImageRef>& images = picture.GetData()->Images;
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->GetImage().format(), QImage::Format_MonoLSB);
  EXPECT_EQ(images[1]->GetImage().format(), QImage::Format_Grayscale8);
  EXPECT_LT(picture.GetByteSize(), size_t{64} * 1024);
  EXPECT_LT(gfx::SavePicture(picture).size(), 64 * 1024);
  // The stencil keeps its colours, its transparency included.
  EXPECT_EQ(images[0]->GetImage().pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(qAlpha(images[0]->GetImage().pixel(3, 0)), 0);
}

// A large image is looked at in bands: a second colour in one band and another in the
// next make three, and the image is kept in colour, not as one bit.
TEST(GfxPicture, ColoursOfDifferentBandsAreCountedTogether) {
  constexpr int kSide = 2048;
  for (const bool third : {false, true}) {
    std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4, 0xFF);
    auto ink = [&](int AY, uint32_t AColour) {
      for (int x = 0; x < kSide; x += 3) std::memcpy(&pixels[(static_cast<size_t>(AY) * kSide + x) * 4], &AColour, 4);
    };
    ink(10, 0xFF000000u);
    ink(kSide - 10, third ? 0xFF0000FFu : 0xFF000000u);
    gfx::TPictureRecorder recorder(10, 10);
    recorder.DrawImage(gfx::TSharedImage::Adopt(std::move(pixels), kSide, kSide, kSide * 4, gfx::TPixelFormat::Bgra),
                       {0, 0, 10, 10}, true);
    const gfx::TPicture picture = recorder.Finish();
    const QImage& kept = picture.GetData()->Images.at(0)->GetImage();
    EXPECT_EQ(kept.format(), third ? QImage::Format_RGB32 : QImage::Format_MonoLSB);
    EXPECT_EQ(kept.pixel(0, kSide - 10), third ? 0xFF0000FFu : 0xFF000000u);
    EXPECT_EQ(kept.pixel(1, kSide - 10), 0xFFFFFFFFu);
  }
}

// Glyphs are kept once per outline and drawn as runs; played, they land where the
// plain render lays the same glyph from its glyph cache.
TEST(GfxPicture, GlyphsAreRunsOfSharedOutlines) {
  gfx::TPath outline(gfx::TFillMode::Winding);
  outline.AddRect({0, 0, 6, 9});
  outline.AddEllipse(3, 12, 2, 2);
  gfx::TPictureRecorder recorder(300, 40);
  recorder.FillDeviceRect({0, 0, 300, 40}, gfx::cWhite);
  for (int n = 0; n < 30; ++n) recorder.FillGlyph(&outline, outline, gfx::cBlack, gfx::TMatrix::Translation(5 + n * 9.3, 10.25));
  const gfx::TPicture picture = recorder.Finish();
  EXPECT_EQ(picture.GetData()->Glyphs.size(), 1u);
  EXPECT_LT(picture.GetData()->Ops.size(), 30u * 21 + 100) << "one run: a glyph and its place each";
  QImage played(300, 40, QImage::Format_RGB32), direct(300, 40, QImage::Format_RGB32);
  direct.fill(Qt::white);
  {
    QPainter painter(&played);
    painter.setRenderHint(QPainter::Antialiasing);
    gfx::ReplayPicture(painter, picture, 0, 300, 40);
    gfx::TGraphics g(direct);
    g.SetAntiAlias(true);
    gfx::TGlyphCache glyphs;
    for (int n = 0; n < 30; ++n)
      g.FillGlyph(glyphs, &outline, outline, gfx::cBlack, gfx::TMatrix::Translation(5 + n * 9.3, 10.25));
  }
  EXPECT_GE(gfxtest::Agreement(played, direct), 0.999);
}

// Outlines whose points lie far beyond any device (a damaged font, a hostile picture)
// are not rasterised by the glyph cache: they fall back to the painter, which bounds
// them, and nothing is converted out of range on the way.
TEST(GfxPicture, GlyphsFarOutAreLeftToThePainter) {
  struct TCase {
    const char* Name;
    bool Curve;
    double Far, Scale;
  } const cases[] = {{"a curve reaching far out under a huge scale", true, 1e120, 1e120},
                     {"a small outline placed far out", false, 1e12, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gfx::TPath outline(gfx::TFillMode::Winding);
    if (c.Curve) {
      outline.MoveTo(0, 0);
      outline.BezierTo(c.Far, -c.Far, -c.Far, c.Far, 5, 5);
    } else {
      outline.MoveTo(c.Far, c.Far);
      outline.LineTo(c.Far + 6, c.Far);
      outline.LineTo(c.Far, c.Far + 9);
    }
    outline.CloseFigure();
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    gfx::TGlyphCache glyphs;
    QPoint at;
    const QTransform toDevice = QTransform::fromScale(c.Scale, c.Scale) * QTransform::fromTranslate(10, 10);
    EXPECT_EQ(glyphs.Get(&outline, outline, toDevice, gfx::cBlack, at), nullptr);
    gfx::TGraphics g(image);
    g.SetAntiAlias(true);
    g.FillGlyph(glyphs, &outline, outline, gfx::cBlack, gfx::TMatrix::Translation(10, 10));
  }
}

// A picture drawn inside another plays placed by its matrix, also read back from bytes.
TEST(GfxPicture, PicturesInsidePicturesArePlacedByTheirMatrix) {
  gfx::TPictureRecorder inner(20, 10);
  inner.FillDeviceRect({0, 0, 10, 10}, gfx::TColor::FromRgb(0, 0, 200));
  const gfx::TPicture small = inner.Finish();
  gfx::TPictureRecorder outer(100, 100);
  outer.FillDeviceRect({0, 0, 100, 100}, gfx::cWhite);
  outer.DrawPicture(small, gfx::TMatrix::Scaling(2, 3).Then(gfx::TMatrix::Translation(50, 20)));
  gfx::TPicture picture = outer.Finish();
  ASSERT_TRUE(gfx::LoadPicture(gfx::SavePicture(picture), picture));
  QImage image(100, 100, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    gfx::ReplayPicture(painter, picture, 0, 100, 100);
  }
  EXPECT_EQ(image.pixel(55, 30), qRgb(0, 0, 200));
  EXPECT_EQ(image.pixel(69, 49), qRgb(0, 0, 200));
  EXPECT_EQ(image.pixel(75, 30), qRgb(255, 255, 255)) << "nothing shows where the inner picture draws nothing";
  EXPECT_EQ(image.pixel(45, 30), qRgb(255, 255, 255));
  EXPECT_THROW(gfx::TPictureRecorder(0, 10), gfx::EGfxError);
}

}  // namespace
