/*
 * Builds the registry of palette components and viewer actions that the Designer plug-in reads.
 * The exported function fills a single static registry through Register on its first call and
 * returns the same pointer afterwards. Component entries carry a factory, while the action class
 * names are derived from a live standard action set.
 */
#include "components/design/kxFolioReg.h"

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFOutlineViewer.h"
#include "components/viewer/kxPDFPrinter.h"
#include "components/viewer/kxPDFSearchPanel.h"
#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

namespace {

template <typename T>
TkxComponentRegistration Component(const char* AName, const char* AHeader, bool AVisual) {
  // AName is used twice: qualified for ClassName, and bare for PaletteIcon, which compares it
  // exactly.
  TkxComponentRegistration r;
  r.ClassName = std::string("pdcomps::") + AName;
  r.Header = AHeader;
  r.Visual = AVisual;
  r.Create = [](QWidget* AParent) -> QObject* { return new T(AParent); };
  r.Icon = PaletteIcon(AName);
  return r;
}

}  // namespace

void Register(TkxDesignRegistry& ARegistry) {
  ARegistry.PalettePage = kxPalettePage;
  ARegistry.Components = {
      Component<TkxPDFDocument>("TkxPDFDocument", "components/document/kxPDFDoc.h", false),
      Component<TkxPDFViewer>("TkxPDFViewer", "components/viewer/kxPDFViewer.h", true),
      Component<TkxPDFOutlineViewer>("TkxPDFOutlineViewer", "components/viewer/kxPDFOutlineViewer.h", true),
      Component<TkxPDFPrinter>("TkxPDFPrinter", "components/viewer/kxPDFPrinter.h", false),
      Component<TkxPDFSearchPanel>("TkxPDFSearchPanel", "components/viewer/kxPDFSearchPanel.h", true),
  };
  ARegistry.ActionCategory = kxViewerActionsCategory;
  // The classes in the standard set's order: each action is named after its class
  // without the T, followed by 1.
  ARegistry.ActionClasses.clear();
  const TkxStandardPDFViewerActions standard;
  for (const TkxPDFVieweractions* action : standard.Actions()) {
    // Exactly one character is cut from the end, so an object name "kxSample1" would give
    // "TkxSample".
    const QString name = action->objectName();
    ARegistry.ActionClasses.push_back("T" + name.left(name.size() - 1).toStdString());
  }
  // Each call makes a fresh action set, owned by the caller.
  ARegistry.ActionResource = [] { return std::make_unique<TkxStandardPDFViewerActions>(); };
}

}  // namespace pdcomps

const pdcomps::TkxDesignRegistry* kxFolioRegistry() {
  // Initialized once, even with concurrent first calls, and const from then on, so references into
  // Components stay valid. Filling it paints pixmaps, so a QGuiApplication must exist before the
  // first call.
  static const pdcomps::TkxDesignRegistry registry = [] {
    pdcomps::TkxDesignRegistry r;
    pdcomps::Register(r);
    return r;
  }();
  return &registry;
}
