// A program of a user of the installed viewer, built from a form that Qt's form builder
// saved over the installed Designer plug-in (compiled by uic): the form holds a viewer,
// with the properties set in the form, that shows the sample.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

#include "components/document/kxPDFDoc.h"
#include "ui_saved-form.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QWidget form;
  Ui::SavedForm ui;
  ui.setupUi(&form);
  pdcomps::TkxPDFViewer* viewer = qobject_cast<pdcomps::TkxPDFViewer*>(ui.viewer);
  if (!viewer) return 1;
  pdcomps::TkxPDFDocument doc;
  if (!doc.LoadFromFile((QString::fromLocal8Bit(argv[1]) + "/sample.pdf").toStdU16String(), u"")) return 1;
  form.show();
  viewer->SetPDFDocument(&doc);
  viewer->SetActive(true);
  viewer->Last();
  std::printf("the saved form's viewer (zoom %g, interactive annotations %d) is on page %d of %d\n",
              viewer->GetZoom(), viewer->GetInteractiveAnnots(), viewer->GetCurrentPageIndex(), doc.GetPageCount());
  return viewer->GetZoom() == 150 && viewer->GetInteractiveAnnots() &&
                 viewer->GetCurrentPageIndex() == doc.GetPageCount()
             ? 0
             : 1;
}
