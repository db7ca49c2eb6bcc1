#include "engine/content/PDImage.h"

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDImage::TkxPDImage(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AStream,
                       std::string ATagName)
    : TkxPDXObject(AParentDoc, AResourceElement, AStream, std::move(ATagName), xtImage) {}

TkxPDBaseObject* TkxPDImage::Entry(const char* AKey, const char* AShortKey) const {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return nullptr;
  TkxPDBaseObject* value = dict->LookUp(AKey);
  if (!value && FIsInlineImage && AShortKey) value = dict->LookUp(AShortKey);
  return value;
}

int32_t TkxPDImage::IntegerEntry(const char* AKey, const char* AShortKey) const {
  TkxPDBaseObject* value = Entry(AKey, AShortKey);
  return value && value->IsInteger() ? static_cast<TkxPDInteger*>(value)->GetValue() : 0;
}

int32_t TkxPDImage::GetWidth() const { return IntegerEntry("Width", "W"); }
int32_t TkxPDImage::GetHeight() const { return IntegerEntry("Height", "H"); }
int32_t TkxPDImage::GetBitsPerComponent() const { return IntegerEntry("BitsPerComponent", "BPC"); }

bool TkxPDImage::GetImageMask() const {
  TkxPDBaseObject* value = Entry("ImageMask", "IM");
  return value && value->IsBoolean() && static_cast<TkxPDBoolean*>(value)->GetValue();
}

}  // namespace pdcore
