/*
 * Throws the owning lists' index error outside their template, with the rejected index in the
 * message.
 */
#include "legacy/search/kxPageElements.h"

#include <string>

#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

void RaiseElementListIndexError(int32_t AIndex) {
  throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
}

}  // namespace legacy
