#pragma once
// Messages of the content subsystem. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* ErrContentTooLarge = "The content of the page exceeds the size the interpreter accepts";
inline constexpr const char* ErrContentNestedTooDeeply = "Form XObjects, patterns or glyphs are nested too deeply";
inline constexpr const char* ErrContentRecursion = "A form XObject, pattern or glyph draws itself";
inline constexpr const char* ErrImageBits = "The image has %d bits per component; 1, 2, 4, 8 or 16 are read";
inline constexpr const char* ErrImageTooLarge = "The image of %d x %d samples exceeds the size the image code accepts";

}  // namespace pdcore
