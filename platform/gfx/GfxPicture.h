#pragma once
// Recorded pictures: drawing recorded into a QPicture (Qt's own picture format, not an
// enhanced metafile) of a fixed frame, kept as bytes, and replayed onto any painter,
// turned by a multiple of a quarter turn.
#include <QByteArray>
#include <QPicture>
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxGraphics.h"

namespace gfx {

class TPictureRecorder {
public:
  // A recording whose frame is (0, 0, AWidth, AHeight) in device pixels; EGfxError for
  // a side below 1.
  TPictureRecorder(int32_t AWidth, int32_t AHeight);
  ~TPictureRecorder();
  TPictureRecorder(const TPictureRecorder&) = delete;
  TPictureRecorder& operator=(const TPictureRecorder&) = delete;

  // The surface that records; valid until Finish.
  TGraphics& GetGraphics() { return *FGraphics; }
  // Ends the recording and gives its bytes. Once only.
  QByteArray Finish();

private:
  QPicture FPicture;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TGraphics> FGraphics;
};

// Reads a recording back; false for bytes that are not an intact picture.
bool LoadPicture(const QByteArray& AData, QPicture& APicture);

// Draws the picture at (AX, AY), one unit of its frame to one unit of the painter's
// space on any device (Qt would scale it by the device's resolution over 96 dpi).
void DrawPicture(QPainter& APainter, int32_t AX, int32_t AY, const QPicture& APicture);

// Fills (0, 0, AWidth, AHeight) of the painter's space white and draws the picture into
// it, turned clockwise by AAngle degrees (0, ±90, ±180, ±270) and scaled so that its
// turned frame fills the rectangle. With any other angle only the white is drawn. The
// painter's state is as it was afterwards.
void ReplayPicture(QPainter& APainter, const QPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight);

}  // namespace gfx
