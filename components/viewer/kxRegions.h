#pragma once
// Regions: rectangles on one page of the viewer, kept in page space so they survive zoom,
// rotation and scrolling, each shown by an overlay on the page's surface. Selected
// regions come from marquee drags in select mode, highlighted ones from the application
// or from drags in highlight mode; the search hit is one more overlay of the viewer.
#include <QColor>
#include <QFont>
#include <QImage>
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
  const std::u16string& GetHint() const { return FHint; }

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
  void SetAssociatedObj(QObject* AValue) { FRegionHighlighter->AssociatedObj = AValue; }
  const std::u16string& GetHint() const { return FRegionHighlighter->GetHint(); }
  void SetHint(const std::u16string& AValue) { FRegionHighlighter->SetHint(AValue); }
  TColor GetHighlightColor() const { return FRegionHighlighter->BrushColor; }
  void SetHighlightColor(TColor AValue) {
    FRegionHighlighter->BrushColor = AValue;
    FRegionHighlighter->update();
  }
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
  // What the application keeps with the region; nothing here fills them.
  std::u16string Text;
  QImage Image;
};

class TkxHighlightedRegion : public TkxRegion {};

// Makes a region of one kind, for the region factory.
using TkxRegionClass = std::function<std::unique_ptr<TkxRegion>()>;

using TkxSelectedRegionList = std::vector<std::unique_ptr<TkxRegion>>;
using TkxHighlightedRegionList = std::vector<std::unique_ptr<TkxRegion>>;

// ---- Keyword highlighting (for applications: the viewer itself makes none)

// Where one keyword shows, page by page: the pages it was found on, and for each hit
// the highlighted region (the regions stay their owners'; the list itself is a list of
// regions too).
class TkxPageRegionsList {
public:
  TkxPageRegionsList() = default;
  TkxPageRegionsList(const TkxPageRegionsList&) = delete;
  TkxPageRegionsList& operator=(const TkxPageRegionsList&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null outside 0..Count-1.
  TkxRegion* Get(int32_t AIndex) const;
  void Add(TkxRegion* ARegion) { FItems.push_back(ARegion); }
  void Clear() { FItems.clear(); }
  std::vector<TPageIndex>& GetPagesIDs() { return FPagesIDs; }
  const std::vector<TPageIndex>& GetPagesIDs() const { return FPagesIDs; }
  std::vector<TkxRegion*>& GetPageHighlightRegions() { return FPageHighlightRegions; }
  const std::vector<TkxRegion*>& GetPageHighlightRegions() const { return FPageHighlightRegions; }

private:
  std::vector<TkxRegion*> FItems;
  std::vector<TPageIndex> FPagesIDs;
  std::vector<TkxRegion*> FPageHighlightRegions;
};

// A highlighted region that stands for a keyword, with the regions of its hits.
class TkxHighlightedKeyword : public TkxHighlightedRegion {
public:
  // With an overlay of its own (unplaced), which the viewer's region factory replaces.
  explicit TkxHighlightedKeyword(std::u16string AKeyword = {});
  // The hits' list goes before the region itself.
  ~TkxHighlightedKeyword() override { FPageHighlightRegions.reset(); }
  const std::u16string& GetKeyword() const { return FKeyword; }
  TkxPageRegionsList& GetPageHighlightRegions() const { return *FPageHighlightRegions; }

private:
  std::u16string FKeyword;
  std::unique_ptr<TkxPageRegionsList> FPageHighlightRegions;
};

// Keywords, owned: a keyword deleted from the list is freed; one extracted goes to the
// caller, who then owns it.
class TkxHighlightedKeywordsList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null outside 0..Count-1.
  TkxHighlightedKeyword* Get(int32_t AIndex) const;
  // The index of the keyword added.
  int32_t Add(std::unique_ptr<TkxHighlightedKeyword> AKeyword);
  // Frees the keyword at AIndex; nothing outside the range.
  void Delete(int32_t AIndex);
  // Takes AKeyword out of the list; null when it is not in it.
  std::unique_ptr<TkxHighlightedKeyword> Extract(TkxHighlightedKeyword* AKeyword);
  int32_t IndexOf(const TkxHighlightedKeyword* AKeyword) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TkxHighlightedKeyword>> FItems;
};

QColor ToQColor(TColor AColor);

}  // namespace pdcomps
