#pragma once
// Exceptions of the byte-stream layer and its codecs. ExInvalidStream here is a class
// of its own, distinct from PDBaseExceptions::ExInvalidStream.
#include "engine/objects/kxTypes.h"

namespace pdcore::StreamExceptions {

#define PDCORE_STREAM_EXCEPTION(Name)   \
  class Name : public ::pdcore::EDocforge { \
  public:                                \
    using EDocforge::EDocforge;          \
  };
PDCORE_STREAM_EXCEPTION(ExInvalidBuffer)
PDCORE_STREAM_EXCEPTION(ExInvalidStream)
PDCORE_STREAM_EXCEPTION(ExOutofMemory)
PDCORE_STREAM_EXCEPTION(ExCompressionError)
PDCORE_STREAM_EXCEPTION(ExInvalidFileID)
PDCORE_STREAM_EXCEPTION(ExInvalidOwnerKey)
PDCORE_STREAM_EXCEPTION(ExInvalidUserKey)
PDCORE_STREAM_EXCEPTION(ExInvalidKeyLen)
#undef PDCORE_STREAM_EXCEPTION

}  // namespace pdcore::StreamExceptions
