/*
 * Gives the font readers one exception base with an error code, and descendants stamped out by a
 * macro, so that a caller can catch one kind or all of them.
 */
#pragma once
// Exceptions of the font engine's readers.
#include <cstdint>

#include "platform/rtl/Exception.h"

namespace pdcore::kxFontEngine {

class TkxXFEException : public rtl::Exception {
public:
  using rtl::Exception::Exception;
  // The inherited constructors do not take it, so it stays 0 unless set on the object.
  int32_t ErrorCode = 0;
};

#define PDCORE_XFE_EXCEPTION(Name)                  \
  class Name : public TkxXFEException {             \
  public:                                           \
    using TkxXFEException::TkxXFEException;         \
  };
PDCORE_XFE_EXCEPTION(EFileNotSupportedExceptions)
PDCORE_XFE_EXCEPTION(EArgumentNilException)
PDCORE_XFE_EXCEPTION(EArgumentOutOfRangeException)
PDCORE_XFE_EXCEPTION(EStreamError)
PDCORE_XFE_EXCEPTION(ENullReferenceException)
PDCORE_XFE_EXCEPTION(ENotImplementedException)
PDCORE_XFE_EXCEPTION(EArgumentException)
#undef PDCORE_XFE_EXCEPTION

}  // namespace pdcore::kxFontEngine
