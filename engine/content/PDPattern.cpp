/*
 * Turns pattern and shading objects into pattern classes and reads their entries on demand.
 * MakePattern chooses by PatternType: a tiling pattern wraps the pattern object itself, while a
 * shading pattern is made by MakeShaddingPattern from the Shading entry and its ShadingType. The
 * getters then look up matrix, box, steps, resources and content when asked, and keep most results
 * in the pattern, which owns them. Unusable type entries give a null pattern, so callers must test
 * the result.
 */
#include "engine/content/PDPattern.h"

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDShadingPattern.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

// Leaves AValue untouched on failure, so a default set by the caller survives. A null dictionary
// counts as a missing entry.
bool IntegerEntry(TkxPDDictionary* ADict, const char* AKey, int32_t& AValue) {
  TkxPDBaseObject* value = ADict ? ADict->LookUp(AKey) : nullptr;
  if (!value || !value->IsInteger()) return false;
  AValue = static_cast<TkxPDInteger*>(value)->GetValue();
  return true;
}

std::unique_ptr<TkxPDPattern> MakeShading(int32_t AType, TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                          TkxPDBaseObject* AObject) {
  switch (AType) {
    case 1: return std::make_unique<TkxPDShadingPatternFunctionbased>(AParentDoc, AParentElement, AObject);
    case 2: return std::make_unique<TkxPDShadingPatternAxial>(AParentDoc, AParentElement, AObject);
    case 3: return std::make_unique<TkxPDShadingPatternRadial>(AParentDoc, AParentElement, AObject);
    case 4:
      return std::make_unique<TkxPDShadingPatternFreeFormGouraudShadedTriangleMesh>(AParentDoc, AParentElement,
                                                                                    AObject);
    case 5:
      return std::make_unique<TkxPDShadingPatternLatticeFormGouraudShadedTriangleMesh>(AParentDoc, AParentElement,
                                                                                       AObject);
    case 6: return std::make_unique<TkxPDShadingPatternCoonsPatchMesh>(AParentDoc, AParentElement, AObject);
    case 7: return std::make_unique<TkxPDShadingPatternTensorProductPatchMesh>(AParentDoc, AParentElement, AObject);
    // Types outside 1 to 7 have no class; the null passes through both makers to the caller.
    default: return nullptr;
  }
}

}  // namespace

TkxPDPattern::TkxPDPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(PageBaseDoc(AParentDoc));
}

// Defined here, where the resource and content stream classes are complete, so that the pattern
// can delete the ones it owns.
TkxPDPattern::~TkxPDPattern() = default;

// Null when the base object has no dictionary, which is why the getters test it before a lookup.
TkxPDDictionary* TkxPDPattern::Dict() const { return DictOf(GetBaseObject()); }

std::unique_ptr<TkxPDPattern> TkxPDPattern::MakePattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                        const std::string& ATag, TkxPDBaseObject* ABaseObject) {
  TkxPDDictionary* dict = DictOf(ABaseObject);
  int32_t type = 0;
  // Success also proves that dict is not null, so the lookups below need no test of their own.
  if (!IntegerEntry(dict, "PatternType", type)) return nullptr;
  std::unique_ptr<TkxPDPattern> result;
  if (type == 1) {
    result = std::make_unique<TkxPDTilingPattern>(AParentDoc, AParentElement, ABaseObject);
  } else if (type == 2) {
    result = MakeShaddingPattern(AParentDoc, AParentElement, ATag, dict->LookUp("Shading"));
    // The shading pattern has the Shading entry as its base object, so its own matrix lookup does
    // not see the pattern's dictionary. The Matrix found there is set by hand, and only after
    // MakeShaddingPattern, whose GetMatrix call would otherwise come later and find it already
    // filled.
    TkxPDBaseObject* matrix = dict->LookUp("Matrix");
    if (result && ABaseObject->IsDict() && matrix && matrix->IsArray())
      result->SetMatrix(ReadMatrixfromArray(static_cast<TkxPDArray*>(matrix)));
  }
  if (result) result->SetTag(ATag);
  return result;
}

std::unique_ptr<TkxPDPattern> TkxPDPattern::MakeShaddingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                                const std::string& ATag,
                                                                TkxPDBaseObject* ABaseObject) {
  // Mesh shadings are streams: their dictionary is the stream's.
  int32_t type = 0;
  if (!IntegerEntry(DictOf(ABaseObject), "ShadingType", type)) return nullptr;
  std::unique_ptr<TkxPDPattern> result = MakeShading(type, AParentDoc, AParentElement, ABaseObject);
  if (!result) return nullptr;
  // Called for its effect: it fills FMatrix while the pattern is being made.
  result->GetMatrix();
  result->SetTag(ATag);
  return result;
}

std::unique_ptr<TkxPDMatrix> TkxPDPattern::ReadMatrixfromArray(const TkxPDArray* AArrayObj) {
  // Starts from the identity, which stands in for places the array does not reach: [2 0 0 2] gives
  // 2 0 0 2 0 0. Elements after the sixth are ignored, and a null array gives the identity.
  double values[6] = {1, 0, 0, 1, 0, 0};
  for (int32_t i = 0; AArrayObj && i < 6 && i < AArrayObj->GetLength(); ++i) NumberOf(AArrayObj->Get(i), values[i]);
  return std::make_unique<TkxPDMatrix>(values[0], values[1], values[2], values[3], values[4], values[5]);
}

std::unique_ptr<TkxPDMatrix> TkxPDPattern::MatrixEntry(const char* AKey) const {
  TkxPDBaseObject* matrix = Dict() ? Dict()->LookUp(AKey) : nullptr;
  return matrix && matrix->IsArray() ? ReadMatrixfromArray(static_cast<TkxPDArray*>(matrix))
                                     : std::make_unique<TkxPDMatrix>();
}

// Null for a missing or unusable box, unlike MatrixEntry, which hands back a default matrix.
std::unique_ptr<TkxPDRect> TkxPDPattern::RectEntry(const char* AKey) const {
  TkxPDBaseObject* box = Dict() ? Dict()->LookUp(AKey) : nullptr;
  return box && box->IsArray() ? std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(box)) : nullptr;
}

TkxPDMatrix* TkxPDPattern::GetMatrix() {
  if (!FMatrix) FMatrix = MatrixEntry("Matrix");
  return FMatrix.get();
}

TkxPDResource* TkxPDPattern::GetResources() {
  if (FResourcesRead) return FResources.get();
  // Set before the tests, so a failed attempt is remembered too and later calls return null
  // without another lookup.
  FResourcesRead = true;
  TkxPDBaseObject* base = GetBaseObject();
  if (!base || !base->IsStream()) return nullptr;
  TkxPDBaseObject* resources = Dict() ? Dict()->LookUp("Resources") : nullptr;
  if (resources && resources->IsDict()) FResources = std::make_unique<TkxPDResource>(FParentDoc, this, resources);
  return FResources.get();
}

TkxPDContentStream* TkxPDPattern::GetContent() {
  TkxPDBaseObject* base = GetBaseObject();
  if (!base || !base->IsStream()) return nullptr;
  if (!FContent) FContent = std::make_unique<TkxPDContentStream>(FParentDoc, this, base);
  // Set on each call, not just when the stream is created. The pattern keeps ownership of the
  // returned stream.
  FContent->SetIsPatternStream(true);
  return FContent.get();
}

// ---- Tiling patterns

TkxPDTilingPattern::TkxPDTilingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDPattern(AParentDoc, AParentElement, ABaseObject) {}

TkxPDRect* TkxPDTilingPattern::GetBBox() {
  // A missing box is not remembered: FBBox stays null and the next call looks again.
  if (!FBBox) FBBox = RectEntry("BBox");
  return FBBox.get();
}

// In ACache -1 means not read yet. An XStep of 10 is looked up once, stored, and returned from the
// cache afterwards; without a usable number the cache stays at -1 and each call looks again.
double TkxPDTilingPattern::Spacing(const char* AKey, double& ACache) {
  if (ACache != -1) return ACache;
  double value = -1;
  if (Dict() && DictNumber(Dict(), AKey, value)) ACache = value;
  return value;
}

double TkxPDTilingPattern::GetCellXSpacing() { return Spacing("XStep", FCellXSpacing); }
double TkxPDTilingPattern::GetCellYSpacing() { return Spacing("YStep", FCellYSpacing); }

int32_t TkxPDTilingPattern::GetPaintType() {
  if (!FPaintType && Dict()) {
    TkxPDBaseObject* value = Dict()->LookUp("PaintType");
    // Keeps the integer object, not its number, so the value is read from the object on each call.
    if (value && value->IsInteger()) FPaintType = static_cast<TkxPDInteger*>(value);
  }
  // Coloured, the kind that paints its cell as it stands, when the entry is unusable.
  return FPaintType ? FPaintType->GetValue() : 1;
}

int32_t TkxPDTilingPattern::GetTilingType() {
  // Stays 1 when IntegerEntry finds no integer. Nothing is cached, so each call reads the
  // dictionary.
  int32_t type = 1;
  IntegerEntry(Dict(), "TilingType", type);
  return type;
}

}  // namespace pdcore
