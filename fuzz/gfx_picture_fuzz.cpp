// The page picture's binary form read back from the input: whatever the bytes, reading
// ends without a crash, in bounded time and memory, and what it accepts plays and is
// written out again to bytes that read back. The first byte chooses the way in: as they
// stand (the header and checksum checked), with the checksum made right (so that the
// reader proper sees every change), or as a picture recorded here whose written bytes
// the rest of the input overwrites in places.
#include <zlib.h>

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureFile.h"

namespace {

constexpr int cSide = 48;
constexpr size_t cHeader = 24;

void MakeCrcRight(QByteArray& ABytes) {
  if (ABytes.size() < static_cast<qsizetype>(cHeader)) return;
  const uint64_t length = static_cast<uint64_t>(ABytes.size()) - cHeader;
  std::memcpy(ABytes.data() + 12, &length, 8);
  const auto* body = reinterpret_cast<const Bytef*>(ABytes.constData()) + cHeader;
  const auto crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), body, static_cast<uInt>(length)));
  std::memcpy(ABytes.data() + 20, &crc, 4);
}

// A small picture with an image, a gradient, a dashed stroke, a clip, glyphs and a layer.
QByteArray Sample() {
  gfx::TPictureRecorder recorder(cSide, cSide);
  recorder.FillDeviceRect({0, 0, double(cSide), double(cSide)}, gfx::cWhite);
  gfx::TPath path;
  path.MoveTo(2, 2);
  path.BezierTo(40, 0, 0, 40, 44, 44);
  path.CloseFigure();
  recorder.IntersectClip(path);
  recorder.FillPath(path, gfx::TBrush::Linear(0, 0, 48, 48, {{0, gfx::cBlack}, {1, gfx::cWhite}}, true, false));
  gfx::TPen pen;
  pen.Width = 3;
  pen.Dash = {4, 2};
  recorder.StrokePath(path, pen);
  std::vector<uint8_t> pixels(8 * 8 * 4, 0x80);
  recorder.DrawImage(gfx::TSharedImage::Adopt(std::move(pixels), 8, 8, 32, gfx::TPixelFormat::Bgra), {4, 4, 20, 20}, true);
  recorder.FillGlyph(&path, path, gfx::cBlack, gfx::TMatrix::Scaling(0.2, 0.2));
  std::unique_ptr<gfx::TLayer> content = recorder.NewLayer(gfx::cTransparent);
  content->GetTarget().FillPath(path, gfx::TBrush(gfx::TColor::FromRgb(200, 0, 0)));
  std::unique_ptr<gfx::TLayer> mask = recorder.NewLayer(gfx::cBlack);
  recorder.DrawLayer(std::move(content), std::move(mask), gfx::TMaskKind::Luminosity);
  return gfx::SavePicture(recorder.Finish());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  QByteArray bytes;
  switch (AData[0] % 3) {
    case 0: bytes = QByteArray(reinterpret_cast<const char*>(AData + 1), static_cast<qsizetype>(ASize - 1)); break;
    case 1:
      bytes = QByteArray(reinterpret_cast<const char*>(AData + 1), static_cast<qsizetype>(ASize - 1));
      MakeCrcRight(bytes);
      break;
    default: {
      static const QByteArray sample = Sample();
      bytes = sample;
      // Pairs of (offset, byte) laid over the sample.
      for (size_t i = 1; i + 2 < ASize; i += 3) {
        const size_t at = (size_t{AData[i]} << 8 | AData[i + 1]) % static_cast<size_t>(bytes.size());
        bytes[static_cast<qsizetype>(at)] = static_cast<char>(AData[i + 2]);
      }
      MakeCrcRight(bytes);
    }
  }
  gfx::TPicture picture;
  if (!gfx::LoadPicture(bytes, picture)) return 0;
  try {
    QImage image(cSide, cSide, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    gfx::ReplayPicture(painter, picture, 90 * (AData[0] % 8) - 270, cSide, cSide);
  } catch (const gfx::EGfxError&) {
  }
  gfx::TPicture again;
  if (!gfx::LoadPicture(gfx::SavePicture(picture), again)) __builtin_trap();
  return 0;
}
