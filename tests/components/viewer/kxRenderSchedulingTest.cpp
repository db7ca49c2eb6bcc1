// Which pages get rendered, where and when, on the fake document: in the user-interface
// thread mode a page renders where it is painted until one renders slowly; then the
// pages in view render on the worker, and only they; a surface made while the worker
// renders gets its widgets at the worker's next pause instead of waiting for the render.
// With background rendering the pages in view go before their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxRenderingThread.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

using testing::TViewerFixture;
using testing::WaitFor;

// A column of letter pages at actual size in a view that shows one page and a bit.
struct TScheduling : TViewerFixture {
  explicit TScheduling(int APages, int ADelayMs) : TViewerFixture(testing::TkxFakeViewerDocument::Letter(APages)) {
    Viewer->SetZoomType(sztActualSize);
    Document.RenderDelayMs = ADelayMs;
  }
  TkxPageSurface& Surface(TPageIndex APage) { return *Viewer->GetPageSurfaceOf(APage); }
  // The live pages whose surfaces show in the view.
  std::vector<int> PagesInView() {
    std::vector<int> pages;
    TkxPageManager& manager = Viewer->GetPageManager();
    for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
      auto& surface = static_cast<TkxPageSurface&>(manager.GetVisiblePage(i));
      if (Viewer->ShowsSurface(surface)) pages.push_back(surface.GetConnectedPage());
    }
    return pages;
  }
  bool PagesInViewHavePictures() {
    for (int page : PagesInView())
      if (!Surface(page).HasPicture()) return false;
    return true;
  }
  // Opens the document and waits for the first page, painted where it is shown.
  void OpenAndShowFirstPage() {
    Open();
    ASSERT_TRUE(WaitFor([&] { return Surface(1).HasPicture(); }));
  }
};

TEST(RenderScheduling, AfterASlowPageAJumpRendersOnlyThePageInViewOnTheWorker) {
  TScheduling f(100, 60);
  f.OpenAndShowFirstPage();
  // The first page had nothing to wait for: it rendered where it was painted.
  EXPECT_TRUE(f.Document.RenderedElsewhere().empty());
  EXPECT_TRUE(f.Viewer->DefersRendering());
  f.Document.ClearRendered();
  f.Viewer->GoToPage(60);
  QCoreApplication::processEvents();
  // Painted at once, white, while the worker renders it.
  EXPECT_EQ(f.PagesInView(), std::vector<int>{60});
  ASSERT_TRUE(WaitFor([&] { return f.Surface(60).HasPicture(); }));
  EXPECT_EQ(f.Document.RenderedPages(), std::vector<int>{60});
  EXPECT_EQ(f.Document.RenderedElsewhere(), std::vector<int>{60});
  EXPECT_EQ(f.Surface(60).GrabPage().pixelColor(5, 5).name(), "#ff0000");
  // The live neighbours off screen got no work.
  TkxPageManager& manager = f.Viewer->GetPageManager();
  for (TPageIndex n = manager.GetFirstPageIndex(); n <= manager.GetLastPageIndex(); ++n)
    if (n != 60) EXPECT_FALSE(f.Surface(n).HasPicture()) << n;
}

TEST(RenderScheduling, AScrollAfterASlowPageRendersThePagesShownOffTheEventLoop) {
  TScheduling f(40, 40);
  f.OpenAndShowFirstPage();
  f.Document.ClearRendered();
  std::set<int> shown;
  for (int step = 0; step < 40; ++step) {
    f.Viewer->ScrollDown(250);
    QCoreApplication::processEvents();
    for (int page : f.PagesInView()) shown.insert(page);
  }
  ASSERT_TRUE(WaitFor([&] { return f.PagesInViewHavePictures(); }));
  const std::vector<int> rendered = f.Document.RenderedPages();
  ASSERT_FALSE(rendered.empty());
  // Every page rendered was shown, none twice, and none where it was painted.
  EXPECT_EQ(f.Document.RenderedElsewhere(), rendered);
  EXPECT_EQ(std::set<int>(rendered.begin(), rendered.end()).size(), rendered.size());
  for (int page : rendered) EXPECT_TRUE(shown.count(page)) << page;
}

TEST(RenderScheduling, ASurfaceMadeWhileTheWorkerRendersGetsItsWidgetsAtItsNextPause) {
  TScheduling f(100, 60);
  f.OpenAndShowFirstPage();
  f.Document.Block();
  f.Viewer->GoToPage(40);
  QCoreApplication::processEvents();
  ASSERT_TRUE(WaitFor([&] { return f.Document.RenderWaiting(); }));
  // The worker holds the document: the new surfaces do not wait for it.
  f.Viewer->GoToPage(80);
  EXPECT_TRUE(f.Surface(80).GetWidgetsPending());
  f.Document.Unblock();
  ASSERT_TRUE(WaitFor([&] { return !f.Surface(80).GetWidgetsPending(); }));
  ASSERT_TRUE(WaitFor([&] { return f.Surface(80).HasPicture(); }));
  // The picture of page 40, whose surface went, was dropped.
  EXPECT_FALSE(f.Viewer->GetPageSurfaceOf(40));
  EXPECT_EQ(f.Viewer->GetRenderingQueue()->GetDroppedCount(), 1);
}

TEST(RenderScheduling, AFailedPageOnTheWorkerShowsTheErrorMarkAndIsReported) {
  TScheduling f(20, 60);
  std::vector<int> reported;
  f.Viewer->OnError = [&](TkxPDFViewer*, int32_t APage, const std::u16string&) { reported.push_back(APage); };
  f.Document.FailPage = 10;
  f.OpenAndShowFirstPage();
  f.Viewer->GoToPage(10);
  ASSERT_TRUE(WaitFor([&] { return f.Surface(10).HasPicture(); }));
  EXPECT_TRUE(f.Surface(10).GetRenderFailed());
  EXPECT_EQ(reported, std::vector<int>{10});
  EXPECT_EQ(f.Document.RenderedElsewhere(), std::vector<int>{10});
}

TEST(RenderScheduling, BackgroundRenderingTakesThePagesInViewBeforeTheirNeighbours) {
  TScheduling f(100, 0);
  f.Viewer->SetBackgroundRendering(true);
  f.Open();
  TkxPageManager& manager = f.Viewer->GetPageManager();
  auto allLive = [&] {
    for (TPageIndex n = manager.GetFirstPageIndex(); n <= manager.GetLastPageIndex(); ++n)
      if (!f.Surface(n).HasPicture()) return false;
    return true;
  };
  ASSERT_TRUE(WaitFor(allLive));
  f.Document.ClearRendered();
  f.Viewer->GoToPage(60);
  ASSERT_TRUE(WaitFor(allLive));
  const std::vector<int> inView = f.PagesInView();
  std::vector<int> expected = inView;
  for (TPageIndex n = manager.GetFirstPageIndex(); n <= manager.GetLastPageIndex(); ++n)
    if (std::find(inView.begin(), inView.end(), n) == inView.end()) expected.push_back(n);
  EXPECT_EQ(f.Document.RenderedPages(), expected);
}

}  // namespace
}  // namespace pdcomps
