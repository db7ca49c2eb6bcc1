#pragma once
// Reading numbers and dictionaries out of the PDF objects that colour spaces,
// functions, XObjects and graphics states are made from (with the entry readers of
// PDEntryAccess: NumberOf, ReadIntegerEntry).
#include <cstdint>
#include <string_view>

#include "engine/document/PDEntryAccess.h"
#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDArray;
class TkxPDDictionary;

// The dictionary of a dictionary or of a stream object; null otherwise.
TkxPDDictionary* DictOf(TkxPDBaseObject* AObject);
// The resolved number AKey of ADict; false when absent or not a number.
bool DictNumber(const TkxPDDictionary* ADict, std::string_view AKey, double& AValue);
// Elements 0 to ACount − 1 of AArray as numbers, when the array has exactly ACount
// elements (or at least ACount with AAtLeast) and all of them are numbers.
bool ArrayNumbers(const TkxPDArray* AArray, double* AValues, int32_t ACount, bool AAtLeast = false);

}  // namespace pdcore
