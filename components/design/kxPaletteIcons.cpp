// The palette pictures: small drawings, one for each component.
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "components/design/kxFolioReg.h"

namespace pdcomps {

namespace {

constexpr int kSide = 16;

// A page with a folded corner, the base of every picture.
void Page(QPainter& APainter) {
  // Half-pixel coordinates centre the one-pixel pen on whole pixels, which keeps straight edges
  // sharp under antialiasing.
  QPainterPath page;
  page.moveTo(2.5, 0.5);
  page.lineTo(10.5, 0.5);
  page.lineTo(13.5, 3.5);
  page.lineTo(13.5, 15.5);
  page.lineTo(2.5, 15.5);
  page.closeSubpath();
  APainter.fillPath(page, Qt::white);
  APainter.setPen(QColor(60, 60, 60));
  APainter.drawPath(page);
  APainter.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
  APainter.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
}

// Both ends are inclusive: 5 and 9 draw lines at 5, 7 and 9.
void Lines(QPainter& APainter, int AFirst, int ALast) {
  APainter.setPen(QColor(120, 120, 120));
  for (int y = AFirst; y <= ALast; y += 2) APainter.drawLine(4, y, 11, y);
}

}  // namespace

// A name that matches no branch still gets an icon, the plain page.
QIcon PaletteIcon(const std::string& AClassName) {
  QPixmap pixmap(kSide, kSide);
  // A new pixmap's contents are undefined, so the area around the page has to be cleared first.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The page fills its shape with white, so it must come before the details.
  Page(p);
  if (AClassName == "TkxPDFDocument") {
    p.fillRect(QRectF(4, 6, 8, 3), QColor(200, 30, 30));
    Lines(p, 11, 13);
  } else if (AClassName == "TkxPDFViewer") {
    Lines(p, 5, 9);
    p.setPen(QPen(QColor(30, 80, 200), 1.5));
    p.drawEllipse(QPointF(9, 11), 2.5, 2.5);
    // The handle starts on the circle's lower right, about 2.5 × 0.71 = 1.8 from its centre each
    // way.
    p.drawLine(QPointF(10.8, 12.8), QPointF(13.5, 15.5));
  } else if (AClassName == "TkxPDFOutlineViewer") {
    p.setPen(QColor(30, 120, 60));
    // The entry at 5 starts further left than the other three, which look like its children.
    for (const int y : {5, 8, 11, 14}) p.drawLine(y == 5 ? 4 : 6, y, 11, y);
  } else if (AClassName == "TkxPDFPrinter") {
    p.fillRect(QRectF(1, 8, 14, 5), QColor(90, 90, 90));
    // Overlaps the dark bar from 11 to 13 and reaches 15, like a sheet coming out.
    p.fillRect(QRectF(4, 11, 8, 4), Qt::white);
  } else if (AClassName == "TkxPDFSearchPanel") {
    Lines(p, 5, 13);
    p.setPen(QPen(QColor(200, 130, 0), 1.5));
    p.drawEllipse(QPointF(7, 7), 3, 3);
    p.drawLine(QPointF(9.2, 9.2), QPointF(13, 13));
  }
  // Ends painting before the icon takes the pixmap; p would otherwise stay active on it until the
  // return.
  p.end();
  return QIcon(pixmap);
}

}  // namespace pdcomps
