/*
 * Keeps snapshots of the world transform and clip under tokens, and holds the clip as one
 * device-space rectangle that each IntersectClip narrows until ResetClip or Restore replaces it.
 */
#include "legacy/search/kxDrawingSurface.h"

namespace legacy {

uint32_t TkxDrawingSurface::Save() {
  if (FSaved.size() >= cMaxSurfaceStates) FSaved.erase(FSaved.begin());
  const uint32_t token = FNextToken;
  FNextToken = FNextToken == UINT32_MAX ? 1 : FNextToken + 1;
  FSaved.push_back(TSavedState{token, FWorld, FClip, FHasClip});
  return token;
}

void TkxDrawingSurface::Restore(uint32_t AToken) {
  for (size_t i = FSaved.size(); i-- > 0;) {
    if (FSaved[i].Token != AToken) continue;
    FWorld = FSaved[i].World;
    FClip = FSaved[i].Clip;
    FHasClip = FSaved[i].HasClip;
    FSaved.resize(i);
    return;
  }
}

void TkxDrawingSurface::IntersectClip(const QPainterPath& APath) {
  const QRectF device = FWorld.map(APath).boundingRect();
  // Shapes that do not overlap leave an empty rectangle with FHasClip set, which means everything
  // is clipped, not unclipped.
  FClip = FHasClip ? FClip.intersected(device) : device;
  FHasClip = true;
}

void TkxDrawingSurface::ResetClip() {
  FClip = QRectF();
  FHasClip = false;
}

}  // namespace legacy
