// A page surface's link areas: the links that the standard link widget serves, kept as
// rectangles of the page rather than as a child window each. A page of thousands of
// links would otherwise be thousands of sibling windows, which Qt paints recursively,
// one stack frame per sibling.
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include "components/document/kxPDFAnnotation.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/objects/PDDictionary.h"

namespace pdcomps {

bool TkxPageSurface::AddLinkArea(TkxPDFAnnotation& AAnnotation) {
  pdcore::TkxPDAnnot* annot = AAnnotation.GetPDAnnot();
  pdcore::TkxPDArray* rect = annot && annot->GetDict() ? pdcore::LookUpArray(annot->GetDict(), "Rect") : nullptr;
  if (!rect) return false;
  const pdcore::TkxPDRect sides(rect);
  const TkxRect page =
      FGeometry.RectToPageSpace(sides.GetLeft(), sides.GetTop(), sides.GetRight(), sides.GetBottom());
  if (page.Right <= page.Left || page.Bottom <= page.Top) return false;
  FLinkAreas.push_back({page, &AAnnotation});
  return true;
}

TkxPDFAnnotation* TkxPageSurface::LinkAreaAt(const QPoint& APoint) const {
  if (FLinkAreas.empty()) return nullptr;
  const TkxPointF p = FViewer.GetPageManager().SurfaceToPage({APoint.x() + 0.5, APoint.y() + 0.5}, FConnectedPage);
  // The last listed lies on top, as the widgets did.
  for (auto it = FLinkAreas.rbegin(); it != FLinkAreas.rend(); ++it)
    if (p.X >= it->PageRect.Left && p.X < it->PageRect.Right && p.Y >= it->PageRect.Top && p.Y < it->PageRect.Bottom)
      return it->Link;
  return nullptr;
}

void TkxPageSurface::FollowLink(TkxPDFAnnotation& ALink) {
  // The link widget's own way of following, in a widget that lives for the click only
  // and belongs to no surface (going to another page may free this one).
  TkxLinkAnnotWidget widget(&ALink, nullptr, &FViewer);
  widget.DoOnClick(&widget);
}

void TkxPageSurface::TrackLinkCursor(const QPoint& APoint) {
  const bool over = LinkAreaAt(APoint) != nullptr;
  if (over == FLinkCursorShown) return;
  FLinkCursorShown = over;
  setCursor(over ? QCursor(Qt::PointingHandCursor) : FViewer.cursor());
}

bool TkxPageSurface::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ToolTip && !FLinkAreas.empty()) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    TkxPDFAnnotation* link = LinkAreaAt(help->pos());
    const QString hint = link ? QString::fromStdU16String(link->GetAnnotTitle()) : QString();
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), hint, this);
    return true;
  }
  return QWidget::event(AEvent);
}

void TkxPageSurface::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton)
    if (TkxPDFAnnotation* link = LinkAreaAt(AEvent->position().toPoint())) {
      // A link takes its click, as a widget over it would.
      FPressedLink = link;
      AEvent->accept();
      return;
    }
  FViewer.PageMouseDown(*this, *AEvent);
}

void TkxPageSurface::mouseMoveEvent(QMouseEvent* AEvent) {
  if (FPressedLink) {
    AEvent->accept();
    return;
  }
  FViewer.PageMouseMove(*this, *AEvent);
  if (AEvent->buttons() == Qt::NoButton) TrackLinkCursor(AEvent->position().toPoint());
}

void TkxPageSurface::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (!FPressedLink) {
    FViewer.PageMouseUp(*this, *AEvent);
    return;
  }
  TkxPDFAnnotation* link = FPressedLink;
  FPressedLink = nullptr;
  AEvent->accept();
  if (AEvent->button() != Qt::LeftButton || LinkAreaAt(AEvent->position().toPoint()) != link) return;
  // Followed once the event is over: going to another page may free this surface.
  QPointer<TkxPageSurface> self(this);
  QTimer::singleShot(0, this, [self, link] {
    if (!self) return;
    for (const TLinkArea& area : self->FLinkAreas)
      if (area.Link == link) return self->FollowLink(*link);
  });
}

}  // namespace pdcomps
