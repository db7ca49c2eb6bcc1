/*
 * Clips to a rectangle through the virtual IntersectClip, passing an empty path for an empty
 * rectangle.
 */
#include "platform/gfx/GfxDrawTarget.h"

namespace gfx {

void TDrawTarget::IntersectClipRect(const TRectF& ARect) {
  TPath path(TFillMode::Winding);
  if (!ARect.IsEmpty()) path.AddRect(ARect);
  IntersectClip(path);
}

}  // namespace gfx
