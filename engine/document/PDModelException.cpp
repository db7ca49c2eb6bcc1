/*
 * Defines the default constructors out of line, so the header needs no message constants;
 * ExFileCreateError alone starts with an empty text.
 */
#include "engine/document/PDModelException.h"

#include "engine/document/PDModelResStrings.h"

namespace pdcore::PDModelException {

ExBadAction::ExBadAction() : EDocforge(ErrBadAction) {}
ExBadAnnotation::ExBadAnnotation() : EDocforge(ErrBadAnnotation) {}
ExPasswordRequired::ExPasswordRequired() : EDocforge(ErrPasswordRequired) {}
ExBadPage::ExBadPage() : EDocforge(ErrBadPage) {}
ExFileCreateError::ExFileCreateError() : EDocforge("") {}

}  // namespace pdcore::PDModelException
