// Colour spaces: the factory, the device, CIE, ICC-based, indexed, separation, DeviceN
// and pattern spaces, and their conversions in fixed point.
#include <gtest/gtest.h>

#include "engine/content/PDCIEColorSpaces.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/content/PDDeviceNColorSpace.h"
#include "engine/content/PDICCBasedColorSpace.h"
#include "engine/content/PDIndexedColorSpace.h"
#include "engine/content/PDPatternColorSpace.h"
#include "engine/content/PDSeparationColorSpace.h"
#include "engine/objects/PDBaseExceptions.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;
using contenttest::TObjectFile;

namespace {

// 1.0 in 16.16 fixed point, that is 65536. Components, indexes and results in these tests are all
// in this unit.
constexpr int32_t kOne = 0x10000;

// Fills the components from the front and leaves the rest as TkxColor's construction made them.
// The list must not be longer than Comps, since the index is not checked.
TkxColor Color(std::initializer_list<int32_t> AComps) {
  TkxColor color;
  size_t i = 0;
  for (int32_t c : AComps) color.Comps[i++] = c;
  return color;
}

// Starts from -1, which is no colour value here, so a GetRGB that leaves its output alone is not
// mistaken for one that answers black.
TkxRGB RGBOf(const TkxPDColorSpace& ASpace, const TkxColor& AColor) {
  TkxRGB rgb{-1, -1, -1};
  ASpace.GetRGB(AColor, rgb);
  return rgb;
}

void ExpectRGB(const TkxRGB& AActual, int32_t AR, int32_t AG, int32_t AB, const std::string& AWhat = "") {
  EXPECT_EQ(AActual.R, AR) << AWhat;
  EXPECT_EQ(AActual.G, AG) << AWhat;
  EXPECT_EQ(AActual.B, AB) << AWhat;
}

}  // namespace

// The cases index into the array of object 20, from element 1 on. Short names (/G, /RGB, /CMYK,
// /I) count like the long ones, bare or as the first element of an array. A bare /Pattern (17) or
// /Indexed (19) gives no space though the array form does, and neither does an unknown name, a
// number or an empty array.
TEST(ColorSpaceTest, TheFactoryPicksTheSpaceByNameOrFirstElement) {
  TObjectFile file({{20, "[/DeviceGray /DeviceGray /G [/DeviceGray] [/G] /RGB [/DeviceRGB] /CMYK [/CMYK] "
                          "[/CalRGB << >>] [/CalGray << >>] [/Lab << >>] [/I /DeviceGray 0 <00>] "
                          "[/Indexed /DeviceGray 0 <00>] [/Separation /S /DeviceGray /Identity] "
                          "[/DeviceN [/A] /DeviceGray /Identity] [/Pattern] /Pattern [/Foo] /Indexed 5 [] ]"}});
  const struct {
    int Index;
    int Mode;  // -1: no space
  } cases[] = {
      {1, csDeviceGray}, {2, csDeviceGray},  {3, csDeviceGray}, {4, csDeviceGray}, {5, csDeviceRGB},
      {6, csDeviceRGB},  {7, csDeviceCMYK},  {8, csDeviceCMYK}, {9, csCalRGB},     {10, csCalGray},
      {11, csLab},       {12, csIndexed},    {13, csIndexed},   {14, csSeparation}, {15, csDeviceN},
      {16, csPattern},   {17, -1},           {18, -1},          {19, -1},          {20, -1},
      {21, -1},
  };
  // The cast is unchecked; it holds because object 20 is written as an array above.
  auto* list = static_cast<TkxPDArray*>(file.Object(20));
  for (const auto& c : cases) {
    std::unique_ptr<TkxPDColorSpace> space = TkxPDColorSpace::MakeColorSpace(list->Get(c.Index), "CS");
    if (c.Mode < 0) {
      EXPECT_EQ(space, nullptr) << c.Index;
      continue;
    }
    ASSERT_NE(space, nullptr) << c.Index;
    EXPECT_EQ(space->GetMode(), c.Mode) << c.Index;
    EXPECT_EQ(space->GetTagName(), "CS");
    EXPECT_TRUE(space->IsName("CS"));
    // The copy has the same mode but not the tag: the name belongs to the space that was asked for
    // by it.
    std::unique_ptr<TkxPDColorSpace> copy = space->Copy();
    ASSERT_NE(copy, nullptr) << c.Index;
    EXPECT_EQ(copy->GetMode(), c.Mode);
    EXPECT_EQ(copy->GetTagName(), "");
  }
}

TEST(ColorSpaceTest, CMYKConvertsThroughTheCornersOfTheCube) {
  // The RGB of each corner C M Y K, as the conversion table gives it.
  const double corners[16][3] = {
      {1, 1, 1},          {0.1373, 0.1216, 0.1255}, {1, 0.949, 0},          {0.1098, 0.102, 0},
      {0.9255, 0, 0.549}, {0.1412, 0, 0},           {0.9294, 0.1098, 0.1412}, {0.1333, 0, 0},
      {0, 0.6784, 0.9373}, {0, 0.0588, 0.1412},     {0, 0.651, 0.3137},     {0, 0.0745, 0},
      {0.1804, 0.1922, 0.5725}, {0, 0, 0.0078},     {0.2118, 0.2119, 0.2235}, {0, 0, 0},
  };
  const TkxPDDeviceCMYKColorSpace& cmyk = *TkxPDDeviceCMYKColorSpace::Shared();
  for (int corner = 0; corner < 16; ++corner) {
    // The bits of the corner number are C, M, Y and K from 8 down to 1. Corner 10 is 8 + 2, so
    // cyan and yellow are full, and its row in the table is the green {0, 0.651, 0.3137}.
    const TkxColor color = Color({corner & 8 ? kOne : 0, corner & 4 ? kOne : 0, corner & 2 ? kOne : 0,
                                  corner & 1 ? kOne : 0});
    ExpectRGB(RGBOf(cmyk, color), DblToCol(corners[corner][0]), DblToCol(corners[corner][1]),
              DblToCol(corners[corner][2]), "corner " + std::to_string(corner));
  }
  // The black corner in raw units. DblToCol cuts off the fraction: 0.1255 · 65536 is 8224.77 and
  // gives 8224, not 8225. Black ink alone is thus a dark gray, not 0, 0, 0.
  ExpectRGB(RGBOf(cmyk, Color({0, 0, 0, kOne})), 8998, 7969, 8224);
  // Between corners the channels interpolate: half cyan is halfway to the cyan corner.
  ExpectRGB(RGBOf(cmyk, Color({kOne / 2, 0, 0, 0})), DblToCol(0.5), DblToCol((1 + 0.6784) / 2),
            DblToCol((1 + 0.9373) / 2));
}

TEST(ColorSpaceTest, DeviceGrayAndCMYKFormulas) {
  int32_t gray = -1;
  TkxPDDeviceRGBColorSpace::Shared()->GetGray(Color({kOne, 0, 0}), gray);
  EXPECT_EQ(gray, 19661);  // round(0.3 · 65536 + 0.5)
  TkxPDDeviceCMYKColorSpace::Shared()->GetGray(Color({kOne, kOne, kOne, kOne}), gray);
  EXPECT_EQ(gray, 0);
  TkxPDDeviceCMYKColorSpace::Shared()->GetGray(Color({0, 0, 0, 0}), gray);
  EXPECT_EQ(gray, kOne);
  TkxCMYK cmyk;
  TkxPDDeviceRGBColorSpace::Shared()->GetCMYK(Color({kOne, 0, 0}), cmyk);
  // Red is full magenta plus full yellow: each ink is what its RGB channel lacks, and no black is
  // added.
  EXPECT_EQ(cmyk.C, 0);
  EXPECT_EQ(cmyk.M, kOne);
  EXPECT_EQ(cmyk.Y, kOne);
  EXPECT_EQ(cmyk.K, 0);
  TkxPDDeviceGrayColorSpace::Shared()->GetCMYK(Color({kOne / 4}), cmyk);
  // Gray goes to the black ink alone, as its complement: 65536 - 16384 = 49152.
  EXPECT_EQ(cmyk.K, kOne - kOne / 4);
  // A component above 1.0 is cut to 1.0 instead of running past white.
  ExpectRGB(RGBOf(*TkxPDDeviceGrayColorSpace::Shared(), Color({2 * kOne})), kOne, kOne, kOne);
  TkxColor initial;
  TkxPDDeviceCMYKColorSpace::Shared()->GetDefaultColor(initial);
  // The initial CMYK colour is black by way of the K component, so a default that set every
  // component to zero would be white.
  EXPECT_EQ(initial.Comps[3], kOne);
}

TEST(ColorSpaceTest, CalibratedSpacesReportTheirValuesAndConvertAsDeviceSpaces) {
  TObjectFile file({{20, "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] "
                         "/Matrix [0.4 0.2 0.02 0.35 0.7 0.1 0.2 0.07 0.95] >>]"},
                    {21, "[/CalGray << /WhitePoint [1 2] /Gamma 1.8 >>]"}});
  auto rgb = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  auto& cal = static_cast<TkxPDCalRGBColorSpace&>(*rgb);
  EXPECT_EQ(cal.GetWhiteX(), 0.9505);
  EXPECT_EQ(cal.GetGammaG(), 2.2);
  // The matrix is kept in the order of the file, so index 4 is the fifth number.
  EXPECT_EQ(cal.GetMatrix()[4], 0.7);
  // The components pass straight through. If the gamma of 2.2 were applied, one half would come
  // out near 0.22.
  ExpectRGB(RGBOf(cal, Color({kOne / 2, kOne, 0})), kOne / 2, kOne, 0);
  int32_t gray = 0;
  cal.GetGray(Color({kOne, 0, 0}), gray);
  // The added half matters here: 0.299 · 65536 is 19595.26, which alone would round to 19595. The
  // weight of red is also not the 0.3 used by the device space.
  EXPECT_EQ(gray, 19596);  // round(0.299 · 65536 + 0.5)
  auto grayspace = TkxPDColorSpace::MakeColorSpace(file.Object(21), "");
  auto& calGray = static_cast<TkxPDCalGrayColorSpace&>(*grayspace);
  EXPECT_EQ(calGray.GetWhiteX(), 0);  // a white point that is not three numbers
  EXPECT_EQ(calGray.GetGamma(), 1.8);
  // Gamma 1.8 is reported but not applied; the gray value goes unchanged to all three channels.
  ExpectRGB(RGBOf(calGray, Color({kOne / 3})), kOne / 3, kOne / 3, kOne / 3);
}

TEST(ColorSpaceTest, LabConvertsThroughTheWhitePoint) {
  TObjectFile file({{20, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]"},
                    {21, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [10 20 -30 -5] >>]"},
                    {22, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [1 2] >>]"}});
  auto lab = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  auto& space = static_cast<TkxPDLabColorSpace&>(*lab);
  // Without a /Range both a and b run from -100 to 100.
  EXPECT_EQ(space.GetAMin(), -100);
  EXPECT_EQ(space.GetBMax(), 100);
  // L is stored on its own scale of 0 to 100, so white is 100 · 65536 and not kOne.
  ExpectRGB(RGBOf(space, Color({100 * kOne, 0, 0})), kOne, kOne, kOne, "white");
  ExpectRGB(RGBOf(space, Color({0, 0, 0})), 0, 0, 0, "black");
  // Mid gray: L 50 gives Y = ((50 + 16) / 116)³ in every channel, then its square root.
  const double y = (66.0 / 116) * (66.0 / 116) * (66.0 / 116);
  const TkxRGB mid = RGBOf(space, Color({50 * kOne, 0, 0}));
  // About 0.4292, or 28126 units; the tolerance of 2 units leaves room for rounding on the way.
  EXPECT_NEAR(mid.G, DblToCol(std::sqrt(y)), 2);
  TkxImageDecodeArray low{}, range{};
  // The second array holds widths, not upper ends: a and b start at -100 and span 200. The 255
  // passed in does not show in the result, since L always spans 100.
  space.GetDefaultRanges(low, range, 255);
  EXPECT_EQ(range[0], 100);
  EXPECT_EQ(low[1], -100);
  EXPECT_EQ(range[2], 200);
  TkxColor initial;
  TkxPDColorSpace::MakeColorSpace(file.Object(21), "")->GetDefaultColor(initial);
  // The default takes the value of each range nearest to zero: 10 for 10 to 20, and -5 for -30 to
  // -5.
  EXPECT_EQ(initial.Comps[1], DblToCol(10));
  EXPECT_EQ(initial.Comps[2], DblToCol(-5));
  auto bad = TkxPDColorSpace::MakeColorSpace(file.Object(22), "");
  // A /Range without its four numbers is not replaced by the default range; the upper end of a is
  // 0, not 100.
  EXPECT_EQ(static_cast<TkxPDLabColorSpace&>(*bad).GetAMax(), 0);
}

TEST(ColorSpaceTest, ICCBasedSpacesConvertThroughTheirAlternate) {
  TObjectFile file({{20, "[/ICCBased 30 0 R]"},
                    {21, "[/ICCBased 31 0 R]"},
                    {22, "[/ICCBased 32 0 R]"},
                    {23, "[/ICCBased 33 0 R]"},
                    {30, pagetest::StreamObject("profile", "/N 3")},
                    {31, pagetest::StreamObject("profile", "/N 3 /Alternate /DeviceGray")},
                    {32, pagetest::StreamObject("profile", "/N 5")},
                    {33, pagetest::StreamObject("profile", "/N 8 /Alternate /DeviceCMYK /Range [1 2 0 1 0 1 0 1 0 1 0 1 "
                                                           "0 1 -7 -3]")}});
  // The stream is not a real profile, yet the colours convert: without an /Alternate, three
  // components are taken as RGB.
  auto rgb = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  EXPECT_EQ(rgb->GetNoOfComps(), 3);
  ExpectRGB(RGBOf(*rgb, Color({kOne, 0, kOne / 2})), kOne, 0, kOne / 2);
  auto gray = TkxPDColorSpace::MakeColorSpace(file.Object(21), "");
  // The named alternate goes before the component count. DeviceGray reads only the first of the
  // three components, so the full second one has no effect.
  ExpectRGB(RGBOf(*gray, Color({kOne / 2, kOne, 0})), kOne / 2, kOne / 2, kOne / 2);
  auto none = TkxPDColorSpace::MakeColorSpace(file.Object(22), "");
  // Five components match no device space and no alternate is named, so there is nothing to
  // convert with and the result is black.
  EXPECT_EQ(static_cast<TkxPDICCBasedColorSpace&>(*none).GetAlt(), nullptr);
  ExpectRGB(RGBOf(*none, Color({kOne})), 0, 0, 0);
  // Eight components keep eight ranges.
  auto eight = TkxPDColorSpace::MakeColorSpace(file.Object(23), "");
  auto& icc = static_cast<TkxPDICCBasedColorSpace&>(*eight);
  EXPECT_EQ(icc.GetNoOfComps(), 8);
  // The range holds a pair for each component, so component 7 reads the numbers at 14 and 15.
  EXPECT_EQ(icc.GetRangeMin(7), -7);
  EXPECT_EQ(icc.GetRangeMax(7), -3);
  TkxColor initial;
  icc.GetDefaultColor(initial);
  // As with Lab, the default is zero where the range allows it, else the end nearest to zero: 1
  // for 1 to 2, 0 for 0 to 1, -3 for -7 to -3.
  EXPECT_EQ(initial.Comps[0], kOne);
  EXPECT_EQ(initial.Comps[1], 0);
  EXPECT_EQ(initial.Comps[7], DblToCol(-3));
}

TEST(ColorSpaceTest, IndexedSpacesLookUpTheirBase) {
  TObjectFile file({{20, "[/Indexed /DeviceRGB 1 <FF000000FF00>]"},
                    {21, "[/Indexed /DeviceRGB 300 <FF0000>]"},
                    {22, "[/Indexed /DeviceRGB 2 <FF0000>]"},
                    {23, "[/Indexed /DeviceCMYK 1 <00000000>]"},
                    {24, "[/Indexed /DeviceGray 1 30 0 R]"},
                    {25, "[/I /DeviceGray 1 (\\377\\200)]"},
                    {26, "[/Indexed 26 0 R 1 <00>]"},
                    {30, pagetest::StreamObject("\x40\xC0")}});
  auto rgb = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  // An index is a fixed-point component like any other: entry 1 is kOne, not 1.
  ExpectRGB(RGBOf(*rgb, Color({0})), kOne, 0, 0, "index 0");
  ExpectRGB(RGBOf(*rgb, Color({kOne})), 0, kOne, 0, "index 1");
  ExpectRGB(RGBOf(*rgb, Color({7 * kOne})), 0, kOne, 0, "index 7 is the highest");
  // The table as the file spells it, in hex digits and not in bytes.
  EXPECT_EQ(static_cast<TkxPDIndexedColorSpace&>(*rgb).GetIndexArray(), "FF000000FF00");
  auto tooHigh = TkxPDColorSpace::MakeColorSpace(file.Object(21), "");
  // PDF allows 255 as the highest index. With 300 the space is still made, but its table stays
  // empty.
  EXPECT_TRUE(static_cast<TkxPDIndexedColorSpace&>(*tooHigh).GetLookup().empty());
  // Entries the table does not give are black in the base space.
  auto shortTable = TkxPDColorSpace::MakeColorSpace(file.Object(22), "");
  ExpectRGB(RGBOf(*shortTable, Color({0})), kOne, 0, 0);
  ExpectRGB(RGBOf(*shortTable, Color({2 * kOne})), 0, 0, 0, "missing entry");
  auto shortCMYK = TkxPDColorSpace::MakeColorSpace(file.Object(23), "");
  // The eight zeros are one entry of four bytes, so index 1 is missing. Black in CMYK is full K,
  // which gives 8998, 7969, 8224; filling up with zero bytes would have given white.
  ExpectRGB(RGBOf(*shortCMYK, Color({kOne})), RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({0, 0, 0, kOne})).R,
            7969, 8224, "missing CMYK entry");
  auto stream = TkxPDColorSpace::MakeColorSpace(file.Object(24), "");
  // The table may also be a stream: index 1 is its second byte, 0xC0, or 192 of 255.
  ExpectRGB(RGBOf(*stream, Color({kOne})), DblToCol(0xC0 / 255.0), DblToCol(0xC0 / 255.0), DblToCol(0xC0 / 255.0));
  auto literal = TkxPDColorSpace::MakeColorSpace(file.Object(25), "");
  // The doubled backslashes leave the octal escapes to the PDF parser, which reads \377 as the
  // byte 255, white in DeviceGray.
  ExpectRGB(RGBOf(*literal, Color({0})), kOne, kOne, kOne);
  TkxImageDecodeArray low{}, range{};
  literal->GetDefaultRanges(low, range, 15);
  // The range equals the highest sample value, so 4-bit samples of 0 to 15 are used as indexes
  // without scaling.
  EXPECT_EQ(range[0], 15);
  // A space that is its own base ends instead of recursing.
  auto self = TkxPDColorSpace::MakeColorSpace(file.Object(26), "");
  ASSERT_NE(self, nullptr);
  ExpectRGB(RGBOf(*self, Color({0})), 0, 0, 0);
}

TEST(ColorSpaceTest, SeparationsConvertThroughTheTintTransform) {
  // Object 40 has a function type that PDF does not define, so objects 20 and 21 show what happens
  // when the tint transform cannot be built.
  TObjectFile file({{20, "[/Separation /Black /DeviceCMYK 40 0 R]"},
                    {21, "[/Separation /All /DeviceRGB 40 0 R]"},
                    {22, "[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0.5 1] /N 1 >>]"},
                    {23, "[/Separation /None /DeviceGray /Identity]"},
                    {24, "[/Separation /Spot /Foo /Identity]"},
                    {40, "<< /FunctionType 7 >>"}});
  auto black = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  const TkxColor tint = Color({kOne / 4});
  // Without a function, the tint of a separation named Black becomes the K of its CMYK alternate.
  ExpectRGB(RGBOf(*black, tint), RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({0, 0, 0, kOne / 4})).R,
            RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({0, 0, 0, kOne / 4})).G,
            RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({0, 0, 0, kOne / 4})).B);
  int32_t gray = -1;
  black->GetGray(tint, gray);
  EXPECT_EQ(gray, kOne - kOne / 4);  // gray agrees with RGB
  TkxColor initial;
  black->GetDefaultColor(initial);
  EXPECT_EQ(initial.Comps[3], kOne);
  ExpectRGB(RGBOf(*TkxPDColorSpace::MakeColorSpace(file.Object(21), ""), tint), 0, 0, 0, "All without function");
  auto spot = TkxPDColorSpace::MakeColorSpace(file.Object(22), "");
  // With N 1 the function is a straight line from C0 to C1. Half way, red goes from 1 to 0.5,
  // green from 1 to 0.75, and blue stays 1.
  ExpectRGB(RGBOf(*spot, Color({kOne / 2})), kOne / 2, DblToCol(0.75), kOne);
  spot->GetDefaultColor(initial);
  EXPECT_EQ(initial.Comps[0], kOne);
  auto none = TkxPDColorSpace::MakeColorSpace(file.Object(23), "");
  // The colorant name None alone decides this; alternate and function are valid here.
  EXPECT_TRUE(static_cast<TkxPDSeparationColorSpace&>(*none).IsNonMarking());
  auto noAlternate = TkxPDColorSpace::MakeColorSpace(file.Object(24), "");
  // An unknown alternate does not prevent the space from being made, but every conversion then has
  // no target and gives black.
  ExpectRGB(RGBOf(*noAlternate, tint), 0, 0, 0);
}

TEST(ColorSpaceTest, DeviceNKeepsItsAlternateWithoutATintTransform) {
  // Object 40 is a type 4 function without the stream that would hold its program, so no tint
  // transform comes of it.
  TObjectFile file({{20, "[/DeviceN [/Cyan /Magenta] /DeviceCMYK 40 0 R]"},
                    {21, "[/DeviceN [/None /None] /DeviceRGB /Identity]"},
                    {22, "[/DeviceN [/Cyan /None] /DeviceRGB /Identity]"},
                    {23, "[/DeviceN [/A /B /C] /DeviceRGB /Identity << /Subtype /NChannel >>]"},
                    {40, "<< /FunctionType 4 >>"}});
  auto process = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  auto& space = static_cast<TkxPDDeviceNColorSpace&>(*process);
  ASSERT_NE(space.GetAlt(), nullptr);
  EXPECT_EQ(space.GetTintTransformFunc(), nullptr);
  // Without the transform the components go to the alternate in their order: the first becomes C,
  // so a full first tint is the cyan corner.
  ExpectRGB(RGBOf(space, Color({kOne, 0})), RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({kOne, 0, 0, 0})).R,
            RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({kOne, 0, 0, 0})).G,
            RGBOf(*TkxPDDeviceCMYKColorSpace::Shared(), Color({kOne, 0, 0, 0})).B);
  // Every colorant has to be None for the space to leave no mark; one real colorant, as in object
  // 22, is enough to make it paint.
  EXPECT_TRUE(static_cast<TkxPDDeviceNColorSpace&>(*TkxPDColorSpace::MakeColorSpace(file.Object(21), "")).IsNonMarking());
  EXPECT_FALSE(
      static_cast<TkxPDDeviceNColorSpace&>(*TkxPDColorSpace::MakeColorSpace(file.Object(22), "")).IsNonMarking());
  auto three = TkxPDColorSpace::MakeColorSpace(file.Object(23), "");
  EXPECT_EQ(three->GetNoOfComps(), 3);
  EXPECT_EQ(static_cast<TkxPDDeviceNColorSpace&>(*three).GetColorantName(2), "C");
  // /Identity hands the three tints to DeviceRGB as they are, and the attributes dictionary at the
  // end does not disturb this.
  ExpectRGB(RGBOf(*three, Color({kOne, 0, kOne / 2})), kOne, 0, kOne / 2);
  TkxColor initial;
  three->GetDefaultColor(initial);
  // The initial tint is full for each colorant, unlike the zero with which additive spaces start.
  EXPECT_EQ(initial.Comps[2], kOne);
}

TEST(ColorSpaceTest, PatternSpacesHaveNoComponentsAndNoUnderlyingSpace) {
  TObjectFile file({{20, "[/Pattern /DeviceRGB]"}});
  auto pattern = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  EXPECT_EQ(pattern->GetNoOfComps(), 0);
  // The underlying space is not kept even though the array names DeviceRGB.
  EXPECT_EQ(static_cast<TkxPDPatternColorSpace&>(*pattern).GetUnder(), nullptr);
  TkxCMYK cmyk;
  pattern->GetCMYK(Color({kOne}), cmyk);
  // This is a single fixed-point unit, 1/65536, not the full black of kOne.
  EXPECT_EQ(cmyk.K, 1);
}

TEST(ColorSpaceTest, SpacesOfAFreedTableRefuseToBeCopied) {
  TObjectFile file({{20, "[/Indexed /DeviceRGB 0 <FF0000>]"}});
  auto space = TkxPDColorSpace::MakeColorSpace(file.Object(20), "");
  // A save keeps the table; a new load ends it.
  pagetest::SaveFull(file.Doc(), file.Dir() / "saved.pdf");
  // Copying goes back to the objects the space was read from, so it works only while their table
  // lives. The save has to come first, as it also writes the file that is loaded next.
  EXPECT_NO_THROW(space->Copy());
  file.Doc().GetBaseDoc()->LoadDocument((file.Dir() / "saved.pdf").string(), "");
  // The load replaced the table, and the copy reports this with an exception instead of reading
  // freed objects.
  EXPECT_THROW(space->Copy(), PDBaseExceptions::ExInvalidObject);
  // What was read stays usable.
  ExpectRGB(RGBOf(*space, Color({0})), kOne, 0, 0);
}

TEST(ColorSpaceTest, OperandsBecomeFixedPointComponents) {
  EXPECT_EQ(IntToCol(1), kOne);
  EXPECT_EQ(IntToCol(-2), -2 * kOne);
  EXPECT_EQ(RealToCol(0.5), kOne / 2);
  EXPECT_EQ(RealToCol(1.0 / 131072), 0);  // half a unit rounds to even
  // Ties go to the even neighbour: 3/131072 is 1.5 units and becomes 2, while the 0.5 above
  // becomes 0.
  EXPECT_EQ(RealToCol(3.0 / 131072), 2);
  // A number too large for 32 bits stops at the highest value instead of wrapping round to a
  // negative one.
  EXPECT_EQ(RealToCol(1e300), 2147483647);
  // 65535.34 units lose their fraction; DblToCol truncates where RealToCol rounds, so the two must
  // not be swapped in expected values.
  EXPECT_EQ(DblToCol(0.99999), 65535);
  EXPECT_EQ(Clip01(-5), 0);
  EXPECT_EQ(Clip01(kOne + 1), kOne);
}
