// pdview FILE [--page N] [--zoom Z|fitwidth|fitpage] [--rotate R] [--password P]
//        [--background] [--printed-fields] [--annots] [--search TEXT] [--outline]
//        [--fill TEXT] [--screenshot OUT.png]
// Shows the file in the viewer control in a real window. With --screenshot it grabs the
// window once every page in view has its picture. --printed-fields draws form fields
// into the page as printed (no field widgets), writes the PNG and exits. It prints
// the viewer's page, zoom and the page surfaces' places (one line each), which the
// screenshot tests read, and every page widget shown ("widget" lines: class and place in
// the window). --annots makes annotation widgets and link areas (InteractiveAnnots).
// Problems the viewer reports go to standard error ("error" lines: page and message).
// --search puts a search panel beside the viewer and searches for
// TEXT, --outline an outline viewer; --fill types TEXT into the first text field of the
// page. With a screenshot it also prints every visible caption-bearing control of the
// window ("control" lines: class, place, size and the size its caption needs), so that a
// test can tell clipped captions and overlapping controls. Exits 2 when the file cannot
// be shown.
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPDFOutlineViewer.h"
#include "components/viewer/kxPDFSearchPanel.h"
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
  // A document with no page shows its note at once.
  if (AViewer.GetShowsNoPages()) return true;
  pdcomps::TkxPageManager& manager = AViewer.GetPageManager();
  const QRect view = AViewer.viewport()->rect();
  for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i));
    if (surface.geometry().intersects(view) && !surface.HasPicture()) return false;
  }
  return manager.GetVisiblePageCount() > 0;
}

// Types AText into the first text field of the current page.
void FillFirstTextField(pdcomps::TkxPDFViewer& AViewer, const std::string& AText) {
  pdcomps::TkxPageSurface* surface = AViewer.GetPageSurfaceOf(AViewer.GetCurrentPageIndex());
  if (!surface) return;
  // The field is activated where it is: the view does not move.
  QWidget* input = nullptr;
  for (int32_t i = 0; i < surface->GetWidgetList().GetCount() && !input; ++i)
    if (auto* edit = dynamic_cast<pdcomps::TkxEdit*>(surface->GetWidgetList().GetItem(i))) {
      edit->ActivateInput();
      input = edit->GetInput();
    }
  if (!input) return;
  for (const QChar c : QString::fromStdString(AText)) {
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(input, &press);
  }
}

// Every visible button, label and edit of AWindow with its place in the window and the
// size its contents ask for.
void PrintControls(QWidget& AWindow) {
  for (QWidget* control : AWindow.findChildren<QWidget*>()) {
    const char* kind = qobject_cast<QAbstractButton*>(control) ? "button"
                       : qobject_cast<QLabel*>(control)        ? "label"
                       : qobject_cast<QLineEdit*>(control)     ? "edit"
                                                               : nullptr;
    if (!kind || !control->isVisibleTo(&AWindow) || control->width() <= 0) continue;
    const QPoint at = control->mapTo(&AWindow, QPoint(0, 0));
    const QSize need = qobject_cast<QLineEdit*>(control) ? control->minimumSizeHint() : control->sizeHint();
    std::printf("control %s %p %p %d %d %d %d %d %d\n", kind, static_cast<void*>(control),
                static_cast<void*>(control->parentWidget()), at.x(), at.y(), control->width(), control->height(),
                need.width(), need.height());
  }
}

// Every shown widget of the live pages (radio items included) with its place in the
// window.
void PrintWidgets(pdcomps::TkxPDFViewer& AViewer, QWidget& AWindow) {
  pdcomps::TkxPageManager& manager = AViewer.GetPageManager();
  for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i));
    for (auto* widget : surface.findChildren<pdcomps::TkxPDFViewerWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!widget->isVisibleTo(&AWindow)) continue;
      const QPoint at = widget->mapTo(&AWindow, QPoint(0, 0));
      std::printf("widget %s %d %d %d %d\n", typeid(*widget).name(), at.x(), at.y(), widget->width(), widget->height());
    }
    std::printf("links %d %d\n", surface.GetConnectedPage(), surface.GetLinkAreaCount());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: pdview FILE [--page N] [--zoom Z|fitwidth|fitpage] [--rotate R] [--password P] "
                         "[--background] [--printed-fields] [--annots] [--search TEXT] [--outline] [--fill TEXT] "
                         "[--screenshot OUT.png]\n");
    return 1;
  }
  const std::string file = argv[1];
  int page = 1;
  std::string zoom = "fitwidth", screenshot, password;
  int rotate = 0;
  bool background = false;
  bool printedFields = false;
  bool annots = false;
  bool outline = false;
  std::string search, fill;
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
    else if (arg == "--annots") annots = true;
    else if (arg == "--search" && more) search = argv[++i];
    else if (arg == "--fill" && more) fill = argv[++i];
    else if (arg == "--outline") outline = true;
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
  QWidget window;
  window.setWindowTitle(QString::fromStdString(file));
  window.resize(1200, 1000);
  auto* layout = new QHBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  pdcomps::TkxPDFSearchPanel* panel = nullptr;
  pdcomps::TkxPDFOutlineViewer* outlines = nullptr;
  if (!search.empty()) {
    panel = new pdcomps::TkxPDFSearchPanel(&window);
    layout->addWidget(panel);
  }
  if (outline) {
    outlines = new pdcomps::TkxPDFOutlineViewer(&window);
    outlines->setMinimumWidth(260);
    layout->addWidget(outlines);
  }
  pdcomps::TkxPDFViewer viewer;
  layout->addWidget(&viewer, 1);
  viewer.SetBackgroundRendering(background);
  viewer.SetInteractiveForms(!printedFields);
  viewer.SetInteractiveAnnots(annots);
  viewer.OnError = [](pdcomps::TkxPDFViewer*, int32_t APage, const std::u16string& AMessage) {
    std::fprintf(stderr, "error %d %s\n", APage, QString::fromStdU16String(AMessage).toUtf8().constData());
  };
  viewer.SetRotationAngle(AngleOf(rotate));
  if (zoom == "fitpage")
    viewer.SetZoomType(pdcomps::sztFitPage);
  else if (zoom != "fitwidth")
    viewer.SetZoom(std::atof(zoom.c_str()));
  window.show();
  viewer.SetPDFDocument(&document);
  viewer.SetCurrentPageIndex(page);
  viewer.SetActive(true);
  viewer.GoToPage(page);
  if (panel) {
    panel->SetPDFDocument(&document);
    panel->SetPDFViewer(&viewer);
    panel->SetActive(true);
    panel->GetSearchDisplay()->edtSearch()->setText(QString::fromStdString(search));
    panel->GetSearchDisplay()->btnSearch()->click();
  }
  if (outlines) {
    outlines->SetPDFDocument(&document);
    outlines->SetPDFViewer(&viewer);
    outlines->SetActive(true);
  }
  if (screenshot.empty()) {
    if (!fill.empty()) QTimer::singleShot(500, &viewer, [&] { FillFirstTextField(viewer, fill); });
    return app.exec();
  }

  int status = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!viewer.isVisible() || !AllShownPagesHavePictures(viewer)) return;
    // The field is filled once its page is shown; the picture follows at the next tick.
    if (!fill.empty()) {
      FillFirstTextField(viewer, fill);
      fill.clear();
      return;
    }
    poll.stop();
    window.repaint();
    if (!window.grab().save(QString::fromStdString(screenshot))) status = 2;
    const QPoint origin = viewer.viewport()->mapTo(&window, QPoint(0, 0));
    std::printf("page %d zoom %.2f border %d\nviewport %d %d %d %d\n", viewer.GetCurrentPageIndex(), viewer.GetZoom(),
                viewer.GetBorderWidth(), origin.x(), origin.y(), viewer.viewport()->width(), viewer.viewport()->height());
    pdcomps::TkxPageManager& manager = viewer.GetPageManager();
    for (size_t i = 0; i < manager.GetVisiblePageCount(); ++i) {
      const QRect g = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i)).geometry();
      const QPoint at = static_cast<pdcomps::TkxPageSurface&>(manager.GetVisiblePage(i)).mapTo(&window, QPoint(0, 0));
      std::printf("surface %d %d %d %d %d\n", manager.GetVisiblePage(i).GetConnectedPage(), at.x(), at.y(), g.width(),
                  g.height());
    }
    PrintWidgets(viewer, window);
    PrintControls(window);
    std::fflush(stdout);
    app.exit(status);
  });
  poll.start(20);
  // A page that never arrives ends the run as a failure.
  QTimer::singleShot(60000, &app, [&] { app.exit(3); });
  return app.exec();
}
