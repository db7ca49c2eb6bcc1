/*
 * Answers questions about DPI and the main window from Qt's screens and windows, after checking
 * that the running application is a QGuiApplication; without one the answers are 96, null or
 * false.
 */
#include "components/document/kxMultiMonitorAwareness.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {
constexpr int kFallbackDPI = 96;
constexpr int kPerMonitorAware = 2;

bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

int RequestedLevelOfAwareness = -1;
int ProcessDpiAwarenessValue = -1;

int GetWindowMonitorDPI(QWindow* AWnd) {
  if (!HaveGuiApplication()) return kFallbackDPI;
  QScreen* screen = AWnd ? AWnd->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return kFallbackDPI;
  // A logical DPI of 96 at a pixel ratio of 1.5 gives 144.
  const int dpi = static_cast<int>(rtl::PascalRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio()));
  return dpi > 0 ? dpi : kFallbackDPI;
}

QWindow* ApplicationMainWindow() {
  if (!HaveGuiApplication()) return nullptr;
  if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->isVisible()) return window;
  return nullptr;
}

bool SystemCanSupportPerMonitorDpi(bool AAutoEnable) {
  // The request is recorded even when no GUI application runs, whereas the process value is set
  // only when one does.
  if (AAutoEnable) RequestedLevelOfAwareness = kPerMonitorAware;
  if (!HaveGuiApplication()) return false;
  ProcessDpiAwarenessValue = kPerMonitorAware;
  return true;
}

bool EnableDPIAwareness() { return SystemCanSupportPerMonitorDpi(true); }

}  // namespace pdcomps
