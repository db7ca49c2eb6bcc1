#pragma once
// A soft mask in force: what is drawn goes into a page-sized layer, which takes the mask
// as alpha and is laid onto the surface below when the state that set the mask ends.
#include <cstddef>
#include <memory>

#include "engine/render/PDImageDev.h"
#include "platform/gfx/GfxPageBitmap.h"

namespace pdcore {

struct TkxPDImageDevice::TMaskLayer {
  TMaskLayer(int32_t AWidth, int32_t AHeight) : Mask(AWidth, AHeight), Content(AWidth, AHeight) {}
  gfx::TPageBitmap Mask;
  gfx::TPageBitmap Content;  // starts transparent: the page below shows where nothing is drawn
  std::unique_ptr<gfx::TGraphics> ContentGraphics;
  gfx::TGraphics* Below = nullptr;  // the surface the layer ends on
  size_t Depth = 0;                 // saved states when the mask was set
};

}  // namespace pdcore
