/*
 * Lists the installed fonts that can stand in when a character is missing, and finds which of them
 * covers a run of code points. The list is built once, on the first Get: fontconfig sorts the
 * fonts by closeness to sans-serif, and the constructor keeps one scalable, shapeable face per
 * family. FFonts and FCharSets run in parallel, so index i must mean the same face in both.
 * NextCovering walks them in sorted order; passing its last result plus one continues the search.
 */
#include "platform/fonts/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <set>

namespace fonts {

namespace {

// HarfBuzz shapes sfnt fonts only: TrueType outlines or CFF in an OpenType wrapper.
bool IsShapeableFormat(FcPattern* AFont) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(AFont, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
  const char* f = reinterpret_cast<const char*>(format);
  return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

// A missing property becomes an empty string, which the constructor takes as a reason to skip the
// font.
std::string StringOf(FcPattern* AFont, const char* AObject) {
  FcChar8* value = nullptr;
  return FcPatternGetString(AFont, AObject, 0, &value) == FcResultMatch && value ? reinterpret_cast<const char*>(value)
                                                                              : std::string();
}

}  // namespace

const TInstalledFonts& TInstalledFonts::Get() {
  static const TInstalledFonts fonts;
  return fonts;
}

TInstalledFonts::TInstalledFonts() {
  // On this and the other early returns both lists stay empty, so Covers is false for any index
  // and NextCovering(0, ...) returns 0, the list's size.
  if (!FcInit()) return;
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!pattern) return;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off: fonts that add no characters beyond the earlier ones stay in the
  // list.
  FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!set) return;
  std::set<std::string> seen;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable || !IsShapeableFormat(font))
      continue;
    TInstalledFont entry{StringOf(font, FC_FAMILY), StringOf(font, FC_FILE), 0};
    // Vertical-writing names start with '@' on some platforms; they are never fallbacks.
    if (entry.Family.empty() || entry.Family[0] == '@' || entry.FileName.empty()) continue;
    // The first face of a family in the sorted set is its closest to a regular style.
    if (!seen.insert(entry.Family).second) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &entry.FaceIndex);
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) continue;
    FFonts.push_back(std::move(entry));
    // The copy holds its own reference, so the character set outlives FcFontSetDestroy below; the
    // destructor releases it.
    FCharSets.push_back(FcCharSetCopy(chars));
  }
  FcFontSetDestroy(set);
}

TInstalledFonts::~TInstalledFonts() {
  for (void* chars : FCharSets) FcCharSetDestroy(static_cast<FcCharSet*>(chars));
}

bool TInstalledFonts::Covers(size_t AIndex, std::u32string_view ACodePoints) const {
  if (AIndex >= FCharSets.size()) return false;
  auto* chars = static_cast<FcCharSet*>(FCharSets[AIndex]);
  for (char32_t c : ACodePoints)
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

// The list's size means not found: of three fonts where only index 2 covers the text, a search
// from 0 gives 2 and one from 3 gives 3.
size_t TInstalledFonts::NextCovering(size_t AFrom, std::u32string_view ACodePoints) const {
  for (size_t i = AFrom; i < FFonts.size(); ++i)
    if (Covers(i, ACodePoints)) return i;
  return FFonts.size();
}

}  // namespace fonts
