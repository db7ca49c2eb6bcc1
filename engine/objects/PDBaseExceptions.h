#pragma once
// Exceptions of the PDF object layer. ExInvalidStream here is distinct from
// StreamExceptions::ExInvalidStream; code catches the one it raises.
#include "engine/objects/kxTypes.h"

namespace pdcore::PDBaseExceptions {

#define PDCORE_BASE_EXCEPTION(Name)         \
  class Name : public ::pdcore::EDocforge { \
  public:                                   \
    using EDocforge::EDocforge;             \
    Name();                                 \
  };
// Each default constructor carries the class's own message.
PDCORE_BASE_EXCEPTION(ExInvalidFileName)
PDCORE_BASE_EXCEPTION(ExFileCreateError)
PDCORE_BASE_EXCEPTION(ExFileNotFound)
PDCORE_BASE_EXCEPTION(ExInvalidStream)
PDCORE_BASE_EXCEPTION(ExFileOpenError)
PDCORE_BASE_EXCEPTION(ExInvalidObject)
PDCORE_BASE_EXCEPTION(ExOutOfMemory)
PDCORE_BASE_EXCEPTION(ExInvalidPassword)
PDCORE_BASE_EXCEPTION(ExStartXrefNotFound)
PDCORE_BASE_EXCEPTION(ExBadRootObj)
PDCORE_BASE_EXCEPTION(ExNoPageTreeObj)
PDCORE_BASE_EXCEPTION(ExInvalidPDFFile)
PDCORE_BASE_EXCEPTION(ExImproperCrossRefTableOrStream)
PDCORE_BASE_EXCEPTION(ExInvalidCatalog)
// Raised when writing or copying objects nests deeper than the stack can bear
// (long reference chains, hostile structures).
PDCORE_BASE_EXCEPTION(ExObjectsNestedTooDeeply)
#undef PDCORE_BASE_EXCEPTION

}  // namespace pdcore::PDBaseExceptions
