#pragma once
// Cutting a path into the dashes of a pen. Dashes are measured along the path in its own
// coordinates, whatever the surface's transform; curves are first flattened finely
// enough for the device they land on.
#include "platform/gfx/GfxPath.h"
#include "platform/gfx/GfxPen.h"

namespace gfx {

// The dashes of APen along APath, as open figures in APath's coordinates, to be stroked
// with the pen's solid form. AToDevice maps APath's coordinates to device pixels and
// AVisible is the device area that can show anything: dashes wholly outside it are left
// out. Each figure starts the pattern afresh at the pen's phase. A zero-length dash
// becomes a tiny segment along the path, so that round and square ends still draw it.
// Patterns too fine for the device, and whatever lies beyond cMaxDashSegments dashes or
// beyond ABudget (which the dashes made are taken from), come back as the path itself
// (solid). A pen without a valid pattern gives APath.
TPath CutDashes(const TPath& APath, const TPen& APen, const TMatrix& AToDevice, const TRectF& AVisible, int64_t& ABudget);

}  // namespace gfx
