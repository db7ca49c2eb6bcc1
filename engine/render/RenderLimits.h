#pragma once
// Bounds of the render device on what a page may ask of it, so that a hostile page ends
// in bounded time and memory.
#include <cstdint>

namespace pdcore {

// Pixels of one page picture, and the longest side (what QImage can hold).
inline constexpr int64_t kxMaxRenderPixels = int64_t(256) * 1024 * 1024;
inline constexpr int32_t kxMaxRenderSide = 32767;
// Tiling cells one pattern fill may run the cell's content for; a fill that needs more
// paints the cell once into a tile and repeats the tile.
inline constexpr int64_t kxMaxTilingCells = 4096;
// Pixels of such a tile.
inline constexpr int64_t kxMaxTilePixels = int64_t(4) * 1024 * 1024;
// Patterns drawn inside pattern cells inside pattern cells ...
inline constexpr int32_t kxMaxPatternDepth = 8;
// Colour stops a shading's function is sampled at.
inline constexpr int32_t kxShadingSamples = 256;
// Soft masks pending inside one another.
inline constexpr int32_t kxMaxSoftMaskDepth = 8;

}  // namespace pdcore
