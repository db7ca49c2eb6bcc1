#pragma once
// The layout of a viewer: its document's pages as one vertical column, the zoom, the
// zoom type and the view rotation, the scroll ranges, the mapping between scroll
// positions and pages, the live page surfaces (the pages in view and a few
// neighbours) and the conversions between page space and surface space.
//
// Plain C++: what it needs of the viewer (client size, border width, resolution,
// scroll bars, events, making surfaces) comes through IkxPageManagerHost, so the layout
// runs and is tested without widgets.
//
// Spaces: page space is a point on the unrotated page at zoom 100 in pixels of
// CPixelsPerInch; surface space a point on the displayed (turned, zoomed) page; column
// space the vertical scroll position from the top of the column of all pages.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFUtils.h"
#include "components/viewer/kxViewerTypes.h"

namespace pdcomps {

class TkxViewerDocument;

struct TkxPointF {
  double X = 0;
  double Y = 0;
};

// Where a page's own user space lies on the page as shown: its visible box (the crop
// box within the media box, in the page's units), the size of those units in points
// and the page's own quarter turn. Every widget, link area and text position is placed
// through it, the way the page's picture is drawn.
struct TkxPageGeometry {
  double Left = 0;
  double Bottom = 0;
  double Right = 612;
  double Top = 792;
  double UserUnit = 1;
  // Clockwise: 0, 90, 180 or 270.
  int32_t Rotate = 0;
  // A user-space point in page space: pixels of CPixelsPerInch from the top left of the
  // page as shown, turned by the page's own rotation.
  TkxPointF ToPageSpace(double AX, double AY) const;
  // The rectangle between two user-space corners in page space, ordered, and cut to the
  // page (a huge rectangle stays on it).
  TkxRect RectToPageSpace(double AX1, double AY1, double AX2, double AY2) const;
  // The page as shown, in page space.
  double PageWidth() const;
  double PageHeight() const;
};

// A live page surface as the layout sees it.
class IkxPageSurface {
public:
  virtual ~IkxPageSurface() = default;
  virtual TPageIndex GetConnectedPage() const = 0;
  // Every widget of the surface drops its input focus.
  virtual void RemoveWidgetsFocus() {}
  // Bounds as left, top, right, bottom in the viewer's client space. A surface whose
  // bounds and rotation stay keeps its off-screen image.
  virtual void Place(const TRect& ABounds, TkxRotationAngle AAngle) = 0;
  virtual TRect GetBounds() const = 0;
};

class IkxPageManagerHost {
public:
  virtual ~IkxPageManagerHost() = default;
  virtual int32_t GetBorderWidth() const = 0;
  virtual int32_t GetClientWidth() const = 0;
  virtual int32_t GetClientHeight() const = 0;
  virtual double GetResDPIEffective() const = 0;
  // Active, a document linked and loaded.
  virtual bool IsAllReadyToView() const = 0;
  virtual TkxViewerDocument* GetViewerDocument() const = 0;
  // Scroll bars: a position given is clamped to 0..range - visible size.
  virtual int32_t GetHScrollPos() const = 0;
  virtual int32_t GetVScrollPos() const = 0;
  virtual int32_t GetHScrollRange() const = 0;
  virtual void SetHScrollPos(int32_t AValue) = 0;
  virtual void SetVScrollPos(int32_t AValue) = 0;
  virtual void SetHScrollRange(int32_t AValue) = 0;
  virtual void SetVScrollRange(int32_t AValue) = 0;
  virtual void DoOnPageChange() = 0;
  virtual void DoOnZoomChange() = 0;
  virtual std::unique_ptr<IkxPageSurface> CreatePageSurface(TPageIndex APage) = 0;
  // Places the overlays of a surface again (regions, the search hit).
  virtual void UpdateWidgets(IkxPageSurface& /*ASurface*/) {}
  virtual void ClearAllRegions() {}
  // The live surfaces were rebuilt (the rendering queue refills from them).
  virtual void LiveSurfacesChanged() {}
  // Background rendering starts at an activation and stops at deactivation.
  virtual void StartBackgroundRendering() {}
  virtual void StopBackgroundRendering() {}
  // The end of an activation: repaint the first surface and focus it.
  virtual void Activated(IkxPageSurface* /*AFirst*/) {}
  // Something of the document could not be read (APage 0: the document as a whole);
  // the layout goes on without it.
  virtual void ReportError(TPageIndex /*APage*/, const std::u16string& /*AMessage*/) {}
};

class TkxPageProperties {
public:
  double FActualWidth = 0;   // unrotated width at zoom 100: inches × 96
  double FActualHeight = 0;  // unrotated height at zoom 100
  double FWidth = 0;         // displayed: turned, zoomed, at the effective resolution
  double FHeight = 0;
  double FTop = 0;  // in column space
  // Where the page's user space lies on it, read with the size.
  TkxPageGeometry FGeometry;
  double GetWidth() const { return FWidth; }
  double GetHeight() const { return FHeight; }
  double GetTop() const { return FTop; }
};

class TkxPageManager {
public:
  explicit TkxPageManager(IkxPageManagerHost& AHost);
  ~TkxPageManager();
  TkxPageManager(const TkxPageManager&) = delete;
  TkxPageManager& operator=(const TkxPageManager&) = delete;

  void Activate();
  void Deactivate();
  // Lays out again after a change of border width, rotation or resolution.
  void RefreshView();
  // The viewer's size changed: APanelSizeHandling runs the scroll panel's own handling
  // between remembering the view and laying it out again.
  void ResizeView(const std::function<void()>& APanelSizeHandling);

  TPageIndex GoToPage(TPageIndex APageIndex, int32_t ATop, int32_t ALeft);
  TPageIndex GetCurrentPageIndex() const { return FCurrentPageIndex; }
  void SetCurrentPageIndex(TPageIndex AValue) { GoToPage(AValue, 0, 0); }
  void ScrollViewer(int32_t AScrollPos, int32_t APageCacheCount);

  double GetZoom() const { return FZoom; }
  void SetZoom(double AValue);
  TkxStdZoomType GetZoomType() const { return FZoomType; }
  void SetZoomType(TkxStdZoomType AValue);
  TkxRotationAngle GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(TkxRotationAngle AValue);
  double GetStandardZoomValue(TkxStdZoomType AZoomType) const;
  bool GetSizingLocked() const { return FSizingLocked; }

  int32_t GetScrollPosFromPageIndex(TPageIndex APageIndex) const;
  TPageIndex GetPageIndexFromScrollPos(int32_t AScrollPos) const;
  int32_t GetHScrollRange() const;
  int32_t GetVScrollRange() const;
  TPageIndex ValidatePageIndex(TPageIndex APageIndex) const;

  // Page space to surface space of page APageIndex, and back.
  TPoint GetTransformedPoint(const TPoint& APoint, TPageIndex APageIndex) const;
  TPoint GetActualPoint(const TPoint& APoint, TPageIndex APageIndex) const;
  TRect GetOriginalRect(const TRect& ARect, TPageIndex APageIndex) const;
  // The same with fractions, for what is placed from page coordinates (widgets, link
  // areas): the rectangle comes out ordered.
  TkxPointF PageToSurface(const TkxPointF& APoint, TPageIndex APageIndex) const;
  TkxPointF SurfaceToPage(const TkxPointF& APoint, TPageIndex APageIndex) const;
  TkxRect PageRectToSurface(const TkxRect& ARect, TPageIndex APageIndex) const;

  // Live surfaces, ascending and without gaps; null outside the live range.
  IkxPageSurface* GetPageSurfaceOf(TPageIndex APageIndex) const;
  size_t GetVisiblePageCount() const { return FVisiblePages.size(); }
  IkxPageSurface& GetVisiblePage(size_t AIndex) const { return *FVisiblePages[AIndex]; }
  TPageIndex GetFirstPageIndex() const { return FFirstPageIndex; }
  TPageIndex GetLastPageIndex() const { return FLastPageIndex; }
  // Set at every rebuild of the live surfaces; the rendering queue reads and clears it.
  bool GetVisiblePagesChanged() const { return FVisiblePagesChanged; }
  void SetVisiblePagesChanged(bool AValue) { FVisiblePagesChanged = AValue; }

  const std::vector<TkxPageProperties>& GetPageProps() const { return FPageProps; }

  // The search hit: its page-space rectangle and page.
  bool GetShowSearchRegion() const { return FShowSearchRegion; }
  void ShowSearchRegion(const TRect& ARegion, TPageIndex APageIndex);
  void HideSearchRegion() { FShowSearchRegion = false; }
  const TRect& GetSearchRegion() const { return FSearchRegion; }
  TPageIndex GetSearchRegionPage() const { return FSearchRegionPage; }

  void SetPageBounds(IkxPageSurface& ASurface);
  void DestroyPages();
  // Every widget of every live surface drops its input focus.
  void RemoveWidgetsFocus();

private:
  void ReadPageProps();
  void ReCalcPageProps();
  void ClearPageProps();
  void SetScrollRanges();
  void UpdateViewer(int32_t AScrollPos, int32_t APageCacheCount);
  void UpdateVisiblePages();
  std::unique_ptr<IkxPageSurface> CreatePage(TPageIndex APageNo);
  // The factor from unzoomed 96-per-inch pixels to displayed pixels.
  double Scale() const;
  // The page's unturned width (X) and height (Y) in page space; none outside the pages.
  TkxPointF UnturnedPageSize(TPageIndex APageIndex) const;
  int32_t PageCount() const { return static_cast<int32_t>(FPageProps.size()); }

  IkxPageManagerHost& FHost;
  std::deque<std::unique_ptr<IkxPageSurface>> FVisiblePages;
  bool FVisiblePagesChanged = false;
  bool FShowSearchRegion = false;
  TRect FSearchRegion;
  TPageIndex FSearchRegionPage = 1;
  std::vector<TkxPageProperties> FPageProps;
  TPageIndex FCurrentPageIndex = 1;
  TPageIndex FFirstPageIndex = 1;
  TPageIndex FLastPageIndex = 1;
  double FActualMaxPageHeight = 0;
  double FActualMaxPageWidth = 0;
  double FMaxPageHeight = 0;
  double FMaxPageWidth = 0;
  TkxRotationAngle FRotationAngle = ra0;
  bool FSizingLocked = false;
  double FZoom = 100;
  TkxStdZoomType FZoomType = sztFitWidth;
  bool FZoomTypeLocked = false;
};

}  // namespace pdcomps
