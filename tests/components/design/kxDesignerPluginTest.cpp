// The Designer plug-in loads as Designer loads it and lists the visual components in
// the group "Folioworks" with their pictures; its registry lists the five components
// and the nineteen actions with their category and standard captions.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "components/design/kxFolioReg.h"
#include "components/viewer/kxPDFViewer.h"
#include "tests/legacy/ui/QtTestApp.h"

namespace pdcomps {
namespace {

TEST(DesignerPlugin, ListsTheVisualComponentsInTheirGroup) {
  QPluginLoader loader(QStringLiteral(PD_DESIGNER_PLUGIN));
  QObject* instance = loader.instance();
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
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
    const QPixmap picture = w->icon().pixmap(16, 16);
    EXPECT_EQ(picture.size(), QSize(16, 16)) << w->name().toStdString();
    EXPECT_FALSE(picture.toImage().allGray()) << "a drawn picture, not a blank";
    EXPECT_TRUE(w->domXml().contains("class=\"" + w->name() + "\""));
    std::unique_ptr<QWidget> made(w->createWidget(nullptr));
    ASSERT_NE(made, nullptr);
  }
  EXPECT_EQ(names, (QStringList{"pdcomps::TkxPDFViewer", "pdcomps::TkxPDFOutlineViewer", "pdcomps::TkxPDFSearchPanel"}));
  std::unique_ptr<QWidget> viewer(widgets.front()->createWidget(nullptr));
  EXPECT_NE(dynamic_cast<TkxPDFViewer*>(viewer.get()), nullptr);
}

TEST(DesignerPlugin, ItsRegistryListsComponentsAndActions) {
  QLibrary library(QStringLiteral(PD_DESIGNER_PLUGIN));
  using TRegistryFunction = const TkxDesignRegistry* (*)();
  auto registryOf = reinterpret_cast<TRegistryFunction>(library.resolve("kxFolioRegistry"));
  ASSERT_NE(registryOf, nullptr) << library.errorString().toStdString();
  const TkxDesignRegistry& registry = *registryOf();
  EXPECT_EQ(registry.PalettePage, "Folioworks");
  std::vector<std::string> components;
  for (const TkxComponentRegistration& c : registry.Components) components.push_back(c.ClassName);
  EXPECT_EQ(components, (std::vector<std::string>{"pdcomps::TkxPDFDocument", "pdcomps::TkxPDFViewer",
                                                  "pdcomps::TkxPDFOutlineViewer", "pdcomps::TkxPDFPrinter",
                                                  "pdcomps::TkxPDFSearchPanel"}));
  // The non-visual ones are made in code, with an owner.
  QObject owner;
  std::unique_ptr<QObject> document(registry.Components[0].Create(nullptr));
  EXPECT_NE(document, nullptr);
  EXPECT_FALSE(registry.Components[3].Visual);
  EXPECT_EQ(registry.ActionCategory, "Lorvane Folioworks Viewer");
  ASSERT_EQ(registry.ActionClasses.size(), 19u);
  EXPECT_EQ(registry.ActionClasses.front(), "TkxPDFViewerFileOpen");
  EXPECT_EQ(registry.ActionClasses[12], "TkxPDFViewerRotateClockwise90");
  EXPECT_EQ(registry.ActionClasses.back(), "TkxPDFViewerHighlightMode");
  const std::unique_ptr<TkxStandardPDFViewerActions> standard = registry.ActionResource();
  EXPECT_EQ(standard->Actions()[17]->text(), "ViewerSnapshotMode");
}

}  // namespace
}  // namespace pdcomps
