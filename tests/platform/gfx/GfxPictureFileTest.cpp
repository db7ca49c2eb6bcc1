// The picture's binary form: what is written reads back to the same drawing, every kind
// of call and object included; bytes that are damaged, foreign, of another version or
// that ask for more than they hold are no picture, never part of one.
#include <gtest/gtest.h>

#include <QPainter>
#include <zlib.h>

#include <chrono>
#include <cstring>

#include "platform/gfx/GfxPictureData.h"
#include "platform/gfx/GfxPictureFile.h"
#include "tests/platform/gfx/GfxScene.h"

using gfxtest::TScene;

namespace {

// Paths, curves, clips (filled and stroked), dashes, gradients, translucency, images
// with alpha and a soft mask: every kind of call the file holds.
TScene Everything() {
  TScene scene(120, 90);
  gfxtest::AddAsymmetric(scene);
  scene.FillColor({0.8, 0.2, 0.1});
  scene.Ellipse(30, 60, 25, 18);
  scene.Fill();
  scene.Radial(90, 45, 5, 95, 50, 40, {1, 1, 0}, {0, 0.4, 0.9}, true, false);
  scene.Move(5, 5).Curve(40, 80, 80, -20, 115, 40);
  scene.Stroke();
  scene.Save();
  scene.Opacity(0.5, 0.5);
  scene.FillColor({0, 0, 1});
  scene.Rect(20, 10, 60, 30);
  scene.Fill();
  scene.Restore();
  scene.Save();
  scene.LineWidth(8);
  scene.Move(10, 80).Line(110, 70);
  scene.ClipStroke();
  scene.Axial(0, 0, 120, 0, {0.9, 0.1, 0.9}, {0.1, 0.9, 0.1}, true, true);
  scene.Restore();
  scene.Save();
  scene.Concat(30, 0, 0, 20, 80, 5);
  std::vector<uint8_t> rgb(4 * 3 * 3), alpha(4 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 23);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(60 + i * 16);
  scene.Image(4, 3, rgb, false, alpha);
  scene.Restore();
  scene.Save();
  scene.WhiteMask([](TScene& AMask) { AMask.Rect(0, 45, 60, 45); });
  scene.FillColor({0.3, 0.3, 0.3});
  scene.Ellipse(40, 50, 30, 30);
  scene.Fill();
  scene.Restore();
  return scene;
}

// The payload's CRC made right again after a change, so that the reader proper sees it.
QByteArray WithCrc(QByteArray ABytes) {
  const auto* body = reinterpret_cast<const Bytef*>(ABytes.constData()) + 24;
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), body, static_cast<uInt>(ABytes.size() - 24)));
  std::memcpy(ABytes.data() + 20, &crc, 4);
  return ABytes;
}

bool Loads(const QByteArray& ABytes) {
  gfx::TPicture picture;
  const bool loaded = gfx::LoadPicture(ABytes, picture);
  EXPECT_EQ(loaded, !picture.IsEmpty());
  return loaded;
}

TEST(GfxPictureFile, ReadsBackTheSameDrawing) {
  const TScene scene = Everything();
  const QImage kept = scene.DrawRecorded(72, 0, 1, false);
  const QImage read = scene.DrawRecorded(72, 0, 1, true);
  EXPECT_EQ(kept, read);
  EXPECT_GE(gfxtest::Agreement(read, scene.Draw(72)), gfxtest::cAgreeShare);
  const QByteArray bytes = gfx::SavePicture(scene.Record(72));
  EXPECT_TRUE(bytes.startsWith("KXPICT"));
  EXPECT_EQ(std::string(gfx::PictureFormatName()), "KXPICT1");
  EXPECT_TRUE(gfx::SavePicture(gfx::TPicture()).isEmpty());
}

TEST(GfxPictureFile, DamagedForeignOrOtherBytesAreNoPicture) {
  const QByteArray bytes = gfx::SavePicture(Everything().Record(72));
  ASSERT_TRUE(Loads(bytes));
  EXPECT_FALSE(Loads(QByteArray()));
  EXPECT_FALSE(Loads(QByteArray("not a picture at all, not at all")));
  EXPECT_FALSE(Loads(QByteArray("QPIC") + bytes.mid(4)));
  // Every length short of the whole, and a byte more.
  for (qsizetype length = 0; length < bytes.size(); length += std::max<qsizetype>(1, bytes.size() / 997))
    EXPECT_FALSE(Loads(bytes.left(length))) << length;
  EXPECT_FALSE(Loads(bytes + '\0'));
  // A flipped bit anywhere.
  for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(1, bytes.size() / 499)) {
    QByteArray flipped = bytes;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
    EXPECT_FALSE(Loads(flipped)) << at;
  }
  // Another version of the format.
  QByteArray other = bytes;
  other[6] = 2;
  EXPECT_FALSE(Loads(other));
}

// With the checksum made right, changes reach the reader itself: counts and sizes
// beyond what the bytes hold, and indices beyond their tables, are refused.
TEST(GfxPictureFile, CountsSizesAndIndicesAreChecked) {
  const QByteArray bytes = gfx::SavePicture(Everything().Record(72));
  const auto started = std::chrono::steady_clock::now();
  int loaded = 0;
  for (qsizetype at = 24; at + 4 <= bytes.size(); ++at) {
    for (const uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00100000u}) {
      QByteArray changed = bytes;
      std::memcpy(changed.data() + at, &value, 4);
      gfx::TPicture picture;
      if (!gfx::LoadPicture(WithCrc(changed), picture)) continue;
      // What still reads is a whole picture: it plays.
      ++loaded;
      QImage image(40, 30, QImage::Format_RGB32);
      QPainter painter(&image);
      gfx::ReplayPicture(painter, picture, 90, 40, 30);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
  // Coordinates and colours changed still read; structure changed does not.
  EXPECT_GT(loaded, 0);
  EXPECT_TRUE(Loads(WithCrc(bytes)));
}

// An image that claims far more pixels than its deflated bytes can hold is refused
// before anything is made of that size.
TEST(GfxPictureFile, ImagesThatClaimMoreThanTheyHoldAreRefused) {
  std::vector<uint8_t> pixels(64 * 64 * 4, 0x5A);
  gfx::TPictureRecorder recorder(64, 64);
  recorder.DrawImage(gfx::TSharedImage::Adopt(std::move(pixels), 64, 64, 256, gfx::TPixelFormat::Bgrx), {0, 0, 64, 64},
                     false);
  const QByteArray bytes = gfx::SavePicture(recorder.Finish());
  ASSERT_TRUE(Loads(bytes));
  // The image table: its count, then form, width, height.
  QByteArray huge = bytes;
  const int32_t side = 16000;
  std::memcpy(huge.data() + 24 + 4 + 1, &side, 4);
  std::memcpy(huge.data() + 24 + 4 + 5, &side, 4);
  EXPECT_FALSE(Loads(WithCrc(huge)));
}

}  // namespace
