#pragma once
// Colour spaces. A colour (TkxColor) is 32 fixed-point components (0x10000 = 1.0);
// its colour space knows how many of them count and turns them into gray, RGB or
// CMYK. MakeColorSpace builds the space of a PDF colour-space name or array.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

inline constexpr int32_t kxMaxColorComps = 32;
// One unit of the fixed-point colour components.
inline constexpr int32_t kxColorOne = 0x10000;
// Colour spaces built inside colour spaces (bases, alternates) deeper than this give no
// space: a space that names itself cannot recurse without end.
inline constexpr int32_t kxMaxColorSpaceNesting = 8;
// Low value and range per component of an image's decode (TkxImageDecodeArray).
inline constexpr int32_t kxImageDecodeArraySize = 513;
static_assert(std::tuple_size_v<TkxImageDecodeArray> == kxImageDecodeArraySize);
static_assert(std::tuple_size_v<decltype(TkxColor::Comps)> == kxMaxColorComps);

enum TkxColorSpaceMode {
  csDeviceGray, csCalGray, csDeviceRGB, csCalRGB, csDeviceCMYK, csLab, csICCBased, csIndexed, csSeparation,
  csDeviceN, csPattern
};

// Fixed-point helpers.
inline int32_t Clip01(int32_t AValue) { return AValue < 0 ? 0 : (AValue > kxColorOne ? kxColorOne : AValue); }
inline double Clip01(double AValue) { return AValue < 0 ? 0 : (AValue > 1 ? 1 : AValue); }
// trunc(x × 65536), kept inside the 32-bit range (huge operands saturate).
int32_t DblToCol(double AValue);
inline double ColToDbl(int32_t AValue) { return AValue / 65536.0; }
// A component from an operand: an integer v gives v × 65536 (wrapping as the integer
// arithmetic does), a real v gives v × 65536 rounded, halves to even, saturated.
int32_t IntToCol(int32_t AValue);
int32_t RealToCol(double AValue);

class TkxPDColorSpace : public TkxPDElement {
public:
  ~TkxPDColorSpace() override = default;

  // The space for a colour-space name or array (resolved), named ATagName; null when it
  // names no known space. The caller owns the result. ADepth counts the spaces being
  // built around this one.
  static std::unique_ptr<TkxPDColorSpace> MakeColorSpace(TkxPDBaseObject* ABaseObject, const std::string& ATagName,
                                                         int32_t ADepth = 0);
  // Never a space: names alone are resolved through the object form.
  static std::unique_ptr<TkxPDColorSpace> MakeColorSpace(const std::string& AColorSpaceName) { return nullptr; }
  static int32_t NoOfColorSpaceModes() { return 0; }

  const std::string& GetTagName() const { return FTagName; }
  bool IsName(const std::string& ATagName) const { return FTagName == ATagName; }

  // The colour a graphics state starts with when the space is selected; the base
  // writes nothing.
  virtual void GetDefaultColor(TkxColor& AColor) const {}
  virtual int32_t GetNoOfComps() const = 0;
  virtual TkxColorSpaceMode GetMode() const = 0;
  // The decode of image samples for an image without /Decode: low and range per
  // component, in pairs; the base gives 0 and 1 for every component.
  virtual void GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                                int32_t AMaxImgPixel) const;
  virtual void GetGray(const TkxColor& AColor, int32_t& AGray) const = 0;
  virtual void GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const = 0;
  virtual void GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const = 0;
  // A new space of the same kind built again from the same object; no tag name.
  virtual std::unique_ptr<TkxPDColorSpace> Copy() const;
  // A space that lives for the whole process (the device spaces that colour operators
  // select): no owner frees it.
  virtual bool IsShared() const { return false; }

protected:
  // ABaseObject: the colour-space array (null for device spaces); the space is bound to
  // the object table that the array belongs to.
  TkxPDColorSpace(TkxPDBaseObject* ABaseObject, std::string ATagName);

private:
  std::string FTagName;
};

// Frees ASpace when AOwned and the space is not shared.
void ReleaseColorSpace(TkxPDColorSpace* ASpace, bool AOwned);

}  // namespace pdcore
