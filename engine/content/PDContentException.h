#pragma once
// Exceptions of the content interpreter: a content stream that goes beyond one of the
// interpreter's bounds, an image that cannot be converted. The interpreter catches them
// like any other error of a stream.
#include "engine/objects/kxTypes.h"

namespace pdcore::PDContentException {

class ExContentLimit : public ::pdcore::EDocforge {
public:
  using EDocforge::EDocforge;
};

// An image whose samples cannot be converted: a bit depth other than 1, 2, 4, 8 or 16,
// or a size beyond the bounds of the image code.
class ExInvalidImage : public ::pdcore::EDocforge {
public:
  using EDocforge::EDocforge;
};

}  // namespace pdcore::PDContentException
