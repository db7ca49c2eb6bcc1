/*
 * Looks up dictionaries and numbers in PDF objects, reporting a null, missing or mistyped object
 * through the result instead of throwing.
 */
#include "engine/content/PDContentObjects.h"

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

TkxPDDictionary* DictOf(TkxPDBaseObject* AObject) {
  if (!AObject) return nullptr;
  if (AObject->IsDict()) return static_cast<TkxPDDictionary*>(AObject);
  if (AObject->IsStream()) return static_cast<TkxPDStream*>(AObject)->GetDict();
  return nullptr;
}

bool DictNumber(const TkxPDDictionary* ADict, std::string_view AKey, double& AValue) {
  return ADict && NumberOf(ADict->LookUp(AKey), AValue);
}

bool ArrayNumbers(const TkxPDArray* AArray, double* AValues, int32_t ACount, bool AAtLeast) {
  if (!AArray) return false;
  const int32_t length = AArray->GetLength();
  // With ACount 4, an array of 5 passes only under AAtLeast.
  if (AAtLeast ? length < ACount : length != ACount) return false;
  // Stops at the first non-number, so after false AValues may be partly filled.
  for (int32_t i = 0; i < ACount; ++i)
    if (!NumberOf(AArray->Get(i), AValues[i])) return false;
  return true;
}

}  // namespace pdcore
