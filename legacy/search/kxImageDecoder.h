#pragma once
// Image samples of the text search: the decoding of an image XObject into an image item
// (by its filter and colour space), the expansion of palette indices, and the 24-bit
// bitmap built from decoded samples.
#include <cstdint>
#include <memory>
#include <string_view>

#include <QImage>

#include "legacy/search/kxPageElements.h"
#include "platform/rtl/Classes.h"

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFStreamObject;

// Pixels of one image decoded at most (width × height): larger images, and images whose
// /Width or /Height is not positive, get no bitmap. Three bytes per pixel are allocated.
inline constexpr int64_t cMaxImagePixels = int64_t{1} << 26;

// How an image XObject's samples become a bitmap, read from its dictionary alone.
struct TkxImagePlan {
  uint8_t Kind = 0;          // cImageFromSamples, cImageJPEG, or 0: no bitmap
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerComponent = 0;
  bool Gray = false;         // /ColorSpace /DeviceGray
  bool SizeAccepted = false; // positive sizes within cMaxImagePixels
};
TkxImagePlan PlanImage(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AImage);

// Fills AItem (Width, Height, Kind, Bitmap or JPEGData) from the image XObject AImage;
// Name is the caller's. Damaged sample data gives an item without a bitmap.
void DecodeImageXObject(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AImage, TkxPDFImageItem& AItem);

// A bitmap of AWidth × AHeight pixels (rows from the top) from the samples of ASamples,
// read from its start: 1 bit per component (a set bit white, rows at byte boundaries),
// 8 bits with AColor (R, G, B triples) or without (one grey byte per pixel); any other
// depth leaves the bitmap black, as do samples that end early. A null image for sizes
// that are not positive or exceed cMaxImagePixels.
QImage BuildSampleBitmap(rtl::TStream& ASamples, int32_t AHeight, bool AColor, int32_t ABitsPerComponent,
                         int32_t AWidth);

// Palette indices of AIndices expanded through the palette bytes APalette: with 8 bits
// and AOneComponent one byte per index; with 1 bit the first or second three-byte entry
// per bit (rows of AWidth at byte boundaries), and ABitsOut becomes 8; otherwise three
// bytes per index byte. Indices beyond the palette give zero bytes. The caller owns the
// result.
std::unique_ptr<rtl::TMemoryStream> ExpandIndexedSamples(rtl::TStream& AIndices, rtl::TStream& APalette,
                                                         int32_t ABitsPerComponent, bool AOneComponent, int32_t AWidth,
                                                         int32_t& ABitsOut);

// The same through a palette given as a string: APaletteText is its stored content
// without delimiters (hex digits when AHex). Hex palettes take six digits per entry and
// work with a highest index of 1 (one bit per pixel) or 255 only; byte palettes take
// three bytes per index byte. Indices beyond the palette give zero bytes.
std::unique_ptr<rtl::TMemoryStream> ExpandIndexedStringPalette(rtl::TStream& AIndices, std::string_view APaletteText,
                                                               bool AHex, int32_t AHighIndex, int32_t AWidth);

}  // namespace legacy
