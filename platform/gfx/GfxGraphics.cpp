/*
 * Draws fills, strokes, clips, glyph masks and images through a QPainter that is either borrowed
 * or made here for an image. Three spaces are in play: user space goes through the user matrix to
 * device space, and FBase takes device space to the painter's pixels, so the painter's world
 * transform is the user matrix times FBase. Drawing calls first check that the transform and the
 * brush can show something, then tame what Qt handles badly: far-reaching curves, very wide pens,
 * far-out clips. FClip follows the painter's clip as a rectangle of painter pixels while it is
 * one, and Save and Restore keep it in step with the painter's own stack. Methods that swap the
 * world transform for a moment put it back before they return.
 */
#include "platform/gfx/GfxGraphics.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxDash.h"
#include "platform/gfx/GfxImageScale.h"
#include "platform/gfx/GfxPolygonClip.h"
#include "platform/gfx/GfxRadial.h"

namespace gfx {
namespace {

// Rectangles that only touch give an empty result: 0..10 and 10..20 leave x1 equal to x0. The test
// is negated so that a NaN edge that reaches it also ends as empty.
TRectF Intersect(const TRectF& AA, const TRectF& AB) {
  const double x0 = std::max(AA.X, AB.X), y0 = std::max(AA.Y, AB.Y);
  const double x1 = std::min(AA.Right(), AB.Right()), y1 = std::min(AA.Bottom(), AB.Bottom());
  if (!(x1 > x0 && y1 > y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Finite(const QTransform& AT) {
  return std::isfinite(AT.m11()) && std::isfinite(AT.m12()) && std::isfinite(AT.m21()) && std::isfinite(AT.m22()) &&
         std::isfinite(AT.dx()) && std::isfinite(AT.dy());
}

// Finite and invertible: something drawn under it can show.
bool Usable(const QTransform& AT) {
  // The reciprocal is tested as well because a tiny determinant can be non-zero and still have no
  // usable inverse: for 1e-310, 1 / det overflows to infinity.
  const double det = AT.m11() * AT.m22() - AT.m12() * AT.m21();
  return Finite(AT) && det != 0 && std::isfinite(det) && std::isfinite(1 / det);
}

// The path as the rectangle of the painter's pixels it fills, when it is one: a single
// closed figure of four corners along the axes.
bool AsPainterRect(const QPainterPath& APath, const QTransform& AToPainter, QRectF& ARect) {
  const int count = APath.elementCount();
  // Four elements are a figure left open, which filling closes by itself; five are one that draws
  // the last side back to its start.
  if (count < 4 || count > 5 || !APath.elementAt(0).isMoveTo()) return false;
  QPointF corners[5];
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = APath.elementAt(i);
    if (i > 0 && !e.isLineTo()) return false;
    corners[i] = AToPainter.map(QPointF(e.x, e.y));
  }
  if (count == 5 && corners[4] != corners[0]) return false;
  for (int i = 0; i < 4; ++i) {
    const QPointF& a = corners[i];
    // Neighbouring corners must share an x or a y after mapping. A quarter turn therefore still
    // passes, while a turn by 45 degrees fails.
    const QPointF& b = corners[(i + 1) % 4];
    if (a.x() != b.x() && a.y() != b.y()) return false;
  }
  // Corners 0 and 2 lie opposite each other, and normalizing copes with a figure that is mirrored
  // or starts at another corner. ARect is written even when the result is false for want of width
  // or height, so callers must go by the result.
  ARect = QRectF(corners[0], corners[2]).normalized();
  return corners[0].x() != corners[2].x() && corners[0].y() != corners[2].y();
}

}  // namespace

// The transform the painter arrives with becomes FBase, and user matrices are laid in front of it.
// The painter is borrowed and must outlive this object, whose destructor may still restore it.
TGraphics::TGraphics(QPainter& APainter, const TRectF& ADeviceRect)
    : FPainter(&APainter), FBase(APainter.worldTransform()), FBaseInv(FBase.inverted()), FDeviceRect(ADeviceRect) {
  const QPaintDevice* device = APainter.device();
  const QRectF deviceRect = device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
  // An empty ADeviceRect stands for the painter's whole device, taken back through FBase into
  // device space.
  if (FDeviceRect.IsEmpty()) FDeviceRect = TRectF::FromQt(FBaseInv.mapRect(deviceRect));
  // A clip the painter came with is not known here.
  FClip = {!APainter.hasClipping(), deviceRect};
}

// The painter made here is owned and stays active on AImage until the destructor ends it, so the
// image must live at least as long.
TGraphics::TGraphics(QImage& AImage, const TMatrix& ADeviceToImage)
    : FOwnPainter(std::make_unique<QPainter>(&AImage)), FPainter(FOwnPainter.get()), FBase(ADeviceToImage.ToQt()),
      FBaseInv(FBase.inverted()) {
  FPainter->setWorldTransform(FBase);
  FDeviceRect = TRectF::FromQt(FBaseInv.mapRect(QRectF(0, 0, AImage.width(), AImage.height())));
  // FClip is in the image's pixels, whereas FDeviceRect above is in device space. A new painter
  // has no clip, so the whole image is a known rectangle from the start and glyphs can be blended
  // directly.
  FClip = {true, QRectF(0, 0, AImage.width(), AImage.height())};
}

TGraphics::~TGraphics() {
  // Saves that were not restored are undone, so a borrowed painter goes back with its state stack
  // as deep as it came. This has to happen before an owned painter is ended.
  while (FDepth > 0) {
    FPainter->restore();
    --FDepth;
  }
  if (FOwnPainter) FOwnPainter->end();
}

void TGraphics::SetAntiAlias(bool AValue) { FPainter->setRenderHint(QPainter::Antialiasing, AValue); }

bool TGraphics::GetAntiAlias() const { return FPainter->testRenderHint(QPainter::Antialiasing); }

TStateToken TGraphics::Save() {
  // Qt's stack keeps the painter's clip and transform but knows nothing of FClip, which is pushed
  // beside it. The token is the new depth, so the first Save returns 1 and its clip sits at index
  // 0.
  FPainter->save();
  FSavedClips.push_back(FClip);
  return ++FDepth;
}

void TGraphics::Restore(TStateToken AToken) {
  // A token of a depth not reached, or already left, is ignored. An outer token drops the inner
  // saves with it: at depth 3, Restore(1) restores the painter three times, takes FClip from index
  // 0 and leaves the list empty.
  if (AToken < 1 || AToken > FDepth) return;
  while (FDepth >= AToken) {
    FPainter->restore();
    --FDepth;
  }
  FClip = FSavedClips[static_cast<size_t>(AToken) - 1];
  FSavedClips.resize(static_cast<size_t>(AToken) - 1);
}

// Qt applies the left factor of a product first, so the world transform is user * FBase, and
// multiplying by FBaseInv on the right leaves the user matrix alone.
TMatrix TGraphics::GetWorldTransform() const { return TMatrix::FromQt(FPainter->worldTransform() * FBaseInv); }

void TGraphics::SetWorldTransform(const TMatrix& AMatrix) { FPainter->setWorldTransform(AMatrix.ToQt() * FBase); }

// With the combine flag AMatrix is applied before the present transform, so it works in current
// user space and FBase stays last.
void TGraphics::MultiplyWorldTransform(const TMatrix& AMatrix) { FPainter->setWorldTransform(AMatrix.ToQt(), true); }

bool TGraphics::CanDraw() const { return Usable(FPainter->worldTransform()); }

bool TGraphics::CanPaintWith(const TBrush& ABrush) const {
  if (ABrush.IsInvisible()) return false;
  // A brush placed by a transform that flattens the plane, or overflows with the world
  // transform (or reaches past what Qt's gradients compute in), has no colour anywhere.
  if (ABrush.GetKind() == TBrushKind::Solid) return true;
  // The brush's own transform comes first, then the world transform, as when Qt paints with it.
  // The comparison below is negated so that NaN is refused along with entries that are too large.
  const QTransform placed = ABrush.ToQt().transform() * FPainter->worldTransform();
  for (const double v : {placed.m11(), placed.m12(), placed.m21(), placed.m22(), placed.dx(), placed.dy()})
    if (!(std::fabs(v) <= cMaxGradientMagnitude)) return false;
  return Usable(placed);
}

void TGraphics::IntersectClip(const TPath& APath) {
  if (!CanDraw()) {
    // Nothing drawn under this transform could show, so nothing inside this clip can.
    const QTransform saved = FPainter->worldTransform();
    // The present transform cannot be used to place anything, so the empty clip is set under the
    // identity and the transform put back for the caller.
    FPainter->setWorldTransform(QTransform());
    FPainter->setClipRect(QRectF(), Qt::IntersectClip);
    FPainter->setWorldTransform(saved);
    FClip = {true, QRectF()};
    return;
  }
  const QTransform toPainter = FPainter->worldTransform();
  // The tracked clip stays a rectangle only while each new path is one in painter pixels: 0..10
  // cut by 5..20 gives 5..10. Any other path replaces it with a default shape, and BlendGlyph then
  // leaves glyphs to the painter.
  if (FClip.IsRect) {
    QRectF rect;
    FClip = AsPainterRect(APath.ToQt(), toPainter, rect) ? TClipShape{true, FClip.Rect.intersected(rect)} : TClipShape{};
  }
  const TPath path = APath.WithBoundedCurves(toPainter);
  const QRectF device = FBase.mapRect(FDeviceRect.ToQt());
  // As far again as the device on each side: nothing beyond can show, and Qt turns clips
  // into pixel regions in places, whose cost grows with the clip's extent.
  const QRectF reach = device.adjusted(-device.width() - 2, -device.height() - 2, device.width() + 2, device.height() + 2);
  // A curve stays inside the bounds of its control points, so this test needs no flattening. On a
  // device 100 pixels wide starting at 0, the reach runs from -102 to 202.
  if (reach.contains(toPainter.mapRect(path.ToQt().controlPointRect()))) {
    FPainter->setClipPath(path.ToQt(), Qt::IntersectClip);
    return;
  }
  QPainterPath near;
  // A new QPainterPath fills odd-even, so the rule has to be copied or overlapping figures could
  // turn into holes.
  near.setFillRule(path.ToQt().fillRule());
  for (const QPolygonF& figure : path.ToQt().toSubpathPolygons(toPainter)) {
    // The figures come out of toSubpathPolygons flattened and already in painter pixels, the space
    // of reach. A remainder of fewer than three points encloses nothing.
    const QPolygonF part = ClipPolygonToRect(figure, reach);
    if (part.size() < 3) continue;
    near.addPolygon(part);
    near.closeSubpath();
  }
  // The cut path is in painter pixels, so it is set under the identity; under the user's transform
  // it would be mapped twice.
  FPainter->setWorldTransform(QTransform());
  FPainter->setClipPath(near, Qt::IntersectClip);
  FPainter->setWorldTransform(toPainter);
}

void TGraphics::IntersectClipRect(const TRectF& ARect) {
  TPath path(TFillMode::Winding);
  // An empty rectangle leaves the path empty, and the clip is still intersected with it rather
  // than left as it was.
  if (!ARect.IsEmpty()) path.AddRect(ARect);
  IntersectClip(path);
}

void TGraphics::IntersectClipStroke(const TPath& APath, const TPen& APen) {
  // The empty path only serves to reach IntersectClip, which makes the same check and shuts the
  // clip altogether.
  if (!CanDraw()) return IntersectClip(TPath());
  const TMatrix toDevice = GetWorldTransform();
  const TPath centre = StrokeCentre(APath, APen, toDevice);
  // The centre line is shrunk by the divisor, stroked with a pen shrunk alike, and the outline
  // enlarged again. A pen of usable width 0 has divisor 1, so the width set for it below needs no
  // such scaling.
  const double divisor = PenDivisor(APen);
  QPainterPathStroker stroker(APen.ToQtSolid(divisor));
  // The thinnest line covers one device pixel.
  if (APen.UsableWidth() == 0) stroker.setWidth(1 / toDevice.Expansion());
  const TPath outline = TPath::FromQt(stroker.createStroke(centre.Transformed(TMatrix::Scaling(1 / divisor, 1 / divisor)).ToQt()));
  IntersectClip(outline.Transformed(TMatrix::Scaling(divisor, divisor)));
}

// The result is in device space, not user space. Qt reports clip bounds in the coordinates of the
// current transform, so the identity is set to get painter pixels, which FBaseInv then takes back.
TRectF TGraphics::GetClipBounds() const {
  if (!FPainter->hasClipping()) return FDeviceRect;
  const QTransform saved = FPainter->worldTransform();
  FPainter->setWorldTransform(QTransform());
  const QRectF bounds = FPainter->clipBoundingRect();
  FPainter->setWorldTransform(saved);
  return Intersect(TRectF::FromQt(FBaseInv.mapRect(bounds)), FDeviceRect);
}

void TGraphics::FillPath(const TPath& APath, const TBrush& ABrush) {
  if (APath.IsEmpty() || !CanDraw() || !CanPaintWith(ABrush)) return;
  // Brushes with their own raster are not handed to Qt: their colours are computed into an image
  // and drawn with the path as a clip.
  if (ABrush.GetOwnRaster()) return PaintOwnRaster(ABrush, &APath);
  FPainter->setPen(Qt::NoPen);
  FPainter->setBrush(ABrush.ToQt());
  FPainter->drawPath(APath.WithBoundedCurves(FPainter->worldTransform()).ToQt());
}

void TGraphics::FillPath(const TPath& APath, const TBrush& ABrush, const TMatrix& APathToUser) {
  const QTransform saved = FPainter->worldTransform();
  // The path's matrix joins the world transform, so the brush is placed through it too and moves
  // with the path.
  FPainter->setWorldTransform(APathToUser.ToQt(), true);
  FillPath(APath, ABrush);
  FPainter->setWorldTransform(saved);
}

void TGraphics::FillGlyph(TGlyphCache& ACache, const void* AKey, const TPath& APath, TColor AColor,
                          const TMatrix& APathToUser) {
  if (APath.IsEmpty() || !CanDraw() || AColor.A == 0) return;
  QPaintDevice* device = FPainter->device();
  // The cached mask holds antialiased coverage in the plain colour, so it can stand in for the
  // outline only on an image, with antialiasing on, full opacity and ordinary source-over.
  // Otherwise, or when the cache returns null, the outline is filled.
  if (device && device->devType() == QInternal::Image && FPainter->testRenderHint(QPainter::Antialiasing) &&
      FPainter->opacity() == 1 && FPainter->compositionMode() == QPainter::CompositionMode_SourceOver) {
    const QTransform saved = FPainter->worldTransform();
    QPoint at;
    if (const QImage* image = ACache.Get(AKey, APath, APathToUser.ToQt() * saved, AColor, at)) {
      if (BlendGlyph(*image, at)) return;
      // The mask is already at pixel scale and its corner is in painter pixels, so it is drawn
      // under the identity.
      FPainter->setWorldTransform(QTransform());
      FPainter->drawImage(at, *image);
      FPainter->setWorldTransform(saved);
      return;
    }
  }
  FillPath(APath, TBrush(AColor), APathToUser);
}

// True means the glyph needs nothing more; false asks the caller to draw it through the painter.
// The composition mode is not tested here, so a caller must already know it to be source-over.
bool TGraphics::BlendGlyph(const QImage& AGlyph, const QPoint& AAt) {
  if (!FClip.IsRect || FPainter->opacity() != 1 || AGlyph.format() != QImage::Format_ARGB32_Premultiplied) return false;
  // Only an image's pixels can be laid straight: a widget, a printer or an EMF writer
  // takes the glyph through the painter.
  QPaintDevice* device = FPainter->device();
  if (!device || device->devType() != QInternal::Image) return false;
  auto* target = static_cast<QImage*>(device);
  if (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied) return false;
  const QRect area(AAt, AGlyph.size());
  // The clip's edges may fall inside pixels: only a glyph wholly inside it is blended here.
  if (!FClip.Rect.contains(QRectF(area))) return false;
  // The loops cover only this part, and subtracting AAt finds the matching glyph pixel, so neither
  // image is read or written outside its rows.
  const QRect inside = area.intersected(target->rect());
  if (inside.isEmpty()) return true;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(AGlyph.constScanLine(y - AAt.y())) + (inside.left() - AAt.x());
    auto* dst = reinterpret_cast<uint32_t*>(target->scanLine(y)) + inside.left();
    for (int x = 0; x < inside.width(); ++x) {
      const uint32_t s = src[x], a = s >> 24;
      if (a == 0) continue;
      if (a == 255) {
        dst[x] = s;
        continue;
      }
      // Premultiplied source over the pixel: s + d (255 - a) / 255 per channel, two
      // channels to a multiply.
      const uint32_t d = dst[x], keep = 255 - a;
      // Division by 255 with rounding, for two channels 16 bits apart. With a = 128 and a channel
      // of 200: 200 * 127 + 128 = 25528, adding 25528 >> 8 = 99 gives 25627, and >> 8 gives 100,
      // for 99.6 exactly. The largest value, 255 * 255 + 128 + 254 = 65407, stays below 65536, so
      // nothing carries into the other channel.
      uint32_t rb = (d & 0xFF00FF) * keep + 0x800080;
      rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
      uint32_t ag = ((d >> 8) & 0xFF00FF) * keep + 0x800080;
      // Alpha and green were shifted down by 8 before the multiply, so their results already lie
      // in the bytes they belong to and are masked without a last shift.
      ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
      // A plain addition is enough because a premultiplied channel is at most a and the kept part
      // at most 255 - a. An opaque pixel stays opaque: 128 + 127 = 255.
      dst[x] = s + (rb | ag);
    }
  }
  return true;
}

TPath TGraphics::StrokeCentre(const TPath& APath, const TPen& APen, const TMatrix& AToDevice) {
  const TPath path = APath.WithBoundedCurves(AToDevice.ToQt());
  // Dashes are cut before any stroking, from the bounded path, and the result is returned without
  // the flattening that wide pens get below.
  if (APen.IsDashed()) return CutDashes(path, APen, AToDevice, GetClipBounds(), FDashBudget);
  // The widest the pen can be on the device, whatever the direction.
  const double reach = std::hypot(AToDevice.M11, AToDevice.M12, std::hypot(AToDevice.M21, AToDevice.M22));
  if (APen.UsableWidth() * reach > cMaxCurvedStrokePixels) return path.Flattened(AToDevice);
  return path;
}

bool TGraphics::StrokeReachesFar(const TPath& ACentre, const TPen& APen) const {
  const QTransform toPainter = FPainter->worldTransform();
  const double scale = std::hypot(toPainter.m11(), toPainter.m12(), std::hypot(toPainter.m21(), toPainter.m22()));
  // The margin takes the whole pen width times the bound, not half of it, so it is more than the
  // pen's own reach to either side of the centre line.
  const double half = APen.UsableWidth() * scale;
  const QRectF reach = toPainter.mapRect(ACentre.ToQt().controlPointRect()).adjusted(-half, -half, half, half);
  // The negated comparison makes a NaN side count as far. A pen of usable width 0 gives false even
  // then and is left to Qt's pen.
  for (const double side : {reach.left(), reach.right(), reach.top(), reach.bottom()})
    if (!(std::abs(side) <= cMaxCurveExtentPixels)) return APen.UsableWidth() > 0;
  return false;
}

// A pen twice as wide as cMaxQtPenWidth gives 2; one within the limit gives 1, which leaves sizes
// unchanged.
double TGraphics::PenDivisor(const TPen& APen) { return std::max(1.0, APen.UsableWidth() / cMaxQtPenWidth); }

// AToDevice must describe the transform the painter has at the call, since the centre line is
// prepared with the one and drawn under the other. Both StrokePath forms read it just before
// calling.
void TGraphics::StrokeUnder(const TPath& APath, const TPen& APen, const TMatrix& AToDevice) {
  if (APen.Color.A == 0 || APath.IsEmpty() || !CanDraw()) return;
  const TPath centre = StrokeCentre(APath, APen, AToDevice);
  const double divisor = PenDivisor(APen);
  if (StrokeReachesFar(centre, APen)) {
    // Qt would flatten the outline's round caps and joins, as far out as they reach,
    // without bound: the outline is made here and filled with its curves bounded.
    QPainterPathStroker stroker(APen.ToQtSolid(divisor));
    const TPath outline =
        TPath::FromQt(stroker.createStroke(centre.Transformed(TMatrix::Scaling(1 / divisor, 1 / divisor)).ToQt()))
            .Transformed(TMatrix::Scaling(divisor, divisor));
    FPainter->setPen(Qt::NoPen);
    FPainter->setBrush(APen.Color.ToQt());
    return FPainter->drawPath(outline.WithBoundedCurves(FPainter->worldTransform()).ToQt());
  }
  FPainter->setBrush(Qt::NoBrush);
  FPainter->setPen(APen.ToQtSolid(divisor));
  if (divisor == 1) return FPainter->drawPath(centre.ToQt());
  // Too wide for Qt's pens: the same stroke, drawn at a smaller scale.
  const QTransform saved = FPainter->worldTransform();
  // The enlargement is applied before the world transform and cancels the shrinking of pen and
  // path: with a divisor of 2, half the width drawn at twice the scale covers the same pixels.
  FPainter->setWorldTransform(QTransform::fromScale(divisor, divisor), true);
  FPainter->drawPath(centre.Transformed(TMatrix::Scaling(1 / divisor, 1 / divisor)).ToQt());
  FPainter->setWorldTransform(saved);
}

void TGraphics::StrokePath(const TPath& APath, const TPen& APen) { StrokeUnder(APath, APen, GetWorldTransform()); }

void TGraphics::StrokePath(const TPath& APath, const TPen& APen, const TMatrix& APathToUser) {
  const QTransform saved = FPainter->worldTransform();
  FPainter->setWorldTransform(APathToUser.ToQt(), true);
  // The matrix is read after APathToUser has joined the world transform, so the pen's width and
  // dashes are measured in the path's space and scale with it.
  StrokeUnder(APath, APen, GetWorldTransform());
  FPainter->setWorldTransform(saved);
}

void TGraphics::FillClip(const TBrush& ABrush) {
  if (!CanDraw() || !CanPaintWith(ABrush)) return;
  if (ABrush.GetOwnRaster()) return PaintOwnRaster(ABrush, nullptr);
  const TRectF area = GetClipBounds();
  if (area.IsEmpty()) return;
  // The brush is placed in user space; the area is painted in the painter's own space.
  const QTransform saved = FPainter->worldTransform();
  QBrush brush = ABrush.ToQt();
  // The world transform is about to become the identity, so it is folded into the brush; otherwise
  // a gradient would lose its place in user space.
  brush.setTransform(brush.transform() * saved);
  FPainter->setWorldTransform(QTransform());
  FPainter->setPen(Qt::NoPen);
  FPainter->setBrush(brush);
  // This rectangle is only the bounds of the clip; the painter's clip, still in force, gives the
  // fill its shape.
  FPainter->drawRect(FBase.mapRect(area.ToQt()));
  FPainter->setWorldTransform(saved);
}

// The brush's colours are computed for the pixels that can show and drawn as one image. With APath
// null the whole clip is covered, otherwise the path's bounds within it.
void TGraphics::PaintOwnRaster(const TBrush& ABrush, const TPath* APath) {
  TRectF area = GetClipBounds();
  if (APath) area = Intersect(area, GetWorldTransform().MapRect(APath->GetBounds()));
  // In the painter's own pixels, whole ones; an area beyond a bitmap's worth is sampled
  // more coarsely and drawn smoothed.
  const QTransform userToPixels = FPainter->worldTransform();
  const QRect pixels = FBase.mapRect(area.ToQt()).toAlignedRect();
  if (pixels.isEmpty()) return;
  const double count = double(pixels.width()) * pixels.height();
  // The root spreads the reduction over both sides: an area of four times cMaxBitmapPixels gets a
  // scale of 0.5, hence a quarter of the samples. The sizes below are kept at 1 or more, since a
  // long thin area could round to 0.
  const double scale = count > double(cMaxBitmapPixels) ? std::sqrt(double(cMaxBitmapPixels) / count) : 1;
  const QSize size(std::max(1, static_cast<int>(pixels.width() * scale)), std::max(1, static_cast<int>(pixels.height() * scale)));
  bool invertible = false;
  const QTransform pixelToGradient = (ABrush.ToQt().transform() * userToPixels).inverted(&invertible);
  if (!invertible) return;
  // Takes a sample to the pixel it stands for: with 1000 pixels covered by 500 samples, sample 10
  // lies 20 pixels from the left edge. Followed by pixelToGradient, it tells RasterRadial where
  // each sample falls in the gradient.
  const QTransform sampleToPixels = QTransform::fromScale(double(pixels.width()) / size.width(), double(pixels.height()) / size.height()) *
                                    QTransform::fromTranslate(pixels.x(), pixels.y());
  const QImage image =
      RasterRadial(*ABrush.GetOwnRaster(), ABrush.GetStops(), sampleToPixels * pixelToGradient, QRect(QPoint(0, 0), size));
  const TStateToken token = Save();
  // The path is in user space, so it must become the clip before the transform is reset. Restore
  // then brings back clip, transform and smoothing together.
  if (APath) IntersectClip(*APath);
  FPainter->setWorldTransform(QTransform());
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  FPainter->drawImage(QRectF(pixels), image);
  Restore(token);
}

void TGraphics::FillDeviceRect(const TRectF& ARect, TColor AColor) {
  if (ARect.IsEmpty() || AColor.A == 0) return;
  const QTransform saved = FPainter->worldTransform();
  // The rectangle is in device space, so the user matrix is set aside and only FBase applies; the
  // clip still holds.
  FPainter->setWorldTransform(FBase);
  FPainter->fillRect(ARect.ToQt(), AColor.ToQt());
  FPainter->setWorldTransform(saved);
}

void TGraphics::DrawImage(const QImage& AImage, const TRectF& ADest, bool AInterpolate, double AOpacity) {
  // The opacity test is negated so that NaN draws nothing, like zero or less.
  if (AImage.isNull() || ADest.IsEmpty() || !(AOpacity > 0) || !CanDraw()) return;
  const double opacity = FPainter->opacity();
  const bool smooth = FPainter->testRenderHint(QPainter::SmoothPixmapTransform);
  // The opacity multiplies the painter's own: 0.5 on a painter at 0.5 draws at 0.25. Values above
  // 1 count as 1.
  FPainter->setOpacity(opacity * std::min(AOpacity, 1.0));
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, AInterpolate);
  FPainter->drawImage(ADest.ToQt(), AImage, QRectF(0, 0, AImage.width(), AImage.height()));
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  FPainter->setOpacity(opacity);
}

void TGraphics::DrawImage(const TImageView& AImage, const TRectF& ADest, bool AInterpolate, double AOpacity) {
  if (AInterpolate && AImage.IsValid() && !ADest.IsEmpty() && CanDraw()) {
    // Lengths of the image's sides on the device.
    const QTransform t = FPainter->worldTransform();
    const double across = ADest.Width * std::hypot(t.m11(), t.m12()), down = ADest.Height * std::hypot(t.m21(), t.m22());
    // Twice as fine as the device or more, the image is averaged down to the device's
    // pixels first: smoothing alone samples a few of its pixels and drops the rest.
    if (AImage.Width >= 2 * across || AImage.Height >= 2 * down) {
      // The 0.01 keeps rounding noise from adding a pixel: 400.005 gives 400, while 400.3 gives
      // 401. The upper bound is the image's own size, so a side that is not too fine keeps its
      // pixels and is not enlarged.
      const auto side = [](double ALength, int32_t APixels) {
        return static_cast<int32_t>(std::clamp(std::ceil(ALength - 0.01), 1.0, double(APixels)));
      };
      const QImage reduced = AreaAverage(AImage, side(across, AImage.Width), side(down, AImage.Height));
      // If no reduced image comes back, the full one is drawn below instead.
      if (!reduced.isNull()) return DrawImage(reduced, ADest, true, AOpacity);
    }
  }
  DrawImage(AImage.ToQt(), ADest, AInterpolate, AOpacity);
}

void TGraphics::DrawDeviceImage(const QImage& AImage, const TRectF& ADeviceDest) {
  if (AImage.isNull() || ADeviceDest.IsEmpty()) return;
  const QTransform saved = FPainter->worldTransform();
  const bool smooth = FPainter->testRenderHint(QPainter::SmoothPixmapTransform);
  // ADeviceDest is in device space, so the image is placed through FBase alone, whatever the user
  // transform, and smoothed regardless of the painter's present hint.
  FPainter->setWorldTransform(FBase);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  FPainter->drawImage(ADeviceDest.ToQt(), AImage, QRectF(0, 0, AImage.width(), AImage.height()));
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  FPainter->setWorldTransform(saved);
}

}  // namespace gfx
