/*
 * Turns an index into a colour of another colour space and leaves the conversion to gray, RGB or
 * CMYK to that space. The constructor makes the base space first, because the table's size depends
 * on its component count, then checks the highest index and reads the table once into FLookup.
 * After that each conversion goes through MapColorToBase and hands the result to the base. An
 * array that fails a check leaves the object without a base or with an empty table, and the
 * conversions test for both.
 */
#include "engine/content/PDIndexedColorSpace.h"

#include <cmath>

#include "engine/content/PDICCBasedColorSpace.h"
#include "engine/objects/CodecChars.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// The table byte of full ink in subtractive bases, so that a missing entry is black.
char BlackByte(const TkxPDColorSpace& ABase, int32_t AComponent) {
  // In CMYK only component 3, the black ink, is full, so a missing entry reads 00 00 00 FF.
  switch (ABase.GetMode()) {
    case csDeviceCMYK: return AComponent == 3 ? '\xFF' : '\0';
    case csSeparation:
    case csDeviceN: return '\xFF';
    default: return '\0';
  }
}

}  // namespace

TkxPDIndexedColorSpace::TkxPDIndexedColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth)
    : TkxPDColorSpace(AArray, std::move(ATagName)) {
  if (AArray->GetLength() != 4) return;
  FBase = MakeColorSpace(AArray->Get(1), "", ADepth + 1);
  if (!FBase) return;
  TkxPDBaseObject* high = AArray->Get(2);
  if (!high || !high->IsInteger()) return;
  FIndexHigh = static_cast<TkxPDInteger*>(high)->GetValue();
  // A value out of range stays in FIndexHigh but leaves FLookup empty, which MapColorToBase tests
  // before it uses either.
  if (FIndexHigh < 0 || FIndexHigh > kxMaxIndexHigh) return;
  ReadLookup(AArray->Get(3));
}

TkxPDIndexedColorSpace::~TkxPDIndexedColorSpace() = default;

void TkxPDIndexedColorSpace::ReadLookup(TkxPDBaseObject* ALookup) {
  const int32_t n = FBase->GetNoOfComps();
  // With hival 3 and three components this is 4 × 3 = 12 bytes. The table has its full size before
  // data is copied over its front, so MapColorToBase can index it however short the data is.
  const size_t length = static_cast<size_t>(FIndexHigh + 1) * static_cast<size_t>(n);
  FLookup.resize(length);
  for (size_t i = 0; i < length; ++i) FLookup[i] = BlackByte(*FBase, static_cast<int32_t>(i % static_cast<size_t>(n)));
  if (!ALookup) return;
  if (ALookup->IsStream()) {
    auto* stream = static_cast<TkxPDStream*>(ALookup);
    stream->Reset();
    std::string bytes;
    stream->Read(bytes, static_cast<uint32_t>(length));
    stream->Close();
    FLookup.replace(0, bytes.size(), bytes);
    return;
  }
  if (!ALookup->IsString()) return;
  const auto* text = static_cast<TkxPDString*>(ALookup);
  FIndexArray = text->GetString();
  if (!text->IsHexString()) {
    FLookup.replace(0, std::min(length, FIndexArray.size()), FIndexArray, 0, std::min(length, FIndexArray.size()));
    return;
  }
  // Two digits make one byte: 4F gives 4 × 16 + 15 = 79.
  const size_t pairs = std::min(length, FIndexArray.size() / 2);
  for (size_t i = 0; i < pairs; ++i) {
    const int high = kHexDigits[static_cast<uint8_t>(FIndexArray[2 * i])];
    const int low = kHexDigits[static_cast<uint8_t>(FIndexArray[2 * i + 1])];
    FLookup[i] = high < 0 || low < 0 ? '\0' : static_cast<char>(high * 16 + low);
  }
}

void TkxPDIndexedColorSpace::GetDefaultRanges(TkxImageDecodeArray& ADecodeLow, TkxImageDecodeArray& ADecodeRange,
                                              int32_t AMaxImgPixel) const {
  ADecodeLow[0] = 0;
  ADecodeRange[0] = AMaxImgPixel;
}

TkxColor TkxPDIndexedColorSpace::MapColorToBase(const TkxColor& AColor, TkxColor& ABaseColor) const {
  if (!FBase || FLookup.empty()) return ABaseColor;
  const int32_t n = FBase->GetNoOfComps();
  double index = std::trunc(ColToDbl(AColor.Comps[0]) + 0.5);
  // The negated test also turns NaN into 0, which the cast below could not take.
  if (!(index > 0)) index = 0;
  if (index > FIndexHigh) index = FIndexHigh;
  const auto k = static_cast<size_t>(index);
  TkxImageDecodeArray low{}, range{};
  FBase->GetDefaultRanges(low, range, FIndexHigh);
  for (int32_t i = 0; i < n && i < kxMaxColorComps; ++i) {
    // Entry k starts at byte k × n: index 2 over a three-component base reads bytes 6 to 8. The
    // byte is then scaled to the base's range, so 51 in a range of 0 to 1 gives 0.2.
    const auto byte = static_cast<uint8_t>(FLookup[k * static_cast<size_t>(n) + static_cast<size_t>(i)]);
    ABaseColor.Comps[static_cast<size_t>(i)] =
        DblToCol(low[static_cast<size_t>(i)] + byte / 255.0 * range[static_cast<size_t>(i)]);
  }
  return ABaseColor;
}

void TkxPDIndexedColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  if (!FBase) return NoSpaceGray(AGray);
  TkxColor base{};
  FBase->GetGray(MapColorToBase(AColor, base), AGray);
}

void TkxPDIndexedColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  if (!FBase) return NoSpaceRGB(ARGB);
  TkxColor base{};
  FBase->GetRGB(MapColorToBase(AColor, base), ARGB);
}

void TkxPDIndexedColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  if (!FBase) return NoSpaceCMYK(ACMYK);
  TkxColor base{};
  FBase->GetCMYK(MapColorToBase(AColor, base), ACMYK);
}

}  // namespace pdcore
