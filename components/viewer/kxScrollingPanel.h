#pragma once
// A scrolling container: two scroll-bar models over the widget's own scroll bars, each
// with a virtual range and a position clamped to range - visible size; a position
// change scrolls the children of the viewport by the difference. Scroll-bar actions
// arrive as scroll codes (line, page, thumb tracking, thumb position, top, bottom), an
// OnVScroll / OnHScroll handler may rewrite the position, and a page tool-tip shows
// beside the vertical bar while its thumb is dragged.
//
// With AutoScroll the ranges follow the children (auto range: the extent of the
// children aligned or anchored to the left and top, plus those aligned right or bottom,
// plus the bar's Margin). A child can be scrolled into view, the bars scale with the
// panel (ChangeScale), and a right-to-left layout flips the children and starts the
// horizontal bar at its far end. Smooth bars move line and page steps in several small
// steps, repainting after each. The flat-bar properties (Style, ButtonSize, ThumbSize,
// Size, Color) style the bar itself; a size of 0 is the style's own.
#include <QAbstractScrollArea>
#include <QColor>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <string>

#include "components/document/kxColors.h"
#include "platform/rtl/Set.h"

namespace pdcomps {

enum TScrollBarKind { sbHorizontal, sbVertical };
// Steps in pixels, 1..32767.
using TScrollBarInc = int32_t;
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TScrollCode { SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_THUMBTRACK, SB_TOP, SB_BOTTOM,
                   SB_ENDSCROLL };

// How a child of the panel's viewport sits in it, which auto range reads: its alignment
// and the sides it is anchored to (by default none and the left and top).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = rtl::Set<TAnchorKind>;
void SetControlAlign(QWidget& AControl, TAlign AValue);
TAlign GetControlAlign(const QWidget& AControl);
void SetControlAnchors(QWidget& AControl, TAnchors AValue);
TAnchors GetControlAnchors(const QWidget& AControl);

// The page tool-tip: its timer's number, how long it stays up without new tracking
// (milliseconds) and its widest size (pixels).
inline int32_t cScrollToolTipTimerID = 1;
inline int32_t cScrollToolTipVisibleDuration = 3000;
inline int32_t cScrollToolTipMaxWidth = 100;

// What a flip of the panel's children tells each child afterwards.
QEvent::Type AllChildrenFlippedEvent();

// The flat-bar properties as they were last given to a bar (sizes as sent: a setting of
// 0 sends the style's own size once).
struct TkxFlatBarProperties {
  TScrollBarStyle Style = ssRegular;
  int32_t ButtonSize = 0;
  int32_t ThumbSize = 0;
  int32_t Size = 0;
  TColor Color = clBtnHighlight;
  bool ParentColor = true;
};

class TkxScrollingPanel;

class TControlScrollBar {
public:
  TControlScrollBar(TkxScrollingPanel& AControl, TScrollBarKind AKind);
  TControlScrollBar(const TControlScrollBar&) = delete;
  TControlScrollBar& operator=(const TControlScrollBar&) = delete;

  // Visible, Range, Position (through their setters, in this order) and Increment.
  void Assign(const TControlScrollBar& ASource);

  TScrollBarKind GetKind() const { return FKind; }
  TScrollBarInc GetIncrement() const { return FIncrement; }
  void SetIncrement(TScrollBarInc AValue) { FIncrement = std::clamp(AValue, 1, 32767); }
  TScrollBarInc GetPageIncrement() const { return FPageIncrement; }
  int32_t GetPosition() const { return FPosition; }
  // Clamped to 0..CalcRange; the children move by the difference. While the panel is
  // loading only the value is stored.
  void SetPosition(int32_t AValue);
  int32_t GetRange() const { return FRange; }
  // An explicit range: auto scroll goes off, and scaling scales it.
  void SetRange(int32_t AValue);
  // The range without those side effects; negative values are 0.
  void DoSetRange(int32_t AValue);
  int32_t GetCalcRange() const { return FCalcRange; }
  int32_t GetMargin() const { return FMargin; }
  void SetMargin(int32_t AValue) { FMargin = std::clamp(AValue, 0, 65535); }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool GetTracking() const { return FTracking; }
  void SetTracking(bool AValue) { FTracking = AValue; }
  bool GetSmooth() const { return FSmooth; }
  void SetSmooth(bool AValue) { FSmooth = AValue; }
  // Milliseconds between smooth steps, and the steps of a line and of a page move.
  int32_t GetDelay() const { return FDelay; }
  void SetDelay(int32_t AValue) { FDelay = std::max(0, AValue); }
  int32_t GetLineDiv() const { return FLineDiv; }
  int32_t GetPageDiv() const { return FPageDiv; }
  int32_t GetTrackingPos() const { return FTrackingPos; }
  // Position while Visible, else 0.
  int32_t GetScrollPos() const { return FVisible ? FPosition : 0; }
  bool GetScaled() const { return FScaled; }

  // ---- Flat-bar properties
  int32_t GetButtonSize() const { return FButtonSize; }
  void SetButtonSize(int32_t AValue);
  int32_t GetSize() const { return FSize; }
  void SetSize(int32_t AValue);
  int32_t GetThumbSize() const { return FThumbSize; }
  void SetThumbSize(int32_t AValue);
  TScrollBarStyle GetStyle() const { return FStyle; }
  void SetStyle(TScrollBarStyle AValue);
  TColor GetColor() const { return FColor; }
  // Another colour clears ParentColor.
  void SetColor(TColor AValue);
  bool GetParentColor() const { return FParentColor; }
  // True also puts the colour back to clBtnHighlight.
  void SetParentColor(bool AValue);
  const TkxFlatBarProperties& GetSentProperties() const { return FSent; }

  // Shown even with nothing to scroll, so that the room it takes never changes (the
  // viewer's vertical bar: a fitted zoom keeps the width it fitted).
  bool GetKeepsRoom() const { return FKeepsRoom; }
  void SetKeepsRoom(bool AValue);

  // The horizontal bar of a right-to-left panel starts at its far end (while shown).
  void ChangeBiDiPosition();
  // Visible, and shown on the panel now.
  bool IsScrollBarVisible() const;
  // The visible size in the bar's direction; AControlSB takes it as it is, otherwise
  // AAssumeSB counts the other bar as shown (else as not shown).
  int32_t ControlSize(bool AControlSB, bool AAssumeSB) const;
  bool NeedsScrollBarVisible() const;
  // The range from the children (auto scroll only).
  void CalcAutoRange();
  // Recomputes the largest position and the steps, and shows them on the bar.
  void Update(bool AControlSB, bool AAssumeSB);
  void ScrollMessage(TScrollCode ACode, int32_t APosition);

  std::function<void()> OnThumbPositionSet;
  std::function<void()> OnThumbTracking;

private:
  friend class TkxScrollingPanel;
  QScrollBar* Bar() const;
  // The thickness of the other bar, which it takes from the visible size when shown.
  int32_t OtherBarMetric() const;
  void SendFlatProperties();
  // ButtonSize and Size: AValue, 0 for the style's own.
  void SetStyleSize(int32_t& AField, int32_t AValue);
  void StepSmoothly(int32_t AStep, int32_t ARest, int32_t ACount);

  TkxScrollingPanel& FControl;
  TScrollBarKind FKind;
  TScrollBarInc FIncrement = 8;
  TScrollBarInc FPageIncrement = 80;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  int32_t FCalcRange = 0;
  int32_t FMargin = 0;
  bool FVisible = true;
  bool FTracking = false;
  bool FScaled = false;
  bool FSmooth = false;
  int32_t FDelay = 10;
  int32_t FButtonSize = 0;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  int32_t FSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  int32_t FThumbSize = 0;
  int32_t FPageDiv = 12;
  int32_t FLineDiv = 4;
  bool FUpdateNeeded = true;
  int32_t FTrackingPos = 0;
  bool FKeepsRoom = false;
  // Whether the bar is on the panel (its policy), as Update last decided.
  bool FShown = false;
  TkxFlatBarProperties FSent;
  QString FStyleSheet;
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
  // Copy another bar's settings in (Assign).
  void SetHorzScrollBar(const TControlScrollBar& AValue) { FHorzScrollBar.Assign(AValue); }
  void SetVertScrollBar(const TControlScrollBar& AValue) { FVertScrollBar.Assign(AValue); }

  bool GetAutoScroll() const { return FAutoScroll; }
  // True computes the ranges from the children; false sets both ranges to 0.
  void SetAutoScroll(bool AValue);
  // Auto range is suspended while the count is above 0.
  void DisableAutoRange();
  void EnableAutoRange();
  void CalcAutoRange();
  void UpdateScrollBars();
  // Moves the view so that the child (with the bars' margins around it) shows.
  void ScrollInView(QWidget* AControl);
  virtual void AutoScrollInView(QWidget* AControl);
  // The panel is scaled by AM / AD: positions go to 0, explicit ranges scale.
  void ScaleScrollBars(int32_t AM, int32_t AD);
  // The bars first, then the children and the panel itself.
  virtual void ChangeScale(int32_t AM, int32_t AD);
  // Mirrors the children for a right-to-left layout.
  void FlipChildren();
  // While the panel's settings are being read: positions are stored as they come.
  bool GetLoading() const { return FLoading; }
  void SetLoading(bool AValue) { FLoading = AValue; }
  bool UseRightToLeftScrollBar() const { return layoutDirection() == Qt::RightToLeft; }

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
  virtual bool AutoScrollEnabled() const { return true; }
  // The tool-tip's text while the vertical thumb is dragged.
  virtual std::u16string GetScrollHintText();
  virtual void Resizing(TWindowState /*AState*/) {}
  virtual void DoFlipChildren();
  // After a scroll code changed the position.
  virtual void VerticalScrolled(int32_t /*AOldPosition*/) {}
  virtual void HorizontalScrolled(int32_t /*AOldPosition*/) {}
  void ActivatePageToolTip(const QString& AText);
  void HidePageToolTip();

  void resizeEvent(QResizeEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  // The bars scroll the children themselves.
  void scrollContentsBy(int, int) override {}

private:
  friend class TControlScrollBar;
  void ConnectBar(QScrollBar* ABar, TControlScrollBar& AModel, bool AVertical);
  void ThumbTracking();
  void ThumbPositionSet();

  TControlScrollBar FHorzScrollBar;
  TControlScrollBar FVertScrollBar;
  bool FAutoScroll = false;
  int32_t FAutoRangeCount = 0;
  bool FUpdatingScrollBars = false;
  bool FLoading = false;
  bool FScrollToolTipShowing = false;
  QString FScrollToolTipText;
  QTimer FScrollToolTipTimer;
};

}  // namespace pdcomps
