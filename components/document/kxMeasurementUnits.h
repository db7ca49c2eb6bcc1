#pragma once
// The unit of every length the document component takes and returns, and the two
// conversions between it and PDF points (1/72 inch). Pixels count 96 per inch in both
// directions, so a length read back equals the length written on any monitor; the
// monitor's own pixels are CPixelsPerInch (kxPDFUtils) for those who draw.
namespace pdcomps {

enum TkxMeasurementUnit { muPixels, muPoints, muInches, muMM, muTwips };

// Pixels of the component's interface per inch.
inline constexpr double kxInterfacePixelsPerInch = 96.0;
// The millimetre factor of the unit pair: points per millimetre, shortened.
inline constexpr double kxPointsPerMM = 2.83464;
inline constexpr double kxPointsPerTwip = 0.05;

// Points to the unit.
double ConvertToMU(TkxMeasurementUnit AUnit, double AValue);
// The unit to points.
double ConvertToPDFUnit(TkxMeasurementUnit AUnit, double AValue);

}  // namespace pdcomps
