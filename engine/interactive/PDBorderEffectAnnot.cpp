/*
 * Keeps the interior colour and border effect both in the annotation's dictionary and in fields.
 * Each setter writes the dictionary first, then the field, which the getters hand to the read
 * helpers as the held value.
 */
#include "engine/interactive/PDBorderEffectAnnot.h"

namespace pdcore {

TkxPDColorValue BlankInteriorColor() {
  TkxPDColorValue white;
  white.Value = {1.0, 1.0, 1.0, 0.0};
  return white;
}

TkxPDBorderEffectAnnot::TkxPDBorderEffectAnnot(TkxPDAnnotType AType) : FInteriorColor(BlankInteriorColor()) {
  FAnnotType = AType;
}

// FInteriorColor is not preset to white here, unlike in the blank constructor.
TkxPDBorderEffectAnnot::TkxPDBorderEffectAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                               TkxPDBaseObject* ABaseObject, TkxPDAnnotType AType,
                                               bool AIntensityWithOpacity)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, AType, kxOwnFieldsOpacity),
      FIntensity(kxIntensityNotRead),
      FIntensityWithOpacity(AIntensityWithOpacity) {}

void TkxPDBorderEffectAnnot::SetInteriorColor(const TkxPDColorValue& AValue) {
  WriteInteriorColor(GetDict(), AValue);
  FInteriorColor = AValue;
}

void TkxPDBorderEffectAnnot::SetIntensity(double AValue) {
  WriteIntensity(GetDict(), AValue, FIntensityWithOpacity);
  FIntensity = AValue;
}

void TkxPDBorderEffectAnnot::SetIsCloudy(bool AValue) {
  WriteIsCloudy(GetDict(), AValue);
  // Needed above all for false: a true read earlier would otherwise be kept by GetIsCloudy.
  FIsCloudy = AValue;
}

}  // namespace pdcore
