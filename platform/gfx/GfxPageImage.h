#pragma once
// The image a page is painted into. A page picture is megabytes that are all written at
// once: its memory is asked of the system in huge pages where it offers them, which
// spares the thousands of faults that filling small pages costs a process that draws
// one page and ends.
#include <QImage>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

// An opaque RGB32 image of AWidth × AHeight filled with AColor; null when the memory
// cannot be had.
QImage NewPageImage(int32_t AWidth, int32_t AHeight, TColor AColor);

}  // namespace gfx
