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
inline constexpr const char* SGfxPictureFinished = "The picture has been finished";
inline constexpr const char* SGfxNoPicture = "There is no picture to draw";
inline constexpr const char* SGfxEmfTooLarge = "The EMF file would exceed %s bytes";
inline constexpr const char* SGfxEmfImageTooLarge = "An image of %s x %s pixels cannot be written into the EMF file";

// Longest side of a bitmap the layer paints into: beyond it the raster engine's
// fixed-point coordinates no longer hold.
inline constexpr int32_t cMaxBitmapSide = 32767;
// Most pixels of one page-sized bitmap (256 MiB at four bytes each). A bitmap asked for
// more covers the same area with coarser pixels.
inline constexpr int64_t cMaxBitmapPixels = int64_t{64} * 1024 * 1024;
// Largest number a gradient's geometry or placement may hold; a gradient with a larger
// one paints nothing (nothing that far out shows, and Qt's gradients overflow).
inline constexpr double cMaxGradientMagnitude = 1e30;
// Most bytes of one EMF file (one page).
inline constexpr int64_t cMaxEmfBytes = int64_t{256} * 1024 * 1024;
// Widest pen handed to Qt, whose pens hold less than 32768: a wider pen strokes a path
// scaled down by the same factor, under a world transform scaled up by it.
inline constexpr double cMaxQtPenWidth = 16384;
// Strokes wider than this many device pixels are stroked along their flattened path:
// Qt's offsetting of curves costs more the wider the pen, beyond any bound.
inline constexpr double cMaxCurvedStrokePixels = 1024;
// Most dashes one stroke is cut into, and all strokes of one surface together; the rest
// of a path beyond them is drawn solid, so that hostile dash patterns cost bounded time
// and memory (every dash becomes an outline of its own when it is stroked).
inline constexpr int64_t cMaxDashSegments = 100000;
// Qt flattens a curve in steps that grow in number with its size on the device, without
// bound: curves whose points reach further than this many pixels are split here into at
// most cMaxCurveSegments lines each (nothing that far out shows).
inline constexpr double cMaxCurveExtentPixels = 1 << 24;
inline constexpr int32_t cMaxCurveSegments = 256;
inline constexpr int32_t cMaxBoundedPathLines = 1 << 16;
inline constexpr int64_t cMaxDashSegmentsPerSurface = 1000000;
// A dash pattern whose period is shorter than this many device pixels is drawn solid:
// it cannot be told apart from a solid line, and cutting it would cost a dash per pixel.
inline constexpr double cMinDashPeriodPixels = 0.5;

}  // namespace gfx
