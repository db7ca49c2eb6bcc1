#pragma once
// The pattern colour space: colours are patterns; it has no components of its own.
#include "engine/content/PDColorSpace.h"
#include "engine/objects/PDArray.h"

namespace pdcore {

class TkxPDPatternColorSpace : public TkxPDColorSpace {
public:
  // From [/Pattern ...] (or made for the name Pattern with no array). The underlying
  // space is not built.
  explicit TkxPDPatternColorSpace(TkxPDArray* AArray = nullptr, std::string ATagName = "")
      : TkxPDColorSpace(AArray, std::move(ATagName)) {}
  // The instance that "cs /Pattern" selects; never freed.
  static TkxPDPatternColorSpace* Shared();

  int32_t GetNoOfComps() const override { return 0; }
  TkxColorSpaceMode GetMode() const override { return csPattern; }
  void GetGray(const TkxColor&, int32_t& AGray) const override { AGray = 0; }
  void GetRGB(const TkxColor&, TkxRGB& ARGB) const override { ARGB = {0, 0, 0}; }
  void GetCMYK(const TkxColor&, TkxCMYK& ACMYK) const override { ACMYK = {0, 0, 0, 1}; }
  std::unique_ptr<TkxPDColorSpace> Copy() const override;
  bool IsShared() const override { return this == Shared(); }
  TkxPDColorSpace* GetUnder() const { return FUnder.get(); }

private:
  std::unique_ptr<TkxPDColorSpace> FUnder;
};

}  // namespace pdcore
