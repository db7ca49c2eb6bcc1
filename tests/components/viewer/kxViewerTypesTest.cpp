// Zoom stepping along the standard table and the rotation table.
#include "components/viewer/kxViewerTypes.h"

#include <gtest/gtest.h>

namespace pdcomps {
namespace {

// Each table row holds the four arguments of one zoom step and the outcome expected of it.
// ExpectSteps runs the rows through whichever step function it is handed, so zooming in and
// zooming out share one checker. The rotation test stands apart: it walks parallel arrays by
// index, then feeds results back in to close a full turn.
struct TZoomCase {
  double Zoom, Actual, FitWidth, FitPage;
  bool Done, UseType;
  TkxStdZoomType Type;
  double Value;
};

void ExpectSteps(TkxZoomStep (*AStep)(double, double, double, double), std::initializer_list<TZoomCase> ACases) {
  for (const TZoomCase& c : ACases) {
    const TkxZoomStep step = AStep(c.Zoom, c.Actual, c.FitWidth, c.FitPage);
    EXPECT_EQ(step.Done, c.Done) << c.Zoom;
    // A refused step has no target, so the UseType, Type and Value in such a row are fillers that
    // nothing compares.
    if (!c.Done) continue;
    EXPECT_EQ(step.UseType, c.UseType) << c.Zoom;
    if (c.UseType)
      EXPECT_EQ(step.ZoomType, c.Type) << c.Zoom;
    else
      EXPECT_DOUBLE_EQ(step.Zoom, c.Value) << c.Zoom;
  }
}

TEST(ViewerTypes, ZoomInSnapsToTheStandardZooms) {
  // From 80 the next table value is 100, but a fit width of 90 lies between them, so the step
  // reports the fit type instead of a number. With fit width 300 and fit page 60 nothing lies
  // between, and the step lands on 100.
  ExpectSteps(GetNextZoom, {
                               {3200, 100, 90, 80, false, false, sztCustom, 0},
                               {80, 100, 90, 60, true, true, sztFitWidth, 0},     // fit width lies before 100
                               {80, 100, 300, 60, true, false, sztCustom, 100},  // 100 is a table value itself
                               {100, 100, 300, 120, true, true, sztFitPage, 0},   // 150 passes fit page 120
                               {100, 100, 300, 500, true, false, sztCustom, 150},
                               {0.25, 100, 300, 500, true, false, sztCustom, 1},
                               {2400, 100, 90, 80, true, false, sztCustom, 3200},
                           });
}

TEST(ViewerTypes, ZoomOutSnapsToTheStandardZooms) {
  // Going down from 150 to 100, fit width 130 and fit page 120 both lie in between, and the larger
  // one is met first.
  ExpectSteps(GetPrevZoom, {
                               {0.25, 100, 90, 80, false, false, sztCustom, 0},
                               {0.5, 100, 90, 80, true, false, sztCustom, 0},  // below the table: 0, clamped later
                               {1, 100, 90, 80, true, false, sztCustom, 1},    // stays at 1
                               {150, 100, 300, 120, true, true, sztFitPage, 0},
                               {150, 100, 130, 120, true, true, sztFitWidth, 0},  // fit width is crossed first
                               {120, 100, 300, 500, true, false, sztCustom, 100},  // 100 is a table value itself
                               {200, 100, 300, 500, true, false, sztCustom, 150},
                               {50, 100, 300, 500, true, false, sztCustom, 25},
                           });
}

TEST(ViewerTypes, RotationTable) {
  const TkxRotationAngle all[] = {ra0, raCW90, raCW180, raCW270, raACW90, raACW180, raACW270};
  // Entry i is the result for all[i]. The sign survives a turn until zero is reached: raACW270
  // turned clockwise becomes raACW180, not raCW180.
  const TkxRotationAngle clockwise[] = {raCW90, raCW180, raCW270, ra0, ra0, raACW90, raACW180};
  const TkxRotationAngle anticlockwise[] = {raACW90, ra0, raCW90, raCW180, raACW180, raACW270, ra0};
  const int degrees[] = {0, 90, 180, 270, -90, -180, -270};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(RotateClockwise90(all[i]), clockwise[i]) << i;
    EXPECT_EQ(RotateAntiClockwise90(all[i]), anticlockwise[i]) << i;
    EXPECT_EQ(RotationDegrees(all[i]), degrees[i]) << i;
  }
  TkxRotationAngle a = ra0;
  std::vector<TkxRotationAngle> seen;
  // Each result is the input of the next turn, so four quarter turns must end at ra0.
  for (int i = 0; i < 4; ++i) seen.push_back(a = RotateClockwise90(a));
  EXPECT_EQ(seen, (std::vector<TkxRotationAngle>{raCW90, raCW180, raCW270, ra0}));
}

}  // namespace
}  // namespace pdcomps
