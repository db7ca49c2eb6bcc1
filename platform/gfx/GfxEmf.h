#pragma once
// Enhanced metafiles (EMF) written from painter calls: a paint device whose engine turns
// what a QPainter draws into EMF records. Geometry goes out in device pixels (at a
// sixteenth of a pixel, under one world transform): fills as polygon sets of their
// flattened outlines in solid brushes, strokes as the fills of their outlines, clips as
// clip paths, images as device-independent bitmaps of the part that shows on the page
// (with alpha through the alpha-blend record). A translucent fill is a one-pixel
// alpha-blended bitmap stretched over the fill's bounds under the fill as a clip.
// Gradients and pattern brushes reach the engine as images that Qt paints.
//
// A file may grow to a byte budget; what would pass it, and an image that cannot be
// written, is not written, and the device reports the failure (Failed) instead.
#include <QByteArray>
#include <QPaintDevice>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/GfxPicture.h"

namespace gfx {

class TEmfPaintEngine;

class TEmfDevice : public QPaintDevice {
public:
  // A metafile of AWidth x AHeight device pixels at the resolutions (dots per inch),
  // which give its physical frame. EGfxError for a side below 1.
  TEmfDevice(int32_t AWidth, int32_t AHeight, double AXDPI, double AYDPI);
  ~TEmfDevice() override;
  TEmfDevice(const TEmfDevice&) = delete;
  TEmfDevice& operator=(const TEmfDevice&) = delete;

  QPaintEngine* paintEngine() const override;
  // The whole file, once painting has ended.
  QByteArray Bytes() const;
  // Most bytes the file may take (cMaxEmfBytes unless set before painting begins).
  void SetByteBudget(int64_t ABytes);
  // Something was not written (past the budget, an image too large): why; else empty.
  const std::string& Failure() const;

protected:
  int metric(PaintDeviceMetric AMetric) const override;

private:
  int32_t FWidth, FHeight;
  double FXDPI, FYDPI;
  std::unique_ptr<TEmfPaintEngine> FEngine;
};

// The picture played, unturned, into an EMF of its frame's size at the resolutions.
// EGfxError for no picture, for an image of it that could not be drawn, and for a file
// that would pass the byte budget or could not hold an image.
QByteArray PictureToEmf(const TPicture& APicture, double AXDPI, double AYDPI, int64_t AByteBudget = -1);

}  // namespace gfx
