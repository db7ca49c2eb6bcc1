#pragma once
// Exceptions of the content interpreter: a content stream that goes beyond one of the
// interpreter's bounds. The interpreter catches them like any other error of a stream.
#include "engine/objects/kxTypes.h"

namespace pdcore::PDContentException {

class ExContentLimit : public ::pdcore::EDocforge {
public:
  using EDocforge::EDocforge;
};

}  // namespace pdcore::PDContentException
