#pragma once
// One state saved by q: the surface's state token and the parser's own parameters that
// Q brings back.
#include <cstdint>

#include "legacy/search/kxGraphicsTypes.h"

namespace legacy {

class TkxGraphicalState {
public:
  uint32_t SurfaceState = 0;
  TkxPen Pen;
  TkxARGB Brush = cOpaqueBlack;
  TkxFontState Font;
  double CharSpacing = 0;
  double WordSpacing = 0;
  double Leading = 0;
  double TextRise = 0;
  TkxMatrix6 Transform;
  double FillAlpha = 1.0;
  double StrokeAlpha = 1.0;
};

}  // namespace legacy
