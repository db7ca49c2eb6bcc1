// The scrolling container and its two scroll-bar models.
#include "components/viewer/kxScrollingPanel.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace pdcomps {

namespace {

// Turns scroll-bar actions into clamped positions and shifts the viewport's children by each
// change. An action goes from the Qt bar through ConnectBar to DoOnHScroll or DoOnVScroll, then to
// ScrollMessage and SetPosition, after which the panel's handler may correct the result. Range,
// size and style changes take the other path: UpdateScrollBars runs Update on both bars, in an
// order that depends on which bar will show. FAutoRangeCount holds back range calculation while
// children are being moved, and FUpdatingScrollBars stops layout changes from re-entering the
// update.
constexpr char kAlignProperty[] = "kxAlign";
constexpr char kAnchorsProperty[] = "kxAnchors";
// The tool-tip's padding around its text.
constexpr int cToolTipPadding = 8;

// AValue × AM / AD, rounded to the nearest (halves away from zero); -1 for AD 0.
int32_t MulDiv(int32_t AValue, int32_t AM, int32_t AD) {
  // The product is formed in double, so it can't overflow 32 bits, and the result is clamped
  // before the cast. 5 × 3 / 2 is 7.5 and gives 8; -5 × 3 / 2 gives -8.
  if (AD == 0) return -1;
  const double value = std::round(static_cast<double>(AValue) * AM / AD);
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Red sits in the lowest byte of the colour value, so 0x0000FF becomes QColor(255, 0, 0).
QColor ColourOf(TColor AColor) {
  const TColor rgb = ColorToRGB(AColor);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

bool IsLine(TScrollCode ACode) { return ACode == SB_LINEUP || ACode == SB_LINEDOWN; }
bool IsUp(TScrollCode ACode) { return ACode == SB_LINEUP || ACode == SB_PAGEUP; }

// The widgets placed in the viewport, in index order.
std::vector<QWidget*> ChildControls(QWidget& AViewport) {
  // The list is a copy, so callers can move children while walking it. Hidden children are
  // included; child windows such as dialogs are left out because they don't scroll with the
  // viewport.
  std::vector<QWidget*> children;
  for (QObject* child : AViewport.children())
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) children.push_back(static_cast<QWidget*>(child));
  return children;
}

}  // namespace

// Kept as a dynamic property on the widget itself. Setting it starts no recalculation: the ranges
// pick it up at the next CalcAutoRange.
void SetControlAlign(QWidget& AControl, TAlign AValue) { AControl.setProperty(kAlignProperty, static_cast<int>(AValue)); }

TAlign GetControlAlign(const QWidget& AControl) {
  const QVariant value = AControl.property(kAlignProperty);
  return value.isValid() ? static_cast<TAlign>(value.toInt()) : alNone;
}

void SetControlAnchors(QWidget& AControl, TAnchors AValue) {
  AControl.setProperty(kAnchorsProperty, static_cast<qulonglong>(AValue.Bits()));
}

TAnchors GetControlAnchors(const QWidget& AControl) {
  // An invalid variant means the property was never set, which differs from a stored empty set of
  // anchors.
  const QVariant value = AControl.property(kAnchorsProperty);
  return value.isValid() ? TAnchors::FromBits(value.toULongLong()) : TAnchors{akLeft, akTop};
}

QEvent::Type AllChildrenFlippedEvent() {
  // The static registers the number once; registering on each call would give a different type
  // every time, and receivers could not compare against it.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// ---- The bar

TControlScrollBar::TControlScrollBar(TkxScrollingPanel& AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

QScrollBar* TControlScrollBar::Bar() const {
  return FKind == sbVertical ? FControl.verticalScrollBar() : FControl.horizontalScrollBar();
}

void TControlScrollBar::Assign(const TControlScrollBar& ASource) {
  // The range has to come before the position, which is clamped against the largest position that
  // the range gives. SetRange also turns off the receiving panel's auto scroll.
  SetVisible(ASource.FVisible);
  SetRange(ASource.FRange);
  SetPosition(ASource.FPosition);
  FIncrement = ASource.FIncrement;
}

void TControlScrollBar::ChangeBiDiPosition() {
  if (FKind != sbHorizontal || !IsScrollBarVisible()) return;
  // FRange is beyond the largest position on purpose, as SetPosition clamps it: range 1000 in a
  // 300 wide view ends at 700.
  SetPosition(FControl.UseRightToLeftScrollBar() ? FRange : 0);
}

bool TControlScrollBar::IsScrollBarVisible() const { return FVisible && FShown; }

int32_t TControlScrollBar::OtherBarMetric() const {
  const TControlScrollBar& other = FKind == sbVertical ? FControl.FHorzScrollBar : FControl.FVertScrollBar;
  if (other.FSize > 0) return other.FSize;
  return FControl.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, other.Bar());
}

int32_t TControlScrollBar::ControlSize(bool AControlSB, bool AAssumeSB) const {
  // With a viewport 400 high and a 17 pixel horizontal bar now shown, assuming the bar gives 400
  // and assuming none gives 417. With the bar not shown the same calls give 383 and 400.
  const int32_t base = FKind == sbVertical ? FControl.GetClientHeight() : FControl.GetClientWidth();
  if (AControlSB) return base;
  const TControlScrollBar& other = FKind == sbVertical ? FControl.FHorzScrollBar : FControl.FVertScrollBar;
  // The viewport already leaves out the frame, so no border is taken off the metric.
  if (AAssumeSB && !other.FShown) return base - OtherBarMetric();
  if (!AAssumeSB && other.FShown) return base + OtherBarMetric();
  return base;
}

// Measured as if the other bar were absent, so a bar is needed here only when its content exceeds
// the largest size the view can have.
bool TControlScrollBar::NeedsScrollBarVisible() const { return FRange > ControlSize(false, false); }

void TControlScrollBar::DoSetRange(int32_t AValue) {
  FRange = std::max(0, AValue);
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetRange(int32_t AValue) {
  // The field is written directly because SetAutoScroll(false) would reset both bars' ranges to 0.
  FControl.FAutoScroll = false;
  FScaled = true;
  DoSetRange(AValue);
}

void TControlScrollBar::SetVisible(bool AValue) {
  FVisible = AValue;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetKeepsRoom(bool AValue) {
  FKeepsRoom = AValue;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int32_t AValue) {
  // Returns before the clamp: FCalcRange may still be 0 at this stage and would turn every stored
  // position into 0.
  if (FControl.FLoading) {
    FPosition = AValue;
    return;
  }
  // FCalcRange is never negative, so the result is within 0..FCalcRange. With 700 as the limit,
  // 900 becomes 700 and -5 becomes 0.
  const int32_t value = AValue > FCalcRange ? FCalcRange : std::max(0, AValue);
  if (value != FPosition) {
    const int32_t old = FPosition;
    FPosition = value;
    // Children moved by a scroll keep the range they give.
    ++FControl.FAutoRangeCount;
    // Children move against the position: going from 100 to 130 scrolls them by -30, up or to the
    // left.
    if (FKind == sbVertical)
      FControl.viewport()->scroll(0, old - value);
    else
      FControl.viewport()->scroll(old - value, 0);
    // A plain decrement, since EnableAutoRange would recalculate the ranges once the count reaches
    // 0.
    --FControl.FAutoRangeCount;
  }
  QScrollBar* bar = Bar();
  // Checked even when the position did not change, because the Qt bar can differ from the model.
  // Signals are blocked so that following the model does not report a new value.
  if (bar->value() != FPosition) {
    const QSignalBlocker blocker(bar);
    bar->setValue(FPosition);
  }
}

// ---- Flat-bar properties

void TControlScrollBar::SetStyleSize(int32_t& AField, int32_t AValue) {
  if (AValue == AField) return;
  // 0 sends the style's own size once and stays the setting.
  AField = AValue != 0 ? AValue : FControl.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Bar());
  // Update sends the flat properties only while this flag is set, so it must be set before
  // UpdateScrollBars.
  FUpdateNeeded = true;
  FControl.UpdateScrollBars();
  // Cleared only after the update, which reads the field for the style sheet and for the other
  // bar's visible size. The sheet keeps the size it was sent until a flat property is next sent.
  if (AValue == 0) AField = 0;
}

void TControlScrollBar::SetButtonSize(int32_t AValue) { SetStyleSize(FButtonSize, AValue); }

void TControlScrollBar::SetSize(int32_t AValue) { SetStyleSize(FSize, AValue); }

void TControlScrollBar::SetThumbSize(int32_t AValue) {
  if (AValue == FThumbSize) return;
  // Unlike the other two sizes, 0 is passed on unchanged, and SendFlatProperties then writes no
  // handle rule.
  FThumbSize = AValue;
  FUpdateNeeded = true;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetStyle(TScrollBarStyle AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  FUpdateNeeded = true;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  // Cleared before the update because SendFlatProperties writes a background only when the bar has
  // its own colour.
  FParentColor = false;
  FUpdateNeeded = true;
  FControl.UpdateScrollBars();
}

void TControlScrollBar::SetParentColor(bool AValue) {
  if (AValue == FParentColor) return;
  FParentColor = AValue;
  if (AValue) {
    FColor = clBtnHighlight;
    FUpdateNeeded = true;
    FControl.UpdateScrollBars();
  }
}

void TControlScrollBar::SendFlatProperties() {
  // Builds one style sheet from the current settings. A flat vertical bar of size 12 with the
  // parent colour gives "QScrollBar:vertical { width: 12px; border: none; }"; all defaults give an
  // empty sheet, which returns the bar to the style's look.
  FSent = {FStyle, FButtonSize, FThumbSize, FSize, FColor, FParentColor};
  // The regular and the hot-tracking look are the style's own (it highlights the part
  // under the mouse); the flat one draws no frame. Sizes of 0 leave the style's.
  const bool vertical = FKind == sbVertical;
  const QString orientation = vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
  QString body;
  if (FSize > 0) body += QStringLiteral("%1: %2px; ").arg(vertical ? "width" : "height").arg(FSize);
  if (FStyle == ssFlat) body += QStringLiteral("border: none; ");
  if (!FParentColor) body += QStringLiteral("background: %1; ").arg(ColourOf(FColor).name());
  QString sheet;
  if (!body.isEmpty()) sheet += QStringLiteral("QScrollBar:%1 { %2}\n").arg(orientation, body);
  // Button and thumb sizes run along the bar, so they are heights on a vertical bar, while Size is
  // its thickness.
  if (FButtonSize > 0)
    sheet += QStringLiteral("QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %2: %3px; }\n")
                 .arg(orientation, vertical ? "height" : "width")
                 .arg(FButtonSize);
  if (FThumbSize > 0)
    sheet += QStringLiteral("QScrollBar::handle:%1 { min-%2: %3px; max-%2: %3px; }\n")
                 .arg(orientation, vertical ? "height" : "width")
                 .arg(FThumbSize);
  // A style sheet is costly to apply: only a change is.
  if (sheet != FStyleSheet) {
    FStyleSheet = sheet;
    Bar()->setStyleSheet(sheet);
    // The panel lays its bars and viewport out again for the bar's new size.
    QEvent relayout(QEvent::LayoutRequest);
    // Sent rather than posted, so the viewport has its new size before Update goes on to read it
    // for the page step.
    QCoreApplication::sendEvent(&FControl, &relayout);
  }
}

// ---- Update and scroll messages

void TControlScrollBar::Update(bool AControlSB, bool AAssumeSB) {
  FCalcRange = 0;
  // The largest position: range 1000 with 300 visible gives 700. A bar that is not Visible gets 0,
  // which also takes its position back to 0 below.
  if (FVisible) FCalcRange = std::max(0, FRange - ControlSize(AControlSB, AAssumeSB));
  if (FUpdateNeeded) SendFlatProperties();
  FUpdateNeeded = false;
  QScrollBar* bar = Bar();
  // The bar shows while there is something to scroll (or when it keeps its room).
  FShown = FVisible && (FCalcRange > 0 || FKeepsRoom);
  const Qt::ScrollBarPolicy policy = FShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  // Set only on a change, because a new policy lays the panel out again and may resize the
  // viewport.
  if (FKind == sbVertical && FControl.verticalScrollBarPolicy() != policy) FControl.setVerticalScrollBarPolicy(policy);
  if (FKind == sbHorizontal && FControl.horizontalScrollBarPolicy() != policy)
    FControl.setHorizontalScrollBarPolicy(policy);
  {
    const QSignalBlocker blocker(bar);
    bar->setRange(0, FCalcRange);
    // The page step also sets the thumb's length in proportion to the range, and at least 1 is
    // kept for an empty view.
    bar->setPageStep(std::max(1, ControlSize(AControlSB, AAssumeSB)));
    bar->setSingleStep(FIncrement);
  }
  // Runs after setRange so that the Qt bar accepts the value. When the limit shrinks from 700 to
  // 500, a position of 700 becomes 500 and the children move back by 200.
  SetPosition(FPosition);
  // Nine tenths of the visible size, so a smooth page move keeps some of the old page in view: 400
  // visible gives 360, and a smooth line step of 36. Ordinary page moves use the full visible size
  // instead.
  FPageIncrement = std::clamp(ControlSize(true, false) * 9 / 10, 1, 32767);
  if (FSmooth) FIncrement = std::clamp(FPageIncrement / 10, 1, 32767);
  // Repeated because a smooth bar has just replaced FIncrement.
  bar->setSingleStep(FIncrement);
}

void TControlScrollBar::StepSmoothly(int32_t AStep, int32_t ARest, int32_t ACount) {
  // Blocking by design: each step repaints at once, FDelay apart.
  QElapsedTimer clock;
  clock.start();
  // Starting one delay in the past lets the first step run without a wait.
  qint64 previous = -FDelay;
  for (int32_t i = 0; i < ACount; ++i) {
    const qint64 passed = clock.elapsed() - previous;
    if (passed < FDelay) std::this_thread::sleep_for(std::chrono::milliseconds(FDelay - passed));
    previous = clock.elapsed();
    // Each step is clamped on its own, so at the end of the range the remaining steps change
    // nothing but still take their time.
    SetPosition(FPosition + AStep);
    FControl.viewport()->repaint();
  }
  if (ARest != 0) SetPosition(FPosition + ARest);
}

void TControlScrollBar::ScrollMessage(TScrollCode ACode, int32_t APosition) {
  if (FSmooth && (ACode == SB_LINEUP || ACode == SB_LINEDOWN || ACode == SB_PAGEUP || ACode == SB_PAGEDOWN)) {
    // Whole steps first, then the remainder: a page of 365 in 12 steps moves 12 times 30 and then
    // 5. Upward moves negate both parts. At least one step is kept, so the division can't be by 0.
    const int32_t total = IsLine(ACode) ? FIncrement : FPageIncrement;
    const int32_t count = std::max(1, IsLine(ACode) ? FLineDiv : FPageDiv);
    const int32_t sign = IsUp(ACode) ? -1 : 1;
    StepSmoothly(sign * (total / count), sign * (total % count), count);
    return;
  }
  switch (ACode) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - ControlSize(true, false)); break;
    case SB_PAGEDOWN: SetPosition(FPosition + ControlSize(true, false)); break;
    case SB_THUMBPOSITION:
      // Positions are whole integers here: no 16-bit message limits them.
      SetPosition(APosition);
      if (OnThumbPositionSet) OnThumbPositionSet();
      break;
    case SB_THUMBTRACK:
      // Recorded even when Tracking is off, so the tool-tip follows the thumb while the content
      // stays where it is.
      FTrackingPos = APosition;
      if (FTracking) SetPosition(FTrackingPos);
      if (OnThumbTracking) OnThumbTracking();
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(FCalcRange); break;
    case SB_ENDSCROLL: break;
  }
}

void TControlScrollBar::CalcAutoRange() {
  if (!FControl.FAutoScroll) return;
  // DoSetRange is used here and below because SetRange would turn auto scroll off.
  if (!FControl.AutoScrollEnabled()) {
    DoSetRange(0);
    return;
  }
  int32_t newRange = 0, alignMargin = 0;
  const bool horizontal = FKind == sbHorizontal;
  for (QWidget* child : ChildControls(*FControl.viewport())) {
    // isHidden is true only for explicitly hidden children, so children still count before the
    // panel itself is first shown.
    if (child->isHidden()) continue;
    const TAlign align = GetControlAlign(*child);
    const TAnchors anchors = GetControlAnchors(*child);
    const TAnchorKind nearSide = horizontal ? akLeft : akTop;
    const TAnchorKind farSide = horizontal ? akRight : akBottom;
    // Child coordinates are relative to the scrolled view, so the position is added back: at
    // position 100, a child at y 250 with height 50 ends at 400. Far-aligned children add their
    // size instead, as their place depends on the view. Client-aligned and far-anchored ones add
    // nothing.
    if (align == (horizontal ? alLeft : alTop) ||
        (align == alNone && anchors.Contains(nearSide) && !anchors.Contains(farSide)))
      newRange = std::max(newRange, FPosition + (horizontal ? child->x() + child->width() : child->y() + child->height()));
    else if (align == (horizontal ? alRight : alBottom))
      alignMargin += horizontal ? child->width() : child->height();
  }
  DoSetRange(newRange + alignMargin + FMargin);
}

// ---- The panel

TkxScrollingPanel::TkxScrollingPanel(QWidget* AParent)
    : QAbstractScrollArea(AParent), FHorzScrollBar(*this, sbHorizontal), FVertScrollBar(*this, sbVertical) {
  // Only the vertical bar gets these handlers, so dragging the horizontal thumb shows no tool-tip.
  FVertScrollBar.OnThumbTracking = [this] { ThumbTracking(); };
  FVertScrollBar.OnThumbPositionSet = [this] { ThumbPositionSet(); };
  ConnectBar(horizontalScrollBar(), FHorzScrollBar, false);
  ConnectBar(verticalScrollBar(), FVertScrollBar, true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollToolTipTimer.setSingleShot(true);
  QObject::connect(&FScrollToolTipTimer, &QTimer::timeout, this, [this] { HidePageToolTip(); });
  // Auto range follows the children placed in the viewport.
  viewport()->installEventFilter(this);
}

TkxScrollingPanel::~TkxScrollingPanel() {
  // Qt's tool-tip is shared by the whole application, so it is hidden only if this panel put it
  // up.
  if (FScrollToolTipShowing) QToolTip::hideText();
}

void TkxScrollingPanel::ConnectBar(QScrollBar* ABar, TControlScrollBar& AModel, bool AVertical) {
  // Captured by value in the connections below, which outlive this call. The model is captured by
  // reference, which holds because it is a member of the panel that owns the connections.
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
      // Qt emits actionTriggered after moving the slider position but before changing the value,
      // so the dragged position has to be read from sliderPosition.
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

void TkxScrollingPanel::SetAutoScroll(bool AValue) {
  if (AValue == FAutoScroll) return;
  FAutoScroll = AValue;
  if (AValue) {
    CalcAutoRange();
  } else {
    FHorzScrollBar.SetRange(0);
    FVertScrollBar.SetRange(0);
  }
}

void TkxScrollingPanel::DisableAutoRange() { ++FAutoRangeCount; }

void TkxScrollingPanel::EnableAutoRange() {
  // A call without a matching DisableAutoRange is ignored. In nested pairs only the last one
  // recalculates.
  if (FAutoRangeCount <= 0) return;
  --FAutoRangeCount;
  if (FAutoRangeCount == 0 && (FHorzScrollBar.GetVisible() || FVertScrollBar.GetVisible())) CalcAutoRange();
}

void TkxScrollingPanel::CalcAutoRange() {
  if (FAutoRangeCount > 0) return;
  FHorzScrollBar.CalcAutoRange();
  FVertScrollBar.CalcAutoRange();
}

void TkxScrollingPanel::UpdateScrollBars() {
  // Update may change a bar's policy or style, which resizes the viewport and leads back here
  // through resizeEvent.
  if (FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  // The bar that will be shown is counted in the other's visible size first.
  if (FVertScrollBar.NeedsScrollBarVisible()) {
    // Example with a 300 × 400 view, no bars shown, ranges 290 and 1000 and 17 pixel bars: the
    // vertical bar will show, so the horizontal one is measured against 283 and shows too. The
    // vertical bar then uses the viewport's height as it is after that layout.
    FHorzScrollBar.Update(false, true);
    FVertScrollBar.Update(true, false);
  } else {
    if (FHorzScrollBar.NeedsScrollBarVisible())
      FVertScrollBar.Update(false, true);
    else
      FVertScrollBar.Update(false, false);
    FHorzScrollBar.Update(true, false);
  }
  FUpdatingScrollBars = false;
}

void TkxScrollingPanel::ScrollInView(QWidget* AControl) {
  if (!AControl) return;
  const int32_t h = FHorzScrollBar.GetMargin(), v = FVertScrollBar.GetMargin();
  const QRect inner = AControl->rect().adjusted(-h, -v, h, v);
  // Mapped through global coordinates, so the control may be nested deeper than a direct child of
  // the viewport.
  const QPoint topLeft = viewport()->mapFromGlobal(AControl->mapToGlobal(inner.topLeft()));
  const QRect r(topLeft, inner.size());
  auto bring = [](TControlScrollBar& ABar, int32_t ANear, int32_t AFar, int32_t AClient) {
    if (ANear < 0) {
      ABar.SetPosition(ABar.GetPosition() + ANear);
    } else if (AFar > AClient) {
      // A control larger than the view is aligned by its near edge: with 300 visible, edges at 50
      // and 500 are treated as 50 and 350, and the position grows by 50.
      if (AFar - ANear > AClient) AFar = ANear + AClient;
      ABar.SetPosition(ABar.GetPosition() + AFar - AClient);
    }
  };
  // Left plus width is used because QRect::right() is one pixel short of the true edge.
  bring(FHorzScrollBar, r.left(), r.left() + r.width(), GetClientWidth());
  bring(FVertScrollBar, r.top(), r.top() + r.height(), GetClientHeight());
}

void TkxScrollingPanel::AutoScrollInView(QWidget* AControl) {
  if (AControl && !FLoading) ScrollInView(AControl);
}

void TkxScrollingPanel::ScaleScrollBars(int32_t AM, int32_t AD) {
  if (AM != AD) {
    // While loading, only bars already marked by SetRange are scaled; otherwise both are.
    if (!FLoading) {
      FHorzScrollBar.FScaled = true;
      FVertScrollBar.FScaled = true;
    }
    // Back to 0 first, so that ChangeScale later scales unscrolled child coordinates.
    FHorzScrollBar.SetPosition(0);
    FVertScrollBar.SetPosition(0);
    if (!FAutoScroll)
      for (TControlScrollBar* bar : {&FHorzScrollBar, &FVertScrollBar})
        if (bar->FScaled) bar->SetRange(MulDiv(bar->GetRange(), AM, AD));
  }
  // Cleared last because SetRange in the loop marks the bars again.
  FHorzScrollBar.FScaled = false;
  FVertScrollBar.FScaled = false;
}

void TkxScrollingPanel::ChangeScale(int32_t AM, int32_t AD) {
  ScaleScrollBars(AM, AD);
  if (AM == AD) return;
  // Held until everything is scaled, otherwise each moved child would give a range from a mix of
  // old and new geometry.
  DisableAutoRange();
  for (QWidget* child : ChildControls(*viewport())) {
    const QRect g = child->geometry();
    child->setGeometry(MulDiv(g.x(), AM, AD), MulDiv(g.y(), AM, AD), MulDiv(g.width(), AM, AD),
                       MulDiv(g.height(), AM, AD));
  }
  resize(MulDiv(width(), AM, AD), MulDiv(height(), AM, AD));
  EnableAutoRange();
  // EnableAutoRange recalculates only if a bar is Visible; this call covers the other case.
  CalcAutoRange();
}

void TkxScrollingPanel::FlipChildren() { DoFlipChildren(); }

void TkxScrollingPanel::DoFlipChildren() {
  int32_t width = GetClientWidth();
  bool widened = false;
  // Content wider than the view is mirrored across its whole range, from position 0, where child
  // coordinates equal content coordinates.
  if (FHorzScrollBar.IsScrollBarVisible() && width < FHorzScrollBar.GetRange()) {
    FHorzScrollBar.SetPosition(0);
    width = FHorzScrollBar.GetRange();
    widened = true;
  }
  const std::vector<QWidget*> children = ChildControls(*viewport());
  // In a width of 1000, a child at x 20 that is 100 wide moves to 880.
  for (QWidget* child : children) child->move(width - child->width() - child->x(), child->y());
  // A second loop, so each child is told only after all its siblings have moved.
  for (QWidget* child : children) {
    QEvent flipped(AllChildrenFlippedEvent());
    QCoreApplication::sendEvent(child, &flipped);
  }
  if (widened) FHorzScrollBar.ChangeBiDiPosition();
}

void TkxScrollingPanel::DoOnHScroll(TScrollCode ACode, int32_t APosition) {
  if (!FHorzScrollBar.GetVisible()) return;
  const int32_t old = FHorzScrollBar.GetPosition();
  FHorzScrollBar.ScrollMessage(ACode, APosition);
  // The handler gets a copy by reference, and whatever it leaves there is clamped by SetPosition.
  if (OnHScroll) {
    int32_t position = FHorzScrollBar.GetPosition();
    OnHScroll(this, ACode, position);
    FHorzScrollBar.SetPosition(position);
  }
  // Compared with the position before the whole message, so a smooth move of many steps is
  // reported once.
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
  // Not called when the handler has put the old position back.
  if (FVertScrollBar.GetPosition() != old) VerticalScrolled(old);
}

// ---- The page tool-tip

std::u16string TkxScrollingPanel::GetScrollHintText() {
  // The number is the tracked scroll position itself; an override can give other text.
  return u"Page: " + QString::number(FVertScrollBar.GetTrackingPos()).toStdU16String();
}

void TkxScrollingPanel::ThumbTracking() { ActivatePageToolTip(QString::fromStdU16String(GetScrollHintText())); }

void TkxScrollingPanel::ThumbPositionSet() {
  if (FScrollToolTipShowing) HidePageToolTip();
}

void TkxScrollingPanel::ActivatePageToolTip(const QString& AText) {
  FScrollToolTipText = AText;
  const QRect text =
      QFontMetrics(QToolTip::font()).boundingRect(QRect(0, 0, cScrollToolTipMaxWidth, 0), Qt::TextWordWrap, AText);
  // Right edge on the client's right edge, top at the mouse.
  const QPoint at(viewport()->mapToGlobal(QPoint(GetClientWidth() - text.width() - cToolTipPadding, 0)).x(),
                  QCursor::pos().y());
  QToolTip::showText(at, AText, this, QRect(), cScrollToolTipVisibleDuration);
  // Each thumb movement restarts the timer, so the tip goes only after the full duration without
  // tracking.
  FScrollToolTipTimer.start(cScrollToolTipVisibleDuration);
  FScrollToolTipShowing = true;
}

void TkxScrollingPanel::HidePageToolTip() {
  QToolTip::hideText();
  FScrollToolTipTimer.stop();
  FScrollToolTipShowing = false;
}

// ---- Size, showing, direction and children

void TkxScrollingPanel::resizeEvent(QResizeEvent* AEvent) {
  DisableAutoRange();
  QAbstractScrollArea::resizeEvent(AEvent);
  const Qt::WindowStates state = window()->windowState();
  // Minimised is tested first because a window can carry both states at once.
  Resizing(state & Qt::WindowMinimized ? wsMinimized : state & Qt::WindowMaximized ? wsMaximized : wsNormal);
  // Not EnableAutoRange, which would recalculate before the flag below is set. The lower limit
  // covers an override of Resizing that changed the count.
  FAutoRangeCount = std::max(0, FAutoRangeCount - 1);
  const bool updating = FUpdatingScrollBars;
  // With the flag set, the new ranges are stored without a bar update for each; one update
  // follows. The old value is restored because this resize may come from inside UpdateScrollBars.
  FUpdatingScrollBars = true;
  CalcAutoRange();
  FUpdatingScrollBars = updating;
  if (FHorzScrollBar.GetVisible() || FVertScrollBar.GetVisible()) UpdateScrollBars();
}

void TkxScrollingPanel::showEvent(QShowEvent* AEvent) {
  QAbstractScrollArea::showEvent(AEvent);
  // The bars reach their window now.
  UpdateScrollBars();
}

void TkxScrollingPanel::changeEvent(QEvent* AEvent) {
  QAbstractScrollArea::changeEvent(AEvent);
  if (AEvent->type() != QEvent::LayoutDirectionChange) return;
  // A change back to left-to-right takes the bar to 0.
  FHorzScrollBar.ChangeBiDiPosition();
  UpdateScrollBars();
}

bool TkxScrollingPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (AWatched == viewport()) {
    if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved) {
      auto* child = static_cast<QChildEvent*>(AEvent)->child();
      // The filter stays on a child that later leaves the viewport; the parent test below ignores
      // its events from then on.
      if (type == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
      // Deferred to the event loop because a child is reported while it is still being constructed
      // and has no final geometry. The panel as context cancels the call if it is destroyed first.
      if (FAutoScroll) QTimer::singleShot(0, this, [this] { CalcAutoRange(); });
    }
  } else if (FAutoScroll && AWatched->isWidgetType() && static_cast<QWidget*>(AWatched)->parentWidget() == viewport() &&
             (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
    // A child placed anew: the ranges follow.
    CalcAutoRange();
  }
  // Events are only observed here, so the base class still decides whether they go on.
  return QAbstractScrollArea::eventFilter(AWatched, AEvent);
}

}  // namespace pdcomps
