// Drawing commands from the input run through the graphics layer onto a small bitmap
// and into a recorded picture that is then written out, read back and replayed: extreme
// coordinates, hostile dash patterns, flat transforms, gradients of every kind, images
// and soft masks must end without a crash and in bounded time.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxPaintTarget.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureFile.h"

namespace {

// Turns the raw input into command bytes and operands. It borrows the buffer, which must outlive
// the reader, and never runs off its end: once the input is used up, further bytes read as 0, so a
// command cut short still gets all its operands.
class TReader {
public:
  TReader(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
  bool AtEnd() const { return FPos >= FSize; }
  // An exhausted reader gives 0 here, and since kind 0 selects NaN in Number, coordinates missing
  // from the end of the input become NaN.
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  // Mostly ordinary numbers, now and then an extreme one.
  double Number() {
    // Three bytes are taken whichever kind is chosen, so changing one kind byte does not shift the
    // commands after it.
    const uint8_t kind = Byte();
    // The cast to 16 signed bits is what yields negative values: FF FF becomes -1, which the
    // default case turns into -1/256. Ordinary numbers thus run from -128 to just under 128, on
    // and around the 64-pixel bitmap.
    const int16_t raw = static_cast<int16_t>(Byte() << 8 | Byte());
    switch (kind % 16) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return raw * 1e9;
      case 2: return raw * 1e-9;
      case 3: return std::numeric_limits<double>::infinity();
      default: return raw / 256.0;
    }
  }
  gfx::TColor Colour() { return gfx::TColor::FromArgb(Byte(), Byte(), Byte(), Byte()); }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

constexpr int cSide = 64;
// The path survives from one command to the next, so a later fill can cost more than an earlier
// one; this cap bounds the total work for long inputs.
constexpr int cMaxCommands = 400;

// Interprets the input as a command byte, taken modulo 17, followed by that command's operands.
// One path is shared by the building, filling, stroking and clipping commands and is emptied only
// by command 15. Working through the common target interface lets the same bytes drive both the
// bitmap and the recorder.
void Draw(gfx::TDrawTarget& AGraphics, TReader& AIn) {
  gfx::TPath path;
  std::vector<gfx::TStateToken> tokens;
  for (int n = 0; n < cMaxCommands && !AIn.AtEnd(); ++n) {
    switch (AIn.Byte() % 17) {
      case 0: path.MoveTo(AIn.Number(), AIn.Number()); break;
      case 1: path.LineTo(AIn.Number(), AIn.Number()); break;
      case 2: path.BezierTo(AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number()); break;
      case 3: path.CloseFigure(); break;
      case 4:
        path.SetFillMode(AIn.Byte() % 2 ? gfx::TFillMode::Winding : gfx::TFillMode::Alternate);
        AGraphics.FillPath(path, gfx::TBrush(AIn.Colour()));
        break;
      case 5: {
        gfx::TPen pen;
        pen.Color = AIn.Colour();
        pen.Width = AIn.Number();
        // The remainder keeps the cast value within 0 to 2; the join below is limited in the same
        // way.
        pen.Cap = static_cast<gfx::TLineCap>(AIn.Byte() % 3);
        pen.Join = static_cast<gfx::TLineJoin>(AIn.Byte() % 3);
        pen.MiterLimit = AIn.Number();
        // The count is read once, in the initialiser, giving 0 to 8 dash entries that may be
        // negative, infinite or NaN.
        for (int i = AIn.Byte() % 9; i > 0; --i) pen.Dash.push_back(AIn.Number());
        pen.DashPhase = AIn.Number();
        if (AIn.Byte() % 2)
          AGraphics.StrokePath(path, pen);
        else
          AGraphics.IntersectClipStroke(path, pen);
        break;
      }
      case 6: AGraphics.IntersectClip(path); break;
      case 7: tokens.push_back(AGraphics.Save()); break;
      case 8:
        // An empty list would make the remainder below a division by zero.
        if (!tokens.empty()) {
          // The token restored need not be the newest, while the one dropped is the last: with
          // three saved and a byte of 0, the first is restored, the third is removed and the first
          // can be restored again. States left over at the end are not restored here.
          AGraphics.Restore(tokens[AIn.Byte() % tokens.size()]);
          tokens.pop_back();
        }
        break;
      case 9:
        AGraphics.MultiplyWorldTransform({AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number()});
        break;
      case 10:
        AGraphics.SetWorldTransform({AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number()});
        break;
      case 11: {
        std::vector<gfx::TGradientStop> stops;
        // Zero to four stops, with offsets neither sorted nor kept within 0 to 1, so the gradient
        // code has to cope with empty and disordered lists.
        for (int i = AIn.Byte() % 5; i > 0; --i) stops.push_back({AIn.Number(), AIn.Colour()});
        const bool a = AIn.Byte() % 2, b = AIn.Byte() % 2;
        const gfx::TBrush brush =
            AIn.Byte() % 2 ? gfx::TBrush::Linear(AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), stops, a, b)
                           : gfx::TBrush::Radial(AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number(),
                                                 AIn.Number(), stops, a, b);
        if (AIn.Byte() % 2)
          AGraphics.FillClip(brush);
        else
          AGraphics.FillPath(path, brush);
        break;
      }
      case 12: {
        const int w = 1 + AIn.Byte() % 8, h = 1 + AIn.Byte() % 8;
        std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
        // The multiplication copies the byte into all four channels, 0x80 giving 0x80808080, so no
        // colour channel exceeds alpha and the pixel is valid as premultiplied data.
        for (uint32_t& p : pixels) p = AIn.Byte() * 0x01010101u;
        AGraphics.DrawImage(gfx::TSharedImage::View({reinterpret_cast<const uint8_t*>(pixels.data()), w, h, 4 * w,
                                                     static_cast<gfx::TPixelFormat>(AIn.Byte() % 3)}),
                            {AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number()}, AIn.Byte() % 2, AIn.Number());
        break;
      }
      case 13: {
        std::unique_ptr<gfx::TLayer> mask = AGraphics.NewLayer(AIn.Colour());
        std::unique_ptr<gfx::TLayer> content = AGraphics.NewLayer(gfx::cTransparent);
        // The content layer is given the target's current transform so that the path is mapped
        // there as it would be on the target itself.
        content->GetTarget().SetWorldTransform(AGraphics.GetWorldTransform());
        content->GetTarget().FillPath(path, gfx::TBrush(AIn.Colour()));
        // Nothing is drawn on the mask, so its initial colour alone decides what it holds. Both
        // layers are handed over and must not be used afterwards.
        AGraphics.DrawLayer(std::move(content), std::move(mask),
                            AIn.Byte() % 2 ? gfx::TMaskKind::Luminosity : gfx::TMaskKind::Alpha);
        break;
      }
      case 14: {
        QImage tile(1 + AIn.Byte() % 4, 1 + AIn.Byte() % 4, QImage::Format_ARGB32_Premultiplied);
        tile.fill(AIn.Colour().ToQt());
        // Only the first and fourth matrix elements come from the input; either may be zero, which
        // makes the transform flat.
        AGraphics.FillPath(path, gfx::TBrush::Texture(tile, {AIn.Number(), 0, 0, AIn.Number(), 0, 0}));
        break;
      }
      case 15: path.Clear(); break;
      case 16: path.AddEllipse(AIn.Number(), AIn.Number(), AIn.Number(), AIn.Number()); break;
    }
  }
}

}  // namespace

// Draws straight onto a bitmap first, then records the same commands, saves and reloads the
// picture and replays it. One try block spans both passes, so a graphics error in the first skips
// the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  try {
    {
      QImage image(cSide, cSide, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      gfx::TPaintTarget graphics(image);
      // The first byte also serves as the first command; the checks before it keep an empty input
      // from being read.
      graphics.SetAntiAlias(AData && ASize && AData[0] % 2);
      TReader in(AData, ASize);
      Draw(graphics, in);
    }
    gfx::TPictureRecorder recorder(cSide, cSide);
    // A fresh reader starts again at the first byte, so the recorder receives the same command
    // stream as the bitmap did.
    TReader again(AData, ASize);
    Draw(recorder, again);
    gfx::TPicture picture;
    if (gfx::LoadPicture(gfx::SavePicture(recorder.Finish()), picture)) {
      QImage image(cSide, cSide, QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      // The last byte picks a multiple of 90 from -270 to 360, for example 5 gives 450 - 270 =
      // 180. Negative angles and a full turn are therefore replayed too.
      gfx::ReplayPicture(painter, picture, ASize ? 90 * (AData[ASize - 1] % 8) - 270 : 0, cSide, cSide);
    }
  } catch (const gfx::EGfxError&) {
  }
  return 0;
}
