#pragma once
// Messages of the font objects. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* ErrFontDictNotAvailable =
    "Creating a font dictionary needs the font processor, which is not available yet";

}  // namespace pdcore
