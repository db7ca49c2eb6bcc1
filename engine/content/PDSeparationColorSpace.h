#pragma once
// Separation colour spaces: one colorant, converted through a tint transform into an
// alternate space. The tint transform of DeviceN spaces works the same way.
#include <string>
#include <vector>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDFunction.h"

namespace pdcore {

// The alternate-space colour of the tints AValues (0 to 1) of the colorants ANames:
// through AFunc when there is one; without one, a CMYK alternate gets the tints of the
// process colorants (Cyan, Magenta, Yellow, Black) and no other ink, any other
// alternate its default colour.
void TintToAlternate(const TkxPDFunction* AFunc, const TkxPDColorSpace& AAlt, const std::string* ANames,
                     const double* AValues, int32_t ACount, TkxColor& AResult);

// The conversions of the tint spaces: through the alternate, black without one.
class TkxPDTintColorSpace : public TkxPDColorSpace {
public:
  ~TkxPDTintColorSpace() override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  TkxPDColorSpace* GetAlt() const { return FAlt.get(); }
  bool IsNonMarking() const { return FIsNonMarking; }

protected:
  TkxPDTintColorSpace(TkxPDArray* AArray, std::string ATagName) : TkxPDColorSpace(AArray, std::move(ATagName)) {}
  // The colour in the alternate space.
  virtual void ToAlternate(const TkxColor& AColor, TkxColor& AAltColor) const = 0;

  std::unique_ptr<TkxPDColorSpace> FAlt;
  std::unique_ptr<TkxPDFunction> FFunc;
  bool FIsNonMarking = false;
};

class TkxPDSeparationColorSpace : public TkxPDTintColorSpace {
public:
  // From [/Separation name alternate tintTransform].
  TkxPDSeparationColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth = 0);

  int32_t GetNoOfComps() const override { return 1; }
  TkxColorSpaceMode GetMode() const override { return csSeparation; }
  void GetDefaultColor(TkxColor& AColor) const override;
  TkxPDFunction* GetFunction() const { return FFunc.get(); }
  const std::string& GetColorantName() const { return FName; }

protected:
  void ToAlternate(const TkxColor& AColor, TkxColor& AAltColor) const override;

private:
  std::string FName;
};

}  // namespace pdcore
