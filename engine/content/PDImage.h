#pragma once
// Image XObjects and inline images: the attributes of the image dictionary (read once,
// full keys first, then the inline abbreviations), the colour space and colour map,
// the masks (/Mask as a stencil image or colour-key ranges, /SMask with /Matte), and
// the conversion of the samples into the engine's bitmaps or into BMP, PBM or JPEG
// files.
//
// Bounds: an image converts only when it has at most GetMaxPixels() pixels and at most
// kxMaxImageRowSamples samples per row; otherwise PDContentException::ExInvalidImage,
// before any data is decoded. Data that ends early gives the rows it holds and samples
// of value 0 after them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/PDBitmap.h"
#include "engine/content/PDXObject.h"
#include "engine/objects/kxStream.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDState;
class TkxPDColorSpace;
class TkxPDImageColorMap;
class TkxPDImageStream;

enum TkxIntentType { itAbsoluteColorimetric, itRelativeColorimetric, itSaturation, itPerceptual };
// ofPPM is never produced.
enum TkxOutFormat { ofBMP, ofPPM, ofPBM, ofJPEG };

// Colour-key pairs of /Mask, one per component (at most four are kept).
inline constexpr int32_t kxMaxColorKeyPairs = 4;
struct TkxColorKeyRange {
  std::array<double, kxMaxColorKeyPairs> MinRange{};
  std::array<double, kxMaxColorKeyPairs> MaxRange{};
};

// Pixels an image may have by default (width × height): 128 Mi, a 600-dpi A3 scan.
inline constexpr int64_t kxDefaultMaxImagePixels = int64_t{1} << 27;

class TkxPDImage : public TkxPDXObject {
public:
  // AResourceElement: the element whose resources name the colour spaces (a
  // TkxPDResource or a TkxPDPage); AStream: the image stream.
  TkxPDImage(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AStream,
             std::string ATagName = "");
  ~TkxPDImage() override;

  bool IsImage() const override { return true; }

  // ---- Attributes (cached as they are read)

  // Missing: -1 (read again next time); not an integer: 0.
  int32_t GetWidth();
  void SetWidth(int32_t AValue) { FWidth = AValue; }
  // Missing or not an integer: -1 (read again next time).
  int32_t GetHeight();
  void SetHeight(int32_t AValue) { FHeight = AValue; }
  // Missing or not an integer: -1, except 1 for a stencil mask.
  int32_t GetBitsPerComponent();
  void SetBitsPerComponent(int32_t AValue) { FBitsPerComponent = AValue; }
  // /ImageMask true; also true once an image with colour-key ranges has been converted.
  bool GetImageMask();
  void SetImageMask(bool) {}
  // The image's colour space: made from the dictionary (owned), or a resource of that
  // name (not owned); null for stencil masks and when none is given.
  TkxPDColorSpace* GetColorSpace();
  // Made on first need; owned.
  TkxPDImageColorMap* GetColorMap();
  // The filter kind of the image data (stDCT for JPEG data); stWeird without a stream.
  TkxStreamType GetImageType();
  // The stencil image of a /Mask stream (owned), or null.
  TkxPDImage* GetMask();
  // The image of /SMask (owned), or null.
  TkxPDImage* GetSoftMask();
  // /Mask is an array of colour-key ranges; known once GetMask has been called.
  bool GetHasColorKeyMask() const { return FHasColorKeyMask; }
  const TkxColorKeyRange& GetColorKeyRange() const { return FColorKeyRange; }
  // In a soft-mask image: the next byte of its decoded data; -1 at the end or without data.
  int32_t GetAlphaComp();
  bool GetIsInlineImage() const { return FIsInlineImage; }
  void SetIsInlineImage(bool AValue) { FIsInlineImage = AValue; }
  TkxIntentType GetIntent() const { return FIntentType; }
  void SetIntent(TkxIntentType AValue) { FIntentType = AValue; }
  // The soft mask has a /Matte array.
  bool GetIsSMaskMatteColor() const { return FIsSMaskMatteColor; }
  void SetIsSMaskMatteColor(bool AValue) { FIsSMaskMatteColor = AValue; }
  // In a soft-mask image: the /Matte components.
  const std::array<double, 4>& GetSMaskMatteColour() const { return FSMaskMatteColour; }
  bool GetInterpolate() const { return false; }
  void SetInterpolate(bool) {}
  // The state whose fill colour paints stencil masks (not owned; black without one).
  void SetState(TkxPDState* AState);
  TkxPDState* GetState() const { return FState; }
  // The entry AKey, else its inline abbreviation AShortKey (may be null); resolved.
  TkxPDBaseObject* Entry(const char* AKey, const char* AShortKey) const;

  // ---- Conversion

  // The picture into ABitmap: 32-bit pixels whose alpha carries the masks, or 8-bit
  // gray for one-bit gray images when AGrayForOneBit. AReduction (1 to 3) asks for the
  // picture at 1 / 2^AReduction of its size, each side rounded up, for an image drawn
  // that much smaller: JPEG data is then decoded at that size (other data, and the
  // masks, keep theirs), and ABitmap has the size decoded.
  void SaveToBitmap(TkxBitmap& AOutBitmap, bool AGrayForOneBit = false, int32_t AReduction = 0);
  // A BMP file of the picture (32 bits with alpha; 8 bits for one-bit gray images),
  // written from position 0; the stream is left at the end of the data. Nothing is
  // written for an image without width or height.
  void SaveToStream(rtl::TStream& AStream);
  // A JPEG file (the stored data, with AJpegAsJpeg, for a DCT-encoded image of three
  // components that is no inline image), a PBM file (one-bit gray images and stencil
  // masks) or a 24-bit BMP file, written at the stream's position; AOutFormat tells
  // which. The stream is moved to position 0 afterwards.
  void SaveToStream(rtl::TStream& AStream, bool AJpegAsJpeg, TkxOutFormat& AOutFormat);

  // The pixel bound of every image; 0 restores kxDefaultMaxImagePixels.
  static int64_t GetMaxPixels();
  static void SetMaxPixels(int64_t AValue);

private:
  TkxPDDictionary* Dict() const;
  // The dictionary's /ImageMask (what GetImageMask answers before any colour-key
  // conversion), which decides how the samples are read.
  bool IsStencil();
  // Samples per pixel in the data (1 without a colour space).
  int32_t PixelComps();
  // The bit depth the samples are read at (stencils: 1).
  int32_t SampleBits();
  // The image stream over the decoded data, reset, after the size checks.
  std::unique_ptr<TkxPDImageStream> OpenSamples();
  // The size of the samples OpenSamples gives: the image's, or reduced while
  // SaveToBitmap decodes JPEG data at a reduced size.
  int32_t SampleWidth();
  int32_t SampleHeight();
  // One-bit images of one gray component, which convert to gray levels, PBM files.
  bool IsOneBitGray();
  void CheckSize();

  // The builders.
  void GetRGBImage(TkxBitmap& ABitmap);
  void GetGrayScaleImage(TkxBitmap& ABitmap);
  void GetImageWithImageMask(TkxBitmap& ABitmap);
  void GetImageWithColorKeyMask(TkxBitmap& ABitmap);
  void GetMaskedImage(TkxBitmap& ABitmap);
  void GetSoftMaskedImage(TkxBitmap& ABitmap);

  void WriteBMP(rtl::TStream& AStream, const TkxBitmap& ABitmap, bool ATwentyFourBits);
  void WritePBM(rtl::TStream& AStream);
  bool WriteJPEG(rtl::TStream& AStream);

  int32_t FWidth = -1;
  int32_t FHeight = -1;
  int32_t FBitsPerComponent = -1;
  int32_t FImageMask = -1;
  bool FHasImageMask = false;
  std::unique_ptr<TkxPDColorSpace> FColorSpace;
  bool FColorSpaceRead = false;
  std::unique_ptr<TkxPDImageColorMap> FColorMap;
  TkxIntentType FIntentType = itAbsoluteColorimetric;
  TkxPDState* FState = nullptr;
  std::unique_ptr<TkxPDImage> FSoftMask;
  bool FSoftMaskRead = false;
  TkxStream* FSoftMaskStream = nullptr;
  bool FIsInlineImage = false;
  std::unique_ptr<TkxPDImage> FMask;
  bool FMaskRead = false;
  bool FHasColorKeyMask = false;
  TkxColorKeyRange FColorKeyRange;
  std::array<double, 4> FSMaskMatteColour{};
  bool FIsSMaskMatteColor = false;
  int32_t FSampleShift = 0;  // the reduction in force while SaveToBitmap decodes
};

}  // namespace pdcore
