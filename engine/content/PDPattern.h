#pragma once
// Patterns and shadings of resource dictionaries: the factories, the resource name and
// the kind, and what the interpreter's "scn" gives a pattern. Painting them is the
// devices' work.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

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
  // The pattern was selected inside another pattern's cell.
  bool GetIsInnerPattern() const { return FIsInnerPattern; }
  void SetIsInnerPattern(bool AValue) { FIsInnerPattern = AValue; }
  // The colour components given with "scn" (the colour of an uncoloured tiling pattern).
  const TkxColor& GetFillColor() const { return FFillColor; }
  void SetFillColor(const TkxColor& AValue) { FFillColor = AValue; }

private:
  TkxPDPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AObject, std::string ATag,
               TkxPatternType AType, int32_t AShadingType);

  std::string FTag;
  TkxPatternType FPatternType;
  int32_t FShadingType;
  bool FIsInnerPattern = false;
  TkxColor FFillColor;
};

}  // namespace pdcore
