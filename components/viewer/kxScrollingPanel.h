#pragma once
// A scrolling container: two scroll-bar models over the widget's own scroll bars, each
// with a virtual range and a position clamped to range - visible size; a position
// change scrolls the children of the viewport by the difference. Scroll-bar actions
// arrive as scroll codes (line, page, thumb tracking, thumb position, top, bottom), an
// OnVScroll / OnHScroll handler may rewrite the position, and a page tool-tip shows
// beside the vertical bar while its thumb is dragged.
#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>
#include <string>

namespace pdcomps {

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_THUMBTRACK, SB_TOP, SB_BOTTOM,
                   SB_ENDSCROLL };

inline constexpr int cScrollToolTipVisibleDuration = 3000;

class TkxScrollingPanel;

class TControlScrollBar {
public:
  TControlScrollBar(TkxScrollingPanel& AControl, TScrollBarKind AKind);

  TScrollBarKind GetKind() const { return FKind; }
  int32_t GetIncrement() const { return FIncrement; }
  void SetIncrement(int32_t AValue) { FIncrement = std::max(1, AValue); }
  int32_t GetPageIncrement() const { return FPageIncrement; }
  int32_t GetPosition() const { return FPosition; }
  // Clamped to 0..range - visible size; the children move by the difference.
  void SetPosition(int32_t AValue);
  int32_t GetRange() const { return FRange; }
  void SetRange(int32_t AValue);
  int32_t GetCalcRange() const { return FCalcRange; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool GetTracking() const { return FTracking; }
  void SetTracking(bool AValue) { FTracking = AValue; }
  bool GetSmooth() const { return FSmooth; }
  void SetSmooth(bool AValue) { FSmooth = AValue; }
  int32_t GetTrackingPos() const { return FTrackingPos; }
  int32_t GetScrollPos() const { return FVisible ? FPosition : 0; }
  // The visible size in the bar's direction.
  int32_t ControlSize() const;
  // Recomputes the largest position and the steps, and shows them on the bar.
  void Update();
  void ScrollMessage(TScrollCode ACode, int32_t APosition);

  std::function<void()> OnThumbPositionSet;
  std::function<void()> OnThumbTracking;

private:
  TkxScrollingPanel& FControl;
  TScrollBarKind FKind;
  int32_t FIncrement = 8;
  int32_t FPageIncrement = 80;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  int32_t FCalcRange = 0;
  bool FVisible = true;
  bool FTracking = false;
  bool FSmooth = false;
  int32_t FTrackingPos = 0;
};

class TkxScrollingPanel : public QAbstractScrollArea {
public:
  using TScrollEvent = std::function<void(TkxScrollingPanel* Sender, TScrollCode ScrollCode, int32_t& ScrollPos)>;

  explicit TkxScrollingPanel(QWidget* AParent = nullptr);
  ~TkxScrollingPanel() override;

  TControlScrollBar& GetHorzScrollBar() { return FHorzScrollBar; }
  TControlScrollBar& GetVertScrollBar() { return FVertScrollBar; }
  const TControlScrollBar& GetHorzScrollBar() const { return FHorzScrollBar; }
  const TControlScrollBar& GetVertScrollBar() const { return FVertScrollBar; }
  void UpdateScrollBars();
  // A scroll code on a bar, as the bar's actions give them.
  void DoOnHScroll(TScrollCode ACode, int32_t APosition);
  void DoOnVScroll(TScrollCode ACode, int32_t APosition);

  int32_t GetClientWidth() const;
  int32_t GetClientHeight() const;

  bool IsPageToolTipShowing() const { return FScrollToolTipShowing; }
  const QString& GetPageToolTipText() const { return FScrollToolTipText; }

  TScrollEvent OnHScroll;
  TScrollEvent OnVScroll;

protected:
  // The tool-tip's text while the vertical thumb is dragged.
  virtual std::u16string GetScrollHintText();
  // After a vertical scroll code changed the position.
  virtual void VerticalScrolled(int32_t /*AOldPosition*/) {}
  virtual void HorizontalScrolled(int32_t /*AOldPosition*/) {}
  void ActivatePageToolTip(const QString& AText);
  void HidePageToolTip();

  void resizeEvent(QResizeEvent* AEvent) override;
  // The bars scroll the children themselves.
  void scrollContentsBy(int, int) override {}

private:
  friend class TControlScrollBar;
  void ConnectBar(QScrollBar* ABar, TControlScrollBar& AModel, bool AVertical);
  void ThumbTracking();

  TControlScrollBar FHorzScrollBar;
  TControlScrollBar FVertScrollBar;
  bool FUpdatingScrollBars = false;
  bool FScrollToolTipShowing = false;
  QString FScrollToolTipText;
  QTimer FScrollToolTipTimer;
};

}  // namespace pdcomps
