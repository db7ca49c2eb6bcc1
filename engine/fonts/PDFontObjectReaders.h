#pragma once
// Small readers of font dictionary entries shared by the font objects.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/document/PDEntryAccess.h"

namespace pdcore {

class TkxPDArray;
class TkxPDBaseObject;
class TkxPDRect;
class TkxPDStream;

// A name object's text; null for anything else.
const std::string* NameOf(const TkxPDBaseObject* AObject);
// The nearest integer (halves to the even neighbour), kept within the 32-bit range.
int32_t ClampedRound(double AValue);
// The box of a four-number array: its elements in order as left, top, right, bottom
// (numbers give their value, anything else 0).
void SetBoxFromArray(TkxPDRect& ABox, const TkxPDArray& AArray);
// The stream's decoded data into AData; false (AData empty) when it is longer than
// AMaxSize or cannot be decoded.
bool ReadBoundedStream(TkxPDStream& AStream, size_t AMaxSize, std::string& AData);

}  // namespace pdcore
