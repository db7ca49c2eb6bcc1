// The EMF writer: the file's record structure, what fills, clips, translucency and
// images become, and the limits it keeps (the byte budget, images it cannot write, a
// picture with an image left out). (What a whole page looks like through an independent
// reader is the document component's image-export tests.)
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <vector>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxEmf.h"
#include "platform/gfx/GfxPicture.h"

namespace {

struct TRecord {
  uint32_t Type;
  std::vector<uint8_t> Bytes;  // the whole record
  uint32_t U32(size_t AAt) const {
    uint32_t v;
    std::memcpy(&v, Bytes.data() + AAt, 4);
    return v;
  }
};

// The records of a file, checking the frame every record stands in.
std::vector<TRecord> Records(const QByteArray& AFile) {
  std::vector<TRecord> records;
  size_t at = 0;
  while (at + 8 <= static_cast<size_t>(AFile.size())) {
    uint32_t type, size;
    std::memcpy(&type, AFile.constData() + at, 4);
    std::memcpy(&size, AFile.constData() + at + 4, 4);
    EXPECT_EQ(size % 4, 0u) << "record " << records.size();
    EXPECT_GE(size, 8u);
    if (size < 8 || at + size > static_cast<size_t>(AFile.size())) {
      ADD_FAILURE() << "record " << records.size() << " runs past the file";
      break;
    }
    const auto* begin = reinterpret_cast<const uint8_t*>(AFile.constData()) + at;
    records.push_back({type, std::vector<uint8_t>(begin, begin + size)});
    at += size;
  }
  EXPECT_EQ(at, static_cast<size_t>(AFile.size()));
  return records;
}

QByteArray Paint(const std::function<void(QPainter&)>& ADraw) {
  gfx::TEmfDevice device(200, 100, 96, 96);
  {
    QPainter painter(&device);
    ADraw(painter);
  }
  return device.Bytes();
}

size_t CountOf(const std::vector<TRecord>& ARecords, uint32_t AType) {
  return static_cast<size_t>(std::count_if(ARecords.begin(), ARecords.end(),
                                           [&](const TRecord& r) { return r.Type == AType; }));
}

TEST(GfxEmf, HeaderTotalsAndEnd) {
  const QByteArray file = Paint([](QPainter& p) { p.fillRect(QRectF(10, 10, 50, 20), Qt::red); });
  const std::vector<TRecord> records = Records(file);
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records.front().Type, 1u);
  EXPECT_EQ(records.back().Type, 14u);
  const TRecord& header = records.front();
  EXPECT_EQ(header.U32(40), 0x464D4520u);
  EXPECT_EQ(header.U32(48), static_cast<uint32_t>(file.size()));
  EXPECT_EQ(header.U32(52), records.size());
  // Bounds in device pixels, frame in hundredths of a millimetre at 96 dpi.
  EXPECT_EQ(header.U32(16), 199u);
  EXPECT_EQ(header.U32(20), 99u);
  EXPECT_EQ(header.U32(32), 5292u);  // 200 px at 96 dpi
  EXPECT_THROW(gfx::TEmfDevice(0, 10, 96, 96), gfx::EGfxError);
}

TEST(GfxEmf, OpaqueFillsAreBrushPolygonsAndClipsAreClipPaths) {
  const QByteArray file = Paint([](QPainter& p) {
    p.setClipRect(QRectF(0, 0, 100, 100));
    p.fillRect(QRectF(10, 10, 50, 20), QColor(255, 0, 0));
    p.setPen(QPen(Qt::blue, 3));
    p.drawLine(QPointF(0, 0), QPointF(100, 50));
  });
  const std::vector<TRecord> records = Records(file);
  EXPECT_EQ(CountOf(records, 67), 1u) << "one clip path";
  EXPECT_EQ(CountOf(records, 8), 2u) << "the fill and the stroke's outline";
  std::vector<uint32_t> brushes;
  for (const TRecord& r : records)
    if (r.Type == 39) brushes.push_back(r.U32(16));
  EXPECT_EQ(brushes, (std::vector<uint32_t>{0x0000FFu, 0xFF0000u}));  // COLORREF: red, then blue
  // The fill's polygon in sixteenths of a pixel.
  for (const TRecord& r : records) {
    if (r.Type != 8) continue;
    EXPECT_EQ(r.U32(24), 1u) << "one polygon";
    EXPECT_EQ(static_cast<int32_t>(r.U32(36)), 160);  // x = 10 px
    break;
  }
  EXPECT_EQ(CountOf(records, 114), 0u);
}

// A translucent fill is a bitmap of a few blended pixels stretched over the fill's
// bounds, with the fill as the clip, in a saved state of its own; never a bitmap of the
// whole area.
TEST(GfxEmf, TranslucentFillsAreAFewBlendedPixelsUnderTheirClip) {
  const QByteArray file = Paint([](QPainter& p) { p.fillRect(QRectF(20, 20, 40, 40), QColor(255, 0, 0, 128)); });
  const std::vector<TRecord> records = Records(file);
  ASSERT_EQ(CountOf(records, 114), 1u);
  EXPECT_EQ(CountOf(records, 8), 0u);
  EXPECT_EQ(CountOf(records, 33), 1u) << "saved";
  EXPECT_EQ(CountOf(records, 34), 1u) << "restored";
  size_t order = 0;
  for (const TRecord& r : records) {
    if (r.Type == 33) order = order == 0 ? 1 : 99;
    if (r.Type == 67) {
      EXPECT_EQ(r.U32(8), 1u) << "the fill narrows the clip";
      order = order == 1 ? 2 : 99;
    }
    if (r.Type == 114) order = order == 2 ? 3 : 99;
    if (r.Type == 34) order = order == 3 ? 4 : 99;
    if (r.Type != 114) continue;
    EXPECT_EQ(r.U32(40), 0x01FF0000u) << "per-pixel alpha";
    // A pixel for the fill and one around it, over the bounds and a pixel's stretch
    // beyond them on each side (logical units).
    EXPECT_EQ(static_cast<int32_t>(r.U32(24)), -20 * 16);  // destination x
    EXPECT_EQ(static_cast<int32_t>(r.U32(32)), 120 * 16);  // destination width
    const uint32_t offBits = r.U32(92), width = r.U32(100), height = r.U32(104);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 3u);
    // The middle pixel, premultiplied as the format wants: blue, green, red, alpha.
    const size_t pixel = offBits + (1 * width + 1) * 4;
    ASSERT_LE(pixel + 4, r.Bytes.size());
    EXPECT_NEAR(r.Bytes[pixel + 2], 128, 1);
    EXPECT_EQ(r.Bytes[pixel + 1], 0);
    EXPECT_NEAR(r.Bytes[pixel + 3], 128, 1);
  }
  EXPECT_EQ(order, 4u) << "save, clip, blend, restore";
  EXPECT_LT(file.size(), 1200);
}

// A picture whose image covers 40 × 40 device pixels, and one half off the page.
gfx::TPicture ImagePicture(double AX, double AY, double ASide) {
  std::vector<uint8_t> pixels(400 * 400 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i / 1600);
  gfx::TPictureRecorder recorder(200, 100);
  recorder.DrawImage(gfx::TSharedImage::Adopt(std::move(pixels), 400, 400, 1600, gfx::TPixelFormat::Bgrx),
                     {AX, AY, ASide, ASide}, true);
  return recorder.Finish();
}

uint32_t BitmapWidth(const std::vector<TRecord>& ARecords) {
  for (const TRecord& r : ARecords)
    if (r.Type == 81) return r.U32(40);  // the source width of a STRETCHDIBITS
  return 0;
}

TEST(GfxEmf, ImagesGoOutAtTheSizeTheyCoverAndOnlyWhereTheyShow) {
  const std::vector<TRecord> small = Records(gfx::PictureToEmf(ImagePicture(10, 10, 40), 96, 96));
  ASSERT_EQ(CountOf(small, 81), 1u);
  EXPECT_LE(BitmapWidth(small), 41u) << "400 pixels drawn 40 wide are written 40 wide";
  // Half of it past the page's right edge: the half that shows is written.
  const std::vector<TRecord> half = Records(gfx::PictureToEmf(ImagePicture(150, 10, 100), 96, 96));
  ASSERT_EQ(CountOf(half, 81), 1u);
  EXPECT_LE(BitmapWidth(half), 53u);
  EXPECT_GE(BitmapWidth(half), 50u);
}

TEST(GfxEmf, WhatCannotBeWrittenWholeFailsTheFile) {
  // Past the byte budget.
  EXPECT_THROW(gfx::PictureToEmf(ImagePicture(0, 0, 100), 96, 96, 4096), gfx::EGfxError);
  gfx::TEmfDevice device(200, 100, 96, 96);
  device.SetByteBudget(2048);
  {
    QPainter painter(&device);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    painter.drawImage(QRectF(0, 0, 100, 100), image);
  }
  EXPECT_FALSE(device.Failure().empty());
  // An image of the page that could not be drawn, and no picture at all.
  gfx::TPictureRecorder recorder(20, 20);
  recorder.ImageNotDrawn("An image of the page cannot be drawn: too large");
  EXPECT_THROW(gfx::PictureToEmf(recorder.Finish(), 96, 96), gfx::EGfxError);
  EXPECT_THROW(gfx::PictureToEmf(gfx::TPicture(), 96, 96), gfx::EGfxError);
}

}  // namespace
