/*
 * Hands out the wrapped object only after checking that the element's object table is still alive.
 */
#include "engine/objects/PDElement.h"

#include "engine/objects/PDBaseExceptions.h"

namespace pdcore {

void TkxPDElement::CheckValid() const {
  if (!IsValid()) throw PDBaseExceptions::ExInvalidObject();
}

TkxPDBaseObject* TkxPDElement::GetBaseObject() const {
  CheckValid();
  return FBaseObject;
}

}  // namespace pdcore
