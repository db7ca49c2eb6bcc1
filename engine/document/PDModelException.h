#pragma once
// Exceptions of the document model. ExFileCreateError here is distinct from
// PDBaseExceptions::ExFileCreateError of the object layer.
#include "engine/objects/kxTypes.h"

namespace pdcore::PDModelException {

#define PDCORE_MODEL_EXCEPTION(Name)        \
  class Name : public ::pdcore::EDocforge { \
  public:                                   \
    using EDocforge::EDocforge;             \
    Name();                                 \
  };
// Each default constructor carries the class's own message.
PDCORE_MODEL_EXCEPTION(ExBadAction)
PDCORE_MODEL_EXCEPTION(ExBadAnnotation)
PDCORE_MODEL_EXCEPTION(ExPasswordRequired)
PDCORE_MODEL_EXCEPTION(ExBadPage)
// Declared for completeness; the model raises the platform's file errors instead.
PDCORE_MODEL_EXCEPTION(ExFileCreateError)
#undef PDCORE_MODEL_EXCEPTION

}  // namespace pdcore::PDModelException
