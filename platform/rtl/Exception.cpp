/*
 * Gives EAbstractError its fixed message from the library's constants.
 */
#include "platform/rtl/Exception.h"

#include "platform/rtl/RtlConsts.h"

namespace rtl {

EAbstractError::EAbstractError() : Exception(consts::SAbstractError) {}

}  // namespace rtl
