// Region overlays and regions.
#include "components/viewer/kxRegions.h"

#include <QMouseEvent>
#include <QPainter>

namespace pdcomps {

QColor ToQColor(TColor AColor) {
  // Colours are $BBGGRR.
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

TkxHighlightWidget::TkxHighlightWidget(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void TkxHighlightWidget::SetInteractive(bool AValue) {
  FInteractive = AValue;
  // A region that is not interactive lets the mouse through to the page beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, !AValue);
  setToolTip(AValue ? QString::fromStdU16String(FHint) : QString());
}

void TkxHighlightWidget::SetHint(const std::u16string& AHint) {
  FHint = AHint;
  setToolTip(FInteractive ? QString::fromStdU16String(FHint) : QString());
}

void TkxHighlightWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor colour = ToQColor(BrushColor);
  const QRect box = rect().adjusted(0, 0, -1, -1);
  if (Transparent) {
    // A transparent overlay tints the page and draws no outline.
    colour.setAlpha(90);
    painter.setPen(Qt::NoPen);
  } else {
    painter.setPen(Qt::black);
  }
  painter.setBrush(colour);
  if (Shape == stEllipse || Shape == stCircle)
    painter.drawEllipse(box);
  else if (Shape == stRoundRect || Shape == stRoundSquare)
    painter.drawRoundedRect(box, 6, 6);
  else
    painter.drawRect(box);
}

void TkxHighlightWidget::mousePressEvent(QMouseEvent* AEvent) {
  if (OnMouse) OnMouse(*this, *AEvent, vmaButtonDown);
}

void TkxHighlightWidget::mouseMoveEvent(QMouseEvent* AEvent) {
  if (OnMouse) OnMouse(*this, *AEvent, vmaMoving);
}

void TkxHighlightWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (OnMouse) OnMouse(*this, *AEvent, vmaButtonUp);
}

TkxRegion::~TkxRegion() = default;

}  // namespace pdcomps
