#pragma once
// The colour map of one image: for every component a table from each possible sample
// value to a fixed-point colour component (through /Decode or the colour space's
// default ranges), and the conversion of a pixel's samples to gray, RGB or CMYK.
// Indexed and separation images are mapped straight into their base or alternate
// space, so that palette look-ups and tint transforms run once per sample value.
//
// The alternate images of /Alternates are never offered: TkxPDAltImageList records
// nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PDColorSpace.h"
#include "engine/objects/PDElement.h"

namespace pdcore {

// Bits per sample the tables are built for; more give no usable map.
inline constexpr int32_t kxMaxImageMapBits = 16;

class TkxPDImageColorMap : public TkxObject {
public:
  // ABits: bits per sample (-1 counts as 1); ADecodeArray: the image's /Decode (or
  // null); AColorSpace: the image's space (not owned; null: one component 0 to 1).
  TkxPDImageColorMap(int32_t ABits, const TkxPDBaseObject* ADecodeArray, TkxPDColorSpace* AColorSpace);
  ~TkxPDImageColorMap() override;

  // X holds one sample per byte; ACurrentIndex is the pixel's first sample.
  void GetGray(const uint8_t* X, int32_t ACurrentIndex, int32_t& AGray) const;
  void GetRGB(const uint8_t* X, int32_t ACurrentIndex, TkxRGB& ARGB) const;
  void GetCMYK(const uint8_t* X, int32_t ACurrentIndex, TkxCMYK& ACMYK) const;
  // The decoded components of the samples X[0 …] of one pixel.
  void GetColor(const uint8_t* X, TkxColor& AColor) const;

  double GetDecodeLow(int32_t I) const { return FDecodeLow[static_cast<size_t>(I)]; }
  double GetDecodeHigh(int32_t I) const {
    return FDecodeLow[static_cast<size_t>(I)] + FDecodeRange[static_cast<size_t>(I)];
  }
  int32_t GetNumberOfBits() const { return FBits; }
  int32_t GetNumberOfPixelComps() const { return FNComps; }
  TkxPDColorSpace* GetColorSpace() const { return FColorSpace; }
  // The base of an indexed space or the alternate of a separation, else null.
  TkxPDColorSpace* GetInnerColorSpace() const { return FColorSpace2; }
  // False when the /Decode array does not fit the colour space (or the bit depth is
  // beyond kxMaxImageMapBits).
  bool IsOk() const { return FOk; }
  std::unique_ptr<TkxPDImageColorMap> Copy() const { return nullptr; }

  // Fast conversion of one row of AWidth pixels (samples as GetRGB reads them) into
  // 32-bit pixels blue, green, red, alpha 255; the same bytes as GetRGB per pixel
  // turned into bytes.
  void ConvertRow(const uint8_t* ASamples, int32_t AWidth, uint8_t* ABGRA) const;

private:
  int32_t Table(int32_t AComp, uint8_t ASample) const {
    return FLookUp[static_cast<size_t>(AComp) * FTableSize + ASample];
  }
  // The colour of the pixel whose first sample is X[ACurrentIndex], in the space
  // that converts it; false when there is none.
  const TkxPDColorSpace* PixelColor(const uint8_t* X, int32_t ACurrentIndex, TkxColor& AColor) const;
  void BuildIndexed();
  void BuildSeparation();
  void BuildDirect();
  void BuildFastPaths();

  int32_t FBits = 1;
  TkxPDColorSpace* FColorSpace = nullptr;
  TkxPDColorSpace* FColorSpace2 = nullptr;
  // Component k's table starts at k × FTableSize; every table has at least 256
  // entries, so that any sample byte indexes inside it.
  std::vector<int32_t> FLookUp;
  size_t FTableSize = 0;
  int32_t FNComps = 0;
  int32_t FNComps2 = 0;
  TkxImageDecodeArray FDecodeLow{};
  TkxImageDecodeArray FDecodeRange{};
  bool FOk = true;
  // ConvertRow: the whole pixel of a one-sample image per sample value, or one byte
  // table per component of a DeviceRGB image.
  enum TFastPath { fpNone, fpSingle, fpRGB } FFast = fpNone;
  std::vector<uint32_t> FPixelTable;
  std::array<std::array<uint8_t, 256>, 3> FByteTables{};
};

// A fixed-point component as a byte: (c × 255 + 0x8000) >> 16, c limited to 0 … 1.
inline uint8_t ColToByte(int32_t AValue) {
  return static_cast<uint8_t>((static_cast<int64_t>(Clip01(AValue)) * 255 + 0x8000) >> 16);
}

class TkxPDAltImage : public TkxPDElement {
public:
  TkxPDAltImage(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {}
};

class TkxPDAltImageList : public TkxPDElement {
public:
  TkxPDAltImageList(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {}
  TkxPDAltImage* GetAltImage(int32_t AIndex) const { return nullptr; }
};

}  // namespace pdcore
