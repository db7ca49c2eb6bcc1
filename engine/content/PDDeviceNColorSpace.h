#pragma once
// DeviceN colour spaces: up to 32 colorants, converted through a tint transform into an
// alternate space.
#include <array>

#include "engine/content/PDSeparationColorSpace.h"

namespace pdcore {

class TkxPDDeviceNColorSpace : public TkxPDTintColorSpace {
public:
  // From [/DeviceN names alternate tintTransform] with an optional attributes entry.
  TkxPDDeviceNColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth = 0);

  int32_t GetNoOfComps() const override { return FNoOfComps; }
  TkxColorSpaceMode GetMode() const override { return csDeviceN; }
  // Full tint of every colorant.
  void GetDefaultColor(TkxColor& AColor) const override;
  TkxPDFunction* GetTintTransformFunc() const { return FFunc.get(); }
  const std::string& GetColorantName(int32_t AIndex) const { return FNames[static_cast<size_t>(AIndex)]; }

protected:
  void ToAlternate(const TkxColor& AColor, TkxColor& AAltColor) const override;

private:
  int32_t FNoOfComps = 0;
  std::array<std::string, kxMaxColorComps> FNames;
};

}  // namespace pdcore
