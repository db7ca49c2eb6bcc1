#pragma once
// The DPI of the monitor that shows a window, through Qt's screens. Qt 6 applications
// are always aware of each monitor's DPI: there is no process setting to switch.
class QWindow;

namespace pdcomps {

// The kinds of DPI the monitor reports; only the effective one is used.
enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI, MDT_ANGULAR_DPI, MDT_RAW_DPI };

// -1 until SystemCanSupportPerMonitorDpi sets them.
extern int RequestedLevelOfAwareness;
extern int ProcessDpiAwarenessValue;

// The effective DPI (logical DPI times the device pixel ratio) of the screen that
// shows AWnd, or of the primary screen for null; 96 without a GUI application or
// screen.
int GetWindowMonitorDPI(QWindow* AWnd);
// The window with the focus, else the first visible top-level window; null without a
// GUI application or window.
QWindow* ApplicationMainWindow();
// True when a GUI application runs (every Qt 6 application is per-monitor aware).
bool SystemCanSupportPerMonitorDpi(bool AAutoEnable);
bool EnableDPIAwareness();

}  // namespace pdcomps
