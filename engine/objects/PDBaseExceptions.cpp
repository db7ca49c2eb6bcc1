/*
 * Gives each exception class a default constructor that passes its fixed message to the EDocforge
 * base. Other texts go through the constructors that the header inherits from EDocforge, so these
 * definitions serve just the plain throw.
 */
#include "engine/objects/PDBaseExceptions.h"

#include "engine/objects/kxResStrings.h"

namespace pdcore::PDBaseExceptions {

ExInvalidFileName::ExInvalidFileName() : EDocforge(ErrInvalidFileName) {}
// The cause is appended by the raiser: ExFileCreateError(ErrFileCreateError + cause).
ExFileCreateError::ExFileCreateError() : EDocforge(ErrFileCreateError) {}
ExFileNotFound::ExFileNotFound() : EDocforge(ErrFileNotFound) {}
ExInvalidStream::ExInvalidStream() : EDocforge(ErrInvalidStream) {}
ExFileOpenError::ExFileOpenError() : EDocforge(ErrFileOpenError) {}
ExInvalidObject::ExInvalidObject() : EDocforge(ErrInvalidObject) {}
ExOutOfMemory::ExOutOfMemory() : EDocforge(ErrOutOfMemory) {}
ExInvalidPassword::ExInvalidPassword() : EDocforge(ErrInvalidPassword) {}
ExStartXrefNotFound::ExStartXrefNotFound() : EDocforge(ErrStartXrefNotFound) {}
ExBadRootObj::ExBadRootObj() : EDocforge(ErrBadRootObj) {}
ExNoPageTreeObj::ExNoPageTreeObj() : EDocforge(ErrNoPageTree) {}
ExInvalidPDFFile::ExInvalidPDFFile() : EDocforge(ErrInvalidPDFFile) {}
ExImproperCrossRefTableOrStream::ExImproperCrossRefTableOrStream()
    : EDocforge(ErrImproperCrossRefTableOrStream) {}
ExInvalidCatalog::ExInvalidCatalog() : EDocforge(ErrInvalidCatalog) {}
// TkxNestingGuard throws this when the thread's count has already reached kxMaxObjectNesting: 1000
// nested guards are accepted and the next one raises.
ExObjectsNestedTooDeeply::ExObjectsNestedTooDeeply() : EDocforge(ErrObjectsNestedTooDeeply) {}

}  // namespace pdcore::PDBaseExceptions
