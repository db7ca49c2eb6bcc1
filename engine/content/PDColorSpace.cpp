#include "engine/content/PDColorSpace.h"

#include <string_view>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

struct TFamilyName {
  std::string_view Name;
  TkxPDColorSpaceFamily Family;
  bool AsName;  // also stands alone as a name
};

constexpr TFamilyName kFamilies[] = {
    {"DeviceGray", csDeviceGray, true}, {"G", csDeviceGray, true},       {"DeviceRGB", csDeviceRGB, true},
    {"RGB", csDeviceRGB, true},         {"DeviceCMYK", csDeviceCMYK, true}, {"CMYK", csDeviceCMYK, true},
    {"CalRGB", csCalRGB, false},        {"CalGray", csCalGray, false},   {"Lab", csLab, false},
    {"ICCBased", csICCBased, false},    {"Indexed", csIndexed, false},   {"I", csIndexed, false},
    {"Separation", csSeparation, false}, {"DeviceN", csDeviceN, false},  {"Pattern", csPattern, false},
};

bool FindFamily(const std::string& AName, bool AStandsAlone, TkxPDColorSpaceFamily& AFamily) {
  for (const TFamilyName& entry : kFamilies) {
    if (entry.Name == AName && (!AStandsAlone || entry.AsName)) {
      AFamily = entry.Family;
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<TkxPDColorSpace> TkxPDColorSpace::MakeColorSpace(TkxPDBaseObject* AColorSpace,
                                                                 const std::string& ATagName) {
  if (!AColorSpace) return nullptr;
  TkxPDColorSpaceFamily family{};
  if (AColorSpace->IsName()) {
    if (!FindFamily(static_cast<TkxPDName*>(AColorSpace)->GetValue(), true, family)) return nullptr;
  } else if (AColorSpace->IsArray()) {
    TkxPDBaseObject* first = static_cast<TkxPDArray*>(AColorSpace)->Get(0);
    if (!first || !first->IsName() || !FindFamily(static_cast<TkxPDName*>(first)->GetValue(), false, family))
      return nullptr;
  } else {
    return nullptr;
  }
  return std::unique_ptr<TkxPDColorSpace>(new TkxPDColorSpace(family, ATagName));
}

}  // namespace pdcore
