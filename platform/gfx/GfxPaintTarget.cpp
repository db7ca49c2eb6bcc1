#include "platform/gfx/GfxPaintTarget.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxImageReduce.h"
#include "platform/gfx/GfxPageBitmap.h"
#include "platform/gfx/GfxPicture.h"

namespace gfx {
namespace {

// Images drawn at most half as large as their pixels (along either side) are reduced.
constexpr double cReduceBelow = 0.5;
// Room around the part of an image that shows, for smoothing at its edges.
constexpr int cPartMargin = 2;
// Pixels of the strips compact images are drawn in (4 MB), and fewest rows of one.
constexpr int64_t cStripPixels = int64_t{1} << 20;
constexpr int cMinStripRows = 16;

bool Finite(const QTransform& AT) {
  return std::isfinite(AT.m11()) && std::isfinite(AT.m12()) && std::isfinite(AT.m21()) && std::isfinite(AT.m22()) &&
         std::isfinite(AT.dx()) && std::isfinite(AT.dy());
}

// A view of APart of the image without copying; its left edge is moved so that rows
// start on a 32-bit boundary.
QImage PartView(const QImage& AImage, QRect& APart) {
  const int depth = AImage.depth();
  const int align = depth >= 32 ? 1 : 32 / depth;
  const int x0 = APart.x() / align * align;
  APart.setLeft(x0);
  const uchar* bits = AImage.constBits() + static_cast<qsizetype>(APart.y()) * AImage.bytesPerLine() +
                      static_cast<qsizetype>(x0) * depth / 8;
  QImage view(bits, APart.width(), APart.height(), AImage.bytesPerLine(), AImage.format());
  if (!AImage.colorTable().isEmpty()) view.setColorTable(AImage.colorTable());
  return view;
}

// The rectangle of user space that APart of an image drawn into ADest covers.
TRectF PartDest(const TRectF& ADest, const QRect& APart, int AWidth, int AHeight) {
  const double sx = ADest.Width / AWidth, sy = ADest.Height / AHeight;
  return {ADest.X + APart.x() * sx, ADest.Y + APart.y() * sy, APart.width() * sx, APart.height() * sy};
}

// The smallest rectangle that holds every pixel with some alpha.
QRect OpaqueBounds(const QImage& AImage) {
  int left = AImage.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < AImage.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(AImage.constScanLine(y));
    int first = -1, last = -1;
    for (int x = 0; x < AImage.width(); ++x)
      if (row[x] >> 24) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

class TPaintTarget::TBitmapLayer : public TLayer {
public:
  TBitmapLayer(const QRect& APixels, double AScale, const QTransform& AToPixels, TColor ABackground, bool AAntiAlias,
               TGlyphCache* AGlyphs)
      : FPixels(APixels),
        FImage(std::max(1, static_cast<int>(APixels.width() * AScale)), std::max(1, static_cast<int>(APixels.height() * AScale)),
               QImage::Format_ARGB32_Premultiplied) {
    if (FImage.isNull()) throw EGfxError(SGfxOutOfMemory);
    FImage.fill(ABackground.ToQt());
    const QTransform toImage = AToPixels * QTransform::fromTranslate(-APixels.x(), -APixels.y()) *
                               QTransform::fromScale(double(FImage.width()) / APixels.width(),
                                                     double(FImage.height()) / APixels.height());
    FTarget = std::make_unique<TPaintTarget>(FImage, TMatrix::FromQt(toImage), AGlyphs);
    FTarget->SetAntiAlias(AAntiAlias);
  }
  TDrawTarget& GetTarget() override { return *FTarget; }
  // Ends the painting; the pixels are final.
  QImage& Finish() {
    FTarget.reset();
    return FImage;
  }
  const QRect& GetPixels() const { return FPixels; }

private:
  QRect FPixels;  // in the paint device's pixels
  QImage FImage;
  std::unique_ptr<TPaintTarget> FTarget;
};

TPaintTarget::TPaintTarget(QPainter& APainter, const TRectF& ADeviceRect, TGlyphCache* AGlyphs)
    : FGraphics(std::make_unique<TGraphics>(APainter, ADeviceRect)), FToPixels(APainter.deviceTransform()),
      FOwnGlyphs(AGlyphs ? nullptr : std::make_unique<TGlyphCache>()), FGlyphs(AGlyphs ? AGlyphs : FOwnGlyphs.get()) {}

TPaintTarget::TPaintTarget(QImage& AImage, const TMatrix& ADeviceToImage, TGlyphCache* AGlyphs)
    : FGraphics(std::make_unique<TGraphics>(AImage, ADeviceToImage)), FToPixels(FGraphics->GetPainter().deviceTransform()),
      FOwnGlyphs(AGlyphs ? nullptr : std::make_unique<TGlyphCache>()), FGlyphs(AGlyphs ? AGlyphs : FOwnGlyphs.get()) {}

TPaintTarget::~TPaintTarget() = default;

QRectF TPaintTarget::DevicePixels() const {
  const QPaintDevice* device = FGraphics->GetPainter().device();
  return device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
}

void TPaintTarget::FillGlyph(const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser) {
  // The cache lays glyphs down in the painter's logical pixels: on a device of finer
  // pixels they would blur, so those glyphs are filled as outlines.
  const QPaintDevice* device = FGraphics->GetPainter().device();
  if (device && device->devicePixelRatioF() != 1) return FGraphics->FillPath(APath, TBrush(AColor), APathToUser);
  FGraphics->FillGlyph(*FGlyphs, AKey, APath, AColor, APathToUser);
}

void TPaintTarget::DrawImage(TImageRef AImage, const TRectF& ADest, bool AInterpolate, double AOpacity) {
  if (!AImage || AImage->GetImage().isNull() || ADest.IsEmpty() || !(AOpacity > 0)) return;
  const QImage& image = AImage->GetImage();
  const int iw = image.width(), ih = image.height();
  // Image pixels to the device's own pixels.
  const QTransform toPixels = QTransform(ADest.Width / iw, 0, 0, ADest.Height / ih, ADest.X, ADest.Y) *
                              FGraphics->GetPainter().deviceTransform();
  bool invertible = false;
  const QTransform fromPixels = toPixels.inverted(&invertible);
  if (!invertible || !Finite(toPixels) || !Finite(fromPixels))
    return FGraphics->DrawImage(image, ADest, AInterpolate, AOpacity);
  // The part that can show: the device's pixels the clip leaves, back in the image.
  const QRectF visible = FToPixels.mapRect(GetClipBounds().ToQt()).intersected(DevicePixels());
  if (visible.isEmpty()) return;
  // Cut to the image before whole pixels are taken: an image drawn tiny maps the device
  // back to a rectangle far beyond what an int holds.
  QRect part = fromPixels.mapRect(visible)
                   .adjusted(-cPartMargin, -cPartMargin, cPartMargin, cPartMargin)
                   .intersected(QRectF(image.rect()))
                   .toAlignedRect()
                   .intersected(image.rect());
  if (part.isEmpty()) return;
  const double sx = std::hypot(toPixels.m11(), toPixels.m12()), sy = std::hypot(toPixels.m21(), toPixels.m22());
  // A one-bit image at half its size (a 300 dpi scan at 150) halves fastest of all.
  const bool half = image.format() == QImage::Format_MonoLSB && std::fabs(sx - 0.5) < 1e-6 && std::fabs(sy - 0.5) < 1e-6;
  if (half) {
    // From a whole byte, in pairs of rows and columns (as far as the image goes).
    const int x0 = part.x() / 8 * 8, y0 = part.y() / 2 * 2;
    const int x1 = std::min(image.width(), x0 + (part.x() + part.width() - x0 + 1) / 2 * 2);
    const int y1 = std::min(image.height(), y0 + (part.y() + part.height() - y0 + 1) / 2 * 2);
    part = QRect(x0, y0, x1 - x0, y1 - y0);
  }
  if (AInterpolate && (sx < cReduceBelow || sy < cReduceBelow || half)) {
    const QSize size = half ? QSize((part.width() + 1) / 2, (part.height() + 1) / 2)
                            : QSize(sx < 1 ? std::max(1, static_cast<int>(std::ceil(part.width() * sx))) : part.width(),
                                    sy < 1 ? std::max(1, static_cast<int>(std::ceil(part.height() * sy))) : part.height());
    const QImage reduced = AImage->Reduced(part, size);
    if (!reduced.isNull()) return FGraphics->DrawImage(reduced, PartDest(ADest, part, iw, ih), true, AOpacity);
  }
  // One bit or one byte a pixel, as pictures keep images, is drawn from 32-bit pixels
  // made here: the painter's own conversion costs several times more.
  const QImage::Format format = image.format();
  if (format == QImage::Format_MonoLSB || format == QImage::Format_Mono || format == QImage::Format_Grayscale8 ||
      format == QImage::Format_Indexed8)
    return DrawCompact(image, part, ADest, AInterpolate, AOpacity);
  if (part == image.rect()) return FGraphics->DrawImage(image, ADest, AInterpolate, AOpacity);
  const QImage view = PartView(image, part);
  FGraphics->DrawImage(view, PartDest(ADest, part, iw, ih), AInterpolate, AOpacity);
}

void TPaintTarget::DrawCompact(const QImage& AImage, const QRect& APart, const TRectF& ADest, bool AInterpolate,
                               double AOpacity) {
  const int iw = AImage.width(), ih = AImage.height();
  // A strip of rows at a time, in memory the thread keeps for it: a large image would
  // otherwise take memory of its full size for every draw.
  thread_local std::vector<uint32_t> scratch;
  const int rows = std::clamp(static_cast<int>(cStripPixels / APart.width()), cMinStripRows, APart.height());
  if (rows >= APart.height())
    return FGraphics->DrawImage(ExpandImage(AImage, APart, &scratch), PartDest(ADest, APart, iw, ih), AInterpolate,
                                AOpacity);
  const double rowHeight = ADest.Height / ih;
  const bool antiAlias = GetAntiAlias();
  for (int first = APart.top(); first <= APart.bottom(); first += rows) {
    const int end = std::min(first + rows, APart.bottom() + 1);
    // With rows of the neighbours for smoothing, drawn only over its own band of the
    // destination: bands meet without overlap (clipped aliased), and the outermost open
    // beyond the image, whose own edges stay as drawn.
    QRect strip(APart.x(), std::max(APart.top(), first - cPartMargin), APart.width(), 0);
    strip.setBottom(std::min(APart.bottom(), end - 1 + cPartMargin));
    const double top = first == APart.top() ? ADest.Y - ADest.Height : ADest.Y + first * rowHeight;
    const double bottom = end == APart.bottom() + 1 ? ADest.Bottom() + ADest.Height : ADest.Y + end * rowHeight;
    const TStateToken token = FGraphics->Save();
    FGraphics->SetAntiAlias(false);
    FGraphics->IntersectClipRect({ADest.X - ADest.Width, top, 3 * ADest.Width, bottom - top});
    FGraphics->SetAntiAlias(antiAlias);
    FGraphics->DrawImage(ExpandImage(AImage, strip, &scratch), PartDest(ADest, strip, iw, ih), AInterpolate, AOpacity);
    FGraphics->Restore(token);
  }
}

void TPaintTarget::DrawPicture(const TPicture& APicture, const TMatrix& AFrameToDevice) {
  if (APicture.IsEmpty()) return;
  const TStateToken token = FGraphics->Save();
  FGraphics->SetWorldTransform(AFrameToDevice);
  {
    TPaintTarget inner(FGraphics->GetPainter(), {0, 0, double(APicture.GetWidth()), double(APicture.GetHeight())}, FGlyphs);
    inner.SetStrict(FStrict);
    inner.SetAntiAlias(GetAntiAlias());
    APicture.Play(inner);
  }
  FGraphics->Restore(token);
}

void TPaintTarget::ImageNotDrawn(const std::string& AReason) {
  if (FStrict) throw EGfxError(AReason);
}

std::unique_ptr<TLayer> TPaintTarget::NewLayer(TColor ABackground) {
  // Whatever the layer holds shows only within the clip in force now (clips only narrow
  // until the layer is laid down), and only on the device.
  QRect pixels = FToPixels.mapRect(GetClipBounds().ToQt()).intersected(DevicePixels()).toAlignedRect();
  if (pixels.isEmpty()) pixels = QRect(0, 0, 1, 1);
  const double count = double(pixels.width()) * pixels.height();
  double scale = count > double(cMaxBitmapPixels) ? std::sqrt(double(cMaxBitmapPixels) / count) : 1;
  scale = std::min({scale, double(cMaxBitmapSide) / pixels.width(), double(cMaxBitmapSide) / pixels.height()});
  return std::make_unique<TBitmapLayer>(pixels, scale, FToPixels, ABackground, GetAntiAlias(), FGlyphs);
}

void TPaintTarget::DrawLayer(std::unique_ptr<TLayer> AContent, std::unique_ptr<TLayer> AMask, TMaskKind AKind) {
  auto* content = dynamic_cast<TBitmapLayer*>(AContent.get());
  if (!content) return;
  QImage& image = content->Finish();
  if (auto* mask = dynamic_cast<TBitmapLayer*>(AMask.get())) ApplyMask(image, mask->Finish(), AKind);
  const QRect shown = OpaqueBounds(image);
  if (shown.isEmpty()) return;
  const QRect& pixels = content->GetPixels();
  const double sx = double(pixels.width()) / image.width(), sy = double(pixels.height()) / image.height();
  const QRectF place(pixels.x() + shown.x() * sx, pixels.y() + shown.y() * sy, shown.width() * sx, shown.height() * sy);
  QPainter& painter = FGraphics->GetPainter();
  painter.save();
  // In the device's own pixels: the painter's logical space without its pixel ratio.
  painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setOpacity(1);
  painter.drawImage(place, image, QRectF(shown));
  painter.restore();
}

}  // namespace gfx
