/*
 * Binds the square annotation to its border-effect base: both constructors hand on annotSquare and
 * add no state.
 */
#include "engine/interactive/PDSquareAnnot.h"

namespace pdcore {

TkxPDSquareAnnot::TkxPDSquareAnnot() : TkxPDBorderEffectAnnot(annotSquare) {}

TkxPDSquareAnnot::TkxPDSquareAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDBorderEffectAnnot(AParentDoc, AParentElement, ABaseObject, annotSquare, true) {}

}  // namespace pdcore
