// A program of a user of the installed viewer: a form made in Designer (compiled by uic)
// shows the sample in the viewer; the installed Designer plug-in loads and lists the
// viewer in the group "Folioworks".
#include <QApplication>
#include <QDirIterator>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <cstdio>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "ui_viewer-form.h"

namespace {

// The plug-in under the prefix that holds the samples (PREFIX/share/docforge/samples).
QString InstalledPlugin(const QString& ASamples) {
  QDirIterator it(ASamples + "/../../..", {"libpdcompsreg.so"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains("/qt6/plugins/designer/")) return path;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  const QString samples = QString::fromLocal8Bit(argv[1]);
  pdcomps::TkxPDFDocument doc;
  if (!doc.LoadFromFile((samples + "/sample.pdf").toStdU16String(), u"")) return 1;
  QWidget form;
  Ui::ViewerForm ui;
  ui.setupUi(&form);
  form.show();
  ui.viewer->SetPDFDocument(&doc);
  ui.viewer->SetActive(true);
  ui.viewer->Last();
  const int page = ui.viewer->GetCurrentPageIndex();

  QPluginLoader loader(InstalledPlugin(samples));
  auto* widgets = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  QStringList names;
  for (QDesignerCustomWidgetInterface* w : widgets ? widgets->customWidgets() : QList<QDesignerCustomWidgetInterface*>())
    if (w->group() == "Folioworks") names << w->name();
  std::printf("viewer on page %d of %d; plug-in lists %s\n", page, doc.GetPageCount(),
              names.join(", ").toLocal8Bit().constData());
  return page == doc.GetPageCount() && names.contains("pdcomps::TkxPDFViewer") ? 0 : 1;
}
