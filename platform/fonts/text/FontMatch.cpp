/*
 * Turns a font request into a font file and face index through fontconfig, and remembers each
 * answer, failed matches included. FindFont tries the requested family first. If fontconfig offers
 * another family instead, it tries the base-35 face and then the alias, each into its own
 * TFontMatch so that a rejected substitute leaves the first answer intact. The fallback families
 * are tried only when the first match gave nothing usable.
 */
#include "platform/fonts/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <mutex>
#include <tuple>

namespace fonts {

namespace {

// FindFont holds this for its whole run, so it guards the cache and the fontconfig work alike, and
// two threads with the same request do not both do the matching.
std::mutex GMatchLock;

using TKey = std::tuple<std::string, bool, bool, bool, std::string>;
// The bool is FindFont's result for that key, kept beside the match so that a failure can be
// replayed as well.
std::map<TKey, std::pair<bool, TFontMatch>>& MatchCache() {
  static std::map<TKey, std::pair<bool, TFontMatch>> cache;
  return cache;
}

// Family names compared as font mappers do: case and blanks do not count.
std::string FoldedName(const std::string& AName) {
  // "Times New Roman" and "times-new_roman" both give "timesnewroman". The keys of the two
  // substitute tables below must be written in this folded form, or they are never found.
  std::string result;
  for (unsigned char c : AName)
    if (c != ' ' && c != '-' && c != '_') result += static_cast<char>(std::tolower(c));
  return result;
}

// A pattern that does not say whether it is scalable is accepted.
bool IsScalableFile(FcPattern* APattern) {
  FcBool scalable = FcFalse;
  if (FcPatternGetBool(APattern, FC_SCALABLE, 0, &scalable) != FcResultMatch) return true;
  return scalable == FcTrue;
}

// One fontconfig match; false when fontconfig gives nothing usable.
bool MatchOnce(const TFontRequest& ARequest, const std::string& AFamily, TFontMatch& AMatch) {
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  if (!AFamily.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(AFamily.c_str()));
  else
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, ARequest.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, ARequest.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (ARequest.FixedPitch) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  // For FcFontMatch this is a preference, as it returns the closest font it has; the result is
  // therefore tested again with IsScalableFile.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcLangSet* langs = nullptr;
  if (!ARequest.Language.empty()) {
    langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(ARequest.Language.c_str()));
    // The pattern takes a copy of the set, so langs still has to be destroyed at the end.
    FcPatternAddLangSet(pattern, FC_LANG, langs);
  }
  // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults for
  // what is still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  bool ok = false;
  if (found && result == FcResultMatch && IsScalableFile(found)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The strings fontconfig hands out belong to the found pattern, so they are copied before it
      // is destroyed.
      AMatch.FileName = reinterpret_cast<const char*>(file);
      int index = 0;
      AMatch.FaceIndex = FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
      FcChar8* family = nullptr;
      AMatch.Family = FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family
                          ? reinterpret_cast<const char*>(family)
                          : std::string();
      // The family counts as found when one of the face's family names is the one
      // asked for, or fontconfig's configuration names it as a metric alias.
      AMatch.FamilyFound = AFamily.empty();
      // A face can carry several family names, so each is compared until one fits or the index
      // runs past the last. A request for "Arial" answered with "Liberation Sans" alone ends
      // false, which sends FindFont on to its substitutes.
      for (int i = 0; !AMatch.FamilyFound; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(found, FC_FAMILY, i, &name) != FcResultMatch) break;
        AMatch.FamilyFound = FoldedName(reinterpret_cast<const char*>(name)) == FoldedName(AFamily);
      }
      AMatch.CoversLanguage = true;
      if (langs) {
        FcLangSet* have = nullptr;
        // The same language with another territory counts as covered. A language that is not
        // covered is only reported; it does not make the match fail.
        AMatch.CoversLanguage = FcPatternGetLangSet(found, FC_LANG, 0, &have) == FcResultMatch && have &&
                                FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(ARequest.Language.c_str())) !=
                                    FcLangDifferentLang;
      }
      ok = !AMatch.FileName.empty();
    }
  }
  if (found) FcPatternDestroy(found);
  if (langs) FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  return ok;
}

// Metric-compatible substitutes that fontconfig may lack an alias for.
std::string AliasOf(const std::string& AFamily) {
  static const std::map<std::string, std::string> aliases = {
      {"arial", "Liberation Sans"},          {"helvetica", "Liberation Sans"},
      {"timesnewroman", "Liberation Serif"}, {"times", "Liberation Serif"},
      {"couriernew", "Liberation Mono"},     {"courier", "Liberation Mono"},
      {"tahoma", "DejaVu Sans"},             {"verdana", "DejaVu Sans"},
      {"mssansserif", "DejaVu Sans"},        {"segoeui", "DejaVu Sans"}};
  auto it = aliases.find(FoldedName(AFamily));
  return it == aliases.end() ? std::string() : it->second;
}

// The PostScript standard families: their metric- and design-compatible faces (the URW
// base-35 set), which fontconfig knows by their own names. Where those are missing the
// metric aliases above stand in.
std::string Base35FaceOf(const std::string& AFamily) {
  static const std::map<std::string, std::string> faces = {
      {"helvetica", "Nimbus Sans"},     {"times", "Nimbus Roman"},        {"timesroman", "Nimbus Roman"},
      {"courier", "Nimbus Mono PS"},    {"symbol", "Standard Symbols PS"}, {"zapfdingbats", "D050000L"},
      {"dingbats", "D050000L"}};
  // Some families, such as "Helvetica", are in both tables. FindFont asks this one first, so
  // Nimbus Sans wins and Liberation Sans is used only when Nimbus Sans is not found.
  auto it = faces.find(FoldedName(AFamily));
  return it == faces.end() ? std::string() : it->second;
}

}  // namespace

bool FindFont(const TFontRequest& ARequest, TFontMatch& AMatch) {
  std::lock_guard<std::mutex> guard(GMatchLock);
  const TKey key{ARequest.Family, ARequest.Bold, ARequest.Italic, ARequest.FixedPitch, ARequest.Language};
  auto& cache = MatchCache();
  if (auto it = cache.find(key); it != cache.end()) {
    AMatch = it->second.second;
    return it->second.first;
  }
  // This failure is not cached, so the next call tries to initialise again.
  if (!FcInit()) return false;
  TFontMatch match;
  bool ok = MatchOnce(ARequest, ARequest.Family, match);
  if (ok && !match.FamilyFound) {
    const std::string face = Base35FaceOf(ARequest.Family);
    TFontMatch base35;
    // Fontconfig may answer a request for a face that is not installed with some other font, so
    // the substitute is taken only if its own name was found. Taking it sets match.FamilyFound,
    // which skips the alias step.
    if (!face.empty() && MatchOnce(ARequest, face, base35) && base35.FamilyFound) match = base35;
  }
  if (ok && !match.FamilyFound) {
    const std::string alias = AliasOf(ARequest.Family);
    TFontMatch aliased;
    if (!alias.empty() && MatchOnce(ARequest, alias, aliased) &&
        FoldedName(aliased.Family) == FoldedName(alias)) {
      // The alias is reported as the requested family being found, while Family keeps the
      // substitute's real name.
      aliased.FamilyFound = true;
      match = aliased;
    }
  }
  for (const char* family : cFallbackFamilies) {
    if (ok) break;
    ok = MatchOnce(ARequest, family, match);
  }
  cache.emplace(key, std::make_pair(ok, match));
  if (ok) AMatch = match;
  return ok;
}

}  // namespace fonts
