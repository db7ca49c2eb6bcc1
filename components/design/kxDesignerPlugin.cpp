/*
 * Offers the visual entries of the component registry to Qt Designer as custom widgets. The
 * plug-in's constructor wraps each such entry once, and Designer then asks the wrapper for names,
 * icon, starting XML and new instances, answered mostly from the registration behind it.
 */
#include "components/design/kxDesignerPlugin.h"

namespace pdcomps {

namespace {

QString Qs(const std::string& AText) { return QString::fromStdString(AText); }

// The class name without its namespace: the object name a new widget gets.
QString ShortName(const std::string& AClassName) {
  // In "pdcomps::TkxPDFViewer" the last colon is at 8, so the name is taken from 9 on; a name
  // without a colon is returned whole.
  const size_t colon = AClassName.rfind(':');
  return Qs(colon == std::string::npos ? AClassName : AClassName.substr(colon + 1));
}

}  // namespace

// Only a reference to AComponent is kept, so the registration must outlive this object.
TkxDesignerWidget::TkxDesignerWidget(const TkxComponentRegistration& AComponent, QObject* AParent)
    : QObject(AParent), FComponent(AComponent) {}

QString TkxDesignerWidget::name() const { return Qs(FComponent.ClassName); }
QString TkxDesignerWidget::group() const { return QString::fromLatin1(kxPalettePage); }
QString TkxDesignerWidget::toolTip() const { return ShortName(FComponent.ClassName); }
QString TkxDesignerWidget::whatsThis() const { return toolTip(); }
QString TkxDesignerWidget::includeFile() const { return Qs(FComponent.Header); }
QIcon TkxDesignerWidget::icon() const { return FComponent.Icon; }

QWidget* TkxDesignerWidget::createWidget(QWidget* AParent) {
  // Create returns a QObject, so the cast gives null for a component that is no widget.
  return qobject_cast<QWidget*>(FComponent.Create(AParent));
}

QString TkxDesignerWidget::domXml() const {
  // A new TkxPDFViewer is named kxPDFViewer (then kxPDFViewer_2 and so on, by Designer).
  return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/></ui>")
      .arg(name(), ShortName(FComponent.ClassName).mid(1));
}

TkxFolioDesignerPlugin::TkxFolioDesignerPlugin(QObject* AParent) : QObject(AParent) {
  // The loop variable must stay a reference, as each wrapper keeps the address of its
  // registration. The plug-in owns the wrappers as their parent.
  for (const TkxComponentRegistration& component : kxFolioRegistry()->Components)
    if (component.Visual) FWidgets.append(new TkxDesignerWidget(component, this));
}

}  // namespace pdcomps
