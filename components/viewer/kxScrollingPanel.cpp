// The scrolling container and its two scroll-bar models.
#include "components/viewer/kxScrollingPanel.h"

#include <QCursor>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>

namespace pdcomps {

TControlScrollBar::TControlScrollBar(TkxScrollingPanel& AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

int32_t TControlScrollBar::ControlSize() const {
  return FKind == sbVertical ? FControl.GetClientHeight() : FControl.GetClientWidth();
}

void TControlScrollBar::SetRange(int32_t AValue) {
  FRange = std::max(0, AValue);
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool AValue) {
  FVisible = AValue;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int32_t AValue) {
  const int32_t value = AValue > FCalcRange ? FCalcRange : std::max(0, AValue);
  if (value != FPosition) {
    const int32_t old = FPosition;
    FPosition = value;
    if (FKind == sbVertical)
      FControl.viewport()->scroll(0, old - value);
    else
      FControl.viewport()->scroll(old - value, 0);
  }
  QScrollBar* bar = FKind == sbVertical ? FControl.verticalScrollBar() : FControl.horizontalScrollBar();
  if (bar->value() != FPosition) {
    const QSignalBlocker blocker(bar);
    bar->setValue(FPosition);
  }
}

void TControlScrollBar::Update() {
  FCalcRange = FVisible ? std::max(0, FRange - ControlSize()) : 0;
  QScrollBar* bar = FKind == sbVertical ? FControl.verticalScrollBar() : FControl.horizontalScrollBar();
  {
    const QSignalBlocker blocker(bar);
    bar->setRange(0, FCalcRange);
    bar->setPageStep(std::max(1, ControlSize()));
    bar->setSingleStep(FIncrement);
  }
  SetPosition(FPosition);
  FPageIncrement = std::max(1, ControlSize() * 9 / 10);
  if (FSmooth) FIncrement = std::max(1, FPageIncrement / 10);
}

void TControlScrollBar::ScrollMessage(TScrollCode ACode, int32_t APosition) {
  // Smooth scrolling moves in one step: pausing between steps would block the
  // user-interface thread.
  switch (ACode) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - ControlSize()); break;
    case SB_PAGEDOWN: SetPosition(FPosition + ControlSize()); break;
    case SB_THUMBPOSITION:
      SetPosition(APosition);
      if (OnThumbPositionSet) OnThumbPositionSet();
      break;
    case SB_THUMBTRACK:
      FTrackingPos = APosition;
      if (FTracking) SetPosition(FTrackingPos);
      if (OnThumbTracking) OnThumbTracking();
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(FCalcRange); break;
    case SB_ENDSCROLL: break;
  }
}

TkxScrollingPanel::TkxScrollingPanel(QWidget* AParent)
    : QAbstractScrollArea(AParent), FHorzScrollBar(*this, sbHorizontal), FVertScrollBar(*this, sbVertical) {
  FVertScrollBar.OnThumbTracking = [this] { ThumbTracking(); };
  FVertScrollBar.OnThumbPositionSet = [this] {
    if (FScrollToolTipShowing) HidePageToolTip();
  };
  ConnectBar(horizontalScrollBar(), FHorzScrollBar, false);
  ConnectBar(verticalScrollBar(), FVertScrollBar, true);
  FScrollToolTipTimer.setSingleShot(true);
  QObject::connect(&FScrollToolTipTimer, &QTimer::timeout, this, [this] { HidePageToolTip(); });
}

TkxScrollingPanel::~TkxScrollingPanel() = default;

void TkxScrollingPanel::ConnectBar(QScrollBar* ABar, TControlScrollBar& AModel, bool AVertical) {
  auto deliver = [this, AVertical](TScrollCode ACode, int32_t APosition) {
    if (AVertical)
      DoOnVScroll(ACode, APosition);
    else
      DoOnHScroll(ACode, APosition);
  };
  QObject::connect(ABar, &QAbstractSlider::actionTriggered, this, [ABar, &AModel, deliver](int AAction) {
    switch (AAction) {
      case QAbstractSlider::SliderSingleStepAdd: deliver(SB_LINEDOWN, 0); break;
      case QAbstractSlider::SliderSingleStepSub: deliver(SB_LINEUP, 0); break;
      case QAbstractSlider::SliderPageStepAdd: deliver(SB_PAGEDOWN, 0); break;
      case QAbstractSlider::SliderPageStepSub: deliver(SB_PAGEUP, 0); break;
      case QAbstractSlider::SliderToMinimum: deliver(SB_TOP, 0); break;
      case QAbstractSlider::SliderToMaximum: deliver(SB_BOTTOM, 0); break;
      case QAbstractSlider::SliderMove: deliver(SB_THUMBTRACK, ABar->sliderPosition()); break;
      default: return;
    }
    // The model decides where the bar stands.
    ABar->setSliderPosition(AModel.GetPosition());
  });
  QObject::connect(ABar, &QAbstractSlider::sliderReleased, this,
                   [ABar, deliver] { deliver(SB_THUMBPOSITION, ABar->sliderPosition()); });
}

int32_t TkxScrollingPanel::GetClientWidth() const { return viewport()->width(); }
int32_t TkxScrollingPanel::GetClientHeight() const { return viewport()->height(); }

void TkxScrollingPanel::UpdateScrollBars() {
  if (FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  setHorizontalScrollBarPolicy(FHorzScrollBar.GetVisible() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The vertical bar keeps its room, so a fit zoom does not change the width it fits.
  setVerticalScrollBarPolicy(FVertScrollBar.GetVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FHorzScrollBar.Update();
  FVertScrollBar.Update();
  FUpdatingScrollBars = false;
}

void TkxScrollingPanel::DoOnHScroll(TScrollCode ACode, int32_t APosition) {
  if (!FHorzScrollBar.GetVisible()) return;
  const int32_t old = FHorzScrollBar.GetPosition();
  FHorzScrollBar.ScrollMessage(ACode, APosition);
  if (OnHScroll) {
    int32_t position = FHorzScrollBar.GetPosition();
    OnHScroll(this, ACode, position);
    FHorzScrollBar.SetPosition(position);
  }
  if (FHorzScrollBar.GetPosition() != old) HorizontalScrolled(old);
}

void TkxScrollingPanel::DoOnVScroll(TScrollCode ACode, int32_t APosition) {
  if (!FVertScrollBar.GetVisible()) return;
  const int32_t old = FVertScrollBar.GetPosition();
  FVertScrollBar.ScrollMessage(ACode, APosition);
  if (OnVScroll) {
    int32_t position = FVertScrollBar.GetPosition();
    OnVScroll(this, ACode, position);
    FVertScrollBar.SetPosition(position);
  }
  if (FVertScrollBar.GetPosition() != old) VerticalScrolled(old);
}

std::u16string TkxScrollingPanel::GetScrollHintText() {
  return u"Page: " + QString::number(FVertScrollBar.GetTrackingPos()).toStdU16String();
}

void TkxScrollingPanel::ThumbTracking() { ActivatePageToolTip(QString::fromStdU16String(GetScrollHintText())); }

void TkxScrollingPanel::ActivatePageToolTip(const QString& AText) {
  FScrollToolTipText = AText;
  // Right edge on the client's right edge, top at the mouse.
  const QPoint at(viewport()->mapToGlobal(QPoint(GetClientWidth(), 0)).x() - 100, QCursor::pos().y());
  QToolTip::showText(at, AText, this);
  FScrollToolTipTimer.start(cScrollToolTipVisibleDuration);
  FScrollToolTipShowing = true;
}

void TkxScrollingPanel::HidePageToolTip() {
  QToolTip::hideText();
  FScrollToolTipTimer.stop();
  FScrollToolTipShowing = false;
}

void TkxScrollingPanel::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  UpdateScrollBars();
}

}  // namespace pdcomps
