// Where page pictures go on the paper: sizes at the printer's resolution, turning to
// the paper's orientation, and fitting once into the printable area, whose corner is
// the printer painter's origin, however large the hard margin.
#include <gtest/gtest.h>

#include "components/viewer/kxPrintGeometry.h"

namespace pdcomps {
namespace {

struct TPlacementCase {
  const char* Name;
  double PageWidth, PageHeight;  // pixels at 96 per inch
  TkxPrintArea Area;
  bool AutoRotate;
  TkxPDFPageScaling Scaling;
  TkxPagePlacement Expected;
};

class PlacePagePictureTest : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(PlacePagePictureTest, PlacesThePicture) {
  const TPlacementCase& c = GetParam();
  const TkxPagePlacement p = PlacePagePicture(c.PageWidth, c.PageHeight, c.Area, c.AutoRotate, c.Scaling);
  EXPECT_EQ(p.Rotation, c.Expected.Rotation) << c.Name;
  EXPECT_EQ(p.Width, c.Expected.Width) << c.Name;
  EXPECT_EQ(p.Height, c.Expected.Height) << c.Name;
  EXPECT_EQ(p.Left, c.Expected.Left) << c.Name;
  EXPECT_EQ(p.Top, c.Expected.Top) << c.Name;
}

// US letter is 816 x 1056 pixels at 96 per inch.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacePagePictureTest,
    ::testing::Values(
        // 5100 x 6600 at 600 dpi do not fit 4800 x 6400: f = 4800/5100, then the margins go.
        TPlacementCase{"letter shrinks on a 600 dpi printer", 816, 1056, {600, 600, 4800, 6400, 0, 0}, false,
                       psNone, {0, 4800, 6212, 0, 0}},
        TPlacementCase{"the hard margin does not shrink the picture again", 816, 1056,
                       {600, 600, 4800, 6400, 100, 120}, false, psNone, {0, 4800, 6212, 0, 0}},
        TPlacementCase{"fitting keeps the proportions", 816, 1056, {600, 600, 4800, 6000, 83, 83}, false, psFitPage,
                       {0, 4636, 6000, 0, 0}},
        TPlacementCase{"a small page that fits keeps its size", 96, 192, {300, 300, 2400, 3200, 50, 60}, false,
                       psNone, {0, 300, 600, 0, 0}},
        TPlacementCase{"fit-page enlarges a small page", 96, 192, {300, 300, 2400, 3200, 0, 0}, false, psFitPage,
                       {0, 1600, 3200, 0, 0}},
        TPlacementCase{"portrait page on landscape paper turns", 816, 1056, {100, 100, 3000, 2000, 10, 20}, true,
                       psNone, {270, 1100, 850, 0, 2000 - 850}},
        TPlacementCase{"landscape page on portrait paper turns", 1056, 816, {100, 100, 2000, 3000, 0, 0}, true,
                       psNone, {270, 850, 1100, 0, 3000 - 1100}},
        TPlacementCase{"without auto-rotate nothing turns", 1056, 816, {100, 100, 2000, 3000, 0, 0}, false, psNone,
                       {0, 1100, 850, 0, 0}},
        TPlacementCase{"a square page never turns", 500, 500, {96, 96, 2000, 1000, 0, 0}, true, psNone,
                       {0, 500, 500, 0, 0}},
        TPlacementCase{"different resolutions across and down", 96, 96, {300, 600, 3000, 3000, 0, 0}, false,
                       psNone, {0, 300, 600, 0, 0}}));

}  // namespace
}  // namespace pdcomps
