#pragma once
// Messages of the font objects. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* ErrFontDictNotAvailable =
    "Creating a font dictionary needs the font processor, which is not available yet";

// A compiled-in CMap that does not read back; it cannot happen with the generated tables.
inline constexpr const char* ErrCompiledCMapDamaged = "A compiled-in CMap is damaged";

}  // namespace pdcore
