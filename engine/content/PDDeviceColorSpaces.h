#pragma once
// The device colour spaces: DeviceGray, DeviceRGB and DeviceCMYK, with the conversions
// between them. Colour operators select the shared instances; resources and images
// own instances of their own.
#include "engine/content/PDColorSpace.h"

namespace pdcore {

// RGB to CMYK with black taken out: c, m, y = 1 − R, G, B; k their least.
TkxCMYK RGBToCMYK(const TkxRGB& ARGB);
// Gray from RGB with the given weights, plus a half before rounding, clipped.
int32_t WeightedGray(double AR, double AG, double AB, double ARed, double AGreen, double ABlue);

class TkxPDDeviceGrayColorSpace : public TkxPDColorSpace {
public:
  explicit TkxPDDeviceGrayColorSpace(std::string ATagName = "") : TkxPDColorSpace(nullptr, std::move(ATagName)) {}
  // The instance that the gray operators select; never freed.
  static TkxPDDeviceGrayColorSpace* Shared();

  int32_t GetNoOfComps() const override { return 1; }
  TkxColorSpaceMode GetMode() const override { return csDeviceGray; }
  void GetDefaultColor(TkxColor& AColor) const override { AColor.Comps[0] = 0; }
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  std::unique_ptr<TkxPDColorSpace> Copy() const override { return std::make_unique<TkxPDDeviceGrayColorSpace>(); }
  bool IsShared() const override { return this == Shared(); }
};

class TkxPDDeviceRGBColorSpace : public TkxPDColorSpace {
public:
  explicit TkxPDDeviceRGBColorSpace(std::string ATagName = "") : TkxPDColorSpace(nullptr, std::move(ATagName)) {}
  static TkxPDDeviceRGBColorSpace* Shared();

  int32_t GetNoOfComps() const override { return 3; }
  TkxColorSpaceMode GetMode() const override { return csDeviceRGB; }
  void GetDefaultColor(TkxColor& AColor) const override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  std::unique_ptr<TkxPDColorSpace> Copy() const override { return std::make_unique<TkxPDDeviceRGBColorSpace>(); }
  bool IsShared() const override { return this == Shared(); }
};

class TkxPDDeviceCMYKColorSpace : public TkxPDColorSpace {
public:
  explicit TkxPDDeviceCMYKColorSpace(std::string ATagName = "") : TkxPDColorSpace(nullptr, std::move(ATagName)) {}
  static TkxPDDeviceCMYKColorSpace* Shared();

  int32_t GetNoOfComps() const override { return 4; }
  TkxColorSpaceMode GetMode() const override { return csDeviceCMYK; }
  void GetDefaultColor(TkxColor& AColor) const override;
  void GetGray(const TkxColor& AColor, int32_t& AGray) const override;
  void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const override;
  void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const override;
  std::unique_ptr<TkxPDColorSpace> Copy() const override { return std::make_unique<TkxPDDeviceCMYKColorSpace>(); }
  bool IsShared() const override { return this == Shared(); }
};

}  // namespace pdcore
