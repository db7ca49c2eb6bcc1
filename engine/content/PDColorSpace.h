#pragma once
// Colour spaces of resource dictionaries as the document model meets them: the factory,
// the resource name and the family. Converting colours belongs to the content
// interpreter, which is not built yet.
#include <memory>
#include <string>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseObject;

enum TkxPDColorSpaceFamily {
  csDeviceGray, csDeviceRGB, csDeviceCMYK, csCalRGB, csCalGray, csLab, csICCBased, csIndexed, csSeparation,
  csDeviceN, csPattern
};

class TkxPDColorSpace : public TkxObject {
public:
  ~TkxPDColorSpace() override = default;

  // A new colour space for AColorSpace (a name or an array, resolved) found under the
  // resource name ATagName; null for a space it does not know. Names DeviceGray/G,
  // DeviceRGB/RGB, DeviceCMYK/CMYK; arrays by their first name: those three, CalRGB,
  // CalGray, Lab, ICCBased, Indexed/I, Separation, DeviceN, Pattern.
  static std::unique_ptr<TkxPDColorSpace> MakeColorSpace(TkxPDBaseObject* AColorSpace, const std::string& ATagName);

  const std::string& GetTagName() const { return FTagName; }
  bool IsName(const std::string& AName) const { return FTagName == AName; }
  TkxPDColorSpaceFamily GetFamily() const { return FFamily; }
  // Writes nothing back; the resources call it before they drop their list.
  virtual void Update() {}

private:
  TkxPDColorSpace(TkxPDColorSpaceFamily AFamily, std::string ATagName)
      : FTagName(std::move(ATagName)), FFamily(AFamily) {}

  std::string FTagName;
  TkxPDColorSpaceFamily FFamily;
};

}  // namespace pdcore
