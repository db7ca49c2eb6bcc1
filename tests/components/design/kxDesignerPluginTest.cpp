// The Designer plug-in loads as Designer loads it and lists the visual components in
// the group "Folioworks" with their pictures, each of the class it names; a form saved
// over it keeps them; its registry lists the five components and the nineteen actions
// with their category and standard captions.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLibrary>
#include <QPluginLoader>
#ifdef PD_HAVE_FORM_BUILDER
#include <QtDesigner/QFormBuilder>
#endif
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "components/design/kxFolioReg.h"
#include "components/viewer/kxPDFOutlineViewer.h"
#include "components/viewer/kxPDFSearchPanel.h"
#include "components/viewer/kxPDFViewer.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

// Goes from the loaded library to its root object, then to the collection interface and the
// widgets it offers; each step is asserted because the next one dereferences its result.
TEST(DesignerPlugin, ListsTheVisualComponentsInTheirGroup) {
  QPluginLoader loader(QStringLiteral(PD_DESIGNER_PLUGIN));
  QObject* instance = loader.instance();
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
  // Qt keeps the plug-in's own JSON under the "MetaData" key, beside entries it adds itself, so
  // Description sits one level down.
  EXPECT_EQ(loader.metaData().value("MetaData").toObject().value("Description").toString(), "Lorvane Folioworks");
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
  ASSERT_NE(collection, nullptr);
  const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
  QStringList names;
  for (QDesignerCustomWidgetInterface* w : widgets) {
    names << w->name();
    EXPECT_EQ(w->group(), "Folioworks");
    EXPECT_FALSE(w->isContainer());
    EXPECT_TRUE(w->includeFile().startsWith("components/viewer/"));
    // An entry without an icon gives a null pixmap of size 0 x 0, which fails the size check.
    const QPixmap picture = w->icon().pixmap(16, 16);
    EXPECT_EQ(picture.size(), QSize(16, 16)) << w->name().toStdString();
    // One coloured pixel is enough to pass; a picture drawn only in black, white and grays would
    // fail like a blank one.
    EXPECT_FALSE(picture.toImage().allGray()) << "a drawn picture, not a blank";
    EXPECT_TRUE(w->domXml().contains("class=\"" + w->name() + "\""));
    // Made without a parent, so the unique_ptr is the sole owner and deletes the widget at the end
    // of each round.
    std::unique_ptr<QWidget> made(w->createWidget(nullptr));
    ASSERT_NE(made, nullptr);
    // Designer saves the class the widget says it is: it must be the one named.
    EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), w->name());
  }
  // The comparison includes the order, so moving or adding a widget in the plug-in means changing
  // this list; the viewer must come first for the check that follows.
  EXPECT_EQ(names, (QStringList{"pdcomps::TkxPDFViewer", "pdcomps::TkxPDFOutlineViewer", "pdcomps::TkxPDFSearchPanel"}));
  std::unique_ptr<QWidget> viewer(widgets.front()->createWidget(nullptr));
  // The class name check in the loop compares text; this cast checks the C++ type itself.
  EXPECT_NE(dynamic_cast<TkxPDFViewer*>(viewer.get()), nullptr);
}

#ifdef PD_HAVE_FORM_BUILDER
// Saves placed widgets as Designer does: without the children they make themselves.
class TPlacedFormBuilder : public QFormBuilder {
protected:
  DomWidget* createDom(QWidget* AWidget, DomWidget* AParent, bool ARecursive) override {
    // The class name carries its namespace: "pdcomps::TkxPDFViewer" matches and is written without
    // its children, while the plain QWidget form does not match and is still descended into, which
    // is how the placed widgets are reached.
    const bool placed = QString::fromLatin1(AWidget->metaObject()->className()).startsWith("pdcomps::");
    return QFormBuilder::createDom(AWidget, AParent, ARecursive && !placed);
  }
};
#endif

// A form saved by Qt's form builder over the plug-in names the components' own classes
// and the properties set in it, and builds them again.
TEST(DesignerPlugin, AFormSavedOverThePlugInKeepsTheComponents) {
#ifndef PD_HAVE_FORM_BUILDER
  PD_SKIP_OR_FAIL("Qt's form builder (Qt6::Designer) is not installed");
#else
  QPluginLoader loader(QStringLiteral(PD_DESIGNER_PLUGIN));
  // The cast passes a null instance through as null, so the one assertion after it covers both a
  // failed load and a missing interface.
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
  QWidget form;
  form.setObjectName("Form");
  auto* layout = new QHBoxLayout(&form);
  for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
    // The form becomes the parent and deletes the widget with itself.
    QWidget* made = w->createWidget(&form);
    // Keeps the part after the namespace: "pdcomps::TkxPDFViewer" becomes "TkxPDFViewer". The
    // findChild calls, before the save and after the reload, search by this name.
    made->setObjectName(w->name().section("::", 1));
    layout->addWidget(made);
  }
  QWidget* viewer = form.findChild<QWidget*>("TkxPDFViewer");
  ASSERT_NE(viewer, nullptr);
  // QObject::setProperty returns true only for a property the class declares; an unknown name
  // would become a dynamic property and return false. The assertion therefore also catches a
  // renamed property.
  ASSERT_TRUE(viewer->setProperty("Zoom", 150.0));
  ASSERT_TRUE(viewer->setProperty("InteractiveAnnots", true));
  ASSERT_TRUE(form.findChild<QWidget*>("TkxPDFSearchPanel")->setProperty("Active", true));
  TPlacedFormBuilder builder;
  // Takes the folder holding the plug-in, not the library file; the builder needs it to create the
  // pdcomps classes when it loads the form.
  builder.setPluginPath({QFileInfo(QStringLiteral(PD_DESIGNER_PLUGIN)).absolutePath()});
  QBuffer saved;
  saved.open(QIODevice::ReadWrite);
  builder.save(&saved, &form);
  const QString xml = QString::fromUtf8(saved.data());
  for (const char* name : {"TkxPDFViewer", "TkxPDFOutlineViewer", "TkxPDFSearchPanel"})
    EXPECT_TRUE(xml.contains(QStringLiteral("<widget class=\"pdcomps::%1\"").arg(name))) << name;
  // A widget written under a general Qt class would be rebuilt as that class and not as the
  // component.
  EXPECT_FALSE(xml.contains("class=\"QAbstractScrollArea\""));
  // Saving leaves the position at the end of the buffer; without the rewind the load would find
  // nothing to read.
  saved.seek(0);
  std::unique_ptr<QWidget> built(builder.load(&saved));
  ASSERT_NE(built, nullptr);
  // The lookup asks for a plain QWidget by name and the cast then tests its type, so a missing
  // widget and one of the wrong class both end as null.
  auto* again = dynamic_cast<TkxPDFViewer*>(built->findChild<QWidget*>("TkxPDFViewer"));
  ASSERT_NE(again, nullptr);
  // The value set before the save has passed through the XML text and back.
  EXPECT_EQ(again->GetZoom(), 150);
  EXPECT_TRUE(again->GetInteractiveAnnots());
  auto* panel = dynamic_cast<TkxPDFSearchPanel*>(built->findChild<QWidget*>("TkxPDFSearchPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetActive());
  EXPECT_NE(dynamic_cast<TkxPDFOutlineViewer*>(built->findChild<QWidget*>("TkxPDFOutlineViewer")), nullptr);
#endif
}

TEST(DesignerPlugin, ItsRegistryListsComponentsAndActions) {
  QLibrary library(QStringLiteral(PD_DESIGNER_PLUGIN));
  using TRegistryFunction = const TkxDesignRegistry* (*)();
  // The lookup is by the bare exported name and yields an untyped pointer, so the compiler cannot
  // check the signature: TRegistryFunction has to be kept equal to the plug-in's function by hand.
  // A library that fails to load gives null here too.
  auto registryOf = reinterpret_cast<TRegistryFunction>(library.resolve("kxFolioRegistry"));
  ASSERT_NE(registryOf, nullptr) << library.errorString().toStdString();
  const TkxDesignRegistry& registry = *registryOf();
  EXPECT_EQ(registry.PalettePage, "Folioworks");
  std::vector<std::string> components;
  for (const TkxComponentRegistration& c : registry.Components) components.push_back(c.ClassName);
  // The order counts here as well, since the checks below pick entries by position: 0 is the
  // document and 3 the printer.
  EXPECT_EQ(components, (std::vector<std::string>{"pdcomps::TkxPDFDocument", "pdcomps::TkxPDFViewer",
                                                  "pdcomps::TkxPDFOutlineViewer", "pdcomps::TkxPDFPrinter",
                                                  "pdcomps::TkxPDFSearchPanel"}));
  // The non-visual ones are made in code, with an owner.
  QObject owner;
  std::unique_ptr<QObject> document(registry.Components[0].Create(nullptr));
  EXPECT_NE(document, nullptr);
  EXPECT_FALSE(registry.Components[3].Visual);
  EXPECT_EQ(registry.ActionCategory, "Lorvane Folioworks Viewer");
  // Asserted, not merely expected, because the lines after it index into the list.
  ASSERT_EQ(registry.ActionClasses.size(), 19u);
  EXPECT_EQ(registry.ActionClasses.front(), "TkxPDFViewerFileOpen");
  // Positions start at 0, so this is the thirteenth class; an action inserted before it shifts the
  // expected name.
  EXPECT_EQ(registry.ActionClasses[12], "TkxPDFViewerRotateClockwise90");
  EXPECT_EQ(registry.ActionClasses.back(), "TkxPDFViewerHighlightMode");
  const std::unique_ptr<TkxStandardPDFViewerActions> standard = registry.ActionResource();
  EXPECT_EQ(standard->Actions()[17]->text(), "ViewerSnapshotMode");
}

}  // namespace
}  // namespace pdcomps
