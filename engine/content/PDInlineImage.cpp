// Inline images: BI, the image dictionary with abbreviated keys, ID and the data up
// to EI. The device gets the image with its data window; the content goes on after EI.
#include <memory>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentReader.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDInlineImageData.h"
#include "engine/content/PDState.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDFilterManager.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

constexpr uint32_t kID = TkxPDShortCode("ID");

bool IsWhiteByte(int32_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

TkxPDBaseObject* InlineEntry(const TkxPDDictionary& ADict, const char* AKey, const char* AShortKey) {
  TkxPDBaseObject* value = ADict.LookUp(AKey);
  return value ? value : ADict.LookUp(AShortKey);
}

int32_t InlineInteger(const TkxPDDictionary& ADict, const char* AKey, const char* AShortKey, int32_t ADefault) {
  TkxPDBaseObject* value = InlineEntry(ADict, AKey, AShortKey);
  return value && value->IsInteger() ? static_cast<TkxPDInteger*>(value)->GetValue() : ADefault;
}

// Colour components of an inline image's colour space (names may be abbreviated or
// name a resource); 0 when they cannot be told.
int32_t InlineComponents(TkxPDBaseObject* ASpace, TkxPDResource* AResources) {
  if (!ASpace) return 0;
  TkxPDBaseObject* family = ASpace;
  if (ASpace->IsArray()) family = static_cast<TkxPDArray*>(ASpace)->Get(0);
  if (family && (family->IsName("I") || family->IsName("Indexed"))) return 1;
  if (ASpace->IsName()) {
    const std::string& name = static_cast<TkxPDName*>(ASpace)->GetValue();
    if (AResources)
      if (TkxPDColorSpace* space = AResources->LookUpColorSpace(name)) return space->GetNoOfComps();
  }
  std::unique_ptr<TkxPDColorSpace> space = TkxPDColorSpace::MakeColorSpace(ASpace, "");
  return space ? space->GetNoOfComps() : 0;
}

// The data length the dictionary gives, by its first filter or, unfiltered, by its
// geometry; kxUnknownLength when neither tells.
size_t InlineLength(const TkxPDDictionary& ADict, TkxPDResource* AResources, const uint8_t* AData, size_t ASize,
                    size_t AStart) {
  TkxPDBaseObject* filter = InlineEntry(ADict, "Filter", "F");
  if (filter && filter->IsArray()) filter = static_cast<TkxPDArray*>(filter)->Get(0);
  TkxInlineFilter kind = TkxInlineFilter::None;
  if (filter && filter->IsName()) kind = InlineFilterOf(static_cast<TkxPDName*>(filter)->GetValue());
  else if (filter && !filter->IsNull()) kind = TkxInlineFilter::Other;
  size_t unfiltered = kxUnknownLength;
  if (kind == TkxInlineFilter::None) {
    TkxPDBaseObject* mask = InlineEntry(ADict, "ImageMask", "IM");
    const bool isMask = mask && mask->IsBoolean() && static_cast<TkxPDBoolean*>(mask)->GetValue();
    const int64_t width = InlineInteger(ADict, "Width", "W", 0);
    const int64_t height = InlineInteger(ADict, "Height", "H", 0);
    const int64_t bits = isMask ? 1 : InlineInteger(ADict, "BitsPerComponent", "BPC", 0);
    const int64_t comps = isMask ? 1 : InlineComponents(InlineEntry(ADict, "ColorSpace", "CS"), AResources);
    if (width > 0 && height > 0 && bits > 0 && bits <= 32 && comps > 0) {
      const int64_t row = (width * comps * bits + 7) / 8;
      if (row <= static_cast<int64_t>(ASize) && height <= static_cast<int64_t>(ASize) / row)
        unfiltered = static_cast<size_t>(row * height);
    }
  }
  return InlineDataLength(AData, ASize, AStart, kind, unfiltered);
}

}  // namespace

void TkxPDContentStream::OpBeginImage(const TkxArgumentList&, int32_t) {
  TkxContentReader& reader = *FReader;
  TkxOperandArena& arena = Operands().Arena;
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  auto dict = std::make_unique<TkxPDDictionary>(doc);
  TkxOperand key;
  TkxOperand value;
  for (;;) {
    const TkxContentItem item = reader.Next(key, arena);
    if (item == ciEnd) return;
    if (item == ciCommand) {
      if (reader.GetToken().ShortCode == kID) break;
      continue;
    }
    if (!key.IsName()) continue;
    const TkxContentItem valueItem = reader.Next(value, arena);
    if (valueItem == ciEnd) return;
    // A key without a value before ID, or an error token: the data starts here.
    if (valueItem == ciCommand && reader.GetToken().ShortCode == kID) break;
    if (valueItem == ciOperand && value.GetKind() == TkxOperandKind::okError) break;
    if (valueItem == ciCommand) {
      dict->Add(key.GetText(), std::make_unique<TkxPDCommand>(reader.GetToken().Text));
      continue;
    }
    dict->Add(key.GetText(), value.ToObject(doc));
  }
  // One white-space byte separates ID from the data.
  if (IsWhiteByte(reader.Bytes().LookChar())) reader.Bytes().GetChar();
  const size_t start = reader.GetPosition();
  const size_t length = InlineLength(*dict, FPageResource, reader.Data(), reader.Size(), start);
  const TkxInlineImageExtent extent = FindInlineImageEnd(reader.Data(), reader.Size(), start, length);
  // The content goes on after EI, whatever the device does with the image.
  struct TResume {
    TkxContentReader& Reader;
    size_t At;
    ~TResume() { Reader.SetPosition(At); }
  } resume{reader, extent.Resume};

  std::unique_ptr<TkxStream> data =
      std::make_unique<TkxContentBytes>(reader.Data() + start, reader.Data() + extent.DataEnd);
  std::unique_ptr<TkxPDStream> stream = TkxPDFilterManager::GetFilter(dict, data);
  if (!stream) stream = std::make_unique<TkxPDStream>(TkxStreamRef(data.release()), std::move(dict));
  // Colour spaces named by the image are those of the resources in force.
  TkxPDElement* resources = FPageResource ? static_cast<TkxPDElement*>(FPageResource) : FParentElement;
  TkxPDImage image(FParentDoc, resources, stream.get());
  image.SetIsInlineImage(true);
  image.SetState(FState);
  FExportDev->DrawImage(FState, &image);
}

}  // namespace pdcore
