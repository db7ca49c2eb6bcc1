#pragma once
// Messages of the content subsystem. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* ErrContentTooLarge = "The content of the page exceeds the size the interpreter accepts";
inline constexpr const char* ErrContentNestedTooDeeply = "Form XObjects, patterns or glyphs are nested too deeply";
inline constexpr const char* ErrContentRecursion = "A form XObject, pattern or glyph draws itself";

}  // namespace pdcore
