#pragma once
// What the viewer's widget tests share: the application, a viewer in a shown window on
// a fake document, waiting for the event loop, fixtures made by the oracle scripts, and
// a second run under Xvfb for real input.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/viewer/kxPDFViewer.h"
#include "tests/components/viewer/FakeViewerDocument.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps::testing {

// Runs the event loop until ACondition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& ACondition, int AMilliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > AMilliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Lets the event loop wait once, as an application's loop does between events.
inline void RunIdle() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// Writes a fixture with a script of tests/components/viewer/oracles (its first argument
// is the file to write); false, with the script's output in AOutput, when it fails.
inline bool MakeFixture(const std::string& AScript, const std::vector<std::string>& AArgs, std::string& AOutput) {
  std::vector<std::string> command{"/usr/bin/python3",
                                   (testsupport::SourceDir() / "tests/components/viewer/oracles" / AScript).string()};
  command.insert(command.end(), AArgs.begin(), AArgs.end());
  const testsupport::ToolResult made = testsupport::RunTool(command);
  AOutput = made.Output;
  return made.ExitCode == 0;
}

// For a test that needs a real X display (xvfb-run and xdotool at hand): runs this test
// program again under xvfb-run on Qt's X11 platform with AChildVariable set, only ATest,
// and checks that it passed.
inline void RunUnderXvfb(const char* AChildVariable, const std::string& ATest) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const testsupport::ToolResult run = testsupport::RunTool(
      {"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
       "DBUS_SESSION_BUS_ADDRESS=disabled:", std::string(AChildVariable) + "=1", self, "--gtest_filter=" + ATest});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("[  PASSED  ] 1 test"), std::string::npos) << run.Output;
}

struct TViewerFixture {
  explicit TViewerFixture(std::vector<TkxPageSize> APages, int AWidth = 1000, int AHeight = 700)
      : Document(std::move(APages)) {
    // The caches of tests stay out of the user's home.
    QStandardPaths::setTestModeEnabled(true);
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(AWidth, AHeight);
    Viewer->show();
  }
  ~TViewerFixture() { Viewer.reset(); }
  void Open(bool AActive = true) {
    Viewer->SetViewerDocument(&Document);
    Viewer->SetActive(AActive);
  }
  TkxFakeViewerDocument Document;
  std::unique_ptr<TkxPDFViewer> Viewer;
};

}  // namespace pdcomps::testing
