#include "platform/gfx/GfxPicture.h"

#include <string>

#include "platform/gfx/GfxConsts.h"
#include "platform/rtl/Format.h"

namespace gfx {

TPictureRecorder::TPictureRecorder(int32_t AWidth, int32_t AHeight) {
  if (AWidth < 1 || AHeight < 1)
    throw EGfxError(rtl::FormatMessage(SGfxBadBitmapSize, {std::to_string(AWidth), std::to_string(AHeight)}));
  // The frame is the picture's own size: replaying scales it, not what was drawn.
  FPicture.setBoundingRect(QRect(0, 0, AWidth, AHeight));
  FPainter = std::make_unique<QPainter>(&FPicture);
  FGraphics = std::make_unique<TGraphics>(*FPainter, TRectF{0, 0, double(AWidth), double(AHeight)});
}

TPictureRecorder::~TPictureRecorder() {
  FGraphics.reset();
  if (FPainter && FPainter->isActive()) FPainter->end();
}

QByteArray TPictureRecorder::Finish() {
  FGraphics.reset();
  if (FPainter && FPainter->isActive()) FPainter->end();
  return QByteArray(FPicture.data(), static_cast<qsizetype>(FPicture.size()));
}

bool LoadPicture(const QByteArray& AData, QPicture& APicture) {
  // A fresh picture: one that refuses the bytes keeps nothing of what it held before.
  APicture = QPicture();
  if (AData.isEmpty()) return false;
  APicture.setData(AData.constData(), static_cast<uint>(AData.size()));
  return !APicture.isNull() && !APicture.boundingRect().isEmpty();
}

void DrawPicture(QPainter& APainter, int32_t AX, int32_t AY, const QPicture& APicture) {
  const QPaintDevice* device = APainter.device();
  APainter.save();
  APainter.translate(AX, AY);
  if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
    APainter.scale(static_cast<double>(APicture.logicalDpiX()) / device->logicalDpiX(),
                   static_cast<double>(APicture.logicalDpiY()) / device->logicalDpiY());
  APainter.drawPicture(0, 0, APicture);
  APainter.restore();
}

void ReplayPicture(QPainter& APainter, const QPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight) {
  if (AWidth < 1 || AHeight < 1) return;
  APainter.save();
  APainter.fillRect(QRectF(0, 0, AWidth, AHeight), Qt::white);
  const QRect frame = APicture.boundingRect();
  const bool quarter = AAngle % 90 == 0 && AAngle >= -270 && AAngle <= 270;
  if (quarter && !frame.isEmpty()) {
    // Turn the frame about its centre, then fit the turned frame into the rectangle.
    const bool sideways = AAngle % 180 != 0;
    const double turnedWidth = sideways ? frame.height() : frame.width();
    const double turnedHeight = sideways ? frame.width() : frame.height();
    QTransform place;
    place.translate(AWidth / 2.0, AHeight / 2.0);
    place.scale(AWidth / turnedWidth, AHeight / turnedHeight);
    place.rotate(AAngle);
    place.translate(-(frame.x() + frame.width() / 2.0), -(frame.y() + frame.height() / 2.0));
    APainter.setWorldTransform(place, true);
    APainter.setClipRect(frame, Qt::IntersectClip);
    DrawPicture(APainter, 0, 0, APicture);
  }
  APainter.restore();
}

}  // namespace gfx
