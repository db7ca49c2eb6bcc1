/*
 * Declares the calibrated colour spaces on a common base that holds the white and black points.
 * Each object reads its numbers from the array's dictionary once, during construction, and the
 * getters hand them out unchanged. Of these numbers only the white point and the Lab fields take
 * part in conversions; gamma, matrix and black point are just reported.
 */
#pragma once
// The CIE-based spaces: CalGray and CalRGB, which convert like their device twins and
// only report their calibration, and Lab, converted through the white point.
#include <array>

#include "engine/content/PDColorSpace.h"

namespace pdcore {

using TkxMatrix = std::array<double, 9>;

// White and black point of the calibrated spaces and Lab.
class TkxPDCIEColorSpace : public TkxPDColorSpace {
public:
  double GetWhiteX() const { return FWhiteX; }
  double GetWhiteY() const { return FWhiteY; }
  double GetWhiteZ() const { return FWhiteZ; }
  double GetBlackX() const { return FBlackX; }
  double GetBlackY() const { return FBlackY; }
  double GetBlackZ() const { return FBlackZ; }

protected:
  // Reads /WhitePoint and /BlackPoint of the array's dictionary (element 1).
  TkxPDCIEColorSpace(TkxPDArray* AArray, std::string ATagName);
  // The dictionary of the array, or null.
  TkxPDDictionary* Params() const;

  // The values for absent entries. Lab divides by sums built from the white point, so the base
  // must have read it before the Lab constructor body runs.
  double FWhiteX = 1, FWhiteY = 1, FWhiteZ = 1;
  double FBlackX = 0, FBlackY = 0, FBlackZ = 0;
};

class TkxPDCalGrayColorSpace : public TkxPDCIEColorSpace {
public:
  TkxPDCalGrayColorSpace(TkxPDArray* AArray, std::string ATagName);
  int32_t GetNoOfComps() const override { return 1; }
  TkxColorSpaceMode GetMode() const override { return csCalGray; }
  void GetDefaultColor(TkxColor& AColor) const override { AColor.Comps[0] = 0; }
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  double GetGamma() const { return FGamma; }

private:
  // Stays 0 when the dictionary has no Gamma, which lets a caller tell that apart from a stated
  // gamma of 1. No conversion uses it.
  double FGamma = 0;
};

class TkxPDCalRGBColorSpace : public TkxPDCIEColorSpace {
public:
  TkxPDCalRGBColorSpace(TkxPDArray* AArray, std::string ATagName);
  int32_t GetNoOfComps() const override { return 3; }
  TkxColorSpaceMode GetMode() const override { return csCalRGB; }
  void GetDefaultColor(TkxColor& AColor) const override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  double GetGammaR() const { return FGammaR; }
  double GetGammaG() const { return FGammaG; }
  double GetGammaB() const { return FGammaB; }
  const TkxMatrix& GetMatrix() const { return FMatrix; }

private:
  double FGammaR = 1, FGammaG = 1, FGammaB = 1;
  // Nine numbers in the order of the array; all zeros, not the identity, when there is no Matrix
  // entry.
  TkxMatrix FMatrix{};
};

// Components are in Lab units, so an image decode must use GetDefaultRanges here rather than the
// usual 0 to 1.
class TkxPDLabColorSpace : public TkxPDCIEColorSpace {
public:
  TkxPDLabColorSpace(TkxPDArray* AArray, std::string ATagName);
  int32_t GetNoOfComps() const override { return 3; }
  TkxColorSpaceMode GetMode() const override { return csLab; }
  void GetDefaultColor(TkxColor& AColor) const override;
  void GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                        int32_t AMaxImgPixel) const override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  double GetAMin() const { return FAMin; }
  double GetAMax() const { return FAMax; }
  double GetBMin() const { return FBMin; }
  double GetBMax() const { return FBMax; }

private:
  // Limits of a and b. They shape the initial colour and the image decode; GetRGB does not clamp
  // to them.
  double FAMin = -100, FAMax = 100, FBMin = -100, FBMax = 100;
  // Per-channel scale factors that bring the white point to 1, computed once in the constructor.
  // They depend on the white point, so changing it later would require computing them again.
  double FKR = 0, FKG = 0, FKB = 0;
};

}  // namespace pdcore
