// Real drags with the hand tool under Xvfb (xdotool presses, moves in steps and releases
// the pointer): the page follows the pointer, the view moving by exactly the pointer's
// travel, the first motion included and fast drags not running on. The test runs itself
// again under Xvfb on Qt's X11 platform.
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "components/viewer/kxPageSurface.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

constexpr char kChildVariable[] = "PD_VIEWER_HAND_CHILD";

bool Xdotool(const QStringList& AArgs) { return QProcess::execute("xdotool", AArgs) == 0; }

void Settle(int AMilliseconds = 150) {
  testing::WaitFor([] { return false; }, AMilliseconds);
}

TEST(HandTool, RealDragsMoveTheViewByThePointersTravel) {
  if (!std::getenv(kChildVariable)) {
    PD_SKIP_WITHOUT_TOOL("xvfb-run");
    PD_SKIP_WITHOUT_TOOL("xdotool");
    testing::RunUnderXvfb(kChildVariable, "HandTool.RealDragsMoveTheViewByThePointersTravel");
    return;
  }
  QStandardPaths::setTestModeEnabled(true);
  testing::TkxFakeViewerDocument document(testing::TkxFakeViewerDocument::Letter(10));
  TkxPDFViewer viewer;
  viewer.resize(900, 800);
  viewer.move(0, 0);
  viewer.show();
  viewer.SetViewerDocument(&document);
  viewer.SetZoom(200);
  viewer.SetActive(true);
  viewer.GoToPage(3);
  ASSERT_EQ(viewer.GetViewerMode(), vmHand);
  ASSERT_TRUE(testing::WaitFor([&] { return viewer.windowHandle() && viewer.windowHandle()->isExposed(); }));
  viewer.activateWindow();
  Settle(300);
  struct TDrag {
    int Dx, Dy, Steps;
  };
  // Slow, fast in few steps, down, up and across.
  for (const TDrag& d : {TDrag{0, -200, 10}, TDrag{0, -300, 2}, TDrag{0, 150, 3}, TDrag{-120, -80, 6}, TDrag{90, 0, 1}}) {
    const QPoint start = viewer.mapToGlobal(QPoint(450, 400));
    const int v0 = viewer.GetVScrollPos(), h0 = viewer.GetHScrollPos();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(start.x()), QString::number(start.y())}));
    Settle();
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Settle();
    for (int i = 1; i <= d.Steps; ++i) {
      ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(start.x() + d.Dx * i / d.Steps),
                           QString::number(start.y() + d.Dy * i / d.Steps)}));
      Settle(60);
    }
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Settle();
    EXPECT_EQ(viewer.GetVScrollPos(), v0 - d.Dy) << d.Dx << "," << d.Dy << " in " << d.Steps;
    EXPECT_EQ(viewer.GetHScrollPos(), h0 - d.Dx) << d.Dx << "," << d.Dy << " in " << d.Steps;
  }
}

}  // namespace
}  // namespace pdcomps
