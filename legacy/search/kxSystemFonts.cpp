/*
 * Looks up installed font families by their names without blanks. The first look-up builds a map
 * from fontconfig's list, and later ones read that same map, so fonts installed meanwhile are not
 * seen.
 */
#include "legacy/search/kxSystemFonts.h"

#include <unordered_map>

#include <fontconfig/fontconfig.h>

namespace legacy {

namespace {

// Families read from the system at most.
constexpr int cMaxSystemFamilies = 100000;

const std::unordered_map<std::string, std::string>& Families() {
  static const std::unordered_map<std::string, std::string> families = [] {
    std::unordered_map<std::string, std::string> result;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; set && i < set->nfont && i < cMaxSystemFamilies; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
      // The string belongs to the font set, so it is copied before the set is destroyed below.
      std::string name(reinterpret_cast<const char*>(family));
      std::string key = name;
      std::erase(key, ' ');
      // emplace keeps the first entry of a key: a later family that differs only in blanks is
      // dropped.
      result.emplace(std::move(key), std::move(name));
    }
    if (set) FcFontSetDestroy(set);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return result;
  }();
  return families;
}

}  // namespace

std::string InstalledFamilyWithoutBlanks(std::string_view AName) {
  const auto& families = Families();
  const auto it = families.find(std::string(AName));
  return it == families.end() ? std::string() : it->second;
}

}  // namespace legacy
