// The scrolling panel on its own, offscreen: clamped positions that move the children by
// the difference only, positions stored as they come while loading, thumb tracking with
// and without Tracking and the page tool-tip, the stepped smooth scroll, the flat-bar
// properties, an OnVScroll handler that rewrites the position, scaling, auto range from
// aligned and anchored children, scrolling a child into view, and the right-to-left flip.
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/viewer/kxScrollingPanel.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

// Records where a child of the viewport stands after each move.
class TMoveLog : public QObject {
public:
  explicit TMoveLog(QWidget& AChild) { AChild.installEventFilter(this); }
  std::vector<int> Y, X;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Move) {
      Y.push_back(static_cast<QWidget*>(AWatched)->y());
      X.push_back(static_cast<QWidget*>(AWatched)->x());
    }
    return false;
  }
};

// A shown panel whose viewport is 400 x 300 while no horizontal bar shows.
struct TPanel {
  TPanel() {
    Panel.setFrameShape(QFrame::NoFrame);
    const int bar = Panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    Panel.resize(400 + bar, 300);
    Panel.show();
    testing::WaitFor([&] { return Panel.isVisible(); }, 1000);
  }
  QWidget* Child(QRect AGeometry) {
    auto* child = new QWidget(Panel.viewport());
    child->setGeometry(AGeometry);
    child->show();
    return child;
  }
  TkxScrollingPanel Panel;
};

TEST(ScrollingPanel, PositionsAreClampedAndMoveTheChildrenByTheDifference) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  QWidget* child = p.Child({10, 20, 50, 50});
  v.SetRange(1000);
  EXPECT_EQ(p.Panel.GetClientHeight(), 300);
  EXPECT_EQ(v.GetCalcRange(), 700);
  EXPECT_TRUE(v.IsScrollBarVisible());
  v.SetPosition(900);
  EXPECT_EQ(v.GetPosition(), 700);
  EXPECT_EQ(child->y(), 20 - 700);
  v.SetPosition(-5);
  EXPECT_EQ(v.GetPosition(), 0);
  EXPECT_EQ(child->y(), 20);
  EXPECT_EQ(p.Panel.verticalScrollBar()->maximum(), 700);
  // A hidden bar scrolls nothing and reports position 0.
  v.SetPosition(100);
  v.SetVisible(false);
  EXPECT_EQ(v.GetCalcRange(), 0);
  EXPECT_EQ(v.GetScrollPos(), 0);
  EXPECT_FALSE(v.IsScrollBarVisible());
  v.SetVisible(true);
  // Without anything to scroll the bar is not shown, and the width comes back.
  v.SetRange(200);
  EXPECT_FALSE(v.IsScrollBarVisible());
  EXPECT_EQ(p.Panel.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(p.Panel.GetClientWidth(), p.Panel.width());

  // While loading, a position is stored as it comes and scrolls nothing.
  v.SetRange(1000);
  v.SetPosition(0);
  p.Panel.SetLoading(true);
  v.SetPosition(5000);
  EXPECT_EQ(v.GetPosition(), 5000);
  EXPECT_EQ(child->y(), 20);
  p.Panel.SetLoading(false);
}

TEST(ScrollingPanel, ThumbTrackingWithAndWithoutTracking) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  v.SetRange(100000);
  int tracked = 0, set = 0;
  // The panel's own handlers (the tool-tip) stay in the chain.
  v.OnThumbTracking = [&, panel = v.OnThumbTracking] {
    ++tracked;
    panel();
  };
  v.OnThumbPositionSet = [&, panel = v.OnThumbPositionSet] {
    ++set;
    panel();
  };
  // Without Tracking the content stays while the thumb moves; the tool-tip shows.
  p.Panel.DoOnVScroll(SB_THUMBTRACK, 50000);
  EXPECT_EQ(v.GetTrackingPos(), 50000);
  EXPECT_EQ(v.GetPosition(), 0);
  EXPECT_EQ(tracked, 1);
  EXPECT_TRUE(p.Panel.IsPageToolTipShowing());
  EXPECT_EQ(p.Panel.GetPageToolTipText(), "Page: 50000");
  // The release moves it, past 32767 too, and hides the tip.
  p.Panel.DoOnVScroll(SB_THUMBPOSITION, 50000);
  EXPECT_EQ(v.GetPosition(), 50000);
  EXPECT_EQ(set, 1);
  EXPECT_FALSE(p.Panel.IsPageToolTipShowing());
  v.SetTracking(true);
  p.Panel.DoOnVScroll(SB_THUMBTRACK, 40000);
  EXPECT_EQ(v.GetPosition(), 40000);
  p.Panel.DoOnVScroll(SB_TOP, 0);
  EXPECT_EQ(v.GetPosition(), 0);
  p.Panel.DoOnVScroll(SB_BOTTOM, 0);
  EXPECT_EQ(v.GetPosition(), v.GetCalcRange());
  // The tip goes by itself after its time.
  const int32_t duration = cScrollToolTipVisibleDuration;
  cScrollToolTipVisibleDuration = 50;
  p.Panel.DoOnVScroll(SB_THUMBTRACK, 10);
  ASSERT_TRUE(p.Panel.IsPageToolTipShowing());
  EXPECT_TRUE(testing::WaitFor([&] { return !p.Panel.IsPageToolTipShowing(); }, 2000));
  cScrollToolTipVisibleDuration = duration;
}

TEST(ScrollingPanel, LineAndPageMovesPlainAndStepped) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  QWidget* child = p.Child({0, 0, 20, 20});
  v.SetRange(5000);
  // The page step is nine tenths of the visible size.
  EXPECT_EQ(v.GetPageIncrement(), 270);
  EXPECT_EQ(v.GetIncrement(), 8);
  p.Panel.DoOnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(v.GetPosition(), 8);
  p.Panel.DoOnVScroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(v.GetPosition(), 308);
  p.Panel.DoOnVScroll(SB_LINEUP, 0);
  EXPECT_EQ(v.GetPosition(), 300);
  p.Panel.DoOnVScroll(SB_PAGEUP, 0);
  EXPECT_EQ(v.GetPosition(), 0);

  // Smooth: a line of 8 moves 2 pixels four times; a page of 90 moves 7 twelve times,
  // then 6.
  v.SetSmooth(true);
  v.SetIncrement(8);
  TMoveLog log(*child);
  p.Panel.DoOnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(log.Y, (std::vector<int>{-2, -4, -6, -8}));
  EXPECT_EQ(v.GetPosition(), 8);
  p.Panel.resize(p.Panel.width(), 100);
  EXPECT_EQ(v.GetPageIncrement(), 90);
  // Smooth bars take a tenth of the page step as their line step.
  EXPECT_EQ(v.GetIncrement(), 9);
  log.Y.clear();
  p.Panel.DoOnVScroll(SB_PAGEDOWN, 0);
  std::vector<int> expected;
  for (int i = 1; i <= 12; ++i) expected.push_back(-8 - 7 * i);
  expected.push_back(-8 - 90);
  EXPECT_EQ(log.Y, expected);
  log.Y.clear();
  p.Panel.DoOnVScroll(SB_LINEUP, 0);
  EXPECT_EQ(log.Y, (std::vector<int>{-96, -94, -92, -90, -89}));
  // The steps keep their delay: twelve steps take at least eleven delays.
  QElapsedTimer clock;
  clock.start();
  p.Panel.DoOnVScroll(SB_PAGEDOWN, 0);
  EXPECT_GE(clock.elapsed(), 11 * v.GetDelay());
}

TEST(ScrollingPanel, AHandlerThatRewritesThePositionWins) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  v.SetRange(2000);
  std::vector<TScrollCode> codes;
  p.Panel.OnVScroll = [&](TkxScrollingPanel*, TScrollCode ACode, int32_t& APosition) {
    codes.push_back(ACode);
    EXPECT_EQ(APosition, 8);
    APosition = 500;
  };
  p.Panel.DoOnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(v.GetPosition(), 500);
  EXPECT_EQ(codes, (std::vector<TScrollCode>{SB_LINEDOWN}));
}

TEST(ScrollingPanel, FlatBarProperties) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  const int extent = p.Panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, p.Panel.verticalScrollBar());
  v.SetRange(1000);
  // The defaults: nothing of the style's own look is changed.
  EXPECT_EQ(v.GetStyle(), ssRegular);
  EXPECT_TRUE(p.Panel.verticalScrollBar()->styleSheet().isEmpty());
  v.SetSize(24);
  EXPECT_EQ(v.GetSentProperties().Size, 24);
  EXPECT_EQ(p.Panel.verticalScrollBar()->sizeHint().width(), 24);
  EXPECT_EQ(p.Panel.GetClientWidth(), p.Panel.width() - 24);
  // 0 sends the style's size once and reads 0.
  v.SetButtonSize(30);
  v.SetButtonSize(0);
  EXPECT_EQ(v.GetButtonSize(), 0);
  EXPECT_EQ(v.GetSentProperties().ButtonSize, extent);
  v.SetThumbSize(40);
  EXPECT_EQ(v.GetSentProperties().ThumbSize, 40);
  v.SetStyle(ssFlat);
  EXPECT_EQ(v.GetSentProperties().Style, ssFlat);
  EXPECT_TRUE(p.Panel.verticalScrollBar()->styleSheet().contains("border: none"));
  // Colour and parent colour.
  EXPECT_TRUE(v.GetParentColor());
  EXPECT_EQ(v.GetColor(), clBtnHighlight);
  v.SetColor(clRed);
  EXPECT_FALSE(v.GetParentColor());
  EXPECT_FALSE(v.GetSentProperties().ParentColor);
  EXPECT_TRUE(p.Panel.verticalScrollBar()->styleSheet().contains("#ff0000"));
  v.SetParentColor(true);
  EXPECT_TRUE(v.GetParentColor());
  EXPECT_EQ(v.GetColor(), clBtnHighlight);
  EXPECT_FALSE(p.Panel.verticalScrollBar()->styleSheet().contains("#ff0000"));
  v.SetSize(0);
  v.SetThumbSize(0);
  v.SetStyle(ssHotTrack);
  EXPECT_TRUE(p.Panel.verticalScrollBar()->styleSheet().isEmpty());
}

TEST(ScrollingPanel, ScalingScalesExplicitRangesAndResetsPositions) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  TControlScrollBar& h = p.Panel.GetHorzScrollBar();
  v.SetRange(960);
  h.SetRange(480 * 2);
  v.SetPosition(100);
  h.SetPosition(50);
  p.Panel.ScaleScrollBars(120, 96);
  EXPECT_EQ(v.GetRange(), 1200);
  EXPECT_EQ(h.GetRange(), 1200);
  EXPECT_EQ(v.GetPosition(), 0);
  EXPECT_EQ(h.GetPosition(), 0);
  EXPECT_FALSE(v.GetScaled());
  // The same factor changes nothing.
  p.Panel.ScaleScrollBars(96, 96);
  EXPECT_EQ(v.GetRange(), 1200);
  // With auto scroll the ranges come from the scaled children instead.
  p.Panel.SetAutoScroll(true);
  QWidget* child = p.Child({0, 0, 100, 800});
  p.Panel.CalcAutoRange();
  EXPECT_EQ(v.GetRange(), 800);
  p.Panel.ChangeScale(120, 96);
  EXPECT_EQ(child->geometry(), QRect(0, 0, 125, 1000));
  EXPECT_EQ(v.GetRange(), 1000);
}

TEST(ScrollingPanel, AutoRangeFollowsAlignedAndAnchoredChildren) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  TControlScrollBar& h = p.Panel.GetHorzScrollBar();
  QWidget* plain = p.Child({10, 20, 100, 500});
  QWidget* right = p.Child({0, 0, 30, 30});
  SetControlAlign(*right, alRight);
  QWidget* bottom = p.Child({0, 0, 40, 60});
  SetControlAlign(*bottom, alBottom);
  QWidget* both = p.Child({0, 0, 900, 900});
  SetControlAnchors(*both, {akLeft, akTop, akRight, akBottom});
  QWidget* hidden = p.Child({0, 0, 3000, 3000});
  hidden->hide();
  v.SetMargin(5);
  h.SetMargin(7);
  // Nothing while auto scroll is off.
  p.Panel.CalcAutoRange();
  EXPECT_EQ(v.GetRange(), 0);
  p.Panel.SetAutoScroll(true);
  // Left and top ones reach; right and bottom ones add; those anchored both ways and
  // hidden ones count nothing.
  EXPECT_EQ(h.GetRange(), 110 + 30 + 7);
  EXPECT_EQ(v.GetRange(), 520 + 60 + 5);
  // A child placed anew: the range follows, whatever the position.
  v.SetPosition(100);
  plain->resize(100, 700);
  EXPECT_EQ(v.GetRange(), 720 + 60 + 5);
  // Suspended, nested, and taken up again at the end.
  p.Panel.DisableAutoRange();
  p.Panel.DisableAutoRange();
  plain->resize(100, 900);
  EXPECT_EQ(v.GetRange(), 720 + 60 + 5);
  p.Panel.EnableAutoRange();
  EXPECT_EQ(v.GetRange(), 720 + 60 + 5);
  p.Panel.EnableAutoRange();
  EXPECT_EQ(v.GetRange(), 920 + 60 + 5);
  // An explicit range ends auto scroll; switching it off empties both ranges.
  p.Panel.SetAutoScroll(false);
  EXPECT_EQ(v.GetRange(), 0);
  EXPECT_EQ(h.GetRange(), 0);
}

class TNoAutoScrollPanel : public TkxScrollingPanel {
protected:
  bool AutoScrollEnabled() const override { return false; }
};

TEST(ScrollingPanel, APanelThatCannotAutoScrollHasNoRange) {
  TNoAutoScrollPanel panel;
  panel.show();
  auto* child = new QWidget(panel.viewport());
  child->setGeometry(0, 0, 2000, 2000);
  panel.SetAutoScroll(true);
  EXPECT_EQ(panel.GetVertScrollBar().GetRange(), 0);
}

TEST(ScrollingPanel, ScrollInViewBringsAChildWithItsMargins) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  TControlScrollBar& h = p.Panel.GetHorzScrollBar();
  v.SetRange(3000);
  h.SetRange(3000);
  v.SetMargin(10);
  QWidget* below = p.Child({50, 1000, 100, 80});
  QWidget* wide = p.Child({1500, 100, 2000, 40});
  const int height = p.Panel.GetClientHeight();
  ASSERT_EQ(height, 300 - p.Panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Below the view: its bottom (and the margin) comes to the view's foot.
  p.Panel.ScrollInView(below);
  EXPECT_EQ(v.GetPosition(), 1000 + 80 + 10 - height);
  // Above it: its top comes to the top.
  v.SetPosition(2000);
  p.Panel.ScrollInView(below);
  EXPECT_EQ(v.GetPosition(), 1000 - 10);
  // Wider than the view: its left edge shows.
  p.Panel.ScrollInView(wide);
  EXPECT_EQ(h.GetPosition(), 1500);
  // In view already: nothing moves.
  p.Panel.ScrollInView(below);
  const int now = v.GetPosition();
  p.Panel.ScrollInView(below);
  EXPECT_EQ(v.GetPosition(), now);
  p.Panel.ScrollInView(nullptr);
  p.Panel.SetLoading(true);
  v.SetPosition(0);
  p.Panel.AutoScrollInView(below);
  EXPECT_EQ(v.GetPosition(), 0);
  p.Panel.SetLoading(false);
}

// Counts the flip messages a child receives.
class TFlipped : public QWidget {
public:
  using QWidget::QWidget;
  int Count = 0;

protected:
  bool event(QEvent* AEvent) override {
    if (AEvent->type() == AllChildrenFlippedEvent()) ++Count;
    return QWidget::event(AEvent);
  }
};

TEST(ScrollingPanel, RightToLeftFlipsTheChildrenAndStartsAtTheFarEnd) {
  TPanel p;
  auto* a = new TFlipped(p.Panel.viewport());
  a->setGeometry(10, 0, 50, 20);
  auto* b = new TFlipped(p.Panel.viewport());
  b->setGeometry(200, 30, 100, 20);
  const int width = p.Panel.GetClientWidth();
  p.Panel.FlipChildren();
  EXPECT_EQ(a->x(), width - 50 - 10);
  EXPECT_EQ(b->x(), width - 100 - 200);
  EXPECT_EQ(a->Count, 1);
  EXPECT_EQ(b->Count, 1);
  // Content wider than the view flips across the whole range.
  TControlScrollBar& h = p.Panel.GetHorzScrollBar();
  h.SetRange(1000);
  h.SetPosition(300);
  p.Panel.FlipChildren();
  EXPECT_EQ(a->x(), 1000 - 50 - (width - 60));
  // A right-to-left layout starts the horizontal bar at its far end.
  p.Panel.setLayoutDirection(Qt::RightToLeft);
  EXPECT_TRUE(p.Panel.UseRightToLeftScrollBar());
  EXPECT_EQ(h.GetPosition(), h.GetCalcRange());
  p.Panel.setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(h.GetPosition(), 0);
}

TEST(ScrollingPanel, AssignCopiesVisibleRangePositionAndIncrement) {
  TPanel source, target;
  TControlScrollBar& from = source.Panel.GetVertScrollBar();
  from.SetRange(900);
  from.SetPosition(120);
  from.SetIncrement(17);
  target.Panel.SetVertScrollBar(from);
  const TControlScrollBar& to = target.Panel.GetVertScrollBar();
  EXPECT_EQ(to.GetRange(), 900);
  EXPECT_EQ(to.GetPosition(), 120);
  EXPECT_EQ(to.GetIncrement(), 17);
  EXPECT_TRUE(to.GetVisible());
}

TEST(ScrollingPanel, EachBarCountsTheOtherWhenItWillShow) {
  TPanel p;
  TControlScrollBar& v = p.Panel.GetVertScrollBar();
  TControlScrollBar& h = p.Panel.GetHorzScrollBar();
  const int bar = p.Panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Only the horizontal bar has something to scroll: the vertical one is counted in.
  h.SetRange(1000);
  EXPECT_TRUE(h.IsScrollBarVisible());
  EXPECT_FALSE(v.IsScrollBarVisible());
  EXPECT_EQ(p.Panel.GetClientHeight(), 300 - bar);
  EXPECT_EQ(h.ControlSize(true, false), p.Panel.GetClientWidth());
  EXPECT_EQ(v.ControlSize(false, false), 300);
  EXPECT_EQ(v.ControlSize(false, true), 300 - bar);
  EXPECT_EQ(h.GetCalcRange(), 1000 - p.Panel.GetClientWidth());
  // Both: the view is smaller both ways.
  v.SetRange(1000);
  EXPECT_TRUE(v.IsScrollBarVisible());
  EXPECT_EQ(v.GetCalcRange(), 1000 - (300 - bar));
  EXPECT_EQ(h.GetCalcRange(), 1000 - 400);
}

}  // namespace
}  // namespace pdcomps
