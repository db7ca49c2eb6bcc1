// Region overlays and regions.
#include "components/viewer/kxRegions.h"

#include <QMouseEvent>
#include <QPainter>

namespace pdcomps {

// For example 0xFF8000 gives red 0, green 128 and blue 255; bits above the low 24 are ignored.
QColor ToQColor(TColor AColor) {
  // Colours are $BBGGRR.
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

TkxHighlightWidget::TkxHighlightWidget(QWidget* AParent) : QWidget(AParent) {
  // Keeps Qt from filling the background, so the page shows around an ellipse or rounded corners
  // and through a tinted shape.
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
  // The hint is kept even while the overlay is not interactive; SetInteractive(true) then brings
  // it back as the tooltip.
  setToolTip(FInteractive ? QString::fromStdU16String(FHint) : QString());
}

void TkxHighlightWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor colour = ToQColor(BrushColor);
  // One pixel less each way, or the outline's right and bottom edges would fall outside the
  // widget.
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
  // The event is not passed to QWidget, whose handler would ignore it, so it stops at this overlay
  // even when OnMouse is empty. The move and release handlers do the same.
  if (OnMouse) OnMouse(*this, *AEvent, vmaButtonDown);
}

void TkxHighlightWidget::mouseMoveEvent(QMouseEvent* AEvent) {
  if (OnMouse) OnMouse(*this, *AEvent, vmaMoving);
}

void TkxHighlightWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (OnMouse) OnMouse(*this, *AEvent, vmaButtonUp);
}

TkxRegion::~TkxRegion() = default;

TkxHighlightedKeyword::TkxHighlightedKeyword(std::u16string AKeyword)
    : FKeyword(std::move(AKeyword)), FPageHighlightRegions(std::make_unique<TkxPageRegionsList>()) {
  FRegionHighlighter = std::make_unique<TkxHighlightWidget>();
  // The overlay needs this link to lead from a mouse event back to its region; it is set on this
  // overlay only.
  FRegionHighlighter->AssociatedRgn = this;
}

TkxRegion* TkxPageRegionsList::Get(int32_t AIndex) const {
  // The sign is tested before the cast, as a negative index would turn into a huge size_t. Only
  // FItems is read; the list of page highlight regions is separate.
  return AIndex >= 0 && AIndex < GetCount() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
}

TkxHighlightedKeyword* TkxHighlightedKeywordsList::Get(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < GetCount() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

int32_t TkxHighlightedKeywordsList::Add(std::unique_ptr<TkxHighlightedKeyword> AKeyword) {
  FItems.push_back(std::move(AKeyword));
  return GetCount() - 1;
}

void TkxHighlightedKeywordsList::Delete(int32_t AIndex) {
  // Later keywords move down by one, so indices past AIndex that a caller kept no longer fit.
  if (AIndex >= 0 && AIndex < GetCount()) FItems.erase(FItems.begin() + AIndex);
}

// Compares addresses only and never reads through AKeyword, so a null or unknown pointer simply
// gives -1.
int32_t TkxHighlightedKeywordsList::IndexOf(const TkxHighlightedKeyword* AKeyword) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].get() == AKeyword) return i;
  return -1;
}

std::unique_ptr<TkxHighlightedKeyword> TkxHighlightedKeywordsList::Extract(TkxHighlightedKeyword* AKeyword) {
  const int32_t at = IndexOf(AKeyword);
  if (at < 0) return nullptr;
  // Ownership is moved out before the erase; erasing first would free the keyword that the caller
  // is to receive.
  std::unique_ptr<TkxHighlightedKeyword> taken = std::move(FItems[static_cast<size_t>(at)]);
  FItems.erase(FItems.begin() + at);
  return taken;
}

}  // namespace pdcomps
