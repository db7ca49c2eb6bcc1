/*
 * Builds polygon annotations, blank or bound to a dictionary, by passing the polygon type to the
 * border-effect base.
 */
#include "engine/interactive/PDPolygonAnnot.h"

namespace pdcore {

TkxPDPolygonAnnot::TkxPDPolygonAnnot() : TkxPDBorderEffectAnnot(annotPolygon) {}

TkxPDPolygonAnnot::TkxPDPolygonAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                     TkxPDBaseObject* ABaseObject)
    : TkxPDBorderEffectAnnot(AParentDoc, AParentElement, ABaseObject, annotPolygon) {}

}  // namespace pdcore
