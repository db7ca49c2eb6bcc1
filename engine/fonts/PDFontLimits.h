#pragma once
// Bounds on what a font dictionary may make the font objects read. Each is far above
// what real fonts use.
#include <cstddef>
#include <cstdint>

namespace pdcore {

// Decoded embedded font programs; a larger one counts as no program.
inline constexpr size_t kxMaxFontProgramSize = size_t{64} << 20;
// Decoded /ToUnicode and embedded /Encoding CMaps; larger ones are not read.
inline constexpr size_t kxMaxFontCMapSize = size_t{16} << 20;
// Elements of /Differences read; the rest are ignored (256 codes need far fewer).
inline constexpr int32_t kxMaxDifferencesElements = 8192;
// Elements of /W and /W2 read, counting those of inner arrays; the rest are ignored.
inline constexpr int32_t kxMaxCIDWidthElements = int32_t{1} << 20;
// /CIDToGIDMap entries: one per CID.
inline constexpr size_t kxMaxCIDToGIDEntries = size_t{1} << 16;

}  // namespace pdcore
