/*
 * Supplies the one static pattern colour space that callers share and makes separately owned
 * copies over the same array object.
 */
#include "engine/content/PDPatternColorSpace.h"

#include "engine/objects/PDArray.h"

namespace pdcore {

TkxPDPatternColorSpace* TkxPDPatternColorSpace::Shared() {
  static TkxPDPatternColorSpace instance;
  return &instance;
}

std::unique_ptr<TkxPDColorSpace> TkxPDPatternColorSpace::Copy() const {
  return std::make_unique<TkxPDPatternColorSpace>(static_cast<TkxPDArray*>(GetBaseObject()));
}

}  // namespace pdcore
