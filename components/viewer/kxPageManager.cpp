// The viewer's layout: page records, scroll ranges, zoom and the live surfaces.
#include "components/viewer/kxPageManager.h"

#include <algorithm>
#include <cmath>

#include "components/viewer/kxViewerDocument.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

int32_t Round(double AValue) { return static_cast<int32_t>(rtl::PascalRound(AValue)); }

// The place of a page whose size cannot be read: US Letter, in inches.
constexpr TkxPageSize cUnreadPageSize{8.5, 11};

// Zooms are kept to two decimals, halves away from zero, computed exactly in double so
// that a zoom set twice compares equal.
double RoundZoom(double AValue) { return std::round(AValue * 100) / 100; }

// A point of the unturned page of AWidth x AHeight on the page the view turns, and a
// point of the turned page (ATurnedWidth x ATurnedHeight) back on the unturned one.
template <typename TPt, typename TNum>
TPt TurnPoint(const TPt& APoint, TNum AWidth, TNum AHeight, TkxRotationAngle AAngle) {
  switch (AAngle) {
    case raCW90:
    case raACW270: return {AHeight - APoint.Y, APoint.X};
    case raCW180:
    case raACW180: return {AWidth - APoint.X, AHeight - APoint.Y};
    case raCW270:
    case raACW90: return {APoint.Y, AWidth - APoint.X};
    default: return APoint;
  }
}

template <typename TPt, typename TNum>
TPt UnturnPoint(const TPt& APoint, TNum ATurnedWidth, TNum ATurnedHeight, TkxRotationAngle AAngle) {
  switch (AAngle) {
    case raCW90:
    case raACW270: return {APoint.Y, ATurnedWidth - APoint.X};
    case raCW180:
    case raACW180: return {ATurnedWidth - APoint.X, ATurnedHeight - APoint.Y};
    case raCW270:
    case raACW90: return {ATurnedHeight - APoint.Y, APoint.X};
    default: return APoint;
  }
}

// Sets a flag for the scope and gives it back its value however the scope ends, so
// nested scopes (an activation that sets the zoom) keep the outer one's setting.
class TFlagScope {
public:
  explicit TFlagScope(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

TkxPageManager::TkxPageManager(IkxPageManagerHost& AHost) : FHost(AHost) {}

TkxPageManager::~TkxPageManager() {
  FVisiblePages.clear();
  FPageProps.clear();
}

double TkxPageManager::Scale() const { return FHost.GetResDPIEffective() * (1.0 / 96) / 100 * FZoom; }

// ---- Page records

void TkxPageManager::ClearPageProps() { FPageProps.clear(); }

void TkxPageManager::ReadPageProps() {
  ClearPageProps();
  FActualMaxPageHeight = FActualMaxPageWidth = 0;
  TkxViewerDocument* document = FHost.GetViewerDocument();
  int32_t count = 0;
  try {
    count = document ? document->GetPageCount() : 0;
  } catch (const std::exception& e) {
    // A document whose pages cannot be counted shows none, and says why.
    FHost.ReportError(0, rtl::Utf8ToWide(e.what()));
  }
  std::vector<TkxPageProperties> props(static_cast<size_t>(std::max(count, 0)));
  for (int32_t n = 1; n <= count; ++n) {
    // The document already swaps the sides of pages it turns by a quarter itself.
    TkxPageSize size = cUnreadPageSize;
    try {
      size = document->GetPageSize(n, muInches);
    } catch (const std::exception& e) {
      // A page whose size cannot be read keeps a place of its own; its surface shows
      // the error mark when it cannot be drawn either.
      FHost.ReportError(n, rtl::Utf8ToWide(e.what()));
    }
    TkxPageProperties& page = props[static_cast<size_t>(n - 1)];
    page.FActualWidth = size.Width * 96;
    page.FActualHeight = size.Height * 96;
    // Read here, before any rendering thread runs: surfaces made while one renders never
    // wait for it to ask the document.
    page.FGeometry.Right = size.Width * 72;
    page.FGeometry.Top = size.Height * 72;
    try {
      page.FGeometry = document->GetPageGeometry(n);
    } catch (const std::exception&) {
      // Reported with the size, or drawn with the error mark: the page's own box is taken.
    }
    FActualMaxPageWidth = std::max(FActualMaxPageWidth, page.FActualWidth);
    FActualMaxPageHeight = std::max(FActualMaxPageHeight, page.FActualHeight);
  }
  FPageProps = std::move(props);
  ReCalcPageProps();
}

void TkxPageManager::ReCalcPageProps() {
  const double s = Scale();
  const bool quarter = IsQuarterTurn(FRotationAngle);
  const int32_t bw = FHost.GetBorderWidth();
  FMaxPageWidth = FMaxPageHeight = 0;
  double top = bw;
  for (TkxPageProperties& page : FPageProps) {
    page.FWidth = (quarter ? page.FActualHeight : page.FActualWidth) * s;
    page.FHeight = (quarter ? page.FActualWidth : page.FActualHeight) * s;
    page.FTop = top;
    FMaxPageWidth = std::max(FMaxPageWidth, page.FWidth);
    FMaxPageHeight = std::max(FMaxPageHeight, page.FHeight);
    top = top + Round(page.FHeight) + bw;
  }
}

// ---- Scroll ranges and positions

int32_t TkxPageManager::GetVScrollRange() const {
  if (FPageProps.empty()) return 0;
  const TkxPageProperties& last = FPageProps.back();
  return Round(last.FTop + last.FHeight) + FHost.GetBorderWidth();
}

int32_t TkxPageManager::GetHScrollRange() const {
  if (FPageProps.empty()) return 0;
  return Round(FMaxPageWidth) + 2 * FHost.GetBorderWidth();
}

void TkxPageManager::SetScrollRanges() {
  FHost.SetHScrollRange(GetHScrollRange());
  FHost.SetVScrollRange(GetVScrollRange());
}

TPageIndex TkxPageManager::ValidatePageIndex(TPageIndex APageIndex) const {
  return std::max(1, std::min(APageIndex, PageCount()));
}

int32_t TkxPageManager::GetScrollPosFromPageIndex(TPageIndex APageIndex) const {
  if (FPageProps.empty()) return 0;
  return Round(FPageProps[static_cast<size_t>(ValidatePageIndex(APageIndex) - 1)].FTop - FHost.GetBorderWidth());
}

TPageIndex TkxPageManager::GetPageIndexFromScrollPos(int32_t AScrollPos) const {
  const int32_t count = PageCount();
  if (count == 0) return 1;
  // The first page whose bottom edge lies below the position: a binary search, as the
  // bottoms grow down the column.
  const auto it = std::upper_bound(FPageProps.begin(), FPageProps.end(), static_cast<double>(AScrollPos),
                                   [](double p, const TkxPageProperties& page) { return p < page.FTop + page.FHeight; });
  const TPageIndex n = ValidatePageIndex(static_cast<TPageIndex>(it - FPageProps.begin()) + 1);
  const TkxPageProperties& page = FPageProps[static_cast<size_t>(n - 1)];
  const int32_t rest = Round(page.FTop + page.FHeight - AScrollPos);
  // The next page fills more of the view.
  if (AScrollPos > page.FTop && n < count && rest < FHost.GetClientHeight() - rest - FHost.GetBorderWidth())
    return n + 1;
  return n;
}

// ---- Zoom

double TkxPageManager::GetStandardZoomValue(TkxStdZoomType AZoomType) const {
  if (!FHost.IsAllReadyToView()) return FZoom;
  if (AZoomType == sztActualSize) return 100;
  if (AZoomType == sztCustom) return FZoom;
  const double k = FHost.GetResDPIEffective() / 96;
  const bool quarter = IsQuarterTurn(FRotationAngle);
  const double bw2 = 2.0 * FHost.GetBorderWidth();
  const double widest = quarter ? FActualMaxPageHeight : FActualMaxPageWidth;
  const double tallest = quarter ? FActualMaxPageWidth : FActualMaxPageHeight;
  if (widest <= 0 || tallest <= 0) return FZoom;
  const double fitWidth = (FHost.GetClientWidth() - bw2) / (k * widest) * 100;
  if (AZoomType == sztFitWidth) return fitWidth;
  return std::min(fitWidth, (FHost.GetClientHeight() - bw2) / (k * tallest) * 100);
}

void TkxPageManager::SetZoom(double AValue) {
  if (!FZoomTypeLocked) FZoomType = sztCustom;
  if (AValue == FZoom) return;
  TFlagScope sizing(FSizingLocked);
  const double old = FZoom;
  FZoom = RoundZoom(std::clamp(AValue, cMinZoom, cMaxZoom));
  if (!FHost.IsAllReadyToView()) return;
  const int32_t d = GetScrollPosFromPageIndex(FCurrentPageIndex) - FHost.GetVScrollPos();
  const int32_t hRange = FHost.GetHScrollRange();
  const int32_t h = hRange > 0 ? Round(static_cast<double>(FHost.GetHScrollPos()) / hRange * 100) : 0;
  if (FZoom > old) {
    const double c = std::max(FMaxPageHeight, FMaxPageWidth);
    if (c > 0 && c / old * FZoom > cMaxPagePixels) FZoom = RoundZoom(cMaxPagePixels * old / c);
  }
  ReCalcPageProps();
  SetScrollRanges();
  int32_t position;
  if (FShowSearchRegion) {
    // The hit's top edge comes two border widths below the top of the view.
    const TPoint t = GetTransformedPoint({FSearchRegion.Left, FSearchRegion.Top}, FCurrentPageIndex);
    position = GetScrollPosFromPageIndex(FCurrentPageIndex) + t.Y - FHost.GetBorderWidth();
    FHost.SetHScrollPos(t.X);
  } else {
    // The view keeps its offset from the current page and its share of the width.
    FHost.SetHScrollPos(Round(FHost.GetHScrollRange() / 100.0 * h));
    position = GetScrollPosFromPageIndex(FCurrentPageIndex) - d;
  }
  ScrollViewer(position, 1);
  FHost.DoOnZoomChange();
}

void TkxPageManager::SetZoomType(TkxStdZoomType AValue) {
  FZoomType = AValue;
  if (!FHost.IsAllReadyToView()) return;
  TFlagScope locked(FZoomTypeLocked);
  SetZoom(GetStandardZoomValue(AValue));
}

void TkxPageManager::SetRotationAngle(TkxRotationAngle AValue) {
  if (AValue == FRotationAngle) return;
  FRotationAngle = AValue;
  RefreshView();
}

void TkxPageManager::RefreshView() {
  if (!FHost.IsAllReadyToView()) return;
  if (FZoomType == sztFitPage || FZoomType == sztFitWidth) {
    const double old = FZoom;
    SetZoomType(FZoomType);
    // An unchanged fit zoom still needs the new rotation or border laid out.
    if (FZoom != old) return;
  }
  TFlagScope sizing(FSizingLocked);
  const int32_t oldColumn = GetScrollPosFromPageIndex(FCurrentPageIndex);
  const int32_t oldPosition = FHost.GetVScrollPos();
  ReCalcPageProps();
  SetScrollRanges();
  ScrollViewer(GetScrollPosFromPageIndex(FCurrentPageIndex) + (oldPosition - oldColumn), 1);
}

void TkxPageManager::ResizeView(const std::function<void()>& APanelSizeHandling) {
  if (FPageProps.empty()) return;
  const int32_t oldColumn = GetScrollPosFromPageIndex(FCurrentPageIndex);
  const int32_t oldPosition = FHost.GetVScrollPos();
  if (APanelSizeHandling) APanelSizeHandling();
  if (FSizingLocked) return;
  if (FZoomType == sztFitPage || FZoomType == sztFitWidth) SetZoomType(FZoomType);
  ScrollViewer(oldPosition + (GetScrollPosFromPageIndex(FCurrentPageIndex) - oldColumn), 1);
}

// ---- Laying out at a position

void TkxPageManager::ScrollViewer(int32_t AScrollPos, int32_t APageCacheCount) {
  if (!FHost.IsAllReadyToView() || FPageProps.empty()) return;
  const TPageIndex page = GetPageIndexFromScrollPos(AScrollPos);
  if (page != FCurrentPageIndex) {
    FCurrentPageIndex = page;
    FHost.DoOnPageChange();
  }
  UpdateViewer(AScrollPos, APageCacheCount);
}

void TkxPageManager::UpdateViewer(int32_t AScrollPos, int32_t APageCacheCount) {
  if (!FHost.IsAllReadyToView() || FPageProps.empty()) return;
  const int32_t count = PageCount();
  const int32_t bw = FHost.GetBorderWidth();
  const int32_t clientHeight = FHost.GetClientHeight();
  FFirstPageIndex = std::max(1, FCurrentPageIndex - APageCacheCount - 1);
  TPageIndex i = FCurrentPageIndex;
  double y = AScrollPos;
  if (i != count) {
    if (FPageProps[static_cast<size_t>(i - 1)].FTop < AScrollPos) ++i;
    y = FPageProps[static_cast<size_t>(i - 1)].FTop - AScrollPos;
  }
  while (i <= count) {
    y += FPageProps[static_cast<size_t>(i - 1)].FHeight + bw;
    if (y > clientHeight) break;
    ++i;
  }
  FLastPageIndex = std::min(count, i + APageCacheCount);
  // The scroll bar moves first, so every surface is placed for the new position once.
  if (FHost.GetVScrollPos() != AScrollPos) FHost.SetVScrollPos(AScrollPos);
  UpdateVisiblePages();
}

void TkxPageManager::UpdateVisiblePages() {
  while (!FVisiblePages.empty() && FVisiblePages.front()->GetConnectedPage() < FFirstPageIndex)
    FVisiblePages.pop_front();
  while (!FVisiblePages.empty() && FVisiblePages.back()->GetConnectedPage() > FLastPageIndex)
    FVisiblePages.pop_back();
  if (!FVisiblePages.empty()) {
    for (TPageIndex n = FVisiblePages.front()->GetConnectedPage() - 1; n >= FFirstPageIndex; --n)
      FVisiblePages.push_front(CreatePage(n));
    for (TPageIndex n = FVisiblePages.back()->GetConnectedPage() + 1; n <= FLastPageIndex; ++n)
      FVisiblePages.push_back(CreatePage(n));
  } else {
    for (TPageIndex n = FFirstPageIndex; n <= FLastPageIndex; ++n) FVisiblePages.push_back(CreatePage(n));
  }
  for (const auto& surface : FVisiblePages) SetPageBounds(*surface);
  FVisiblePagesChanged = true;
  FHost.LiveSurfacesChanged();
}

std::unique_ptr<IkxPageSurface> TkxPageManager::CreatePage(TPageIndex APageNo) {
  std::unique_ptr<IkxPageSurface> surface = FHost.CreatePageSurface(APageNo);
  SetPageBounds(*surface);
  return surface;
}

void TkxPageManager::SetPageBounds(IkxPageSurface& ASurface) {
  const TPageIndex n = ASurface.GetConnectedPage();
  if (n < 1 || n > PageCount()) return;
  const TkxPageProperties& page = FPageProps[static_cast<size_t>(n - 1)];
  const int32_t w = Round(page.FWidth);
  const int32_t h = Round(page.FHeight);
  const int32_t t = Round(page.FTop) - FHost.GetVScrollPos();
  // Pages are centred in the wider of the view and the widest page.
  const int32_t total = std::max(FHost.GetClientWidth(), Round(FMaxPageWidth) + 2 * FHost.GetBorderWidth());
  const int32_t l = (total - w) / 2 - FHost.GetHScrollPos();
  ASurface.Place({l, t, l + w, t + h}, FRotationAngle);
  FHost.UpdateWidgets(ASurface);
}

void TkxPageManager::RemoveWidgetsFocus() {
  for (const auto& surface : FVisiblePages) surface->RemoveWidgetsFocus();
}

void TkxPageManager::DestroyPages() {
  FShowSearchRegion = false;
  FVisiblePages.clear();
}

IkxPageSurface* TkxPageManager::GetPageSurfaceOf(TPageIndex APageIndex) const {
  if (FVisiblePages.empty() || APageIndex < FFirstPageIndex || APageIndex > FLastPageIndex) return nullptr;
  const size_t index = static_cast<size_t>(APageIndex - FFirstPageIndex);
  if (index >= FVisiblePages.size()) return nullptr;
  return FVisiblePages[index].get();
}

// ---- Going to a page

TPageIndex TkxPageManager::GoToPage(TPageIndex APageIndex, int32_t ATop, int32_t ALeft) {
  if (!FHost.IsAllReadyToView() || FPageProps.empty()) {
    FCurrentPageIndex = APageIndex;
    return FCurrentPageIndex;
  }
  const TPageIndex n = ValidatePageIndex(APageIndex);
  int32_t position = GetScrollPosFromPageIndex(n);
  if (ATop != 0 || ALeft != 0) position += GetTransformedPoint({ALeft, ATop}, n).Y - FHost.GetBorderWidth();
  FHost.SetVScrollPos(position);
  ScrollViewer(FHost.GetVScrollPos(), 1);
  return FCurrentPageIndex;
}

void TkxPageManager::ShowSearchRegion(const TRect& ARegion, TPageIndex APageIndex) {
  FShowSearchRegion = true;
  FSearchRegion = ARegion;
  FSearchRegionPage = APageIndex;
}

// ---- Page space and surface space

TPoint TkxPageManager::GetTransformedPoint(const TPoint& APoint, TPageIndex APageIndex) const {
  int32_t w = 0;
  int32_t h = 0;
  if (APageIndex >= 1 && APageIndex <= PageCount()) {
    w = Round(FPageProps[static_cast<size_t>(APageIndex - 1)].FActualWidth);
    h = Round(FPageProps[static_cast<size_t>(APageIndex - 1)].FActualHeight);
  }
  const TPoint p = TurnPoint(APoint, w, h, FRotationAngle);
  const double factor = FZoom / 100 / CPixelsPerInch * FHost.GetResDPIEffective();
  return {Round(p.X * factor), Round(p.Y * factor)};
}

TPoint TkxPageManager::GetActualPoint(const TPoint& APoint, TPageIndex APageIndex) const {
  TPoint p = APoint;
  if (APageIndex >= 1 && APageIndex <= PageCount()) {
    const int32_t w = Round(FPageProps[static_cast<size_t>(APageIndex - 1)].FWidth);
    const int32_t h = Round(FPageProps[static_cast<size_t>(APageIndex - 1)].FHeight);
    p = UnturnPoint(APoint, w, h, FRotationAngle);
  }
  const double factor = 100 / FZoom / FHost.GetResDPIEffective() * CPixelsPerInch;
  return {Round(p.X * factor), Round(p.Y * factor)};
}

TRect TkxPageManager::GetOriginalRect(const TRect& ARect, TPageIndex APageIndex) const {
  const TPoint a = GetActualPoint({ARect.Left, ARect.Top}, APageIndex);
  const TPoint b = GetActualPoint({ARect.Right, ARect.Bottom}, APageIndex);
  return {a.X, a.Y, b.X, b.Y};
}

// ---- Page geometry

double TkxPageGeometry::PageWidth() const {
  const double k = UserUnit * CPixelsPerInch / 72;
  return (Rotate == 90 || Rotate == 270 ? Top - Bottom : Right - Left) * k;
}

double TkxPageGeometry::PageHeight() const {
  const double k = UserUnit * CPixelsPerInch / 72;
  return (Rotate == 90 || Rotate == 270 ? Right - Left : Top - Bottom) * k;
}

TkxPointF TkxPageGeometry::ToPageSpace(double AX, double AY) const {
  const double k = UserUnit * CPixelsPerInch / 72;
  // From the top left of the unturned page, then turned with it.
  const double u = (AX - Left) * k, v = (Top - AY) * k;
  const double w = (Right - Left) * k, h = (Top - Bottom) * k;
  switch (Rotate) {
    case 90: return {h - v, u};
    case 180: return {w - u, h - v};
    case 270: return {v, w - u};
    default: return {u, v};
  }
}

TkxRect TkxPageGeometry::RectToPageSpace(double AX1, double AY1, double AX2, double AY2) const {
  const TkxPointF a = ToPageSpace(AX1, AY1), b = ToPageSpace(AX2, AY2);
  const double w = PageWidth(), h = PageHeight();
  // NaN sides fall to the page's edge, like any side beyond it.
  auto cut = [](double AValue, double AHigh) { return AValue >= 0 ? (AValue <= AHigh ? AValue : AHigh) : 0.0; };
  return {cut(std::min(a.X, b.X), w), cut(std::min(a.Y, b.Y), h), cut(std::max(a.X, b.X), w),
          cut(std::max(a.Y, b.Y), h)};
}

TkxPointF TkxPageManager::UnturnedPageSize(TPageIndex APageIndex) const {
  if (APageIndex < 1 || APageIndex > PageCount()) return {};
  // The page's unturned size in page space.
  const TkxPageProperties& page = FPageProps[static_cast<size_t>(APageIndex - 1)];
  return {page.FActualWidth / 96 * CPixelsPerInch, page.FActualHeight / 96 * CPixelsPerInch};
}

TkxPointF TkxPageManager::PageToSurface(const TkxPointF& APoint, TPageIndex APageIndex) const {
  const TkxPointF size = UnturnedPageSize(APageIndex);
  const TkxPointF p = TurnPoint(APoint, size.X, size.Y, FRotationAngle);
  const double factor = FZoom / 100 / CPixelsPerInch * FHost.GetResDPIEffective();
  return {p.X * factor, p.Y * factor};
}

TkxPointF TkxPageManager::SurfaceToPage(const TkxPointF& APoint, TPageIndex APageIndex) const {
  const double factor = 100 / FZoom / FHost.GetResDPIEffective() * CPixelsPerInch;
  const TkxPointF size = UnturnedPageSize(APageIndex);
  const bool quarter = IsQuarterTurn(FRotationAngle);
  return UnturnPoint(TkxPointF{APoint.X * factor, APoint.Y * factor}, quarter ? size.Y : size.X,
                     quarter ? size.X : size.Y, FRotationAngle);
}

TkxRect TkxPageManager::PageRectToSurface(const TkxRect& ARect, TPageIndex APageIndex) const {
  const TkxPointF a = PageToSurface({ARect.Left, ARect.Top}, APageIndex);
  const TkxPointF b = PageToSurface({ARect.Right, ARect.Bottom}, APageIndex);
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// ---- Activation

void TkxPageManager::Activate() {
  DestroyPages();
  ReadPageProps();
  FCurrentPageIndex = ValidatePageIndex(FCurrentPageIndex);
  {
    TFlagScope sizing(FSizingLocked);
    SetScrollRanges();
    FHost.StartBackgroundRendering();
    const int32_t position = GetScrollPosFromPageIndex(FCurrentPageIndex);
    const double old = FZoom;
    if (FZoomType == sztFitPage || FZoomType == sztFitWidth) SetZoomType(FZoomType);
    // SetZoom lays out and reports by itself when the zoom changed.
    if (FZoom == old) {
      UpdateViewer(position, 5);
      FHost.DoOnZoomChange();
    }
    FHost.DoOnPageChange();
  }
  FHost.Activated(FVisiblePages.empty() ? nullptr : FVisiblePages.front().get());
}

void TkxPageManager::Deactivate() {
  FHost.ClearAllRegions();
  DestroyPages();
  FHost.StopBackgroundRendering();
  ClearPageProps();
  FHost.SetHScrollRange(0);
  FHost.SetVScrollRange(0);
}

}  // namespace pdcomps
