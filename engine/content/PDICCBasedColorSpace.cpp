/*
 * Converts ICC-based colours by passing them on to a device space that the constructor picks once,
 * from /Alternate or from the component count. The constructor also reads the count and the
 * component ranges, and it stops early on a malformed array or dictionary, leaving the members at
 * their initial values. After that the object does not change. The conversions forward to the
 * alternate, or answer black when there is none, while the default colour comes from the ranges
 * alone.
 */
#include "engine/content/PDICCBasedColorSpace.h"

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

void NoSpaceGray(int32_t& AGray) { AGray = 0; }
void NoSpaceRGB(TkxRGB& ARGB) { ARGB = {0, 0, 0}; }
// Black is put into K alone; the other three inks stay at 0.
void NoSpaceCMYK(TkxCMYK& ACMYK) { ACMYK = {0, 0, 0, kxColorOne}; }

TkxPDICCBasedColorSpace::TkxPDICCBasedColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t)
    : TkxPDColorSpace(AArray, std::move(ATagName)) {
  TkxPDBaseObject* profile = AArray->Get(1);
  if (!profile || !profile->IsStream()) return;
  // The stream is only pointed to, not owned.
  FICCProfileStream = static_cast<TkxPDStream*>(profile);
  TkxPDDictionary* dict = FICCProfileStream->GetDict();
  if (!dict) return;
  if (TkxPDBaseObject* n = dict->LookUp("N")) {
    double count = 0;
    if (!NumberOf(n, count)) return;
    // The count is cut to 0 to kxMaxColorComps and loses its fraction, so -2 gives 0 and 3.7 gives
    // 3. The loops below and GetDefaultColor index fixed arrays by it and rely on this bound.
    FNoOfComps = count < 0 ? 0 : (count > kxMaxColorComps ? kxMaxColorComps : static_cast<int32_t>(count));
  }
  TkxPDBaseObject* alternate = dict->LookUp("Alternate");
  if (alternate && alternate->IsName()) {
    const std::string& name = static_cast<TkxPDName*>(alternate)->GetValue();
    if (name == "DeviceRGB") FAlt = std::make_unique<TkxPDDeviceRGBColorSpace>();
    else if (name == "DeviceGray") FAlt = std::make_unique<TkxPDDeviceGrayColorSpace>();
    else if (name == "DeviceCMYK") FAlt = std::make_unique<TkxPDDeviceCMYKColorSpace>();
  } else {
    // The count decides only when /Alternate is missing or is not a name, for example an array.
    switch (FNoOfComps) {
      case 1: FAlt = std::make_unique<TkxPDDeviceGrayColorSpace>(); break;
      case 3: FAlt = std::make_unique<TkxPDDeviceRGBColorSpace>(); break;
      case 4: FAlt = std::make_unique<TkxPDDeviceCMYKColorSpace>(); break;
      default: return;
    }
  }
  // Every slot gets 0 to 1 first, since /Range is optional and may be unusable.
  for (int32_t i = 0; i < kxMaxColorComps; ++i) {
    FRangeMin[static_cast<size_t>(i)] = 0;
    FRangeMax[static_cast<size_t>(i)] = 1;
  }
  TkxPDBaseObject* range = dict->LookUp("Range");
  double values[2 * kxMaxColorComps];
  // With three components, [0 100 -128 127 -128 127] gives 0 to 100 for the first and -128 to 127
  // for the other two.
  if (range && range->IsArray() && ArrayNumbers(static_cast<TkxPDArray*>(range), values, 2 * FNoOfComps)) {
    for (int32_t i = 0; i < FNoOfComps; ++i) {
      FRangeMin[static_cast<size_t>(i)] = values[2 * i];
      FRangeMax[static_cast<size_t>(i)] = values[2 * i + 1];
    }
  }
}

TkxPDICCBasedColorSpace::~TkxPDICCBasedColorSpace() = default;

void TkxPDICCBasedColorSpace::GetDefaultColor(TkxColor& AColor) const {
  for (int32_t i = 0; i < FNoOfComps; ++i) {
    const double low = FRangeMin[static_cast<size_t>(i)];
    const double high = FRangeMax[static_cast<size_t>(i)];
    // Picks the value nearest 0 within the range: 10 to 20 gives 10, -20 to -5 gives -5, and -128
    // to 127 gives 0.
    AColor.Comps[static_cast<size_t>(i)] = low > 0 ? DblToCol(low) : (high < 0 ? DblToCol(high) : 0);
  }
}

void TkxPDICCBasedColorSpace::GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                                               int32_t AMaxImgPixel) const {
  // The alternate's own ranges are used here, not those read from /Range.
  if (FAlt) FAlt->GetDefaultRanges(ADecodeLow, ADecodeRange, AMaxImgPixel);
  else TkxPDColorSpace::GetDefaultRanges(ADecodeLow, ADecodeRange, AMaxImgPixel);
}

void TkxPDICCBasedColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  if (FAlt) FAlt->GetGray(AColor, AGray);
  else NoSpaceGray(AGray);
}

void TkxPDICCBasedColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  if (FAlt) FAlt->GetRGB(AColor, ARGB);
  else NoSpaceRGB(ARGB);
}

void TkxPDICCBasedColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  if (FAlt) FAlt->GetCMYK(AColor, ACMYK);
  else NoSpaceCMYK(ACMYK);
}

}  // namespace pdcore
