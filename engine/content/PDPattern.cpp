#include "engine/content/PDPattern.h"

#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

// The dictionary of a pattern or shading, which may be a stream.
TkxPDDictionary* DictOf(TkxPDBaseObject* AObject) {
  if (!AObject) return nullptr;
  if (AObject->IsDict()) return static_cast<TkxPDDictionary*>(AObject);
  if (AObject->IsStream()) return static_cast<TkxPDStream*>(AObject)->GetDict();
  return nullptr;
}

int32_t IntegerEntry(TkxPDDictionary* ADict, const char* AKey) {
  TkxPDBaseObject* value = ADict ? ADict->LookUp(AKey) : nullptr;
  return value && value->IsInteger() ? static_cast<TkxPDInteger*>(value)->GetValue() : 0;
}

constexpr int32_t kMaxShadingType = 7;

}  // namespace

TkxPDPattern::TkxPDPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AObject,
                           std::string ATag, TkxPatternType AType, int32_t AShadingType)
    : FTag(std::move(ATag)), FPatternType(AType), FShadingType(AShadingType) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AObject;
  BindTable(PageBaseDoc(AParentDoc));
}

std::unique_ptr<TkxPDPattern> TkxPDPattern::MakePattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                        const std::string& ATag, TkxPDBaseObject* APattern) {
  TkxPDDictionary* dict = DictOf(APattern);
  switch (IntegerEntry(dict, "PatternType")) {
    case 1:
      return std::unique_ptr<TkxPDPattern>(new TkxPDPattern(AParentDoc, AParentElement, APattern, ATag, ptTiling, 0));
    case 2: {
      const int32_t type = IntegerEntry(DictOf(dict->LookUp("Shading")), "ShadingType");
      if (type < 1 || type > kMaxShadingType) return nullptr;
      return std::unique_ptr<TkxPDPattern>(
          new TkxPDPattern(AParentDoc, AParentElement, APattern, ATag, ptShading, type));
    }
    default:
      return nullptr;
  }
}

std::unique_ptr<TkxPDPattern> TkxPDPattern::MakeShaddingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                                const std::string& ATag, TkxPDBaseObject* AShading) {
  const int32_t type = IntegerEntry(DictOf(AShading), "ShadingType");
  if (type < 1 || type > kMaxShadingType) return nullptr;
  return std::unique_ptr<TkxPDPattern>(new TkxPDPattern(AParentDoc, AParentElement, AShading, ATag, ptShading, type));
}

}  // namespace pdcore
