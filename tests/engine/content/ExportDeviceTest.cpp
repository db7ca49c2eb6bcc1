// The output device contract: the default matrix and its inverse, the conversions,
// UpdateAll, and a device that overrides nothing.
#include <gtest/gtest.h>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;

TEST(ExportDeviceTest, ConversionsGoThroughTheDefaultMatrixAndItsInverse) {
  TkxPDExportDevice device;
  // A new device has no default matrix, so a caller must allow for null until SetDefaultCTM has
  // run.
  EXPECT_EQ(device.GetDefaultCTM(), nullptr);
  device.SetDefaultCTM(TkxPDMatrix(2, 0, 0, -2, 10, 20));
  double x = 0, y = 0;
  // The matrix alone gives x = 2*1 + 10 = 12 and y = -2*1 + 20 = 18; this direction then adds 0.5
  // to both.
  device.ConvertUserToDev(1, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_DOUBLE_EQ(y, 18.5);
  // The way back takes no half off: (12 - 10) / 2 = 1 and (18 - 20) / -2 = 1, so feeding it 12.5
  // and 18.5 would not return the starting point.
  device.ConvertDevToUser(12, 18, x, y);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 1);
  device.SetDefaultInverseCTM(nullptr);  // ignored
  ASSERT_NE(device.GetDefaultInverseCTM(), nullptr);
  // A singular matrix keeps the identity as its inverse.
  device.SetDefaultCTM(TkxPDMatrix(0, 0, 0, 0, 5, 5));
  // The previous inverse was not the identity, so this also proves that it is replaced and not
  // left over.
  EXPECT_TRUE(device.GetDefaultInverseCTM()->IsIdentity());
}

TEST(ExportDeviceTest, UpdateAllMakesSeventeenUpdatesInOrder) {
  testsupport::TCommandLogDevice device;
  TkxPDState state(72, 72, 0, nullptr);
  device.UpdateAll(&state);
  std::vector<std::string> names = device.Names();
  // Fatal, because front() and erase() below are undefined on an empty vector.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "UpdateAll");
  // The log device records the UpdateAll call itself first; without it just the updates remain.
  names.erase(names.begin());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "UpdateLineDash", "UpdateFlatness", "UpdateLineJoin", "UpdateLineCap", "UpdateMiterLimit",
                       "UpdateLineWidth", "UpdateStrokeAdjust", "UpdateFillColorSpace", "UpdateFillColor",
                       "UpdateStrokeColorSpace", "UpdateStrokeColor", "UpdateBlendMode", "UpdateFillOpacity",
                       "UpdateStrokeOpacity", "UpdateFillOverPrint", "UpdateStrokeOverPrint", "UpdateTransfer"}));
}

TEST(ExportDeviceTest, ADeviceThatOverridesNothingTakesAWholePage) {
  TkxPDExportDevice device;
  EXPECT_TRUE(device.CheckPageSlice(nullptr, 72, 72, 0, false, false, 0, 0, 0, 0));
  EXPECT_FALSE(device.BeginType3Char(nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(device.FindGlyphStream(65), 0);
  EXPECT_FALSE(device.GetUseDrawChar());
  EXPECT_FALSE(device.GetUpsideDown());
  testsupport::TempDir dir;
  // The resources name only /Fm1, so /F1 and /Im1 are looked up in vain and must not make the page
  // throw either.
  auto loaded = contenttest::LoadPdf(
      dir, "page.pdf",
      contenttest::OnePage({"q 1 0 0 rg 0 0 10 10 re f BT /F1 12 Tf 10 10 Td (Hi) Tj ET /Im1 Do /Fm1 Do Q"},
                           "/Resources << /XObject << /Fm1 20 0 R >> >>",
                           {{20, pagetest::StreamObject("0 0 m 5 5 l S", "/Subtype /Form /BBox [0 0 10 10]")}}));
  EXPECT_NO_THROW(loaded.Doc->DisplayPage(&device, 1, 72, 72, 0, false, true, false, false));
}
