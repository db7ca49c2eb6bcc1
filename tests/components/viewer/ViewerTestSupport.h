#pragma once
// What the viewer's widget tests share: the application, a viewer in a shown window on
// a fake document, and waiting for the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QWidget>
#include <functional>
#include <memory>

#include "components/viewer/kxPDFViewer.h"
#include "tests/components/viewer/FakeViewerDocument.h"
#include "tests/legacy/ui/QtTestApp.h"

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
