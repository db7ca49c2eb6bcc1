#pragma once
// The device's drawing diverted: a soft mask in force (what is drawn goes into a layer
// of the target, which takes the mask as alpha and is laid onto the target below when
// the state that set the mask ends), and targets drawn on for a while (masks, tiles).
#include <cstddef>
#include <memory>

#include "engine/render/PDImageDev.h"

namespace pdcore {

struct TkxPDImageDevice::TMaskLayer {
  std::unique_ptr<gfx::TLayer> Mask;
  std::unique_ptr<gfx::TLayer> Content;  // starts transparent: the page below shows where nothing is drawn
  gfx::TDrawTarget* Below = nullptr;     // the target the layer ends on
  size_t Depth = 0;                      // saved states when the mask was set
};

// Diverts the device's drawing onto another surface for its lifetime: the surface and the
// saved states made meanwhile are given back when it ends, also on an error.
class TkxPDImageDevice::TDiversion {
public:
  TDiversion(TkxPDImageDevice& ADevice, gfx::TDrawTarget& ATarget)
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
  gfx::TDrawTarget* FBelow;
  size_t FDepth;
};

}  // namespace pdcore
