// Units, conversion factors, number and string helpers, and colours of the component
// layer.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "components/document/kxColors.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFUtils.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace pdcomps;

// The monitor's DPI for the scope's life.
class TDpiScope {
public:
  // The conversion factors are variables computed from CPixelsPerInch, so the recomputation must
  // follow the assignment; setting the DPI alone would leave them at the old value.
  explicit TDpiScope(double ADpi) : FSaved(CPixelsPerInch) {
    CPixelsPerInch = ADpi;
    ComputeConversionFactors();
  }
  // Restores the DPI and its factors on scope exit, also when a failed assertion leaves the test
  // early, so later tests do not inherit 144.
  ~TDpiScope() {
    CPixelsPerInch = FSaved;
    ComputeConversionFactors();
  }

private:
  double FSaved;
};

// Points and InUnit are the same length, so one row checks both directions: 612 points are 612 *
// 96 / 72 = 816 pixels.
struct TUnitCase {
  TkxMeasurementUnit Unit;
  double Points;
  double InUnit;
};

// The component's lengths: pixels count 96 per inch both ways, on any monitor.
constexpr TUnitCase kUnitCases[] = {
    {muPixels, 72, 96},   {muPixels, 612, 816},     {muPixels, 0.75, 1}, {muPoints, 72, 72},
    {muInches, 72, 1},    {muInches, 612, 8.5},     {muMM, 2.83464, 1},  {muMM, 283.464, 100},
    {muTwips, 1, 20},     {muTwips, 72, 1440},
};

// Expects the same values at 96 and 144 DPI: muPixels must not pick up CPixelsPerInch, unlike the
// factors tested below.
TEST(ComponentUnits, ConvertBothWaysAtAnyMonitorDpi) {
  for (double dpi : {96.0, 144.0}) {
    TDpiScope scope(dpi);
    for (const TUnitCase& c : kUnitCases) {
      SCOPED_TRACE(testing::Message() << "dpi " << dpi << " unit " << c.Unit << " points " << c.Points);
      EXPECT_NEAR(ConvertToMU(c.Unit, c.Points), c.InUnit, 1e-9);
      EXPECT_NEAR(ConvertToPDFUnit(c.Unit, c.InUnit), c.Points, 1e-9);
      // A value written and read back is the value written.
      EXPECT_NEAR(ConvertToMU(c.Unit, ConvertToPDFUnit(c.Unit, 123.25)), 123.25, 1e-9);
    }
  }
}

// Holds the factor's address, not its value, because the table is built once and the factors are
// recomputed in each DPI scope.
struct TFactorCase {
  const char* Name;
  const double* Factor;
  double At96;
  double At144;
};

// CPixelToTwips stays at 1440 / 96 = 15 while CTwipsToPixels follows the monitor, 144 / 1440 =
// 0.1, so the two are reciprocals at 96 DPI but not at 144.
TEST(ComponentUnits, MonitorFactorsFollowTheDpi) {
  const TFactorCase cases[] = {
      {"CPixelToPoints", &CPixelToPoints, 0.75, 0.5},       {"CPointsToPixels", &CPointsToPixels, 96.0 / 72, 2},
      {"CPixelToInches", &CPixelToInches, 1.0 / 96, 1.0 / 144}, {"CPixelToMM", &CPixelToMM, 25.4 / 96, 25.4 / 144},
      {"CPixelToTwips", &CPixelToTwips, 15, 15},            {"CInchesToPixels", &CInchesToPixels, 96, 144},
      {"CMMToPixels", &CMMToPixels, 96 / 25.4, 144 / 25.4}, {"CTwipsToPixels", &CTwipsToPixels, 96.0 / 1440, 0.1},
      {"CPointsToTwips", &CPointsToTwips, 20, 20},          {"CMMToPoints", &CMMToPoints, 72 / 25.4, 72 / 25.4},
      {"CTwipsToPoints", &CTwipsToPoints, 0.05, 0.05},      {"CInchesToTwips", &CInchesToTwips, 1440, 1440},
  };
  for (double dpi : {96.0, 144.0}) {
    TDpiScope scope(dpi);
    for (const TFactorCase& c : cases)
      EXPECT_NEAR(*c.Factor, dpi == 96.0 ? c.At96 : c.At144, 1e-12) << c.Name << " at " << dpi;
    // Monitor pixels for those who draw: 72 points are one inch of the monitor.
    EXPECT_DOUBLE_EQ(PointsToPixels(72), dpi);
    EXPECT_DOUBLE_EQ(PixelsToPoints(dpi), 72);
  }
}

// Digits is a power of ten: -2 rounds to hundredths, 2 to hundreds. Halves go away from zero, so
// -2.5 gives -3 and 1250, being 12.5 hundreds, gives 1300.
TEST(ComponentUtils, Rounding) {
  const struct {
    double Value;
    TRoundToRange Digits;
    double Expected;
  } cases[] = {{2.5, 0, 3}, {-2.5, 0, -3}, {1.234, -2, 1.23}, {1.235, -2, 1.24}, {1250, 2, 1300}, {-0.4, 0, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(SimpleRoundTo(c.Value, c.Digits), c.Expected, 1e-6) << c.Value << " " << int(c.Digits);
}

TEST(ComponentUtils, Strings) {
  // Positions count from 1 and 0 means not found. Searching from 2 skips the match at 1 and finds
  // the one at 3; a start of 0 behaves like 1, and an empty pattern is never found.
  EXPECT_EQ(PosExx(u"ab", u"abab", 2), 3);
  EXPECT_EQ(PosExx(u"ab", u"abab", 4), 0);
  EXPECT_EQ(PosExx(u"ab", u"abab", 0), 1);
  EXPECT_EQ(PosExx(u"", u"abab", 1), 0);
  EXPECT_EQ(PosExx(u"abc", u"ab", 1), 0);
  // Matching ignores case, so both X and x are replaced, while an empty pattern leaves the text as
  // it is.
  EXPECT_EQ(ReplaceString(u"aXbxc", u"x", u"-"), u"a-b-c");
  EXPECT_EQ(ReplaceString(u"", u"x", u"-"), u"");
  EXPECT_EQ(ReplaceString(u"abc", u"", u"-"), u"abc");
  // Upper-casing keeps positions: the replaced text is the original's.
  EXPECT_EQ(ReplaceString(u"Straße STRASSE", u"ße", u"sse"), u"Strasse STRASSE");
  EXPECT_TRUE(AnsiContainsText(u"Hello World", u"wORLD"));
  EXPECT_FALSE(AnsiContainsText(u"Hello", u"x"));
  EXPECT_EQ(LeftStr("abcdef", 2), "ab");
  EXPECT_EQ(RightStr("abcdef", 2), "ef");
  // A count beyond the length gives the whole string and a negative one gives an empty string, so
  // callers need not clamp it.
  EXPECT_EQ(RightStr("ab", 5), "ab");
  EXPECT_EQ(LeftStr("ab", -1), "");
}

TEST(ComponentUtils, Hexadecimal) {
  // The output is big-endian UTF-16 behind the FEFF mark, four digits per character: byte E9
  // becomes 00E9.
  EXPECT_EQ(StringToHex("A"), "FEFF0041");
  EXPECT_EQ(StringToHex("\xE9"), "FEFF00E9");
  // Blanks between digits are skipped, and an odd last digit is dropped: 414 gives the byte 41 and
  // loses the 4.
  EXPECT_EQ(HexToByteString("41 42"), "AB");
  EXPECT_EQ(HexToByteString("4142"), "AB");
  EXPECT_EQ(HexToByteString("414"), "A");
  EXPECT_TRUE(IsHex(""));
  EXPECT_FALSE(IsHex("4G"));
  uint8_t b = 7;
  // The result is a status, 0 or -1, and the byte comes back through the parameter: 1FF keeps its
  // low eight bits, FF. On failure the parameter is cleared, which the earlier value of b makes
  // visible.
  EXPECT_EQ(HexToByteValue("1FF", b), 0);
  EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(HexToByteValue("x", b), -1);
  EXPECT_EQ(b, 0);
  // With a leading FEFF, in either case, four digits make a character; without it, two do. A dot
  // passes through and a second mark inside the text is dropped.
  EXPECT_EQ(UnicodeHexToString("FEFF00410042"), u"AB");
  EXPECT_EQ(UnicodeHexToString("feff0041.0042"), u"A.B");
  EXPECT_EQ(UnicodeHexToString("FEFF0041FEFF0042"), u"AB");
  EXPECT_EQ(UnicodeHexToString("4142"), u"AB");
  // No length limit: long texts come back whole.
  std::string hex = "FEFF";
  for (int i = 0; i < 2000; ++i) hex += "0061";
  EXPECT_EQ(UnicodeHexToString(hex).size(), 2000u);
}

TEST(ComponentUtils, NumbersIgnoreTheLocale) {
  int32_t value = 0;
  EXPECT_TRUE(TryStrToInt(u"42", value));
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(TryStrToInt(u" -7", value));
  EXPECT_EQ(value, -7);
  EXPECT_TRUE(TryStrToInt(u"$1F", value));
  EXPECT_EQ(value, 31);
  // Trailing blanks are refused although leading ones are accepted. 99999999999 exceeds 32 bits,
  // and U+0661 is a digit outside ASCII.
  for (const char16_t* bad : {u"", u"4 ", u"x", u"99999999999", u"1.5", u"\u0661"}) EXPECT_FALSE(TryStrToInt(bad, value)) << "bad";

  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string that the pointer refers to.
  const std::string restore = saved ? saved : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) PD_SKIP_OR_FAIL("de_DE.UTF-8 locale is not installed");
  EXPECT_DOUBLE_EQ(StrToFloatLocale(u"1.5"), 1.5);
  EXPECT_EQ(FloatToStrLocale(141.5), u"141.5");
  EXPECT_EQ(FloatToStrLocale(92.0), u"92");
  EXPECT_THROW(StrToFloatLocale(u"x"), rtl::EConvertError);
  // The comma shows that the German locale was really active during the conversions and that they
  // did not switch it.
  EXPECT_EQ(*std::localeconv()->decimal_point, ',');
  std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST(ComponentUtils, Geometry) {
  // The first factor scales the horizontal edges' x values and the second the y values: 1 and 3
  // become 2 and 6, 2 and 4 become 20 and 40.
  const TkxRect r = kxRect(kxRect(1, 2, 3, 4), 2, 10);
  EXPECT_EQ(r, kxRect(2, 20, 6, 40));
  EXPECT_EQ(kxRect(r, 0.5), kxRect(1, 10, 3, 20));
  EXPECT_TRUE(InRange(5, 5, 6));
  EXPECT_FALSE(InRange(7, 5, 6));
  EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
  EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
  EXPECT_NEAR(DegreesToRadians(180), M_PI, 1e-15);
}

TEST(ComponentColors, SystemColoursResolveThroughTheTable) {
  // Red sits in the low byte, so the parts 12, 34, 56 make 0x563412.
  const struct {
    TColor Color;
    TColor Expected;
  } cases[] = {
      {clRed, 0x0000FF},
      {RGBToColor(0x12, 0x34, 0x56), 0x563412},
      {clBtnFace, RGBToColor(0xF0, 0xF0, 0xF0)},
      {clWindow, clWhite},
      {clInactiveBorder, RGBToColor(0xF4, 0xF7, 0xFC)},
      {clHighlight, RGBToColor(0x00, 0x78, 0xD7)},
      {clMenuBar, RGBToColor(0xF0, 0xF0, 0xF0)},
      // Outside the table: black, never the raw bytes.
      {kxSystemColor(200), clBlack},
      {static_cast<TColor>(0xFF123456u), clBlack},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.Color), c.Expected) << std::hex << c.Color;
  // The component getters resolve a system colour first; its raw value holds an index, not a red
  // or blue part.
  EXPECT_EQ(GetRValue(clBtnFace), 0xF0);
  EXPECT_EQ(GetBValue(clHighlight), 0xD7);
}

}  // namespace
