/*
 * Turns PDF colour-space names and arrays into space objects and converts numbers to the
 * fixed-point components they use. MakeColorSpace finds the family in a table by name, then
 * constructs the matching class, handing the nesting depth to kinds that may contain another
 * space. Copy runs the same path again from the stored object. The number helpers cope with NaN
 * and huge values, as operands come straight from the document.
 */
#include "engine/content/PDColorSpace.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/content/PDCIEColorSpaces.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/content/PDDeviceNColorSpace.h"
#include "engine/content/PDICCBasedColorSpace.h"
#include "engine/content/PDIndexedColorSpace.h"
#include "engine/content/PDPatternColorSpace.h"
#include "engine/content/PDSeparationColorSpace.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Converting an out-of-range double to an integer is undefined in C++, so the limits are tested
// before the cast. NaN, the only value unequal to itself, gives 0.
int32_t SaturatedInt32(double AValue) {
  if (!(AValue == AValue)) return 0;
  if (AValue >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (AValue <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(AValue);
}

enum TFamily { fGray, fRGB, fCMYK, fCalRGB, fCalGray, fLab, fICC, fIndexed, fSeparation, fDeviceN, fPattern };

struct TFamilyName {
  std::string_view Name;
  TFamily Family;
  bool AsName;  // also stands alone as a name
};

// In the order the names are tried.
constexpr TFamilyName kFamilies[] = {
    {"DeviceGray", fGray, true},       {"G", fGray, true},          {"DeviceRGB", fRGB, true},
    {"RGB", fRGB, true},               {"DeviceCMYK", fCMYK, true}, {"CMYK", fCMYK, true},
    {"CalRGB", fCalRGB, false},        {"CalGray", fCalGray, false}, {"Lab", fLab, false},
    {"ICCBased", fICC, false},         {"Indexed", fIndexed, false}, {"I", fIndexed, false},
    {"Separation", fSeparation, false}, {"DeviceN", fDeviceN, false}, {"Pattern", fPattern, false},
};

// With AStandsAlone, only families that need no parameters match: the bare name CalRGB fails,
// while an array starting with it succeeds. AFamily is written only on success.
bool FindFamily(const TkxPDBaseObject* AName, bool AStandsAlone, TFamily& AFamily) {
  if (!AName || !AName->IsName()) return false;
  const std::string& name = static_cast<const TkxPDName*>(AName)->GetValue();
  for (const TFamilyName& entry : kFamilies) {
    if (entry.Name == name && (!AStandsAlone || entry.AsName)) {
      AFamily = entry.Family;
      return true;
    }
  }
  return false;
}

}  // namespace

// Cuts toward zero where RealToCol rounds: 0.3 is 19660.8 units, so this gives 19660 and RealToCol
// 19661.
int32_t DblToCol(double AValue) { return SaturatedInt32(std::trunc(AValue * 65536.0)); }

// Multiplies as unsigned because signed overflow is undefined. 40000 wraps to -1673527296 rather
// than saturating.
int32_t IntToCol(int32_t AValue) {
  return static_cast<int32_t>(static_cast<uint32_t>(AValue) * static_cast<uint32_t>(kxColorOne));
}

int32_t RealToCol(double AValue) {
  const double scaled = AValue * 65536.0;
  if (!(scaled == scaled)) return 0;
  // Values at or beyond the 32-bit limit bypass the rounding and saturate, so the cast below gets
  // only numbers that fit.
  if (std::fabs(scaled) >= 2147483647.0) return SaturatedInt32(scaled);
  return static_cast<int32_t>(rtl::PascalRound(scaled));
}

TkxPDColorSpace::TkxPDColorSpace(TkxPDBaseObject* ABaseObject, std::string ATagName) : FTagName(std::move(ATagName)) {
  FBaseObject = ABaseObject;
  if (ABaseObject && ABaseObject->IsArray()) BindTable(static_cast<TkxPDArray*>(ABaseObject)->GetParentDoc());
}

void TkxPDColorSpace::GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                                       int32_t) const {
  const int32_t count = GetNoOfComps();
  // The cap keeps a space with many components from writing past the fixed-size arrays.
  for (int32_t i = 0; i < count && i < kxImageDecodeArraySize; ++i) {
    ADecodeLow[static_cast<size_t>(i)] = 0;
    ADecodeRange[static_cast<size_t>(i)] = 1;
  }
}

// Gives null when there is no base object to build from, and starts the nesting count at 0 again.
std::unique_ptr<TkxPDColorSpace> TkxPDColorSpace::Copy() const { return MakeColorSpace(GetBaseObject(), ""); }

std::unique_ptr<TkxPDColorSpace> TkxPDColorSpace::MakeColorSpace(TkxPDBaseObject* ABaseObject,
                                                                 const std::string& ATagName, int32_t ADepth) {
  // Depths 0 to 8 are built and 9 gives null, which ends a chain of spaces that refer to each
  // other.
  if (!ABaseObject || ADepth > kxMaxColorSpaceNesting) return nullptr;
  TFamily family{};
  TkxPDArray* array = nullptr;
  if (ABaseObject->IsName()) {
    if (!FindFamily(ABaseObject, true, family)) return nullptr;
  } else if (ABaseObject->IsArray()) {
    array = static_cast<TkxPDArray*>(ABaseObject);
    if (!FindFamily(array->Get(0), false, family)) return nullptr;
  } else {
    return nullptr;
  }
  // The array is still null if a bare name was given, but such names lead only to the three device
  // cases, which do not use it. A device name inside an array works too, and the other elements
  // are ignored.
  switch (family) {
    case fGray: return std::make_unique<TkxPDDeviceGrayColorSpace>(ATagName);
    case fRGB: return std::make_unique<TkxPDDeviceRGBColorSpace>(ATagName);
    case fCMYK: return std::make_unique<TkxPDDeviceCMYKColorSpace>(ATagName);
    case fCalRGB: return std::make_unique<TkxPDCalRGBColorSpace>(array, ATagName);
    case fCalGray: return std::make_unique<TkxPDCalGrayColorSpace>(array, ATagName);
    case fLab: return std::make_unique<TkxPDLabColorSpace>(array, ATagName);
    case fICC: return std::make_unique<TkxPDICCBasedColorSpace>(array, ATagName, ADepth);
    case fIndexed: return std::make_unique<TkxPDIndexedColorSpace>(array, ATagName, ADepth);
    case fSeparation: return std::make_unique<TkxPDSeparationColorSpace>(array, ATagName, ADepth);
    case fDeviceN: return std::make_unique<TkxPDDeviceNColorSpace>(array, ATagName, ADepth);
    case fPattern: return std::make_unique<TkxPDPatternColorSpace>(array, ATagName);
  }
  return nullptr;
}

// All three conditions matter: null is accepted, a space not owned belongs to someone else, and a
// shared one must survive even when the caller's flag says owned, as the colour operators set it.
void ReleaseColorSpace(TkxPDColorSpace* ASpace, bool AOwned) {
  if (ASpace && AOwned && !ASpace->IsShared()) delete ASpace;
}

}  // namespace pdcore
