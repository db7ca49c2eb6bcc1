#pragma once
// Enhanced metafiles (EMF) written from painter calls: a paint device whose engine turns
// what a QPainter draws into EMF records. Geometry goes out in device pixels (at a
// sixteenth of a pixel, under one world transform): fills as polygon sets of their
// flattened outlines in solid brushes, strokes as the fills of their outlines, clips as
// clip paths, images as device-independent bitmaps (with alpha through the alpha-blend
// record). Gradients and pattern brushes reach the engine as images that Qt paints.
#include <QByteArray>
#include <QPaintDevice>
#include <QPicture>
#include <cstdint>
#include <memory>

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

protected:
  int metric(PaintDeviceMetric AMetric) const override;

private:
  int32_t FWidth, FHeight;
  double FXDPI, FYDPI;
  std::unique_ptr<TEmfPaintEngine> FEngine;
};

// The recorded picture replayed, unturned, into an EMF of its frame's size.
QByteArray PictureToEmf(const QPicture& APicture, double AXDPI, double AYDPI);

}  // namespace gfx
