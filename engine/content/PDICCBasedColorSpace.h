#pragma once
// ICC-based colour spaces, converted through their alternate device space; the profile
// itself is not read.
#include "engine/content/PDColorSpace.h"

namespace pdcore {

class TkxPDStream;

class TkxPDICCBasedColorSpace : public TkxPDColorSpace {
public:
  // From [/ICCBased stream].
  TkxPDICCBasedColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth = 0);
  ~TkxPDICCBasedColorSpace() override;

  int32_t GetNoOfComps() const override { return FNoOfComps; }
  TkxColorSpaceMode GetMode() const override { return csICCBased; }
  void GetDefaultColor(TkxColor& AColor) const override;
  void GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                        int32_t AMaxImgPixel) const override;
  // Without an alternate: gray and RGB black, CMYK full black.
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;

  TkxPDColorSpace* GetAlt() const { return FAlt.get(); }
  double GetRangeMin(int32_t I) const { return FRangeMin[static_cast<size_t>(I)]; }
  double GetRangeMax(int32_t I) const { return FRangeMax[static_cast<size_t>(I)]; }
  TkxPDStream* GetICCProfileStream() const { return FICCProfileStream; }

private:
  int32_t FNoOfComps = 0;
  std::unique_ptr<TkxPDColorSpace> FAlt;
  // One pair per component, as many as /N allows.
  std::array<double, kxMaxColorComps> FRangeMin{};
  std::array<double, kxMaxColorComps> FRangeMax{};
  TkxPDStream* FICCProfileStream = nullptr;
};

// What the spaces without an inner space answer: black.
void NoSpaceGray(int32_t& AGray);
void NoSpaceRGB(TkxRGB& ARGB);
void NoSpaceCMYK(TkxCMYK& ACMYK);

}  // namespace pdcore
