#include "components/document/kxMeasurementUnits.h"

namespace pdcomps {

namespace {
constexpr double kPointsPerInch = 72.0;

// Points per unit.
double PointsPer(TkxMeasurementUnit AUnit) {
  switch (AUnit) {
    case muPixels: return kPointsPerInch / kxInterfacePixelsPerInch;
    case muPoints: return 1.0;
    case muInches: return kPointsPerInch;
    case muMM: return kxPointsPerMM;
    case muTwips: return kxPointsPerTwip;
  }
  return 1.0;
}
}  // namespace

double ConvertToMU(TkxMeasurementUnit AUnit, double AValue) {
  // Pixels multiply by 96 / 72 rather than divide by 72 / 96, so whole values stay exact.
  if (AUnit == muPixels) return AValue * kxInterfacePixelsPerInch / kPointsPerInch;
  return AValue / PointsPer(AUnit);
}

double ConvertToPDFUnit(TkxMeasurementUnit AUnit, double AValue) {
  if (AUnit == muPixels) return AValue / kxInterfacePixelsPerInch * kPointsPerInch;
  return AValue * PointsPer(AUnit);
}

}  // namespace pdcomps
