// A page surface: the picture, its off-screen image and painting. Its mouse handling is
// with its link areas (kxPageSurfaceLinks.cpp).
#include "components/viewer/kxPageSurface.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

TkxPageSurface::TkxPageSurface(TkxPDFViewer& AViewer, TPageIndex APage)
    : QWidget(AViewer.viewport()), FViewer(AViewer), FConnectedPage(APage) {
  // Qt does not erase the background for this widget, so each way out of paintEvent has to cover
  // the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, moves arrive only while a button is held, and the link hand could not follow
  // a hovering mouse.
  setMouseTracking(true);
}

// The viewer is held by reference and is called here, so it must outlive its surfaces.
TkxPageSurface::~TkxPageSurface() { FViewer.SurfaceDestroying(*this); }

void TkxPageSurface::Place(const TRect& ABounds, TkxRotationAngle AAngle) {
  // Done before the early return: a half turn can leave the bounds as they were, yet the image
  // still has to be played again.
  SetRotationAngle(AAngle);
  const QRect bounds(ABounds.Left, ABounds.Top, ABounds.Right - ABounds.Left, ABounds.Bottom - ABounds.Top);
  if (geometry() == bounds) return;
  // A move keeps the image; only a new size plays the picture again.
  if (bounds.size() != size()) FRedraw = true;
  setGeometry(bounds);
}

// Right and bottom are exclusive, as Place takes them. With left 10 and width 100 the right is
// 110, where QRect::right() would give 109.
TRect TkxPageSurface::GetBounds() const {
  const QRect g = geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void TkxPageSurface::SetRotationAngle(TkxRotationAngle AValue) {
  if (AValue != FRotationAngle) FRedraw = true;
  FRotationAngle = AValue;
}

void TkxPageSurface::DropPicture() {
  FPageEMF.reset();
  FRenderFailed = false;
  FRedraw = true;
  update();
}

void TkxPageSurface::SetPageEMF(gfx::TPicture APicture, bool AFailed, const QImage& APlayed, TkxRotationAngle AAngle) {
  FPageEMF = std::move(APicture);
  FRenderFailed = AFailed;
  FRedraw = true;
  FRenderRequested = false;
  FReplaceCacheEntry = false;
  // A delivered image is kept only if the surface has not been turned or resized since. A 400 x
  // 300 surface at ratio 1.5 needs 600 x 450 pixels; any other size leaves FRedraw set, and the
  // picture is played here.
  if (!AFailed && !APlayed.isNull() && AAngle == FRotationAngle && APlayed.size() == size() * devicePixelRatioF()) {
    FBitmap = APlayed;
    FRedraw = false;
    ++FPlayCount;
  }
  update();
}

QImage TkxPageSurface::PlayPicture(const gfx::TPicture& APicture, const QSize& ASize, qreal ARatio,
                                   TkxRotationAngle AAngle) {
  QImage image(ASize * ARatio, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // From here the painter works in device-independent units, which is why the unscaled ASize is
  // passed on below.
  image.setDevicePixelRatio(ARatio);
  QPainter painter(&image);
  // Pictures play at the page's displayed size: images in them are scaled smoothly.
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  TkxViewerDocument::RenderImageToCanvas(painter, APicture, ASize.width(), ASize.height(), RotationDegrees(AAngle));
  return image;
}

void TkxPageSurface::ObtainPicture(bool AMayDefer) {
  TkxViewerDocument* document = FViewer.GetViewerDocument();
  if (!document) return;
  // A redraw request of the document: the picture is stale, and so is its cache entry.
  if (document->GetNeedsRedraw(FConnectedPage)) {
    FPageEMF.reset();
    FRenderFailed = false;
    FRedraw = true;
    // Stays set while the page waits for its picture, and is cleared once one is obtained here or
    // handed to SetPageEMF.
    FReplaceCacheEntry = true;
    document->ClearNeedsRedraw(FConnectedPage);
  }
  // With background rendering the rendering thread delivers the picture.
  if (FViewer.GetBackgroundRendering() || FPageEMF) return;
  if (AMayDefer && FViewer.DefersRendering()) {
    FRenderRequested = true;
    FViewer.RequestRender(*this);
    return;
  }
  bool failed = false;
  FPageEMF = FViewer.ObtainPagePicture(FConnectedPage, FReplaceCacheEntry, failed);
  FRenderFailed = failed;
  FReplaceCacheEntry = false;
  FRedraw = true;
}

void TkxPageSurface::RebuildImage() {
  // A failed allocation is still tried again: the null image's size does not match a non-empty
  // surface in GrabPage.
  FRedraw = false;
  if (FRenderFailed || !FPageEMF || FPageEMF->IsEmpty()) {
    const qreal ratio = devicePixelRatioF();
    FBitmap = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (FBitmap.isNull()) return;
    FBitmap.setDevicePixelRatio(ratio);
    QPainter painter(&FBitmap);
    painter.fillRect(rect(), Qt::white);
    if (FRenderFailed) PaintErrorMark(painter);
    return;
  }
  FBitmap = PlayPicture(*FPageEMF, size(), devicePixelRatioF(), FRotationAngle);
  ++FPlayCount;
}

void TkxPageSurface::PaintErrorMark(QPainter& APainter) {
  APainter.setPen(QPen(QColor(200, 0, 0), 3));
  const QRect box = rect().adjusted(8, 8, -8, -8);
  APainter.drawRect(box);
  APainter.drawLine(box.topLeft(), box.bottomRight());
  APainter.drawLine(box.topRight(), box.bottomLeft());
  APainter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdU16String(sPageRenderFailed));
}

// Passes false, so a slow page is rendered at once instead of being deferred. From paintEvent the
// picture is already there, and only the image may need building.
QImage TkxPageSurface::GrabPage() {
  ObtainPicture(false);
  if (FRedraw || FBitmap.size() != size() * devicePixelRatioF()) RebuildImage();
  return FBitmap;
}

void TkxPageSurface::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  // A page rendered here tells the viewer how long that took.
  QElapsedTimer clock;
  // Read before ObtainPicture, which may fill FPageEMF and so hide that the picture was obtained
  // in this paint.
  const bool renders = !FPageEMF && !FViewer.GetBackgroundRendering();
  if (renders) clock.start();
  ObtainPicture(true);
  // A page still waiting for its picture is white; no image is made for it.
  if (!FRenderFailed && (!FPageEMF || FPageEMF->IsEmpty())) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  const QImage& image = GrabPage();
  if (image.isNull()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  painter.drawImage(QPoint(0, 0), image);
  // Nanoseconds to milliseconds: 12,500,000 becomes 12.5. A deferred page has returned above and
  // reports no time.
  if (renders) FViewer.NoteRenderTime(static_cast<double>(clock.nsecsElapsed()) / 1e6);
}

void TkxPageSurface::wheelEvent(QWheelEvent* AEvent) {
  // The position is relative to this surface, not to the viewport.
  FViewer.DoMouseWheel(AEvent->modifiers(), AEvent->angleDelta().y(), AEvent->position().toPoint());
  AEvent->accept();
}
void TkxPageSurface::keyPressEvent(QKeyEvent* AEvent) { FViewer.PageKeyDown(*this, *AEvent); }
void TkxPageSurface::keyReleaseEvent(QKeyEvent* AEvent) { FViewer.PageKeyUp(*this, *AEvent); }

}  // namespace pdcomps
