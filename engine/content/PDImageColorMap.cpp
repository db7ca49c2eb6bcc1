/*
 * Turns raw image samples into colours through tables filled once, when the map is constructed.
 * The constructor settles the decode ranges, then one of three builders fills FLookUp, and the
 * fast paths are derived from it last, since they call GetRGB and need finished tables. PixelColor
 * reads the tables and names the space that converts the result, and GetGray, GetRGB and GetCMYK
 * build on it. ConvertRow uses a fast path if there is one and otherwise GetRGB. An empty FLookUp
 * means that there is no usable map, and these conversions then give black.
 */
#include "engine/content/PDImageColorMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDICCBasedColorSpace.h"
#include "engine/content/PDIndexedColorSpace.h"
#include "engine/content/PDSeparationColorSpace.h"
#include "engine/objects/PDArray.h"

namespace pdcore {

namespace {

// Entries of a table, at least one per byte value.
constexpr size_t kMinTableSize = 256;

uint32_t PackBGRA(const TkxRGB& ARGB) {
  return static_cast<uint32_t>(ColToByte(ARGB.B)) | static_cast<uint32_t>(ColToByte(ARGB.G)) << 8 |
         static_cast<uint32_t>(ColToByte(ARGB.R)) << 16 | 0xFF000000u;
}

// Writing byte by byte fixes the order blue, green, red, alpha in memory whatever the machine's
// byte order.
void StorePixel(uint8_t* ADest, uint32_t APixel) {
  ADest[0] = static_cast<uint8_t>(APixel);
  ADest[1] = static_cast<uint8_t>(APixel >> 8);
  ADest[2] = static_cast<uint8_t>(APixel >> 16);
  ADest[3] = static_cast<uint8_t>(APixel >> 24);
}

// A space whose RGB is its components clipped, one by one.
bool IsPlainRGB(const TkxPDColorSpace* ASpace) {
  if (!ASpace) return false;
  if (ASpace->GetMode() == csDeviceRGB) return true;
  if (ASpace->GetMode() != csICCBased) return false;
  const TkxPDColorSpace* alt = static_cast<const TkxPDICCBasedColorSpace*>(ASpace)->GetAlt();
  return alt && alt->GetMode() == csDeviceRGB && ASpace->GetNoOfComps() == 3;
}

}  // namespace

// Failure is reported through IsOk and not by an exception. A depth out of range falls back to 1
// bit and still builds tables, while a /Decode array of the wrong length returns before any table
// exists.
TkxPDImageColorMap::TkxPDImageColorMap(int32_t ABits, const TkxPDBaseObject* ADecodeArray,
                                       TkxPDColorSpace* AColorSpace)
    : FColorSpace(AColorSpace) {
  FBits = ABits == -1 ? 1 : ABits;
  if (FBits < 1 || FBits > kxMaxImageMapBits) {
    FOk = false;
    FBits = 1;
  }
  const int32_t maxPixel = (1 << FBits) - 1;
  // Shallow depths use only the first entries: at 4 bits 16 are computed and the other 240 stay 0,
  // there only to keep a stray sample byte inside the table.
  FTableSize = std::max(kMinTableSize, static_cast<size_t>(maxPixel) + 1);
  const int32_t spaceComps = FColorSpace ? std::min(FColorSpace->GetNoOfComps(), kxMaxColorComps) : 1;

  if (!ADecodeArray) {
    FNComps = spaceComps;
    if (FColorSpace) {
      FColorSpace->GetDefaultRanges(FDecodeLow, FDecodeRange, maxPixel);
    } else {
      FDecodeLow[0] = 0;
      FDecodeRange[0] = 1;
    }
  } else if (ADecodeArray->IsArray()) {
    const auto* decode = static_cast<const TkxPDArray*>(ADecodeArray);
    FNComps = std::min(decode->GetLength() / 2, kxMaxColorComps);
    // Two numbers are needed per component, so an RGB image needs three pairs. Returning here
    // leaves FLookUp empty, which the readers test for.
    if (decode->GetLength() / 2 != spaceComps) {
      FOk = false;
      return;
    }
    for (int32_t i = 0; i < FNComps; ++i) {
      double low = 0;
      double high = 0;
      NumberOf(decode->Get(2 * i), low);
      NumberOf(decode->Get(2 * i + 1), high);
      FDecodeLow[static_cast<size_t>(i)] = low;
      // The range may be negative, and that is how inversion works: [1 0] gives low 1 and range
      // -1, so sample 0 decodes to 1 and the highest sample to 0.
      FDecodeRange[static_cast<size_t>(i)] = high - low;
    }
  } else {
    FOk = false;
  }

  const TkxColorSpaceMode mode = FColorSpace ? FColorSpace->GetMode() : csDeviceGray;
  // The inner space is tested here because the builders use it unchecked; an indexed or separation
  // space without one is mapped directly.
  if (mode == csIndexed && static_cast<TkxPDIndexedColorSpace*>(FColorSpace)->GetBase())
    BuildIndexed();
  else if (mode == csSeparation && static_cast<TkxPDSeparationColorSpace*>(FColorSpace)->GetAlt())
    BuildSeparation();
  else
    BuildDirect();
  BuildFastPaths();
}

TkxPDImageColorMap::~TkxPDImageColorMap() = default;

// Resolves the palette in advance: each sample value goes through /Decode to an index, and the
// entry's bytes become components of the base space. From then on a pixel is one sample that
// yields FNComps2 components.
void TkxPDImageColorMap::BuildIndexed() {
  const auto* indexed = static_cast<TkxPDIndexedColorSpace*>(FColorSpace);
  FColorSpace2 = indexed->GetBase();
  FNComps2 = std::min(FColorSpace2->GetNoOfComps(), kxMaxColorComps);
  const int32_t hival = indexed->GetIndexHigh();
  TkxImageDecodeArray low2{};
  TkxImageDecodeArray range2{};
  FColorSpace2->GetDefaultRanges(low2, range2, hival);
  const std::string& lookup = indexed->GetLookup();
  const int32_t maxPixel = (1 << FBits) - 1;
  FLookUp.assign(static_cast<size_t>(FNComps2) * FTableSize, 0);
  for (int32_t i = 0; i <= maxPixel; ++i) {
    // Adding 0.5 and truncating rounds to the nearest index: with 4 bits and /Decode [0 15],
    // sample 5 gives 5.5 and so index 5.
    double index = std::trunc(FDecodeLow[0] + i * FDecodeRange[0] / maxPixel + 0.5);
    // Written as a negated test so that a NaN also ends up at 0 and never reaches the cast to
    // size_t.
    if (!(index > 0)) index = 0;
    if (index > hival) index = hival;
    // Palette entries lie one after another, FNComps2 bytes each: with an RGB base, component 1 of
    // index 2 is byte 7.
    const size_t entry = static_cast<size_t>(index) * static_cast<size_t>(FNComps2);
    for (int32_t k = 0; k < FNComps2; ++k) {
      const size_t at = entry + static_cast<size_t>(k);
      // A palette string shorter than the highest index calls for is read as if filled up with
      // zero bytes.
      const double byte = at < lookup.size() ? static_cast<uint8_t>(lookup[at]) : 0;
      // The byte is spread over the base space's own range, as components need not run from 0 to
      // 1.
      FLookUp[static_cast<size_t>(k) * FTableSize + static_cast<size_t>(i)] =
          DblToCol(low2[static_cast<size_t>(k)] + byte / 255 * range2[static_cast<size_t>(k)]);
    }
  }
}

// Runs the tint transform once per possible sample, at most 65536 times, and stores the alternate
// space's components. With 8 bits and /Decode [0 1], sample 51 is a tint of 0.2.
void TkxPDImageColorMap::BuildSeparation() {
  const auto* separation = static_cast<TkxPDSeparationColorSpace*>(FColorSpace);
  FColorSpace2 = separation->GetAlt();
  FNComps2 = std::min(FColorSpace2->GetNoOfComps(), kxMaxColorComps);
  const int32_t maxPixel = (1 << FBits) - 1;
  FLookUp.assign(static_cast<size_t>(FNComps2) * FTableSize, 0);
  for (int32_t i = 0; i <= maxPixel; ++i) {
    const double x = FDecodeLow[0] + i * FDecodeRange[0] / maxPixel;
    TkxColor alt{};
    TintToAlternate(separation->GetFunction(), *FColorSpace2, &separation->GetColorantName(), &x, 1, alt);
    for (int32_t k = 0; k < FNComps2; ++k)
      FLookUp[static_cast<size_t>(k) * FTableSize + static_cast<size_t>(i)] = alt.Comps[static_cast<size_t>(k)];
  }
}

// Every component gets its own table, as each may have its own /Decode pair. With 4 bits and [0
// 1], sample 5 decodes to 5 / 15, about 21845 in 16.16 fixed point.
void TkxPDImageColorMap::BuildDirect() {
  const int32_t maxPixel = (1 << FBits) - 1;
  FLookUp.assign(static_cast<size_t>(FNComps) * FTableSize, 0);
  for (int32_t k = 0; k < FNComps; ++k) {
    const double low = FDecodeLow[static_cast<size_t>(k)];
    const double range = FDecodeRange[static_cast<size_t>(k)];
    for (int32_t i = 0; i <= maxPixel; ++i)
      FLookUp[static_cast<size_t>(k) * FTableSize + static_cast<size_t>(i)] = DblToCol(low + i * range / maxPixel);
  }
}

void TkxPDImageColorMap::BuildFastPaths() {
  if (FLookUp.empty()) return;
  // Here one sample settles the whole pixel, so all 256 results can be stored ready packed.
  if (FColorSpace2 || FNComps == 1) {
    FFast = fpSingle;
    FPixelTable.resize(kMinTableSize);
    uint8_t sample[1];
    for (size_t s = 0; s < kMinTableSize; ++s) {
      sample[0] = static_cast<uint8_t>(s);
      TkxRGB rgb;
      GetRGB(sample, 0, rgb);
      FPixelTable[s] = PackBGRA(rgb);
    }
  } else if (FNComps == 3 && IsPlainRGB(FColorSpace)) {
    FFast = fpRGB;
    // Separate channel tables work only because no output channel depends on another component; a
    // space that mixes its components has to go through GetRGB.
    for (size_t k = 0; k < 3; ++k)
      for (size_t s = 0; s < kMinTableSize; ++s)
        FByteTables[k][s] = ColToByte(Table(static_cast<int32_t>(k), static_cast<uint8_t>(s)));
  }
}

// Null has two meanings that callers tell apart by FLookUp: with empty tables AColor is not
// filled, but without a colour space it holds the decoded samples, the first of which is the gray
// level. With an inner space only one sample is read, otherwise FNComps of them.
const TkxPDColorSpace* TkxPDImageColorMap::PixelColor(const uint8_t* X, int32_t ACurrentIndex,
                                                      TkxColor& AColor) const {
  if (FLookUp.empty()) return nullptr;
  if (FColorSpace2) {
    const uint8_t sample = X[ACurrentIndex];
    for (int32_t k = 0; k < FNComps2; ++k) AColor.Comps[static_cast<size_t>(k)] = Table(k, sample);
    return FColorSpace2;
  }
  for (int32_t k = 0; k < FNComps; ++k) AColor.Comps[static_cast<size_t>(k)] = Table(k, X[ACurrentIndex + k]);
  return FColorSpace;
}

void TkxPDImageColorMap::GetGray(const uint8_t* X, int32_t ACurrentIndex, int32_t& AGray) const {
  TkxColor color;
  const TkxPDColorSpace* space = PixelColor(X, ACurrentIndex, color);
  if (space) space->GetGray(color, AGray);
  else AGray = FLookUp.empty() ? 0 : color.Comps[0];
}

void TkxPDImageColorMap::GetRGB(const uint8_t* X, int32_t ACurrentIndex, TkxRGB& ARGB) const {
  TkxColor color;
  const TkxPDColorSpace* space = PixelColor(X, ACurrentIndex, color);
  if (space) {
    space->GetRGB(color, ARGB);
    return;
  }
  // Without a space the samples are gray levels.
  const int32_t gray = FLookUp.empty() ? 0 : Clip01(color.Comps[0]);
  ARGB = {gray, gray, gray};
}

void TkxPDImageColorMap::GetCMYK(const uint8_t* X, int32_t ACurrentIndex, TkxCMYK& ACMYK) const {
  TkxColor color;
  const TkxPDColorSpace* space = PixelColor(X, ACurrentIndex, color);
  if (space) {
    space->GetCMYK(color, ACMYK);
    return;
  }
  // A gray level becomes black ink alone, by complement: a gray of 0.25 gives 0.75 black.
  const int32_t gray = FLookUp.empty() ? 0 : Clip01(color.Comps[0]);
  ACMYK = {0, 0, 0, kxColorOne - gray};
}

// Works from the decode ranges and not the tables, so for an indexed image it gives the index and
// not the palette colour. Nothing is clipped: with 8 bits and /Decode [0 1], sample 128 gives
// 32896, and with [0 255] sample 7 gives 7 × 65536.
void TkxPDImageColorMap::GetColor(const uint8_t* X, TkxColor& AColor) const {
  const int32_t maxPixel = (1 << FBits) - 1;
  for (int32_t i = 0; i < FNComps; ++i)
    AColor.Comps[static_cast<size_t>(i)] = static_cast<int32_t>(std::trunc(
        (FDecodeLow[static_cast<size_t>(i)] + X[i] * FDecodeRange[static_cast<size_t>(i)] / maxPixel) * 65536));
}

// ABGRA must have room for 4 × AWidth bytes, and the samples must follow each other without gaps
// between pixels.
void TkxPDImageColorMap::ConvertRow(const uint8_t* ASamples, int32_t AWidth, uint8_t* ABGRA) const {
  switch (FFast) {
    case fpSingle: {
      const int32_t step = FColorSpace2 ? 1 : FNComps;
      for (int32_t x = 0; x < AWidth; ++x, ASamples += step, ABGRA += 4) StorePixel(ABGRA, FPixelTable[*ASamples]);
      return;
    }
    case fpRGB:
      for (int32_t x = 0; x < AWidth; ++x, ASamples += 3, ABGRA += 4) {
        // Samples come red first and pixels are stored blue first, so the outer two change places.
        ABGRA[0] = FByteTables[2][ASamples[2]];
        ABGRA[1] = FByteTables[1][ASamples[1]];
        ABGRA[2] = FByteTables[0][ASamples[0]];
        ABGRA[3] = 255;
      }
      return;
    case fpNone:
      break;
  }
  // Neighbouring pixels are often alike (flat areas of scans): the last conversion is
  // kept and reused while the samples repeat.
  const int32_t step = std::max(FNComps, 1);
  // Points into the caller's row and copies nothing, so the samples must not change during the
  // call. Null forces the first pixel to be converted.
  const uint8_t* last = nullptr;
  uint32_t lastPixel = 0;
  for (int32_t x = 0; x < AWidth; ++x, ASamples += step, ABGRA += 4) {
    if (!last || std::memcmp(last, ASamples, static_cast<size_t>(step)) != 0) {
      TkxRGB rgb;
      GetRGB(ASamples, 0, rgb);
      lastPixel = PackBGRA(rgb);
      last = ASamples;
    }
    StorePixel(ABGRA, lastPixel);
  }
}

}  // namespace pdcore
