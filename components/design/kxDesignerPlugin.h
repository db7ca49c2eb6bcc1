#pragma once
// The Qt Designer plug-in: one custom-widget entry for each visual component of the
// registry, in the group "Folioworks", with its palette picture. Designer places only
// widgets; the document, the printer and the actions are in the registry that
// kxFolioRegistry() gives.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>
#include <vector>

#include "components/design/kxFolioReg.h"

namespace pdcomps {

class TkxDesignerWidget : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
  TkxDesignerWidget(const TkxComponentRegistration& AComponent, QObject* AParent);

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* AParent) override;
  QString domXml() const override;

private:
  const TkxComponentRegistration& FComponent;
};

class TkxFolioDesignerPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface" FILE "kxFolioReg.json")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
  explicit TkxFolioDesignerPlugin(QObject* AParent = nullptr);
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

private:
  QList<QDesignerCustomWidgetInterface*> FWidgets;
};

}  // namespace pdcomps
