#pragma once
// Messages and limits of the font layer.
#include <cstddef>

namespace fonts {

inline constexpr const char* SFontCannotOpen = "Cannot read font file ";
inline constexpr const char* SFontNotParsed = "Font data cannot be read";
inline constexpr const char* STextServicesMissing = "The text services library (font matching and shaping) cannot be loaded";

// Most Unicode mappings kept from one cmap (the Unicode range with its planes).
inline constexpr size_t cMaxMappedCharacters = 0x110000;

}  // namespace fonts
