// The monitor's DPI through Qt's screens, and the factors a component takes from it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxMultiMonitorAwareness.h"
#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFUtils.h"

namespace {

using namespace pdcomps;

TEST(ComponentMonitorDpi, FromTheScreenOnceAGuiRuns) {
  // Without a GUI application: 96, and no per-monitor awareness to report.
  EXPECT_EQ(GetWindowMonitorDPI(nullptr), 96);
  EXPECT_FALSE(SystemCanSupportPerMonitorDpi(false));
  EXPECT_EQ(ApplicationMainWindow(), nullptr);

  // A screen scaled by 1.5 has 144 device pixels per inch.
  setenv("QT_SCALE_FACTOR", "1.5", 1);
  int argc = 1;
  char name[] = "dpi-test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  EXPECT_EQ(GetWindowMonitorDPI(nullptr), 144);
  QWindow window;
  window.show();
  EXPECT_EQ(GetWindowMonitorDPI(&window), 144);
  EXPECT_TRUE(EnableDPIAwareness());
  EXPECT_EQ(RequestedLevelOfAwareness, 2);
  EXPECT_EQ(ProcessDpiAwarenessValue, 2);

  // The first component takes the factors from the monitor.
  TkxPDFDocument doc;
  EXPECT_DOUBLE_EQ(CPixelsPerInch, 144);
  EXPECT_DOUBLE_EQ(PointsToPixels(72), 144);
  EXPECT_DOUBLE_EQ(CPixelToPoints, 0.5);
  // The component's own lengths keep 96 pixels per inch.
  EXPECT_DOUBLE_EQ(ConvertToMU(muPixels, 72), 96);
  EXPECT_DOUBLE_EQ(ConvertToPDFUnit(muPixels, 144), 108);
}

}  // namespace
