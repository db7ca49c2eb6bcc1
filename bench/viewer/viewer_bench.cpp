// viewer_bench FILE --viewer ours|ours-bg|qpdfview [--jump N] [--scroll-pages N] [--seconds S]
//
// Opens FILE in one viewer, as it comes (ours with its defaults, or with background
// rendering; Qt PDF's QPdfView in its continuous fit-width layout, the layout ours
// shows by default), in a 900 × 1000 window, and prints one line of milliseconds:
//   open        loading the file, until the viewer has the document;
//   first-page  from the start of the load until the first page is on screen (ink in
//               the upper half of the view);
//   jump        from the call that goes to page N until that page is on screen (the
//               view has ink and is no longer what it showed before);
//   worst-gap   the longest the event loop was blocked (between 1 ms timer ticks)
//               while the view scrolls from page 1 through the next pages, one step
//               every 16 ms, for S seconds.
// One viewer per process, so each starts cold and its peak memory is its own; the
// script bench/viewer_bench.sh takes turns between the viewers and works out the ratios.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"

namespace {

constexpr qint64 kTimeoutMs = 60000;

// Whether the image has ink (a dark pixel) in the given band of its height.
bool HasInk(const QImage& AImage, double AFrom, double ATo) {
  for (int y = static_cast<int>(AImage.height() * AFrom) + 10; y < AImage.height() * ATo; y += 2)
    for (int x = AImage.width() / 4; x < AImage.width() * 3 / 4; x += 2)
      if (qGray(AImage.pixel(x, y)) < 100) return true;
  return false;
}

// Whether two views differ in more than a few pixels of the same band.
bool Differs(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return true;
  int differing = 0;
  for (int y = 10; y < A.height() / 2; y += 2)
    for (int x = A.width() / 4; x < A.width() * 3 / 4; x += 2)
      if (A.pixel(x, y) != B.pixel(x, y) && ++differing > 50) return true;
  return false;
}

// Runs the event loop until AReady holds for the view; milliseconds since AClock
// started, or -1 after the time-out.
double WaitUntil(QWidget& AView, const QElapsedTimer& AClock, const std::function<bool(const QImage&)>& AReady) {
  while (!AReady(AView.grab().toImage())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (AClock.elapsed() > kTimeoutMs) return -1;
  }
  return static_cast<double>(AClock.nsecsElapsed()) / 1e6;
}

void Settle(int AMilliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < AMilliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Steps AStep every 16 ms for ASeconds; the worst gap between 1 ms ticks.
double WorstGapWhileScrolling(const std::function<void()>& AStep, double ASeconds) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), worst = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  QTimer scroll;
  scroll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&scroll, &QTimer::timeout, AStep);
  tick.start(1);
  scroll.start(16);
  while (clock.elapsed() < ASeconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return static_cast<double>(worst) / 1e6;
}

struct TResult {
  double Open = -1;
  double FirstPage = -1;
  double Jump = -1;
  double WorstGap = -1;
};

// What the measurement needs of a viewer.
struct TViewer {
  QWidget* View = nullptr;
  std::function<void()> Open;          // load the file and show it
  std::function<void(int)> GoToPage;   // 1-based
  std::function<int()> ScrollRange;    // of the whole column
  std::function<void(int)> ScrollBy;   // down, in pixels
  int PageCount = 0;
};

TResult Measure(TViewer& AViewer, int AJumpPage, int AScrollPages, double ASeconds) {
  TResult result;
  QElapsedTimer clock;
  clock.start();
  AViewer.Open();
  result.Open = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  result.FirstPage = WaitUntil(*AViewer.View, clock, [](const QImage& AImage) { return HasInk(AImage, 0, 0.5); });
  if (result.FirstPage < 0) return result;
  Settle(500);
  const QImage before = AViewer.View->grab().toImage();
  clock.restart();
  AViewer.GoToPage(AJumpPage);
  result.Jump = WaitUntil(*AViewer.View, clock, [&](const QImage& AImage) {
    return HasInk(AImage, 0, 0.5) && Differs(AImage, before);
  });
  if (result.Jump < 0) return result;
  Settle(500);
  AViewer.GoToPage(1);
  Settle(500);
  // AScrollPages pages in ASeconds, a step every 16 ms.
  const double pixels = static_cast<double>(AViewer.ScrollRange()) / std::max(1, AViewer.PageCount) * AScrollPages;
  const int step = std::max(1, static_cast<int>(pixels / (ASeconds * 1000 / 16)));
  result.WorstGap = WorstGapWhileScrolling([&] { AViewer.ScrollBy(step); }, ASeconds);
  return result;
}

int Run(const QString& AFile, const QString& AWhich, int AJumpPage, int AScrollPages, double ASeconds) {
  TResult result;
  if (AWhich == "qpdfview") {
    QPdfDocument pdf;
    QPdfView view;
    view.setPageMode(QPdfView::PageMode::MultiPage);
    view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view.resize(900, 1000);
    view.show();
    TViewer viewer;
    viewer.View = &view;
    viewer.Open = [&] {
      pdf.load(AFile);
      view.setDocument(&pdf);
      viewer.PageCount = pdf.pageCount();
    };
    viewer.GoToPage = [&](int APage) { view.pageNavigator()->jump(APage - 1, QPointF(), 0); };
    viewer.ScrollRange = [&] { return view.verticalScrollBar()->maximum() + view.viewport()->height(); };
    viewer.ScrollBy = [&](int AStep) { view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + AStep); };
    Settle(200);
    result = Measure(viewer, AJumpPage, AScrollPages, ASeconds);
  } else {
    pdcomps::TkxPDFDocument document;
    pdcomps::TkxPDFViewer view;
    view.SetBackgroundRendering(AWhich == "ours-bg");
    view.resize(900, 1000);
    view.show();
    TViewer viewer;
    viewer.View = &view;
    viewer.Open = [&] {
      if (!document.LoadFromFile(AFile.toStdU16String(), u"")) return;
      view.SetPDFDocument(&document);
      view.SetActive(true);
      viewer.PageCount = document.GetPageCount();
    };
    viewer.GoToPage = [&](int APage) { view.GoToPage(APage, 0, 0); };
    viewer.ScrollRange = [&] { return view.GetVertScrollBar().GetRange(); };
    viewer.ScrollBy = [&](int AStep) { view.ScrollDown(AStep); };
    Settle(200);
    result = Measure(viewer, AJumpPage, AScrollPages, ASeconds);
  }
  if (result.WorstGap < 0) {
    std::fprintf(stderr, "viewer_bench: %s did not show the pages in time\n", qPrintable(AWhich));
    return 2;
  }
  std::printf("open %.1f first-page %.1f jump %.1f worst-gap %.1f\n", result.Open, result.FirstPage, result.Jump,
              result.WorstGap);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: viewer_bench FILE --viewer ours|ours-bg|qpdfview [--jump N] [--scroll-pages N] "
                 "[--seconds S]\n");
    return 1;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  QString which = "ours";
  int jump = 300, scrollPages = 50;
  double seconds = 5;
  for (int i = 2; i + 1 < argc; i += 2) {
    const QString option(argv[i]);
    if (option == "--viewer") which = argv[i + 1];
    if (option == "--jump") jump = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--scroll-pages") scrollPages = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--seconds") seconds = std::max(0.5, std::atof(argv[i + 1]));
  }
  if (which != "ours" && which != "ours-bg" && which != "qpdfview") {
    std::fprintf(stderr, "viewer_bench: unknown viewer %s\n", qPrintable(which));
    return 1;
  }
  // Qt's font database is made once per process, by the first widget that shows text;
  // neither viewer is charged for it.
  QFontDatabase::families();
  return Run(file, which, jump, scrollPages, seconds);
}
