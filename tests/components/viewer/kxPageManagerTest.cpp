// The viewer's layout without widgets: records, ranges, positions, fit zooms, the zoom
// clamp, the live surfaces and the page/surface transforms, with a host that stands in
// for the viewer and its scroll bars.
#include "components/viewer/kxPageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/components/viewer/FakeViewerDocument.h"

namespace pdcomps {
namespace {

using testing::TkxFakeViewerDocument;

// A surface without a widget that remembers its last placement for the tests to read. The
// placement counter belongs to the host and is held by reference, so it goes on counting when
// surfaces are discarded, and the host must outlive them.
class TFakeSurface : public IkxPageSurface {
public:
  TFakeSurface(TPageIndex APage, int& APlacements) : FPage(APage), FPlacements(APlacements) {}
  TPageIndex GetConnectedPage() const override { return FPage; }
  void Place(const TRect& ABounds, TkxRotationAngle AAngle) override {
    ++FPlacements;
    FBounds = ABounds;
    FAngle = AAngle;
  }
  TRect GetBounds() const override { return FBounds; }
  // Public because IkxPageSurface offers no reading of the angle here; tests cast to TFakeSurface
  // to get it.
  TkxRotationAngle FAngle = ra0;

private:
  TPageIndex FPage;
  TRect FBounds;
  int& FPlacements;
};

// Plain fields replace the viewer's state, and counters record the calls the manager makes.
// Changing a field sends no notice, so a test must call the manager afterwards for the change to
// have an effect.
class THost : public IkxPageManagerHost {
public:
  explicit THost(TkxFakeViewerDocument* ADocument) : Document(ADocument) {}
  int32_t GetBorderWidth() const override { return BorderWidth; }
  int32_t GetClientWidth() const override { return ClientWidth; }
  int32_t GetClientHeight() const override { return ClientHeight; }
  double GetResDPIEffective() const override { return Dpi; }
  bool IsAllReadyToView() const override { return Ready; }
  TkxViewerDocument* GetViewerDocument() const override { return Document; }
  int32_t GetHScrollPos() const override { return HPos; }
  int32_t GetVScrollPos() const override { return VPos; }
  int32_t GetHScrollRange() const override { return HRange; }
  // Positions are limited as a scroll bar would limit them: with a range of 2130 and a height of
  // 700 the vertical maximum is 1430. The inner max keeps the upper bound at 0 when the content
  // fits, since std::clamp requires the bounds to be in order.
  void SetHScrollPos(int32_t AValue) override { HPos = std::clamp(AValue, 0, std::max(0, HRange - ClientWidth)); }
  void SetVScrollPos(int32_t AValue) override { VPos = std::clamp(AValue, 0, std::max(0, VRange - ClientHeight)); }
  // Setting a range does not move the position. The range has to be set before the position,
  // because a position set while the range is still 0 ends up at 0.
  void SetHScrollRange(int32_t AValue) override { HRange = AValue; }
  void SetVScrollRange(int32_t AValue) override { VRange = AValue; }
  void DoOnPageChange() override { ++PageChanges; }
  void DoOnZoomChange() override { ++ZoomChanges; }
  // The caller owns the surface. Created counts every surface ever made, not those still alive.
  std::unique_ptr<IkxPageSurface> CreatePageSurface(TPageIndex APage) override {
    ++Created;
    return std::make_unique<TFakeSurface>(APage, Placements);
  }

  TkxFakeViewerDocument* Document;
  int32_t BorderWidth = 6;
  int32_t ClientWidth = 1000;
  int32_t ClientHeight = 700;
  double Dpi = 96;
  bool Ready = true;
  int32_t HPos = 0, VPos = 0, HRange = 0, VRange = 0;
  int PageChanges = 0, ZoomChanges = 0, Created = 0, Placements = 0;
};

// The member order matters: Host points to Document and Manager refers to Host, so they are built
// in this order and destroyed in reverse.
struct TLayout {
  explicit TLayout(std::vector<TkxPageSize> APages) : Document(std::move(APages)), Host(&Document), Manager(Host) {}
  TkxFakeViewerDocument Document;
  THost Host;
  TkxPageManager Manager;

  // Pages are listed in the manager's own order, so comparing with Range() checks the order as
  // well as the set.
  std::vector<TPageIndex> LivePages() const {
    std::vector<TPageIndex> pages;
    for (size_t i = 0; i < Manager.GetVisiblePageCount(); ++i)
      pages.push_back(Manager.GetVisiblePage(i).GetConnectedPage());
    return pages;
  }
};

// Both ends are included; a last page below the first gives an empty list.
std::vector<TPageIndex> Range(TPageIndex AFirst, TPageIndex ALast) {
  std::vector<TPageIndex> pages;
  for (TPageIndex n = AFirst; n <= ALast; ++n) pages.push_back(n);
  return pages;
}

TEST(PageManager, RecordsAndRangesOfTwoLetterPages) {
  struct TCase {
    TkxRotationAngle Angle;
    double Width, Height, Top2;
    int32_t VRange, HRange;
  };
  // At 96 DPI a Letter page is 816 by 1056 pixels with a 6-pixel border around it. Page 2 starts
  // at 6 + 1056 + 6 = 1068, the vertical range is 2 * 1062 + 6 = 2130 and the horizontal one 816 +
  // 12 = 828. A quarter turn swaps the sides, giving 828, 2 * 822 + 6 = 1650 and 1068.
  for (const TCase& c : {TCase{ra0, 816, 1056, 1068, 2130, 828}, TCase{raCW90, 1056, 816, 828, 1650, 1068},
                         TCase{raACW180, 816, 1056, 1068, 2130, 828}}) {
    TLayout layout(TkxFakeViewerDocument::Letter(2));
    // Zoom type and angle are set before activation, which then lays the pages out with both.
    layout.Manager.SetZoomType(sztActualSize);
    layout.Manager.SetRotationAngle(c.Angle);
    layout.Manager.Activate();
    const auto& props = layout.Manager.GetPageProps();
    ASSERT_EQ(props.size(), 2u);
    EXPECT_DOUBLE_EQ(props[0].GetWidth(), c.Width) << c.Angle;
    EXPECT_DOUBLE_EQ(props[0].GetHeight(), c.Height) << c.Angle;
    EXPECT_DOUBLE_EQ(props[0].GetTop(), 6);
    EXPECT_DOUBLE_EQ(props[1].GetTop(), c.Top2) << c.Angle;
    EXPECT_EQ(layout.Manager.GetVScrollRange(), c.VRange) << c.Angle;
    EXPECT_EQ(layout.Manager.GetHScrollRange(), c.HRange) << c.Angle;
  }
}

TEST(PageManager, PositionsAndPages) {
  TLayout layout(TkxFakeViewerDocument::Letter(2));
  layout.Manager.SetZoomType(sztActualSize);
  layout.Manager.Activate();
  // Page 2 has its top at 1068, and its scroll position is one border less, so the gap above the
  // page stays visible.
  EXPECT_EQ(layout.Manager.GetScrollPosFromPageIndex(2), 1062);
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(1062), 2);
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(0), 1);
  // Just below the top of page 1 with more of page 2 in view: page 2 counts.
  layout.Host.ClientHeight = 1000;
  // The view covers 600 to 1600. Page 1 ends at 1062 and shows 462 pixels, page 2 starts at 1068
  // and shows 532. From 400 the shares are 662 and 332, so page 1 counts.
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(600), 2);
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(400), 1);
  // Never outside the document.
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(-500), 1);
  EXPECT_EQ(layout.Manager.GetPageIndexFromScrollPos(100000), 2);
}

TEST(PageManager, FitZoomsAndTheClamp) {
  TLayout layout(TkxFakeViewerDocument::Letter(2));
  layout.Manager.Activate();  // fit width is the initial zoom type
  // (1000 - 12) / 816 * 100 is 121.078, and the zoom is kept to two decimals. The standard value
  // for fit page below is compared unrounded.
  EXPECT_DOUBLE_EQ(layout.Manager.GetZoom(), 121.08);
  EXPECT_EQ(layout.Manager.GetZoomType(), sztFitWidth);
  EXPECT_NEAR(layout.Manager.GetStandardZoomValue(sztFitPage), (700 - 12) / 1056.0 * 100, 1e-9);
  EXPECT_DOUBLE_EQ(layout.Manager.GetStandardZoomValue(sztActualSize), 100);

  layout.Manager.SetZoom(0.1);
  EXPECT_DOUBLE_EQ(layout.Manager.GetZoom(), 0.25);
  EXPECT_EQ(layout.Manager.GetZoomType(), sztCustom);
  // 3200 would make the 1056-pixel page 33792 pixels high: the zoom stops at 32767.
  layout.Manager.SetZoom(5000);
  // The limit is scaled from the current zoom of 0.25, where the page is 2.64 pixels high: 32767 *
  // 0.25 / 2.64 gives 3102.94 after rounding. The tolerance allows a difference of one hundredth.
  const double expected = std::round(32767 * 0.25 / (1056 * 0.25 / 100) * 100) / 100;
  EXPECT_NEAR(layout.Manager.GetZoom(), expected, 0.011);
  EXPECT_LE(layout.Manager.GetPageProps()[0].GetHeight(), 32767.5);

  // The same zoom again only makes the type custom: no layout, no event.
  layout.Manager.SetZoomType(sztActualSize);
  // The counts are taken after the change to actual size, which may lay out and report; only what
  // SetZoom(100) adds is of interest.
  const int events = layout.Host.ZoomChanges;
  const int created = layout.Host.Created;
  layout.Manager.SetZoom(100);
  EXPECT_EQ(layout.Manager.GetZoomType(), sztCustom);
  EXPECT_EQ(layout.Host.ZoomChanges, events);
  EXPECT_EQ(layout.Host.Created, created);
}

// A one-inch page is 96 pixels at zoom 100 and 3072 at 3200, far below 32767, so only the upper
// zoom bound applies.
TEST(PageManager, SmallPagesClampToTheFullZoom) {
  TLayout layout({{1, 1}});
  layout.Manager.SetZoomType(sztActualSize);
  layout.Manager.Activate();
  layout.Manager.SetZoom(5000);
  EXPECT_DOUBLE_EQ(layout.Manager.GetZoom(), 3200);
}

TEST(PageManager, LiveSurfacesAfterActivationAndScrolling) {
  TLayout layout(TkxFakeViewerDocument::Letter(100));
  layout.Host.ClientHeight = 1200;  // pages 10 and 11 in view
  layout.Manager.SetZoomType(sztActualSize);
  layout.Manager.SetCurrentPageIndex(10);  // stored: nothing is laid out yet
  layout.Manager.Activate();
  EXPECT_EQ(layout.Manager.GetCurrentPageIndex(), 10);
  // Activation makes surfaces for six pages on either side of page 10. After the scroll to page 20
  // below, only two on either side remain, which is why page 23 has none.
  EXPECT_EQ(layout.LivePages(), Range(4, 16));
  EXPECT_TRUE(layout.Manager.GetVisiblePagesChanged());
  EXPECT_EQ(layout.Host.ZoomChanges, 1);
  EXPECT_EQ(layout.Host.PageChanges, 1);

  layout.Manager.ScrollViewer(layout.Manager.GetScrollPosFromPageIndex(20), 1);
  EXPECT_EQ(layout.Manager.GetCurrentPageIndex(), 20);
  EXPECT_EQ(layout.LivePages(), Range(18, 22));
  EXPECT_EQ(layout.Host.PageChanges, 2);
  ASSERT_NE(layout.Manager.GetPageSurfaceOf(20), nullptr);
  EXPECT_EQ(layout.Manager.GetPageSurfaceOf(20)->GetConnectedPage(), 20);
  EXPECT_EQ(layout.Manager.GetPageSurfaceOf(23), nullptr);
  // The surface of page 20 sits one border below the top of the view, centred.
  const TRect bounds = layout.Manager.GetPageSurfaceOf(20)->GetBounds();
  // Bounds are relative to the view, not to the whole document: page 20 lies far down the
  // document, yet its top is at 6. The left edge is (1000 - 816) / 2 = 92.
  EXPECT_EQ(bounds.Top, 6);
  EXPECT_EQ(bounds.Left, (1000 - 816) / 2);
  EXPECT_EQ(bounds.Right - bounds.Left, 816);

  // Deactivating drops the surfaces and sets both ranges back to 0, so nothing is left to scroll.
  layout.Manager.Deactivate();
  EXPECT_EQ(layout.Manager.GetVisiblePageCount(), 0u);
  EXPECT_EQ(layout.Host.VRange, 0);
  EXPECT_EQ(layout.Host.HRange, 0);
}

TEST(PageManager, GoToPageValidatesAndStores) {
  TLayout layout(TkxFakeViewerDocument::Letter(5));
  // While the host is not ready the page number cannot be checked against a document, so 9 is
  // kept. Activation then brings it down to 5, the last page.
  layout.Host.Ready = false;
  EXPECT_EQ(layout.Manager.GoToPage(9, 0, 0), 9);  // stored as given
  layout.Host.Ready = true;
  layout.Manager.SetZoomType(sztActualSize);
  layout.Manager.Activate();
  EXPECT_EQ(layout.Manager.GetCurrentPageIndex(), 5);
  EXPECT_EQ(layout.Manager.GoToPage(-3, 0, 0), 1);
  EXPECT_EQ(layout.Host.VPos, 0);
  // With 0, 0 the view goes to the page's own scroll position, without the further border that a
  // point on the page gets.
  EXPECT_EQ(layout.Manager.GoToPage(3, 0, 0), 3);
  EXPECT_EQ(layout.Host.VPos, layout.Manager.GetScrollPosFromPageIndex(3));
  // A point on the page: its top comes one more border below the page's scroll position.
  layout.Manager.GoToPage(2, 100, 0);
  // The second argument is the vertical offset: 1062 + 100 - 6 = 1156, well inside the range, so
  // the host does not limit it.
  EXPECT_EQ(layout.Host.VPos, layout.Manager.GetScrollPosFromPageIndex(2) + 100 - 6);
}

TEST(PageManager, TransformsUnderEveryRotation) {
  struct TCase {
    TkxRotationAngle Angle;
    TPoint Surface;  // of page point (100, 50) on a 816 × 1056 page at zoom 100
  };
  // With page point (x, y), a clockwise quarter turn gives (1056 - y, x) = (1006, 50 + 50) for
  // this point, a half turn (816 - x, 1056 - y) = (716, 1006), and three quarters clockwise (y,
  // 816 - x) = (50, 716). Each anticlockwise angle matches the clockwise one that completes the
  // circle, so raACW270 equals raCW90.
  const TCase cases[] = {{ra0, {100, 50}},      {raCW90, {1006, 100}},   {raACW270, {1006, 100}},
                         {raCW180, {716, 1006}}, {raACW180, {716, 1006}}, {raCW270, {50, 716}},
                         {raACW90, {50, 716}}};
  for (const TCase& c : cases) {
    // A new layout for each angle keeps the zoom of 200 set at the end of one case out of the
    // next.
    TLayout layout(TkxFakeViewerDocument::Letter(1));
    layout.Manager.SetZoomType(sztActualSize);
    layout.Manager.SetRotationAngle(c.Angle);
    layout.Manager.Activate();
    const TPoint t = layout.Manager.GetTransformedPoint({100, 50}, 1);
    EXPECT_EQ(t.X, c.Surface.X) << c.Angle;
    EXPECT_EQ(t.Y, c.Surface.Y) << c.Angle;
    const TPoint back = layout.Manager.GetActualPoint(t, 1);
    EXPECT_EQ(back.X, 100) << c.Angle;
    EXPECT_EQ(back.Y, 50) << c.Angle;
    // At zoom 200 the same point lies twice as far out and still comes back.
    layout.Manager.SetZoom(200);
    // Page points are given in zoom 100 pixels whatever the current zoom is; only the surface
    // point grows with it.
    const TPoint t2 = layout.Manager.GetTransformedPoint({100, 50}, 1);
    EXPECT_EQ(t2.X, 2 * c.Surface.X) << c.Angle;
    EXPECT_EQ(t2.Y, 2 * c.Surface.Y) << c.Angle;
    const TPoint back2 = layout.Manager.GetActualPoint(t2, 1);
    EXPECT_EQ(back2.X, 100) << c.Angle;
    EXPECT_EQ(back2.Y, 50) << c.Angle;
    // Each live surface takes the view rotation.
    EXPECT_EQ(static_cast<TFakeSurface&>(layout.Manager.GetVisiblePage(0)).FAngle, c.Angle);
  }
}

TEST(PageManager, ZoomKeepsTheViewOnTheCurrentPage) {
  TLayout layout(TkxFakeViewerDocument::Letter(20));
  layout.Manager.SetZoomType(sztActualSize);
  layout.Manager.Activate();
  layout.Manager.ScrollViewer(layout.Manager.GetScrollPosFromPageIndex(8) + 30, 1);
  EXPECT_EQ(layout.Manager.GetCurrentPageIndex(), 8);
  layout.Manager.SetZoom(50);
  EXPECT_EQ(layout.Manager.GetCurrentPageIndex(), 8);
  // The 30 pixels past the page's scroll position are kept as they are, not halved with the zoom:
  // 7 * 534 + 30 = 3768.
  EXPECT_EQ(layout.Host.VPos, layout.Manager.GetScrollPosFromPageIndex(8) + 30);
  // A search hit shown: the hit's top comes two borders below the top of the view.
  layout.Manager.ShowSearchRegion({0, 200, 50, 220}, 8);
  layout.Manager.SetZoom(100);
  // The region is remembered from the call at zoom 50 and applied again when the zoom changes. Its
  // top of 200 is in zoom 100 pixels, so the position is 7 * 1062 + 200 - 6 = 7628.
  EXPECT_EQ(layout.Host.VPos, layout.Manager.GetScrollPosFromPageIndex(8) + 200 - 6);
}

TEST(PageManager, RefreshLaysOutAnUnchangedFitZoomUnderANewRotation) {
  // A square page keeps its fit-width zoom when turned; its surface must still turn.
  TLayout layout({{8, 8}});
  // The page is 768 pixels on both sides, so fit width gives 128.65 before and after the turn. An
  // unchanged zoom must not be taken to mean that no layout is needed.
  layout.Manager.Activate();
  const double zoom = layout.Manager.GetZoom();
  layout.Manager.SetRotationAngle(raCW90);
  EXPECT_DOUBLE_EQ(layout.Manager.GetZoom(), zoom);
  EXPECT_EQ(static_cast<TFakeSurface&>(layout.Manager.GetVisiblePage(0)).FAngle, raCW90);
}

TEST(PageManager, ResizeRecomputesTheFitZoom) {
  TLayout layout(TkxFakeViewerDocument::Letter(3));
  layout.Manager.Activate();
  // The size change is passed in as a callback, so the manager runs it as part of its own resize
  // handling. The fit-width zoom drops from 121.08 to 488 / 816 * 100, rounded to 59.8.
  layout.Manager.ResizeView([&] { layout.Host.ClientWidth = 500; });
  EXPECT_DOUBLE_EQ(layout.Manager.GetZoom(), std::round((500 - 12) / 816.0 * 100 * 100) / 100);
}

}  // namespace
}  // namespace pdcomps
