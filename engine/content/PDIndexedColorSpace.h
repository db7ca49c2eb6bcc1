#pragma once
// Indexed colour spaces: one component, an index into a lookup table of base-space
// colours.
#include "engine/content/PDColorSpace.h"

namespace pdcore {

// The highest index an indexed space may have.
inline constexpr int32_t kxMaxIndexHigh = 255;

class TkxPDIndexedColorSpace : public TkxPDColorSpace {
public:
  // From [/Indexed base hival lookup].
  TkxPDIndexedColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth = 0);
  ~TkxPDIndexedColorSpace() override;

  int32_t GetNoOfComps() const override { return 1; }
  TkxColorSpaceMode GetMode() const override { return csIndexed; }
  void GetDefaultColor(TkxColor& AColor) const override { AColor.Comps[0] = 0; }
  // Component 0 counts 0 to AMaxImgPixel, so that an image sample is its own index.
  void GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                        int32_t AMaxImgPixel) const override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;

  TkxPDColorSpace* GetBase() const { return FBase.get(); }
  int32_t GetIndexHigh() const { return FIndexHigh; }
  // (hival + 1) × n bytes; entries the file does not give are black.
  const std::string& GetLookup() const { return FLookup; }
  const std::string& GetIndexArray() const { return FIndexArray; }
  // The base-space colour of the index in component 0 (rounded, limited to 0..hival).
  TkxColor MapColorToBase(const TkxColor& AColor, TkxColor& ABaseColor) const;

private:
  void ReadLookup(TkxPDBaseObject* ALookup);

  std::unique_ptr<TkxPDColorSpace> FBase;
  int32_t FIndexHigh = 0;
  std::string FLookup;
  std::string FIndexArray;
};

}  // namespace pdcore
