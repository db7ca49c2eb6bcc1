/*
 * Creates the shared lock on the first call, for the whole process.
 */
#include "components/document/kxDocumentLock.h"

namespace pdcomps {

std::recursive_mutex& DocumentLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace pdcomps
