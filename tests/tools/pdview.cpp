// pdview FILE [--page N] [--zoom Z|fitwidth|fitpage] [--rotate R] [--password P]
//        [--background] [--printed-fields] [--screenshot OUT.png]
// Shows the file in the viewer control in a real window. With --screenshot it grabs the
// window once every page in view has its picture. --printed-fields draws form fields
// into the page as printed (no field widgets), writes the PNG and exits. It prints
// the viewer's page, zoom and the page surfaces' places (one line each), which the
// screenshot tests read. Exits 2 when the file cannot be shown.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"

namespace {

pdcomps::TkxRotationAngle AngleOf(int ADegrees) {
  switch (((ADegrees % 360) + 360) % 360) {
    case 90: return pdcomps::raCW90;
    case 180: return pdcomps::raCW180;
    case 270: return pdcomps::raCW270;
    default: return pdcomps::ra0;
  }
}

bool AllShownPagesHavePictures(pdcomps::TkxPDFViewer& AViewer) {
  pdcomps::TkxPageManager& manager = AViewer.GetPageManager();
  const QRect view = AViewer.viewport()->rect();
  for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i));
    if (surface.geometry().intersects(view) && !surface.HasPicture()) return false;
  }
  return manager.GetVisiblePageCount() > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: pdview FILE [--page N] [--zoom Z|fitwidth|fitpage] [--rotate R] [--password P] "
                         "[--background] [--printed-fields] [--screenshot OUT.png]\n");
    return 1;
  }
  const std::string file = argv[1];
  int page = 1;
  std::string zoom = "fitwidth", screenshot, password;
  int rotate = 0;
  bool background = false;
  bool printedFields = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--page" && more) page = std::atoi(argv[++i]);
    else if (arg == "--zoom" && more) zoom = argv[++i];
    else if (arg == "--rotate" && more) rotate = std::atoi(argv[++i]);
    else if (arg == "--password" && more) password = argv[++i];
    else if (arg == "--screenshot" && more) screenshot = argv[++i];
    else if (arg == "--background") background = true;
    else if (arg == "--printed-fields") printedFields = true;
    else {
      std::fprintf(stderr, "pdview: unknown argument %s\n", arg.c_str());
      return 1;
    }
  }
  pdcomps::TkxPDFDocument document;
  try {
    if (!document.LoadFromFile(QString::fromStdString(file).toStdU16String(),
                               QString::fromStdString(password).toStdU16String())) {
      std::fprintf(stderr, "pdview: %s needs a password\n", file.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdview: %s\n", e.what());
    return 2;
  }
  pdcomps::TkxPDFViewer viewer;
  viewer.setWindowTitle(QString::fromStdString(file));
  viewer.resize(1200, 1000);
  viewer.SetBackgroundRendering(background);
  viewer.SetInteractiveForms(!printedFields);
  viewer.SetRotationAngle(AngleOf(rotate));
  if (zoom == "fitpage")
    viewer.SetZoomType(pdcomps::sztFitPage);
  else if (zoom != "fitwidth")
    viewer.SetZoom(std::atof(zoom.c_str()));
  viewer.show();
  viewer.SetPDFDocument(&document);
  viewer.SetCurrentPageIndex(page);
  viewer.SetActive(true);
  viewer.GoToPage(page);
  if (screenshot.empty()) return app.exec();

  int status = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!viewer.isVisible() || !AllShownPagesHavePictures(viewer)) return;
    poll.stop();
    viewer.repaint();
    if (!viewer.grab().save(QString::fromStdString(screenshot))) status = 2;
    const QPoint origin = viewer.viewport()->mapTo(&viewer, QPoint(0, 0));
    std::printf("page %d zoom %.2f border %d\nviewport %d %d %d %d\n", viewer.GetCurrentPageIndex(), viewer.GetZoom(),
                viewer.GetBorderWidth(), origin.x(), origin.y(), viewer.viewport()->width(), viewer.viewport()->height());
    pdcomps::TkxPageManager& manager = viewer.GetPageManager();
    for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
      const QRect g = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i)).geometry();
      const QPoint at = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i)).mapTo(&viewer, QPoint(0, 0));
      std::printf("surface %d %d %d %d %d\n", manager.GetVisiblePage(i).GetConnectedPage(), at.x(), at.y(), g.width(),
                  g.height());
    }
    std::fflush(stdout);
    app.exit(status);
  });
  poll.start(20);
  // A page that never arrives ends the run as a failure.
  QTimer::singleShot(60000, &app, [&] { app.exit(3); });
  return app.exec();
}
