#pragma once
// The demos' windows on a real X server: the test program runs its own screen test again
// under Xvfb with Qt's X11 platform, which shows the window, checks that every caption
// shows in full and saves a screenshot for the parent to look at.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace demotest {

// The folder the child run saves its screenshots in (set by RunUnderXvfb).
inline constexpr const char* cScreenshotFolderVariable = "PD_DEMO_SCREENSHOTS";
// How long a window may take to be shown and painted.
inline constexpr int cExposeWaitMilliseconds = 10000;

inline std::string Describe(const QWidget& AWidget) {
  return AWidget.metaObject()->className() + std::string(" \"") + AWidget.property("text").toString().toStdString() + "\"";
}

// Every caption control shows its caption in full: its size hint fits its geometry, it
// lies inside the window, and no other control of the window covers it.
inline ::testing::AssertionResult CaptionsFit(const QWidget& AForm, const std::vector<const QWidget*>& ACaptions) {
  std::string LProblems;
  const QRect LClient(QPoint(0, 0), AForm.size());
  const QList<QWidget*> LChildren = AForm.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (const QWidget* LCaption : ACaptions) {
    const QRect LRect = LCaption->geometry();
    const QSize LHint = LCaption->sizeHint();
    if (LHint.width() > LRect.width() || LHint.height() > LRect.height())
      LProblems += Describe(*LCaption) + " needs " + std::to_string(LHint.width()) + "x" + std::to_string(LHint.height()) +
                   ", has " + std::to_string(LRect.width()) + "x" + std::to_string(LRect.height()) + "\n";
    if (!LClient.contains(LRect)) LProblems += Describe(*LCaption) + " reaches past the window\n";
    for (const QWidget* LOther : LChildren)
      if (LOther != LCaption && LOther->isVisible() && LOther->geometry().intersects(LRect))
        LProblems += Describe(*LCaption) + " is covered by " + Describe(*LOther) + "\n";
  }
  if (LProblems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << LProblems;
}

// Shows AForm and waits until it is on the screen and painted.
inline ::testing::AssertionResult ShowAndWait(QWidget& AForm) {
  AForm.show();
  for (int LWaited = 0; LWaited < cExposeWaitMilliseconds; LWaited += 10) {
    QApplication::processEvents();
    if (AForm.windowHandle() != nullptr && AForm.windowHandle()->isExposed()) {
      for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
      }
      return ::testing::AssertionSuccess();
    }
    QThread::msleep(10);
  }
  return ::testing::AssertionFailure() << "the window was not shown within " << cExposeWaitMilliseconds << " ms";
}

// In the child run (the folder variable set): a grab of AForm's window from the screen
// into that folder as AName.png.
inline void SaveScreenshot(const QWidget& AForm, const std::string& AName) {
  const char* LFolder = std::getenv(cScreenshotFolderVariable);
  if (LFolder == nullptr || *LFolder == '\0') return;
  QScreen* LScreen = AForm.screen();
  ASSERT_NE(LScreen, nullptr);
  const QPixmap LShot = LScreen->grabWindow(AForm.winId());
  ASSERT_TRUE(LShot.save(QString::fromStdString((std::filesystem::path(LFolder) / (AName + ".png")).string())));
}

// Runs the tests of this program that AFilter names under Xvfb, on Qt's X11 platform,
// with screenshots going to AFolder. The child talks to no session bus: the window needs
// none, and a D-Bus connection would make the run depend on the desktop around it.
inline testsupport::ToolResult RunUnderXvfb(const std::string& AFilter, const std::filesystem::path& AFolder) {
  const std::string LSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  return testsupport::RunTool({"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1024x24", "env",
                               "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                               std::string(cScreenshotFolderVariable) + "=" + AFolder.string(), LSelf,
                               "--gtest_filter=" + AFilter});
}

// A screenshot the child saved: there, at least AMinimum in size, and not blank (the
// captions and frames drawn make more than two colours).
inline ::testing::AssertionResult ScreenshotShowsTheWindow(const std::filesystem::path& AFile, const QSize& AMinimum) {
  const QImage LImage(QString::fromStdString(AFile.string()));
  if (LImage.isNull()) return ::testing::AssertionFailure() << AFile << " is missing or no image";
  if (LImage.width() < AMinimum.width() || LImage.height() < AMinimum.height())
    return ::testing::AssertionFailure() << AFile << " is only " << LImage.width() << "x" << LImage.height();
  std::set<QRgb> LColours;
  for (int y = 0; y < LImage.height() && LColours.size() < 3; y += 2)
    for (int x = 0; x < LImage.width() && LColours.size() < 3; x += 2) LColours.insert(LImage.pixel(x, y));
  if (LColours.size() < 3) return ::testing::AssertionFailure() << AFile << " is blank";
  return ::testing::AssertionSuccess();
}

// The parent's side: runs AFilter (a test that shows the window and calls
// SaveScreenshot(…, AShot)) under Xvfb, which must pass and leave a screenshot of at
// least AMinimum that is not blank.
inline void ExpectCaptionsInFullOnAnXServer(const std::string& AFilter, const std::string& AShot, const QSize& AMinimum) {
  PD_SKIP_WITHOUT_TOOL("xvfb-run");
  testsupport::TempDir LShots;
  const auto LRun = RunUnderXvfb(AFilter, LShots.Path());
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Output;
  EXPECT_NE(LRun.Output.find("[  PASSED  ] 1 test"), std::string::npos) << LRun.Output;
  EXPECT_TRUE(ScreenshotShowsTheWindow(LShots / (AShot + ".png"), AMinimum));
}

}  // namespace demotest
