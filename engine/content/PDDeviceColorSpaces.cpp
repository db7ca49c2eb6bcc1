/*
 * Converts colours between gray, RGB and CMYK, with components held as integers in which
 * kxColorOne is full intensity. Input components may lie outside 0..kxColorOne, so each conversion
 * clips its results. RGB to CMYK is plain subtraction with black taken out, while CMYK to RGB
 * blends the sixteen corner colours in kCorners, so going there and back generally changes a
 * colour.
 */
#include "engine/content/PDDeviceColorSpaces.h"

#include <algorithm>

#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// The negated test also sends NaN to 0. Both limits are tested before the cast, because converting
// an out-of-range double to int32_t is undefined.
int32_t ClipRounded(double AValue) {
  if (!(AValue > 0)) return 0;
  if (AValue >= kxColorOne) return kxColorOne;
  return Clip01(static_cast<int32_t>(rtl::PascalRound(AValue)));
}

// RGB of the CMYK cube's corners, indexed by C·8 + M·4 + Y·2 + K.
constexpr double kCorners[16][3] = {
    {1, 1, 1},                  // 0 0 0 0
    {0.1373, 0.1216, 0.1255},   // 0 0 0 1
    {1, 0.949, 0},              // 0 0 1 0
    {0.1098, 0.102, 0},         // 0 0 1 1
    {0.9255, 0, 0.549},         // 0 1 0 0
    {0.1412, 0, 0},             // 0 1 0 1
    {0.9294, 0.1098, 0.1412},   // 0 1 1 0
    {0.1333, 0, 0},             // 0 1 1 1
    {0, 0.6784, 0.9373},        // 1 0 0 0
    {0, 0.0588, 0.1412},        // 1 0 0 1
    {0, 0.651, 0.3137},         // 1 0 1 0
    {0, 0.0745, 0},             // 1 0 1 1
    {0.1804, 0.1922, 0.5725},   // 1 1 0 0
    {0, 0, 0.0078},             // 1 1 0 1
    {0.2118, 0.2119, 0.2235},   // 1 1 1 0
    {0, 0, 0},                  // 1 1 1 1
};

}  // namespace

TkxCMYK RGBToCMYK(const TkxRGB& ARGB) {
  const int32_t c = Clip01(kxColorOne - ARGB.R);
  const int32_t m = Clip01(kxColorOne - ARGB.G);
  const int32_t y = Clip01(kxColorOne - ARGB.B);
  // Taking out the least ink leaves at least one of c, m, y at 0 and none negative: R, G, B of
  // 0.8, 0.5, 0.2 give 0.2, 0.5, 0.8, so k is 0.2 and the result 0, 0.3, 0.6, 0.2.
  const int32_t k = std::min({c, m, y});
  return {c - k, m - k, y - k, k};
}

int32_t WeightedGray(double AR, double AG, double AB, double ARed, double AGreen, double ABlue) {
  return ClipRounded(ARed * AR + AGreen * AG + ABlue * AB + 0.5);
}

// ---- DeviceGray

TkxPDDeviceGrayColorSpace* TkxPDDeviceGrayColorSpace::Shared() {
  // Built on the first call; IsShared compares against this address, so callers must not delete
  // it.
  static TkxPDDeviceGrayColorSpace instance;
  return &instance;
}

void TkxPDDeviceGrayColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const { AGray = Clip01(AColor.Comps[0]); }

void TkxPDDeviceGrayColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  const int32_t gray = Clip01(AColor.Comps[0]);
  ARGB = {gray, gray, gray};
}

void TkxPDDeviceGrayColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  // Unsigned subtraction wraps for an extreme component, where a signed one would overflow.
  ACMYK = {0, 0, 0, Clip01(static_cast<int32_t>(static_cast<uint32_t>(kxColorOne) - static_cast<uint32_t>(AColor.Comps[0])))};
}

// ---- DeviceRGB

TkxPDDeviceRGBColorSpace* TkxPDDeviceRGBColorSpace::Shared() {
  static TkxPDDeviceRGBColorSpace instance;
  return &instance;
}

void TkxPDDeviceRGBColorSpace::GetDefaultColor(TkxColor& AColor) const {
  AColor.Comps[0] = AColor.Comps[1] = AColor.Comps[2] = 0;
}

void TkxPDDeviceRGBColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  AGray = WeightedGray(AColor.Comps[0], AColor.Comps[1], AColor.Comps[2], 0.3, 0.59, 0.11);
}

void TkxPDDeviceRGBColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  ARGB = {Clip01(AColor.Comps[0]), Clip01(AColor.Comps[1]), Clip01(AColor.Comps[2])};
}

void TkxPDDeviceRGBColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  TkxRGB rgb;
  // GetRGB clips first, which keeps the subtractions in RGBToCMYK within range.
  GetRGB(AColor, rgb);
  ACMYK = RGBToCMYK(rgb);
}

// ---- DeviceCMYK

TkxPDDeviceCMYKColorSpace* TkxPDDeviceCMYKColorSpace::Shared() {
  static TkxPDDeviceCMYKColorSpace instance;
  return &instance;
}

void TkxPDDeviceCMYKColorSpace::GetDefaultColor(TkxColor& AColor) const {
  AColor.Comps[0] = AColor.Comps[1] = AColor.Comps[2] = 0;
  // Black needs full K: four zeros are the first corner of the cube, white.
  AColor.Comps[3] = kxColorOne;
}

void TkxPDDeviceCMYKColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  const auto& c = AColor.Comps;
  // Full cyan alone leaves 0.7; heavier mixes can fall below 0 and clip to black.
  AGray = ClipRounded(static_cast<double>(kxColorOne) - c[3] - 0.3 * c[0] - 0.59 * c[1] - 0.11 * c[2] + 0.5);
}

void TkxPDDeviceCMYKColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  const double x[4] = {ColToDbl(AColor.Comps[0]), ColToDbl(AColor.Comps[1]), ColToDbl(AColor.Comps[2]),
                       ColToDbl(AColor.Comps[3])};
  double channel[3] = {0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    double weight = 1;
    // The highest bit of corner stands for C, the lowest for K. An ink gives its amount where its
    // bit is set and the remainder where it is not, so the sixteen weights sum to 1. Half black
    // alone weights corners 0 and 1 by 0.5 each, for a red of (1 + 0.1373) / 2 = 0.56865.
    for (int bit = 0; bit < 4; ++bit) weight *= (corner >> (3 - bit)) & 1 ? x[bit] : 1 - x[bit];
    for (int i = 0; i < 3; ++i) channel[i] += weight * kCorners[corner][i];
  }
  ARGB = {Clip01(DblToCol(channel[0])), Clip01(DblToCol(channel[1])), Clip01(DblToCol(channel[2]))};
}

void TkxPDDeviceCMYKColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  ACMYK = {Clip01(AColor.Comps[0]), Clip01(AColor.Comps[1]), Clip01(AColor.Comps[2]), Clip01(AColor.Comps[3])};
}

}  // namespace pdcore
