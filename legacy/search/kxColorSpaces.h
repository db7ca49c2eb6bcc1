#pragma once
// The colour spaces the text search tells apart: which device family a named colour space
// of the resources stands for, so that sc, scn, SC and SCN know how many operands to take.
#include <string>
#include <string_view>

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFDictObject;

struct TkxColorSpaceFlags {
  bool Gray = false;
  bool RGB = false;
  bool CMYK = false;
  void Clear() { Gray = RGB = CMYK = false; }
};

// "DeviceRGB", "DeviceGray", "DeviceCMYK" or empty for the entry AName (slash included) of
// the /ColorSpace resources of AOwner (a page dictionary). Only an entry that is a
// reference is followed. ASeparation tells whether the space was a /Separation.
std::string ResolveColorSpace(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject* AOwner,
                              std::string_view AName, bool& ASeparation);

}  // namespace legacy
