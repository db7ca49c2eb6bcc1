#pragma once
// The predefined code-page CMaps of the Adobe character collections (Shift-JIS, EUC, GBK,
// Big Five, UHC and their relatives) compiled into the program, for composite fonts that
// name one as their /Encoding.
#include <cstdint>
#include <string_view>

#include "legacy/search/kxCMap.h"

namespace legacy {

struct TkxPredefinedCMapResource {
  const char* Name;
  const char* Data;  // zlib
  unsigned Size;
};

namespace resources {
extern const TkxPredefinedCMapResource cPredefinedCMaps[];  // sorted by name
extern const unsigned cPredefinedCMapCount;
}  // namespace resources

// The code space and CIDs of the CMap named AName (without slash; "Identity-H" and
// "Identity-V" as well), its usecmap chain followed to cMaxUseCMapDepth; false for a CMap
// the program does not carry. Each CMap is read once for the process.
bool LoadPredefinedCMap(std::string_view AName, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap);

}  // namespace legacy
