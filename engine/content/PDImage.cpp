/*
 * Reads an image dictionary on demand and prepares its samples for conversion. The getters keep
 * what they find, with -1 or a separate flag marking what is still unread. A mask is itself an
 * image, owned by the one that names it and sharing its parent element and state. The colour map
 * is built from the depth, the /Decode array and the colour space. Samples are opened last, after
 * the size check, with the row layout taken from the same attributes.
 */
#include "engine/content/PDImage.h"

#include <atomic>

#include "engine/content/ContentResStrings.h"
#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentException.h"
#include "engine/content/PDContentObjects.h"
#include "engine/content/PDImageColorMap.h"
#include "engine/content/PDImageStream.h"
#include "engine/content/PDIndexedColorSpace.h"
#include "engine/content/PDSeparationColorSpace.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/DCTDecoder.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/Format.h"

namespace pdcore {

namespace {

// One limit for the whole process. Relaxed access is enough because no other data is published
// through it.
std::atomic<int64_t> GMaxPixels{kxDefaultMaxImagePixels};

// On failure AResult keeps the caller's value. Reals are refused, even whole ones such as 8.0.
bool IntegerValue(const TkxPDBaseObject* AValue, int32_t& AResult) {
  if (!AValue || !AValue->IsInteger()) return false;
  AResult = static_cast<const TkxPDInteger*>(AValue)->GetValue();
  return true;
}

}  // namespace

TkxPDImage::TkxPDImage(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AStream,
                       std::string ATagName)
    : TkxPDXObject(AParentDoc, AResourceElement, AStream, std::move(ATagName), xtImage) {}

TkxPDImage::~TkxPDImage() = default;

int64_t TkxPDImage::GetMaxPixels() { return GMaxPixels.load(std::memory_order_relaxed); }

void TkxPDImage::SetMaxPixels(int64_t AValue) {
  // Negative values restore the default too, so the bound cannot be switched off.
  GMaxPixels.store(AValue > 0 ? AValue : kxDefaultMaxImagePixels, std::memory_order_relaxed);
}

TkxPDDictionary* TkxPDImage::Dict() const { return GetStream() ? GetStream()->GetDict() : nullptr; }

TkxPDBaseObject* TkxPDImage::Entry(const char* AKey, const char* AShortKey) const {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return nullptr;
  TkxPDBaseObject* value = dict->LookUp(AKey);
  if (!value && AShortKey) value = dict->LookUp(AShortKey);
  return value;
}

void TkxPDImage::SetState(TkxPDState* AState) {
  FState = AState;
  // Masks not read yet get the state when GetMask or GetSoftMask makes them, so the order of these
  // calls does not matter.
  if (FMask) FMask->SetState(AState);
  if (FSoftMask) FSoftMask->SetState(AState);
}

// ---- Attributes

int32_t TkxPDImage::GetWidth() {
  // A width given through SetWidth is kept and the dictionary is not asked, unless it was -1.
  if (FWidth != -1 || !Dict()) return FWidth;
  TkxPDBaseObject* value = Entry("Width", "W");
  if (!value) return -1;
  int32_t width = 0;
  if (!IntegerValue(value, width)) return 0;
  // A stored -1 would read as not yet known, so it becomes 0. Other negative values are kept, and
  // CheckSize refuses them.
  FWidth = width == -1 ? 0 : width;
  return FWidth;
}

int32_t TkxPDImage::GetHeight() {
  if (FHeight != -1 || !Dict()) return FHeight;
  int32_t height = 0;
  if (!IntegerValue(Entry("Height", "H"), height)) return -1;
  FHeight = height == -1 ? 0 : height;
  return FHeight;
}

int32_t TkxPDImage::GetBitsPerComponent() {
  if (FBitsPerComponent != -1 || !Dict()) return FBitsPerComponent;
  int32_t bits = -1;
  // An integer depth in the dictionary is returned even for a stencil; SampleBits is what forces 1
  // there.
  if (IntegerValue(Entry("BitsPerComponent", "BPC"), bits)) FBitsPerComponent = bits;
  else if (IsStencil()) FBitsPerComponent = 1;
  return FBitsPerComponent;
}

bool TkxPDImage::IsStencil() {
  if (FImageMask == -1 && Dict()) {
    TkxPDBaseObject* value = Entry("ImageMask", "IM");
    // A missing entry or one that is no boolean counts as false, and that answer is kept as well.
    FImageMask = value && value->IsBoolean() && static_cast<TkxPDBoolean*>(value)->GetValue() ? 1 : 0;
  }
  return FImageMask == 1;
}

// A colour-keyed image reads as a mask once converted, so that a device draws it
// through its alpha; its own conversions go by the dictionary.
bool TkxPDImage::GetImageMask() { return IsStencil() || FHasImageMask; }

TkxPDColorSpace* TkxPDImage::GetColorSpace() {
  if (FColorSpace) return FColorSpace.get();
  TkxPDBaseObject* value = Entry("ColorSpace", "CS");
  if (!value) return nullptr;
  // Making the space is tried once. If that fails for a name, the resources are searched on each
  // call, and the space found there is neither kept nor owned.
  if (!FColorSpaceRead) {
    FColorSpaceRead = true;
    FColorSpace = TkxPDColorSpace::MakeColorSpace(value, "");
    if (FColorSpace) return FColorSpace.get();
  }
  if (!value->IsName()) return nullptr;
  TkxPDElement* element = GetParentElement();
  TkxPDResource* resources = dynamic_cast<TkxPDResource*>(element);
  // The parent may be the resources themselves or a page, which is then asked for its own.
  if (!resources)
    if (auto* page = dynamic_cast<TkxPDPage*>(element)) resources = page->GetResource();
  return resources ? resources->LookUpColorSpace(static_cast<TkxPDName*>(value)->GetValue()) : nullptr;
}

TkxPDImageColorMap* TkxPDImage::GetColorMap() {
  // The map is built once, so a depth set after the first call no longer reaches it.
  if (FColorMap) return FColorMap.get();
  TkxPDColorSpace* space = IsStencil() ? nullptr : GetColorSpace();
  // Samples of 16 bits reach the map as their high byte.
  const int32_t bits = SampleBits() == 16 ? 8 : SampleBits();
  FColorMap = std::make_unique<TkxPDImageColorMap>(bits, Entry("Decode", "D"), space);
  // A /Decode that does not fit the space is dropped for the space's own ranges.
  if (!FColorMap->IsOk()) FColorMap = std::make_unique<TkxPDImageColorMap>(bits, nullptr, space);
  return FColorMap.get();
}

TkxStreamType TkxPDImage::GetImageType() {
  TkxPDStream* stream = GetStream();
  return stream && stream->GetStream() ? stream->GetStream()->GetType() : stWeird;
}

TkxPDImage* TkxPDImage::GetMask() {
  if (FMaskRead || !Dict()) return FMask.get();
  // Set before the lookup, so a missing or unusable mask is not looked up again.
  FMaskRead = true;
  TkxPDBaseObject* value = Entry("Mask", nullptr);
  if (!value) return nullptr;
  if (value->IsStream()) {
    FMask = std::make_unique<TkxPDImage>(GetParentDoc(), GetParentElement(), value);
    FMask->SetState(FState);
  } else if (value->IsArray()) {
    FHasColorKeyMask = true;
    const auto* ranges = static_cast<TkxPDArray*>(value);
    // [10 20 30 40 50 60] gives minima 10, 30, 50 and maxima 20, 40, 60. An odd last element is
    // ignored, and so are pairs beyond the fourth.
    for (int32_t i = 0; i < kxMaxColorKeyPairs && 2 * i + 1 < ranges->GetLength(); ++i) {
      NumberOf(ranges->Get(2 * i), FColorKeyRange.MinRange[static_cast<size_t>(i)]);
      NumberOf(ranges->Get(2 * i + 1), FColorKeyRange.MaxRange[static_cast<size_t>(i)]);
    }
  }
  return FMask.get();
}

TkxPDImage* TkxPDImage::GetSoftMask() {
  if (FSoftMaskRead || !Dict()) return FSoftMask.get();
  FSoftMaskRead = true;
  TkxPDBaseObject* value = Entry("SMask", nullptr);
  if (!value || !value->IsStream()) return nullptr;
  FSoftMask = std::make_unique<TkxPDImage>(GetParentDoc(), GetParentElement(), value);
  FSoftMask->SetState(FState);
  if (TkxPDStream* data = FSoftMask->GetStream()) {
    // The reset puts the data at its start, so GetAlphaComp begins with the first byte. The mask
    // image only borrows the stream.
    data->Reset();
    FSoftMask->FSoftMaskStream = data->GetStream();
  }
  TkxPDBaseObject* matte = FSoftMask->Entry("Matte", nullptr);
  if (matte && matte->IsArray()) {
    // The flag is set on this image but the components on the mask, so callers read them through
    // GetSoftMask.
    FIsSMaskMatteColor = true;
    const auto* components = static_cast<TkxPDArray*>(matte);
    for (int32_t i = 0; i < 4 && i < components->GetLength(); ++i)
      NumberOf(components->Get(i), FSoftMask->FSMaskMatteColour[static_cast<size_t>(i)]);
  }
  return FSoftMask.get();
}

// Each call consumes one byte, so callers must read in sample order and once per sample.
int32_t TkxPDImage::GetAlphaComp() { return FSoftMaskStream ? FSoftMaskStream->GetChar() : -1; }

// ---- Samples

int32_t TkxPDImage::PixelComps() {
  if (IsStencil()) return 1;
  // Never below 1, so a row holds at least one sample per pixel.
  return GetColorMap()->GetNumberOfPixelComps() > 0 ? GetColorMap()->GetNumberOfPixelComps() : 1;
}

int32_t TkxPDImage::SampleBits() {
  if (IsStencil()) return 1;
  const int32_t bits = GetBitsPerComponent();
  return bits == -1 ? 1 : bits;
}

bool TkxPDImage::IsOneBitGray() {
  if (SampleBits() != 1 || PixelComps() != 1) return false;
  TkxPDColorSpace* space = IsStencil() ? nullptr : GetColorSpace();
  // One-bit data without a colour space counts as gray, and so do stencils.
  if (!space) return true;
  switch (space->GetMode()) {
    case csDeviceGray:
    case csCalGray:
      return true;
    case csICCBased:
      return space->GetNoOfComps() == 1;
    default:
      return false;
  }
}

void TkxPDImage::CheckSize() {
  // The product is formed in 64 bits: 100000 by 100000 is 10,000,000,000, which would overflow 32
  // bits and could slip under the limit.
  const int64_t width = GetWidth();
  const int64_t height = GetHeight();
  // Missing sizes arrive as -1 or 0 and are refused here as well.
  if (width > 0 && height > 0 && width * height <= GetMaxPixels()) return;
  throw PDContentException::ExInvalidImage(
      rtl::FormatMessage(ErrImageTooLarge, {std::to_string(width), std::to_string(height)}));
}

// Rounds up: 101 pixels at shift 2 give (101 + 3) >> 2 = 26. Shift 0 gives the full size.
int32_t TkxPDImage::SampleWidth() { return (GetWidth() + (1 << FSampleShift) - 1) >> FSampleShift; }
int32_t TkxPDImage::SampleHeight() { return (GetHeight() + (1 << FSampleShift) - 1) >> FSampleShift; }

std::unique_ptr<TkxPDImageStream> TkxPDImage::OpenSamples() {
  // Must come first, so that an oversized image is refused before the decoder is touched.
  CheckSize();
  TkxPDStream* stream = GetStream();
  // The decoder's scale and the sample width below must use the same shift, or the rows would not
  // line up. It is set before the reset. Only JPEG data can be scaled, so the shift has to be 0
  // for other data.
  if (auto* dct = stream ? dynamic_cast<TkxDCTStream*>(stream->GetStream()) : nullptr)
    dct->GetDCTDecoder()->SetScale(FSampleShift);
  auto samples = std::make_unique<TkxPDImageStream>(stream ? stream->GetStream() : nullptr, SampleWidth(),
                                                    PixelComps(), SampleBits());
  samples->Reset();
  return samples;
}

}  // namespace pdcore
