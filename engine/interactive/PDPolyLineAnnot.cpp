/*
 * Builds polyline annotations: a blank one gets the blank interior colour, a bound one passes its
 * dictionary and type to the base.
 */
#include "engine/interactive/PDPolyLineAnnot.h"

#include "engine/interactive/PDBorderEffectAnnot.h"

namespace pdcore {

TkxPDPolyLineAnnot::TkxPDPolyLineAnnot() : FInteriorColor(BlankInteriorColor()) { FAnnotType = annotPolyLine; }

TkxPDPolyLineAnnot::TkxPDPolyLineAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotPolyLine, kxOwnFieldsOpacity) {}

}  // namespace pdcore
