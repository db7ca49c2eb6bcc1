// Background rendering on the fake document: the order pages render in, a scroll
// during a render, stopping while a page renders, and a page that fails. These also run
// under ThreadSanitizer in CI.
#include "components/viewer/kxRenderingThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QStandardPaths>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPageSurface.h"
#include "tests/support/TestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

using testing::TViewerFixture;
using testing::WaitFor;
using namespace std::chrono_literals;

struct TBackground : TViewerFixture {
  explicit TBackground(int APages) : TViewerFixture(testing::TkxFakeViewerDocument::Letter(APages)) {
    Viewer->SetBackgroundRendering(true);
    Viewer->SetZoomType(sztActualSize);
  }
  bool AllLivePagesHavePictures() const {
    TkxPageManager& manager = Viewer->GetPageManager();
    for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i)
      if (!static_cast<TkxPageSurface&>(manager.GetVisiblePage(i)).HasPicture()) return false;
    return true;
  }
};

TEST(RenderingThread, RendersThePagesInViewThenTheOtherLivePagesInAscendingOrder) {
  TBackground f(100);
  f.Viewer->SetCurrentPageIndex(10);
  f.Open();
  TkxPageManager& manager = f.Viewer->GetPageManager();
  const TPageIndex first = manager.GetFirstPageIndex();
  const TPageIndex last = manager.GetLastPageIndex();
  // The surfaces stay white until their pictures arrive.
  EXPECT_EQ(f.Viewer->GetPageSurfaceOf(first)->GrabPage().pixelColor(5, 5).name(), "#ffffff");
  ASSERT_TRUE(WaitFor([&] { return f.AllLivePagesHavePictures(); }));
  // Page 10 fills the view (actual size, 700 pixels high).
  std::vector<int> expected{10};
  for (TPageIndex n = first; n <= last; ++n)
    if (n != 10) expected.push_back(n);
  EXPECT_EQ(f.Document.RenderedPages(), expected);
  // The user-interface thread rendered nothing itself.
  f.Viewer->GetPageSurfaceOf(10)->GrabPage();
  EXPECT_EQ(f.Document.RenderCount(), static_cast<int>(expected.size()));
  EXPECT_EQ(f.Viewer->GetPageSurfaceOf(10)->GrabPage().pixelColor(5, 5).name(), "#ff0000");
}

TEST(RenderingThread, AScrollDuringARenderDropsThatPicture) {
  TBackground f(100);
  f.Document.Block();
  f.Open();
  ASSERT_TRUE(WaitFor([&] { return f.Document.RenderWaiting(); }));
  // Far away: the page being rendered loses its surface.
  f.Viewer->GoToPage(60);
  f.Document.Unblock();
  ASSERT_TRUE(WaitFor([&] { return f.AllLivePagesHavePictures(); }));
  EXPECT_EQ(f.Document.RenderedPages().front(), 1);
  EXPECT_EQ(f.Viewer->GetPageSurfaceOf(1), nullptr);
  EXPECT_EQ(f.Viewer->GetPageSurfaceOf(60)->GrabPage().pixelColor(5, 5).name(), "#ff0000");
}

TEST(RenderingThread, StoppingWhileAPageRendersJoinsAfterThatPage) {
  for (bool destroy : {false, true}) {
    TBackground f(20);
    f.Document.Block();
    f.Open();
    ASSERT_TRUE(WaitFor([&] { return f.Document.RenderWaiting(); }));
    // The render in flight takes 300 ms more; the stop then takes at most a second more.
    std::thread release([&] {
      std::this_thread::sleep_for(300ms);
      f.Document.Unblock();
    });
    const auto start = std::chrono::steady_clock::now();
    if (destroy)
      f.Viewer.reset();
    else
      f.Viewer->SetActive(false);
    const auto took = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_LT(took, 1300ms) << destroy;
    EXPECT_EQ(f.Document.RenderCount(), 1) << destroy;
    if (!destroy) {
      EXPECT_EQ(f.Viewer->GetPageManager().GetVisiblePageCount(), 0u);
    }
  }
}

TEST(RenderingThread, AFailingPageShowsTheErrorMarkAndTheOthersRender) {
  TBackground f(6);
  f.Document.FailPage = 2;
  f.Open();
  ASSERT_TRUE(WaitFor([&] { return f.AllLivePagesHavePictures(); }));
  EXPECT_TRUE(f.Viewer->GetPageSurfaceOf(2)->GetRenderFailed());
  EXPECT_FALSE(f.Viewer->GetPageSurfaceOf(3)->GetRenderFailed());
  EXPECT_EQ(f.Viewer->GetPageSurfaceOf(2)->GrabPage().pixelColor(8, 8).red(), 200);
  // Reactivating stops the old worker before a new one starts, and leaves none behind.
  f.Viewer->SetActive(false);
  f.Document.FailPage = 0;
  f.Document.ClearRendered();
  f.Viewer->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return f.AllLivePagesHavePictures(); }));
  EXPECT_FALSE(f.Viewer->GetPageSurfaceOf(2)->GetRenderFailed());
}

// The application reloads and resets the component while its viewer renders in the
// background: the load, the reset and the save take the document lock, so the worker
// never renders from an engine document that is being replaced or freed.
TEST(RenderingThread, ReloadsAndResetsWhileRenderingAreSafe) {
  QStandardPaths::setTestModeEnabled(true);
  const std::u16string sample = (testsupport::SourceDir() / "samples/sample.pdf").u16string();
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(sample, std::u16string()));
  TkxPDFViewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  viewer.SetBackgroundRendering(true);
  viewer.SetPDFDocument(&document);
  viewer.SetActive(true);
  testsupport::TempDir dir;
  for (int round = 0; round < 6; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (round % 3 == 2) {
      document.SaveToFile((dir / ("copy" + std::to_string(round) + ".pdf")).u16string(), false, true);
    } else {
      document.Reset();
      ASSERT_TRUE(document.LoadFromFile(sample, std::u16string()));
    }
    viewer.SetActive(true);
  }
  EXPECT_TRUE(WaitFor([&] { return viewer.GetPageManager().GetVisiblePageCount() > 0; }));
  viewer.SetActive(false);
}

}  // namespace
}  // namespace pdcomps
