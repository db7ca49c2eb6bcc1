// The viewer's own cursors: the hands are the toolkit's, the magnifiers are drawn here.
#include "components/viewer/kxViewerCursors.h"

#include <QPainter>
#include <QPixmap>

namespace pdcomps {

namespace {

QCursor Magnifier(bool APlus) {
  QPixmap pixmap(32, 32);
  // A new pixmap's pixels are uninitialised, so they are cleared before drawing.
  pixmap.fill(Qt::transparent);
  {
    // The inner block ends the painter before the cursor takes the pixmap.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    if (APlus) p.drawLine(QPointF(12, 8), QPointF(12, 16));
  }
  // The hot spot is the lens centre, 3 + 18 / 2 = 12 both ways, where the plus strokes cross.
  return QCursor(pixmap, 12, 12);
}

}  // namespace

QCursor ModeCursor(int ASlot) {
  switch (ASlot) {
    case 1: return QCursor(Qt::OpenHandCursor);
    case 2: return QCursor(Qt::ClosedHandCursor);
    case 3: return Magnifier(true);
    case 4: return Magnifier(false);
    case -4: return QCursor(Qt::IBeamCursor);
    case -3: return QCursor(Qt::CrossCursor);
    // Slot 0 and any slot not listed get the arrow.
    default: return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace pdcomps
