// Recorded pictures: replayed turned by quarter turns they agree with the peers' drawing
// of the page with /Rotate; replayed into a larger rectangle they scale as vectors; other
// angles draw only the white; damaged bytes are refused.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>

#include "platform/gfx/GfxConsts.h"
#include "tests/platform/gfx/GfxScene.h"

using gfxtest::TScene;

namespace {

// Nothing in it looks the same turned.
TScene Asymmetric() {
  TScene scene(90, 60);
  scene.FillColor({0.9, 0.1, 0.1});
  scene.Rect(5, 5, 40, 20);
  scene.Fill();
  scene.Save();
  scene.Rect(50, 0, 35, 60);
  scene.Clip();
  scene.Axial(50, 0, 85, 0, {0.1, 0.2, 0.8}, {1, 0.85, 0.1}, true, true);
  scene.Restore();
  scene.StrokeColor({0.1, 0.6, 0.2});
  scene.LineWidth(5);
  scene.Dash({8, 4}, 0);
  scene.Move(10, 40).Line(80, 55);
  scene.Stroke();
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
  QPicture picture;
  ASSERT_TRUE(gfx::LoadPicture(scene.Record(72), picture));
  EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 90, 60));
  // Twice the size: the same drawing as at twice the resolution, not a blown-up bitmap
  // (which the rule tells apart on the dashes' and the rectangle's edges).
  const QImage doubled = scene.DrawRecorded(72, 0, 2);
  EXPECT_GE(gfxtest::Agreement(doubled, scene.Draw(144)), gfxtest::cAgreeShare);
  EXPECT_GE(gfxtest::Agreement(scene.DrawRecorded(72, 90, 2), scene.DrawRecorded(144, 90)), gfxtest::cAgreeShare);
}

TEST(GfxPicture, OtherAnglesDrawOnlyWhite) {
  gfx::TPictureRecorder recorder(40, 30);
  recorder.GetGraphics().FillDeviceRect({0, 0, 40, 30}, gfx::TColor::FromRgb(200, 0, 0));
  QPicture picture;
  ASSERT_TRUE(gfx::LoadPicture(recorder.Finish(), picture));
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
  recorder.GetGraphics().FillDeviceRect({0, 0, 20, 30}, gfx::TColor::FromRgb(200, 0, 0));
  QPicture picture;
  ASSERT_TRUE(gfx::LoadPicture(recorder.Finish(), picture));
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

TEST(GfxPicture, DamagedBytesAreRefused) {
  gfx::TPictureRecorder recorder(40, 30);
  recorder.GetGraphics().FillDeviceRect({0, 0, 40, 30}, gfx::cWhite);
  const QByteArray bytes = recorder.Finish();
  QPicture picture;
  EXPECT_TRUE(gfx::LoadPicture(bytes, picture));
  EXPECT_FALSE(gfx::LoadPicture(QByteArray(), picture));
  EXPECT_FALSE(gfx::LoadPicture(bytes.left(bytes.size() / 2), picture));
  QByteArray flipped = bytes;
  flipped[flipped.size() - 3] = static_cast<char>(flipped[flipped.size() - 3] ^ 0x5A);
  EXPECT_FALSE(gfx::LoadPicture(flipped, picture));
  EXPECT_FALSE(gfx::LoadPicture(QByteArray("not a picture at all"), picture));
  EXPECT_THROW(gfx::TPictureRecorder(0, 10), gfx::EGfxError);
}

}  // namespace
