// A program that links nothing of ours, as Qt Designer does: "designer-form PLUGIN OUT"
// loads the installed Designer plug-in by its path, checks that each widget it makes is
// of the class it names (else Designer saves the base class), and saves a form that
// places them, with properties set as in Designer's property editor, through Qt's form
// builder into OUT, with the custom widgets' section that Designer writes from the
// plug-in (class, base, header).
#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPluginLoader>
#include <QWidget>
#include <QtDesigner/QFormBuilder>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <cstdio>
#include <utility>

namespace {

// Saves placed widgets as Designer does: without the children they make themselves.
class TPlacedFormBuilder : public QFormBuilder {
protected:
  DomWidget* createDom(QWidget* AWidget, DomWidget* AParent, bool ARecursive) override {
    const bool placed = QString::fromLatin1(AWidget->metaObject()->className()).startsWith("pdcomps::");
    return QFormBuilder::createDom(AWidget, AParent, ARecursive && !placed);
  }
};

// Designer's custom widgets' section for the plug-in's widgets.
void AddCustomWidgets(QDomDocument& AForm, const QList<QDesignerCustomWidgetInterface*>& AWidgets) {
  QDomElement section = AForm.createElement("customwidgets");
  for (QDesignerCustomWidgetInterface* widget : AWidgets) {
    QDomElement entry = AForm.createElement("customwidget");
    for (const auto& [tag, text] : {std::pair{"class", widget->name()}, std::pair{"extends", QString("QWidget")},
                                    std::pair{"header", widget->includeFile()}}) {
      QDomElement field = AForm.createElement(tag);
      field.appendChild(AForm.createTextNode(text));
      entry.appendChild(field);
    }
    section.appendChild(entry);
  }
  AForm.documentElement().appendChild(section);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  const QString plugin = QString::fromLocal8Bit(argv[1]);
  QPluginLoader loader(plugin);
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  if (!collection) {
    std::printf("the plug-in does not load: %s\n", loader.errorString().toLocal8Bit().constData());
    return 1;
  }
  QWidget form;
  form.setObjectName("SavedForm");
  auto* layout = new QHBoxLayout(&form);
  for (QDesignerCustomWidgetInterface* widget : collection->customWidgets()) {
    QWidget* made = widget->createWidget(&form);
    const QString className = QString::fromLatin1(made->metaObject()->className());
    std::printf("%s makes a %s\n", widget->name().toLocal8Bit().constData(), className.toLocal8Bit().constData());
    if (className != widget->name()) return 1;
    // The object names the form's code uses: viewer, outline, search.
    made->setObjectName(widget->name().contains("Outline") ? "outline" : widget->name().contains("Search") ? "search"
                                                                                                          : "viewer");
    layout->addWidget(made);
  }
  QWidget* viewer = form.findChild<QWidget*>("viewer");
  if (!viewer || !viewer->setProperty("Zoom", 150.0) || !viewer->setProperty("InteractiveAnnots", true)) return 1;
  TPlacedFormBuilder builder;
  builder.setPluginPath({QFileInfo(plugin).absolutePath()});
  QBuffer saved;
  saved.open(QIODevice::ReadWrite);
  builder.save(&saved, &form);
  QDomDocument document;
  if (!document.setContent(saved.data())) return 1;
  AddCustomWidgets(document, collection->customWidgets());
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) return 1;
  out.write(document.toByteArray());
  return 0;
}
