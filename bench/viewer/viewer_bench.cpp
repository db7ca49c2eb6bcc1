// viewer_bench FILE [--seconds S]: opens FILE in our viewer (background rendering) and in
// Qt PDF's QPdfView, one after the other in one run, and reports for each
//   first-page   milliseconds from showing the document until the first page is on screen
//                (the page area has ink), and
//   worst-gap    the longest the event loop was blocked (between 1 ms timer ticks)
//                while the view scrolls through the whole file for S seconds,
// and the ratios ours / QPdfView (below 1: ours is faster or smoother).
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"

namespace {

// Whether the widget shows ink (a dark pixel) in its upper middle, where the first page lies.
bool ShowsInk(QWidget& AWidget) {
  const QImage image = AWidget.grab().toImage();
  for (int y = 10; y < image.height() / 2; y += 2)
    for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 2)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

double TimeToFirstPage(QWidget& AWidget, const std::function<void()>& AShow) {
  QElapsedTimer timer;
  timer.start();
  AShow();
  while (!ShowsInk(AWidget)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (timer.elapsed() > 30000) return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Scrolls with AStep every 16 ms for ASeconds; the worst gap between 1 ms ticks.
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_bench FILE [--seconds S]\n");
    return 1;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  double seconds = 8;
  if (argc >= 4 && QString(argv[2]) == "--seconds") seconds = std::atof(argv[3]);

  // Qt's font database is made once per process, by the first widget that shows text;
  // neither viewer is charged for it.
  QFontDatabase::families();

  // Ours.
  pdcomps::TkxPDFDocument document;
  if (!document.LoadFromFile(file.toStdU16String(), u"")) return 2;
  pdcomps::TkxPDFViewer viewer;
  viewer.GetCaching().SetEnabled(false);
  viewer.SetBackgroundRendering(true);
  viewer.resize(900, 1000);
  viewer.show();
  viewer.SetPDFDocument(&document);
  const double oursFirst = TimeToFirstPage(viewer, [&] { viewer.SetActive(true); });
  const int oursRange = viewer.GetVertScrollBar().GetRange();
  const int oursStep = std::max(1, static_cast<int>(oursRange / (seconds * 1000 / 16)));
  const double oursGap = WorstGapWhileScrolling([&] { viewer.ScrollDown(oursStep); }, seconds);
  const int oursPage = viewer.GetCurrentPageIndex();
  viewer.hide();

  // QPdfView.
  QPdfDocument pdf;
  pdf.load(file);
  QPdfView view;
  view.setPageMode(QPdfView::PageMode::MultiPage);
  view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view.resize(900, 1000);
  view.show();
  const double theirsFirst = TimeToFirstPage(view, [&] { view.setDocument(&pdf); });
  QScrollBar* bar = view.verticalScrollBar();
  const int theirsStep = std::max(1, static_cast<int>(bar->maximum() / (seconds * 1000 / 16)));
  const double theirsGap = WorstGapWhileScrolling([&] { bar->setValue(bar->value() + theirsStep); }, seconds);

  std::printf("pages %d (ours reached page %d)\n", document.GetPageCount(), oursPage);
  std::printf("first-page  ours %.1f ms  QPdfView %.1f ms  ratio %.2f\n", oursFirst, theirsFirst,
              oursFirst / theirsFirst);
  std::printf("worst-gap   ours %.1f ms  QPdfView %.1f ms  ratio %.2f\n", oursGap, theirsGap, oursGap / theirsGap);
  return 0;
}
