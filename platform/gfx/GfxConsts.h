#pragma once
// Messages and limits of the graphics layer.
#include <cstdint>

#include "platform/rtl/Exception.h"

namespace gfx {

// Misuse of the layer (a bitmap asked of a size it cannot have, a pixel view that does not
// describe its memory) and allocations that fail.
class EGfxError : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

inline constexpr const char* SGfxBadBitmapSize = "A bitmap of %d x %d pixels cannot be made";
inline constexpr const char* SGfxOutOfMemory = "Not enough memory for a bitmap of %d x %d pixels";
inline constexpr const char* SGfxBadImageView = "The pixel buffer does not describe an image";
inline constexpr const char* SGfxBitmapInUse = "The bitmap is still being painted";
inline constexpr const char* SGfxBitmapMismatch = "The mask bitmap does not match the content bitmap";

// Longest side of a bitmap the layer paints into: beyond it the raster engine's
// fixed-point coordinates no longer hold.
inline constexpr int32_t cMaxBitmapSide = 32767;
// Most pixels of one page-sized bitmap (256 MiB at four bytes each). A bitmap asked for
// more covers the same area with coarser pixels.
inline constexpr int64_t cMaxBitmapPixels = int64_t{64} * 1024 * 1024;
// Most dashes one stroke is cut into; the rest of a path beyond them is drawn solid, so
// a hostile dash pattern costs bounded time.
inline constexpr int64_t cMaxDashSegments = 1000000;
// A dash pattern whose period is shorter than this many device pixels is drawn solid:
// it cannot be told apart from a solid line, and cutting it would cost a dash per pixel.
inline constexpr double cMinDashPeriodPixels = 0.5;

}  // namespace gfx
