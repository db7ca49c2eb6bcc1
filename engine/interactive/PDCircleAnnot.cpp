/*
 * Both constructors fix the type to annotCircle; the dictionary one leaves AIntensityWithOpacity
 * false.
 */
#include "engine/interactive/PDCircleAnnot.h"

namespace pdcore {

TkxPDCircleAnnot::TkxPDCircleAnnot() : TkxPDBorderEffectAnnot(annotCircle) {}

TkxPDCircleAnnot::TkxPDCircleAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDBorderEffectAnnot(AParentDoc, AParentElement, ABaseObject, annotCircle) {}

}  // namespace pdcore
