#pragma once
// Regions: rectangles on one page of the viewer, kept in page space so they survive zoom,
// rotation and scrolling, each shown by an overlay on the page's surface. Selected
// regions come from marquee drags in select mode, highlighted ones from the application
// or from drags in highlight mode; the search hit is one more overlay of the viewer.
#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFUtils.h"
#include "components/viewer/kxViewerTypes.h"

class QObject;

namespace pdcomps {

class TkxRegion;

// The overlay of a region: a shape over the page, transparent or filled; only an
// interactive one takes the mouse and shows its hint.
class TkxHighlightWidget : public QWidget {
public:
  explicit TkxHighlightWidget(QWidget* AParent = nullptr);

  TRect ActualBoundsRect;  // page space
  TPageIndex PageIndex = 1;
  QObject* AssociatedObj = nullptr;
  TkxRegion* AssociatedRgn = nullptr;
  TColor BrushColor = clYellow;
  TShapeType Shape = stRectangle;
  bool Transparent = false;
  TkxSelectionType SelectionType = stText;
  TColor LabelColor = clBlack;
  QFont LabelFont;
  std::function<void(TkxHighlightWidget&, QMouseEvent&, TkxViewerMouseActivity)> OnMouse;

  void SetInteractive(bool AValue);
  bool GetInteractive() const { return FInteractive; }
  void SetHint(const std::u16string& AHint);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  bool FInteractive = true;
  std::u16string FHint;
};

// The overlay of a selected region (a marquee).
class TkxRegionSelectionWidget : public TkxHighlightWidget {
public:
  using TkxHighlightWidget::TkxHighlightWidget;
};

class TkxRegion {
public:
  virtual ~TkxRegion();
  TkxHighlightWidget& GetRegionHighlighter() const { return *FRegionHighlighter; }
  QObject* GetAssociatedObj() const { return FRegionHighlighter->AssociatedObj; }
  TColor GetHighlightColor() const { return FRegionHighlighter->BrushColor; }
  bool GetInteractive() const { return FInteractive; }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValue) { FTransparent = AValue; }
  TPageIndex GetPageIndex() const { return FRegionHighlighter->PageIndex; }
  const TRect& GetRegion() const { return FRegionHighlighter->ActualBoundsRect; }

protected:
  friend class TkxPDFViewer;
  // The overlay is owned; it goes with the region.
  std::unique_ptr<TkxHighlightWidget> FRegionHighlighter;
  bool FInteractive = false;
  bool FTransparent = false;
};

class TkxSelectedRegion : public TkxRegion {
public:
  TkxSelectionType GetRegionType() const { return FRegionHighlighter->SelectionType; }
  void SetRegionType(TkxSelectionType AValue) { FRegionHighlighter->SelectionType = AValue; }
  TPoint GetStartPoint() const { return {GetRegion().Left, GetRegion().Top}; }
  TPoint GetEndPoint() const { return {GetRegion().Right, GetRegion().Bottom}; }
  int32_t GetWidth() const { return GetRegion().Right - GetRegion().Left; }
  int32_t GetHeight() const { return GetRegion().Bottom - GetRegion().Top; }
  std::u16string Text;
};

class TkxHighlightedRegion : public TkxRegion {};

using TkxSelectedRegionList = std::vector<std::unique_ptr<TkxRegion>>;
using TkxHighlightedRegionList = std::vector<std::unique_ptr<TkxRegion>>;

QColor ToQColor(TColor AColor);

}  // namespace pdcomps
