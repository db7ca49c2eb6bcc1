#pragma once
// What the design-time package registers: the five components on the palette page
// "Folioworks" (the visual ones are placed in forms, the others created in code) and
// the nineteen viewer actions under their category, with the standard set as the
// resource whose captions new actions take.
#include <QIcon>
#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/viewer/kxPDFViewerActions.h"

namespace pdcomps {

struct TkxComponentRegistration {
  std::string ClassName;  // with its namespace, as forms name it
  std::string Header;     // the header a form includes for it
  bool Visual = false;    // a widget that Designer places
  std::function<QObject*(QWidget* AParent)> Create;
  QIcon Icon;             // 16 x 16
};

struct TkxDesignRegistry {
  std::string PalettePage;
  std::vector<TkxComponentRegistration> Components;
  std::string ActionCategory;
  std::vector<std::string> ActionClasses;
  // The standard actions, whose captions a new action copies.
  std::function<std::unique_ptr<TkxStandardPDFViewerActions>()> ActionResource;
};

inline constexpr const char* kxPalettePage = "Folioworks";

// Fills the registry: components in palette order, then the actions.
void Register(TkxDesignRegistry& ARegistry);

// The palette picture of a component (16 x 16), drawn, by its class name without namespace.
QIcon PaletteIcon(const std::string& AClassName);

}  // namespace pdcomps

// The registry the plug-in exposes, filled on first use (resolved by name).
extern "C" Q_DECL_EXPORT const pdcomps::TkxDesignRegistry* kxFolioRegistry();
