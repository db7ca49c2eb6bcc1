#pragma once
// The device's drawing diverted: a soft mask in force (what is drawn goes into a
// page-sized layer, which takes the mask as alpha and is laid onto the surface below when
// the state that set the mask ends), and surfaces drawn on for a while (masks, tiles).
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

// Diverts the device's drawing onto another surface for its lifetime: the surface and the
// saved states made meanwhile are given back when it ends, also on an error.
class TkxPDImageDevice::TDiversion {
public:
  TDiversion(TkxPDImageDevice& ADevice, gfx::TGraphics& ATarget)
      : FDevice(ADevice), FBelow(ADevice.FGraphics), FDepth(ADevice.FStateStack.size()) {
    ADevice.FGraphics = &ATarget;
  }
  ~TDiversion() {
    FDevice.FStateStack.resize(FDepth);
    FDevice.FGraphics = FBelow;
  }
  TDiversion(const TDiversion&) = delete;
  TDiversion& operator=(const TDiversion&) = delete;

private:
  TkxPDImageDevice& FDevice;
  gfx::TGraphics* FBelow;
  size_t FDepth;
};

}  // namespace pdcore
