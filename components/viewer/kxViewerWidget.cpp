/*
 * Gives page widgets their default look and behaviour, and keeps the owning list of them. SetRect
 * turns a page rectangle into integer window geometry, and painting then fits the chosen shape
 * into that window with the current pen and brush. A mouse press is passed to a virtual hook; the
 * other hooks are empty here, so a derived widget overrides just those it needs. The list
 * identifies widgets by address and destroys them on removal, so a raw pointer taken from it ends
 * with its entry.
 */
#include "components/viewer/kxViewerWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

TkxPDFViewerWidget::TkxPDFViewerWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer*)
    : QWidget(AOwner), FPageElement(APageElement), FPen(Qt::black, 1, Qt::SolidLine), FBrush(Qt::white) {}

TkxPDFViewerWidget::~TkxPDFViewerWidget() = default;

void TkxPDFViewerWidget::SetRect(const TkxRect& AValue) {
  // A window's coordinates are integers: a rectangle from a damaged annotation (huge, or
  // not a number) is held to a range they keep, rather than wrapped.
  constexpr double cLimit = 1 << 24;
  // A NaN fails the first comparison and becomes -cLimit. This has to come before std::min and
  // std::max, whose result with a NaN depends on the argument order.
  auto held = [](double ASide) { return ASide >= -cLimit ? (ASide <= cLimit ? ASide : cLimit) : -cLimit; };
  const double l = held(AValue.Left), t = held(AValue.Top), r = held(AValue.Right), b = held(AValue.Bottom);
  const double left = std::min(l, r), top = std::min(t, b);
  // The size is rounded from the exact difference, not from the rounded edges: 0.6 to 2.4 gives
  // position 1 and width 2, so the right edge can lie a pixel past the rounded one.
  setGeometry(RoundPixel(left), RoundPixel(top), RoundPixel(std::max(l, r) - left), RoundPixel(std::max(t, b) - top));
  FRect = AValue;
}

// Schedules the repaint itself; a change made through Pen() or Brush() does not, so the caller has
// to call update() after it.
void TkxPDFViewerWidget::SetShape(TShapeType AValue) {
  FShape = AValue;
  update();
}

void TkxPDFViewerWidget::DoOnMouseEnter(QObject*) {}
void TkxPDFViewerWidget::DoOnMouseLeave(QObject*) {}
void TkxPDFViewerWidget::DoOnMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TkxPDFViewerWidget::DoKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}
void TkxPDFViewerWidget::DoKeyPress(QObject*, QChar&) {}
void TkxPDFViewerWidget::ActivateInput() {}
bool TkxPDFViewerWidget::CanFocus() const { return false; }
void TkxPDFViewerWidget::SetFocus() {}
void TkxPDFViewerWidget::RemoveFocus() {}
void TkxPDFViewerWidget::UpdateWidget() {}
TkxWidgetType TkxPDFViewerWidget::GetWidgetType() const { return wtNone; }

void TkxPDFViewerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(FPen);
  painter.setBrush(FBrush);
  // The pen's width lies inside the widget, as a shape control draws it.
  const int inset = FPen.style() == Qt::NoPen ? 0 : std::max(1, FPen.width()) / 2;
  // Qt draws the right and bottom outline one pixel beyond the rectangle's size, hence the extra
  // 1: a 20 by 20 widget with a 1-pixel pen gets a 19 by 19 rectangle.
  QRect r = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
  // The largest centred square: 39 by 19 gives a side of 19 at x offset 10.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    const int side = std::min(r.width(), r.height());
    r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
  }
  switch (FShape) {
    case stEllipse:
    case stCircle: painter.drawEllipse(r); break;
    case stRoundRect:
    case stRoundSquare: {
      const int corner = std::min(r.width(), r.height()) / 4;
      painter.drawRoundedRect(r, corner, corner);
      break;
    }
    default: painter.drawRect(r);
  }
}

void TkxPDFViewerWidget::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint at = AEvent->position().toPoint();
  // The hook must not destroy this widget, as the base handler still runs on it. That handler
  // ignores the event, so the press also travels on to the parent.
  DoOnMouseDown(this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
  QWidget::mousePressEvent(AEvent);
}

// ---- The list

int32_t TkxViewerWidgetList::IndexOf(const TkxPDFViewerWidget* AWidget) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AWidget) return static_cast<int32_t>(i);
  return -1;
}

// A Qt parent deletes its children too, so a widget with a parent has to leave the list before
// that parent deletes it.
int32_t TkxViewerWidgetList::Add(std::unique_ptr<TkxPDFViewerWidget> AWidget) {
  FItems.push_back(std::move(AWidget));
  return GetCount() - 1;
}

void TkxViewerWidgetList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetCount())
    throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AIndex)}));
  // Later widgets move down one index, so a loop that deletes while counting upwards would skip
  // some.
  FItems.erase(FItems.begin() + AIndex);
}

// A widget that is not in the list is neither freed nor reported, whereas Delete throws on a bad
// index.
void TkxViewerWidgetList::Extract(TkxPDFViewerWidget* AWidget) {
  if (const int32_t at = IndexOf(AWidget); at >= 0) Delete(at);
}

}  // namespace pdcomps
