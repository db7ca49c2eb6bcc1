/*
 * Reads the calibration entries of CIE-based colour-space arrays and converts their colours to
 * gray, RGB and CMYK. The base constructor takes both points from the dictionary first, then each
 * derived constructor reads its own entries. CalGray and CalRGB keep these numbers for their
 * getters and pass conversions to the shared device spaces, except for the gray of CalRGB. Lab
 * does its own arithmetic: the constructor derives one scale factor per RGB row from the white
 * point, GetRGB uses them, and the gray and CMYK conversions start from that RGB.
 */
#include "engine/content/PDCIEColorSpaces.h"

#include <cmath>

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// CIE XYZ to linear RGB.
constexpr double kXYZToRGB[3][3] = {
    {3.240449, -1.537136, -0.498531}, {-0.969265, 1.876011, 0.041556}, {0.055643, -0.204026, 1.057229}};

// A point entry: absent keeps the defaults; present but not three numbers gives zeros.
void ReadPoint(const TkxPDDictionary* ADict, const char* AKey, double& AX, double& AY, double& AZ) {
  TkxPDBaseObject* value = ADict ? ADict->LookUp(AKey) : nullptr;
  if (!value) return;
  double xyz[3] = {0, 0, 0};
  // A failed read zeroes all three numbers, so a point never mixes values from the file with
  // defaults.
  if (!value->IsArray() || !ArrayNumbers(static_cast<TkxPDArray*>(value), xyz, 3)) xyz[0] = xyz[1] = xyz[2] = 0;
  AX = xyz[0];
  AY = xyz[1];
  AZ = xyz[2];
}

// Undoes the Lab companding: a cube above 6/29 and a straight line below it. Both branches give
// 216/24389 at 6/29, so the curve has no jump there. An argument of 4/29, which lightness 0
// produces, gives exactly 0.
double LabF(double AT) { return AT >= 6.0 / 29.0 ? AT * AT * AT : (108.0 / 841.0) * (AT - 4.0 / 29.0); }

}  // namespace

TkxPDCIEColorSpace::TkxPDCIEColorSpace(TkxPDArray* AArray, std::string ATagName)
    : TkxPDColorSpace(AArray, std::move(ATagName)) {
  const TkxPDDictionary* params = Params();
  ReadPoint(params, "WhitePoint", FWhiteX, FWhiteY, FWhiteZ);
  ReadPoint(params, "BlackPoint", FBlackX, FBlackY, FBlackZ);
}

// Element 0 of the array is the family name, so the parameters are element 1. Anything there other
// than a dictionary counts as absent, and callers must handle null.
TkxPDDictionary* TkxPDCIEColorSpace::Params() const {
  auto* array = static_cast<TkxPDArray*>(FBaseObject);
  TkxPDBaseObject* params = array ? array->Get(1) : nullptr;
  return params && params->IsDict() ? static_cast<TkxPDDictionary*>(params) : nullptr;
}

// ---- CalGray: converted as DeviceGray

TkxPDCalGrayColorSpace::TkxPDCalGrayColorSpace(TkxPDArray* AArray, std::string ATagName)
    : TkxPDCIEColorSpace(AArray, std::move(ATagName)) {
  DictNumber(Params(), "Gamma", FGamma);
}

void TkxPDCalGrayColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  TkxPDDeviceGrayColorSpace::Shared()->GetGray(AColor, AGray);
}
void TkxPDCalGrayColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  TkxPDDeviceGrayColorSpace::Shared()->GetRGB(AColor, ARGB);
}
void TkxPDCalGrayColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  TkxPDDeviceGrayColorSpace::Shared()->GetCMYK(AColor, ACMYK);
}

// ---- CalRGB: converted as DeviceRGB, with other gray weights

TkxPDCalRGBColorSpace::TkxPDCalRGBColorSpace(TkxPDArray* AArray, std::string ATagName)
    : TkxPDCIEColorSpace(AArray, std::move(ATagName)) {
  const TkxPDDictionary* params = Params();
  // Read through a local array, so a malformed Gamma leaves all three exponents at 1.
  if (TkxPDArray* gamma = params ? AsArray(params->LookUp("Gamma")) : nullptr) {
    double values[3];
    if (ArrayNumbers(gamma, values, 3)) {
      FGammaR = values[0];
      FGammaG = values[1];
      FGammaB = values[2];
    }
  }
  // Read straight into the member, so a failed read must clear whatever it left behind. Absent and
  // malformed matrices both end as nine zeros.
  if (TkxPDArray* matrix = params ? AsArray(params->LookUp("Matrix")) : nullptr)
    if (!ArrayNumbers(matrix, FMatrix.data(), 9)) FMatrix.fill(0);
}

void TkxPDCalRGBColorSpace::GetDefaultColor(TkxColor& AColor) const {
  AColor.Comps[0] = AColor.Comps[1] = AColor.Comps[2] = 0;
}
void TkxPDCalRGBColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  AGray = WeightedGray(AColor.Comps[0], AColor.Comps[1], AColor.Comps[2], 0.299, 0.587, 0.114);
}
void TkxPDCalRGBColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  TkxPDDeviceRGBColorSpace::Shared()->GetRGB(AColor, ARGB);
}
void TkxPDCalRGBColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  TkxPDDeviceRGBColorSpace::Shared()->GetCMYK(AColor, ACMYK);
}

// ---- Lab

TkxPDLabColorSpace::TkxPDLabColorSpace(TkxPDArray* AArray, std::string ATagName)
    : TkxPDCIEColorSpace(AArray, std::move(ATagName)) {
  const TkxPDDictionary* params = Params();
  if (TkxPDBaseObject* range = params ? params->LookUp("Range") : nullptr) {
    double values[4] = {0, 0, 0, 0};
    // Unlike an absent Range, which keeps -100 to 100, a malformed one collapses both axes to 0.
    if (!range->IsArray() || !ArrayNumbers(static_cast<TkxPDArray*>(range), values, 4))
      values[0] = values[1] = values[2] = values[3] = 0;
    FAMin = values[0];
    FAMax = values[1];
    FBMin = values[2];
    FBMax = values[3];
  }
  // Each factor is the reciprocal of what the white point gives in that RGB row, so white lands on
  // 1 in every channel. A row sum of 0, as from an all-zero white point, gives factor 0 and keeps
  // that channel at 0 instead of dividing by zero.
  double* k[3] = {&FKR, &FKG, &FKB};
  for (int row = 0; row < 3; ++row) {
    const double sum = kXYZToRGB[row][0] * FWhiteX + kXYZToRGB[row][1] * FWhiteY + kXYZToRGB[row][2] * FWhiteZ;
    *k[row] = sum != 0 ? 1 / sum : 0;
  }
}

void TkxPDLabColorSpace::GetDefaultColor(TkxColor& AColor) const {
  // Picks the value nearest to 0 that the range allows: -100 to 100 gives 0, while 10 to 50 gives
  // 10, stored as 655360.
  auto neutral = [](double AMin, double AMax) {
    if (AMin > 0) return DblToCol(AMin);
    if (AMax < 0) return DblToCol(AMax);
    return 0;
  };
  AColor.Comps[0] = 0;
  AColor.Comps[1] = neutral(FAMin, FAMax);
  AColor.Comps[2] = neutral(FBMin, FBMax);
}

// The second array holds widths, not upper limits: an axis from -128 to 127 gives low -128 and
// range 255.
void TkxPDLabColorSpace::GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                                          int32_t) const {
  ADecodeLow[0] = 0;
  ADecodeRange[0] = 100;
  ADecodeLow[1] = FAMin;
  ADecodeRange[1] = FAMax - FAMin;
  ADecodeLow[2] = FBMin;
  ADecodeRange[2] = FBMax - FBMin;
}

// The components are plain L, a and b values, not fractions of 1. L = 100 with a = b = 0 makes t1
// equal to 1, so XYZ is the white point and each channel comes out as 65536. L = 50 gives t1 of
// about 0.569, a linear value of about 0.184 and, after the square root, about 0.43 in each
// channel.
void TkxPDLabColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  const double l = ColToDbl(AColor.Comps[0]);
  const double a = ColToDbl(AColor.Comps[1]);
  const double b = ColToDbl(AColor.Comps[2]);
  const double t1 = (l + 16) / 116;
  const double xyz[3] = {LabF(t1 + a / 500) * FWhiteX, LabF(t1) * FWhiteY, LabF(t1 - b / 200) * FWhiteZ};
  const double k[3] = {FKR, FKG, FKB};
  int32_t* out[3] = {&ARGB.R, &ARGB.G, &ARGB.B};
  for (int row = 0; row < 3; ++row) {
    // Colours outside the RGB gamut can go below 0 or above 1 here, so the value is clipped before
    // the square root, which has no real result for negatives.
    const double linear = kXYZToRGB[row][0] * xyz[0] + kXYZToRGB[row][1] * xyz[1] + kXYZToRGB[row][2] * xyz[2];
    *out[row] = DblToCol(std::sqrt(Clip01(linear * k[row])));
  }
}

void TkxPDLabColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  TkxRGB rgb;
  GetRGB(AColor, rgb);
  AGray = WeightedGray(rgb.R, rgb.G, rgb.B, 0.299, 0.587, 0.114);
}

void TkxPDLabColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  TkxRGB rgb;
  GetRGB(AColor, rgb);
  ACMYK = RGBToCMYK(rgb);
}

}  // namespace pdcore
