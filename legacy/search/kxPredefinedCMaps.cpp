/*
 * Looks up a CMap by name, parses its compiled-in resource on first use and copies the cached
 * result to the caller. The identity names are answered without the cache, and the parser gets
 * this same function to load a base CMap.
 */
#include "legacy/search/kxPredefinedCMaps.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "legacy/search/kxCharCollection.h"

namespace legacy {

namespace {

struct TLoaded {
  // Stays false for an unknown name; the miss is cached as well, so the table is searched once for
  // it.
  bool Found = false;
  TkxCodeSpace Space;
  TkxCIDMap Map;
};

}  // namespace

bool LoadPredefinedCMap(std::string_view AName, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap) {
  if (AName == "Identity-H" || AName == "Identity-V") {
    ASpace.AddRange(0, 0xFFFF, 2);
    AMap.AddRange(0, 0xFFFF, 0);
    return true;
  }
  if (ADepth > cMaxUseCMapDepth) return false;
  // Loading one may load its base, under the same lock.
  static std::recursive_mutex lock;
  static std::map<std::string, TLoaded, std::less<>> loaded;
  const std::lock_guard<std::recursive_mutex> guard(lock);
  auto it = loaded.find(AName);
  if (it == loaded.end()) {
    TLoaded entry;
    const auto* begin = resources::cPredefinedCMaps;
    const auto* end = begin + resources::cPredefinedCMapCount;
    const auto* found = std::lower_bound(begin, end, AName, [](const TkxPredefinedCMapResource& AEntry, std::string_view AKey) {
      return std::string_view(AEntry.Name) < AKey;
    });
    if (found != end && std::string_view(found->Name) == AName) {
      entry.Found = true;
      const std::string text = InflateResource(found->Data, found->Size);
      ParseEncodingCMap(text, entry.Space, entry.Map, ADepth, LoadPredefinedCMap);
    }
    // Stored only after parsing, so an exception on the way leaves nothing cached and a later call
    // tries again.
    it = loaded.emplace(std::string(AName), std::move(entry)).first;
  }
  if (!it->second.Found) return false;
  ASpace = it->second.Space;
  AMap = it->second.Map;
  return true;
}

}  // namespace legacy
