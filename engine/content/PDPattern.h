#pragma once
// Patterns and shadings of resource dictionaries as the document model meets them: the
// factories, the resource name and the kind. Painting them belongs to the content
// interpreter, which is not built yet.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

enum TkxPatternType : int { ptTiling, ptShading };

class TkxPDPattern : public TkxPDElement {
public:
  // From a /Pattern entry (dictionary or stream): /PatternType 1 gives a tiling
  // pattern, 2 a shading pattern; null otherwise. The caller owns the result.
  static std::unique_ptr<TkxPDPattern> MakePattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                   const std::string& ATag, TkxPDBaseObject* APattern);
  // From a /Shading entry: /ShadingType 1 to 7 gives a shading pattern; null otherwise.
  static std::unique_ptr<TkxPDPattern> MakeShaddingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                           const std::string& ATag, TkxPDBaseObject* AShading);

  const std::string& GetTag() const { return FTag; }
  TkxPatternType GetPatternType() const { return FPatternType; }
  // 1 to 7 for shadings and shading patterns, 0 for tiling patterns.
  int32_t GetShadingType() const { return FShadingType; }

private:
  TkxPDPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AObject, std::string ATag,
               TkxPatternType AType, int32_t AShadingType);

  std::string FTag;
  TkxPatternType FPatternType;
  int32_t FShadingType;
};

}  // namespace pdcore
