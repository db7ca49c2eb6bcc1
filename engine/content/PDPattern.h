#pragma once
// Patterns of resource dictionaries: tiling patterns (/PatternType 1) with their cell,
// and shading patterns (/PatternType 2), whose shading classes (PDShadingPattern.h)
// also stand for /Shading resources. The factories pick the class; attributes are read
// from the dictionary when first asked for and kept.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/document/PDMatrix.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDContentStream;
class TkxPDDictionary;
class TkxPDInteger;
class TkxPDResource;
class TkxPDArray;

enum TkxPatternType : int { ptTiling, ptShading };

class TkxPDPattern : public TkxPDElement {
public:
  TkxPDPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDPattern() override;

  // From a /Pattern entry (dictionary or stream): /PatternType 1 gives a tiling
  // pattern, 2 the shading of its /Shading (with the pattern's /Matrix); null
  // otherwise. The caller owns the result, which is tagged ATag.
  static std::unique_ptr<TkxPDPattern> MakePattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                   const std::string& ATag, TkxPDBaseObject* ABaseObject);
  // From a /Shading entry (a dictionary, or a stream for the mesh types): /ShadingType
  // 1 to 7 gives the shading class of that type; null otherwise.
  static std::unique_ptr<TkxPDPattern> MakeShaddingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                           const std::string& ATag, TkxPDBaseObject* ABaseObject);
  // A new matrix of entries 0 to 5 of AArrayObj; entries that are not numbers keep the
  // identity's.
  static std::unique_ptr<TkxPDMatrix> ReadMatrixfromArray(const TkxPDArray* AArrayObj);

  virtual TkxPatternType GetPatternType() const = 0;
  // /ShadingType (1 to 7) of a shading; 0 for a tiling pattern.
  virtual int32_t GetShadingType() const { return 0; }
  const std::string& GetTag() const { return FTag; }
  void SetTag(const std::string& ATag) { FTag = ATag; }
  // /Matrix, the identity without one.
  TkxPDMatrix* GetMatrix();
  // For a pattern stream: its /Resources, with the pattern as parent; null otherwise.
  TkxPDResource* GetResources();
  void SetResources(TkxPDResource*) {}
  // The interpreter of the pattern's own stream (made once), marked as a pattern's
  // content on every call.
  TkxPDContentStream* GetContent();
  // The pattern was selected inside another pattern's cell.
  bool GetIsInnerPattern() const { return FIsInnerPattern; }
  void SetIsInnerPattern(bool AValue) { FIsInnerPattern = AValue; }
  // The colour components given with "scn" (the colour of an uncoloured tiling pattern).
  const TkxColor& GetFillColor() const { return FFillColor; }
  void SetFillColor(const TkxColor& AValue) { FFillColor = AValue; }
  const TkxColor& GetStrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(const TkxColor& AValue) { FStrokeColor = AValue; }

protected:
  // The dictionary of the pattern (or of its stream).
  TkxPDDictionary* Dict() const;
  // Its entry AKey as a matrix (the identity when it is no array) and as a rectangle
  // (null when it is no array).
  std::unique_ptr<TkxPDMatrix> MatrixEntry(const char* AKey) const;
  std::unique_ptr<TkxPDRect> RectEntry(const char* AKey) const;
  void SetMatrix(std::unique_ptr<TkxPDMatrix> AMatrix) { FMatrix = std::move(AMatrix); }

private:
  std::string FTag;
  std::unique_ptr<TkxPDContentStream> FContent;
  TkxColor FFillColor;
  TkxColor FStrokeColor;
  std::unique_ptr<TkxPDResource> FResources;
  bool FResourcesRead = false;
  bool FIsInnerPattern = false;
  std::unique_ptr<TkxPDMatrix> FMatrix;
};

// A tiling pattern: a cell of /BBox, repeated every /XStep and /YStep, painted by the
// pattern's content stream.
class TkxPDTilingPattern : public TkxPDPattern {
public:
  TkxPDTilingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  TkxPatternType GetPatternType() const override { return ptTiling; }
  // /BBox; null without one.
  TkxPDRect* GetBBox();
  // /XStep and /YStep; -1 (read again next time) when missing or not numbers.
  double GetCellXSpacing();
  double GetCellYSpacing();
  // /PaintType (1 coloured, 2 uncoloured); 1 when the dictionary has no integer for it.
  int32_t GetPaintType();
  // /TilingType; 1 when the dictionary has no integer for it.
  int32_t GetTilingType();

private:
  double Spacing(const char* AKey, double& ACache);

  TkxPDInteger* FPaintType = nullptr;
  std::unique_ptr<TkxPDRect> FBBox;
  double FCellXSpacing = -1;
  double FCellYSpacing = -1;
};

}  // namespace pdcore
