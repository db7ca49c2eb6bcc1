#pragma once
// Measurement-unit conversions that all legacy drawing code shares. The page geometry
// and transition operations are members of TkxCustomPDFDocument (kxPageBoxes.cpp).
#include "legacy/kxCstPDFDoc.h"

namespace legacy {

// Points per millimetre and per twip, as this generation has always used them.
inline constexpr double cPointsPerMM = 2.83464;
inline constexpr double cPointsPerTwip = 0.05;

double PointsToUnit(double AValue, TkxMeasurementUnit AUnit);
double UnitToPoints(TkxMeasurementUnit AUnit, double AValue);

}  // namespace legacy
