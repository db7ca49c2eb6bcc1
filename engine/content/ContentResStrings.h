#pragma once
// Messages of the content subsystem. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* ErrContentInterpreterMissing =
    "Rendering pages is not available: the content interpreter is not built yet";

}  // namespace pdcore
