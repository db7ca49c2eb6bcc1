// Zoom stepping and the rotation table.
#include "components/viewer/kxViewerTypes.h"

#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

int64_t Round(double AValue) { return rtl::PascalRound(AValue); }

TkxZoomStep ByType(TkxStdZoomType AType) { return {true, true, AType, 0}; }
TkxZoomStep ByValue(double AZoom) { return {true, false, sztCustom, AZoom}; }

}  // namespace

TkxZoomStep GetNextZoom(double AZoom, double AActual, double AFitWidth, double AFitPage) {
  // Negated so that a NaN also ends here with Done false, as 3200 and anything above it does.
  if (!(AZoom < cMaxZoom)) return {};
  double next = cMaxZoom;
  for (float value : cZOOM_STD_VALUES)
    if (value > AZoom) {
      next = value;
      break;
    }
  // Rounded percentages are compared, so a standard zoom only a fraction away is no step of its
  // own: at 87.3 a fit width of 87.4 also rounds to 87 and is passed over. The first match in this
  // order wins, not the nearest: from 100 towards 150, a fit width of 120 is taken before a fit
  // page of 110.
  if (Round(AActual) > Round(AZoom) && next > AActual) return ByType(sztActualSize);
  if (Round(AFitWidth) > Round(AZoom) && Round(AFitWidth) < Round(next)) return ByType(sztFitWidth);
  if (Round(AFitPage) > Round(AZoom) && next > AFitPage) return ByType(sztFitPage);
  return ByValue(next);
}

TkxZoomStep GetPrevZoom(double AZoom, double AActual, double AFitWidth, double AFitPage) {
  if (!(AZoom > cMinZoom)) return {};
  // Below the table's first value the clamp of the zoom turns 0 into the minimum.
  double prev = 0;
  if (AZoom == cZOOM_STD_VALUES.front()) {
    prev = cZOOM_STD_VALUES.front();
  } else {
    // The table ascends, so the last value below AZoom remains: from 120 prev ends at 100, from
    // 0.5 it stays 0.
    for (float value : cZOOM_STD_VALUES)
      if (value < AZoom) prev = value;
  }
  if (Round(AActual) < Round(AZoom) && AActual > prev) return ByType(sztActualSize);
  if (Round(AFitWidth) < Round(AZoom) && AFitWidth > prev) return ByType(sztFitWidth);
  if (Round(AFitPage) < Round(AZoom) && Round(AFitPage) > Round(prev)) return ByType(sztFitPage);
  return ByValue(prev);
}

// Anticlockwise values keep their sign until they reach ra0: raACW180 goes to raACW90, then ra0,
// and only then raCW90.
TkxRotationAngle RotateClockwise90(TkxRotationAngle AAngle) {
  switch (AAngle) {
    case ra0: return raCW90;
    case raCW90: return raCW180;
    case raCW180: return raCW270;
    case raCW270: return ra0;
    case raACW90: return ra0;
    case raACW180: return raACW90;
    case raACW270: return raACW180;
  }
  return ra0;
}

// Undoes RotateClockwise90 as a position, though not always as a value: raCW270 turns clockwise to
// ra0, and back from there to raACW90, which shows the page the same way.
TkxRotationAngle RotateAntiClockwise90(TkxRotationAngle AAngle) {
  switch (AAngle) {
    case ra0: return raACW90;
    case raCW90: return ra0;
    case raCW180: return raCW90;
    case raCW270: return raCW180;
    case raACW90: return raACW180;
    case raACW180: return raACW270;
    case raACW270: return ra0;
  }
  return ra0;
}

int32_t RotationDegrees(TkxRotationAngle AAngle) {
  switch (AAngle) {
    case ra0: return 0;
    case raCW90: return 90;
    case raCW180: return 180;
    case raCW270: return 270;
    case raACW90: return -90;
    case raACW180: return -180;
    case raACW270: return -270;
  }
  return 0;
}

bool IsQuarterTurn(TkxRotationAngle AAngle) {
  return AAngle == raCW90 || AAngle == raCW270 || AAngle == raACW90 || AAngle == raACW270;
}

}  // namespace pdcomps
