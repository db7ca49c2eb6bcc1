// viewer_bench FILE [--seconds S] [--runs N]: opens FILE in our viewer (background
// rendering) and in Qt PDF's QPdfView, taking turns N times in one run, and reports the
// medians of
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
#include <algorithm>
#include <cstdio>
#include <vector>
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

struct TResult {
  double FirstPage = 0;
  double WorstGap = 0;
};

TResult MeasureOurs(const QString& AFile, double ASeconds) {
  pdcomps::TkxPDFDocument document;
  if (!document.LoadFromFile(AFile.toStdU16String(), u"")) return {-1, -1};
  pdcomps::TkxPDFViewer viewer;
  viewer.GetCaching().SetEnabled(false);
  viewer.SetBackgroundRendering(true);
  viewer.resize(900, 1000);
  viewer.show();
  viewer.SetPDFDocument(&document);
  TResult result;
  result.FirstPage = TimeToFirstPage(viewer, [&] { viewer.SetActive(true); });
  const int range = viewer.GetVertScrollBar().GetRange();
  const int step = std::max(1, static_cast<int>(range / (ASeconds * 1000 / 16)));
  result.WorstGap = WorstGapWhileScrolling([&] { viewer.ScrollDown(step); }, ASeconds);
  return result;
}

TResult MeasureQPdfView(const QString& AFile, double ASeconds) {
  QPdfDocument pdf;
  pdf.load(AFile);
  QPdfView view;
  view.setPageMode(QPdfView::PageMode::MultiPage);
  view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view.resize(900, 1000);
  view.show();
  TResult result;
  result.FirstPage = TimeToFirstPage(view, [&] { view.setDocument(&pdf); });
  QScrollBar* bar = view.verticalScrollBar();
  const int step = std::max(1, static_cast<int>(bar->maximum() / (ASeconds * 1000 / 16)));
  result.WorstGap = WorstGapWhileScrolling([&] { bar->setValue(bar->value() + step); }, ASeconds);
  return result;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_bench FILE [--seconds S] [--runs N]\n");
    return 1;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  double seconds = 4;
  int runs = 5;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (QString(argv[i]) == "--seconds") seconds = std::atof(argv[i + 1]);
    if (QString(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  // Qt's font database is made once per process, by the first widget that shows text;
  // neither viewer is charged for it.
  QFontDatabase::families();
  // The two take turns, so a busy moment of the machine falls on both alike.
  std::vector<double> oursFirst, oursGap, theirsFirst, theirsGap;
  for (int run = 0; run < runs; ++run) {
    const TResult ours = MeasureOurs(file, seconds);
    const TResult theirs = MeasureQPdfView(file, seconds);
    if (ours.FirstPage < 0 || theirs.FirstPage < 0) return 2;
    oursFirst.push_back(ours.FirstPage);
    oursGap.push_back(ours.WorstGap);
    theirsFirst.push_back(theirs.FirstPage);
    theirsGap.push_back(theirs.WorstGap);
  }
  std::printf("medians of %d runs, scrolling %.0f s each\n", runs, seconds);
  std::printf("first-page  ours %.1f ms  QPdfView %.1f ms  ratio %.2f\n", Median(oursFirst), Median(theirsFirst),
              Median(oursFirst) / Median(theirsFirst));
  std::printf("worst-gap   ours %.1f ms  QPdfView %.1f ms  ratio %.2f\n", Median(oursGap), Median(theirsGap),
              Median(oursGap) / Median(theirsGap));
  return 0;
}
