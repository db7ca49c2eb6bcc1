/*
 * Turns loosely typed font dictionary values into plain C++ ones, falling back to null, 0, a
 * clamped number or false where a value has the wrong type, is out of range or cannot be decoded.
 * The functions share no state and can be called in any order.
 */
#include "engine/fonts/PDFontObjectReaders.h"

#include <exception>
#include <limits>

#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

const std::string* NameOf(const TkxPDBaseObject* AObject) {
  return AObject && AObject->IsName() ? &static_cast<const TkxPDName*>(AObject)->GetValue() : nullptr;
}

// The bounds are tested before the cast because converting an out-of-range double to int32_t is
// undefined. NaN, the one value unequal to itself, gives 0; 2.5 becomes 2 and 3e9 becomes
// 2147483647.
int32_t ClampedRound(double AValue) {
  if (!(AValue == AValue)) return 0;
  if (AValue >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (AValue <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rtl::PascalRound(AValue));
}

void SetBoxFromArray(TkxPDRect& ABox, const TkxPDArray& AArray) {
  double sides[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 4 && i < AArray.GetLength(); ++i)
    if (!NumberOf(AArray.Get(i), sides[i])) sides[i] = 0;
  ABox.SetValues(sides[0], sides[1], sides[2], sides[3]);
}

bool ReadBoundedStream(TkxPDStream& AStream, size_t AMaxSize, std::string& AData) {
  constexpr uint32_t kChunk = 64 * 1024;
  AData.clear();
  try {
    std::string chunk;
    AStream.Reset();
    while (AStream.Read(chunk, kChunk) > 0) {
      // Checked before appending, so AData never grows past the limit: with AMaxSize 100000, a
      // second full chunk (131072 bytes in all) is refused, while exactly 100000 bytes pass.
      if (AData.size() + chunk.size() > AMaxSize) {
        AData.clear();
        AStream.Reset();
        return false;
      }
      AData += chunk;
    }
    AStream.Reset();
  } catch (const std::exception&) {
    // Damaged data: the entry counts as absent.
    AData.clear();
    return false;
  }
  return true;
}

}  // namespace pdcore
