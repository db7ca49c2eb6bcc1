#pragma once
// Shadings (/ShadingType 1 to 7), made from shading patterns and from /Shading
// resources: their coordinates, domain, extension flags, function and colour space,
// read once, and the work areas in which a device keeps what it computes for a
// shading (colours along it, parametric values, the axis reaching the page border),
// which it reads back when the same shading is painted again.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/PDFunction.h"
#include "engine/content/PDPattern.h"

namespace pdcore {

class TkxPDColorSpace;

enum TkxShadingPatternType {
  ptSHADING_TYPE_1_FUNCTION_BASED,
  ptSHADING_TYPE_2_AXIAL,
  ptSHADING_TYPE_3_RADIAL,
  ptSHADING_TYPE_4_FREE_FORM_GOURAUD_SHADED_TRIANGLE_MESH,
  ptSHADING_TYPE_5_LATTICE_FORM_GOURAUD_SHADED_TRIANGLE_MESH,
  ptSHADING_TYPE_6_COONS_PATCH_MESH,
  ptSHADING_TYPE_7_TENSOR_PRODUCT_PATCH_MESH
};

// Boxed numbers and points of the work areas.
struct TkxDoubleClass {
  double FValue = 0;
};
struct TkxDoublePointClass {
  double X = 0;
  double Y = 0;
};

using TkxBooleanArray = std::vector<bool>;
using TkxDoubleArrayDynamic = std::vector<double>;

// Elements of /Coords and /Domain that are kept.
inline constexpr int32_t kxMaxShadingValues = 32;

class TkxPDShadingPattern : public TkxPDPattern {
public:
  TkxPDShadingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
                      TkxShadingPatternType AType);
  ~TkxPDShadingPattern() override;

  TkxPatternType GetPatternType() const override { return ptShading; }
  TkxShadingPatternType GetShadingPatternType() const { return FShadingPatternType; }
  int32_t GetShadingType() const override { return static_cast<int32_t>(FShadingPatternType) + 1; }

  // /Function (a function, or an array of one-input functions whose outputs follow
  // one another); null without one. Owned.
  TkxPDFunction* GetFunction();
  // /Coords: the numbers at their positions (at most 32), 0 elsewhere.
  TkxDoubleArray GetCoords();
  // /Domain, [0 1] without one.
  TkxDoubleArray GetDomain();
  // The number of /Domain values (2 without one).
  int32_t GetDomainCount();
  // /Extend: one flag per element, [false false] without one.
  TkxBooleanArray GetExtend();
  // /ColorSpace (owned); null when missing or unknown.
  TkxPDColorSpace* GetColorSpace();
  // /BBox; null without one.
  TkxPDRect* GetBBox();
  // /Background components; empty without one.
  std::vector<double> GetBackground();
  bool GetAntiAlias();
  // The shading dictionary's own /Matrix (function-based shadings map their domain
  // with it), whatever matrix a pattern gave the shading; the identity without one.
  TkxPDMatrix* GetShadingMatrix();

  // ---- Work areas of a device (colours as r, g, b triples of 0 to 1)
  bool GetColorsAssigned() const { return FColorsAssigned; }
  void SetColorsAssigned(bool AValue) { FColorsAssigned = AValue; }
  TkxDoubleArrayDynamic& GetColors() { return FColors; }
  TkxDoubleArrayDynamic& GetColorsAcrossPage() { return FColorsAccordPage; }
  TkxDoubleArrayDynamic& GetParametricVariables() { return FParametricVariablesArray; }
  TkxDoubleArrayDynamic& GetParametricVariablesAcrossPage() { return FParametricVariablesArrayAccordPage; }
  TkxDoubleArray GetCoordsAccordingToUnitMatrix() const { return FCoordsAccTounitTransform; }
  void SetCoordsAccordingToUnitMatrix(const TkxDoubleArray& AValue) { FCoordsAccTounitTransform = AValue; }
  // The two ends of an axial shading's axis extended to the page border; empty until set.
  const std::optional<TkxDoublePointClass>& GetStartPointTillPageBorder() const { return FStartPointTillPageBorder; }
  const std::optional<TkxDoublePointClass>& GetEndPointTillPageBorder() const { return FEndPointTillPageBorder; }
  void SetStartPointTillPageBorder(const TkxDoublePointClass& AValue) { FStartPointTillPageBorder = AValue; }
  void SetEndPointTillPageBorder(const TkxDoublePointClass& AValue) { FEndPointTillPageBorder = AValue; }
  // x and y of the start and of the end border point when both are set, else zeros.
  TkxDoubleArray GetCoordsForAxisAcrossThePage() const;

private:
  TkxShadingPatternType FShadingPatternType;
  std::unique_ptr<TkxPDFunction> FFunction;
  bool FFunctionRead = false;
  TkxBooleanArray FExtend;
  bool FExtendRead = false;
  TkxArrayOfDouble FDomain;
  TkxDoubleArray FDomainDoubleArray{};
  bool FDomainRead = false;
  TkxDoubleArray FCoords{};
  bool FCoordsAssigned = false;
  std::unique_ptr<TkxPDColorSpace> FColorSpace;
  bool FColorSpaceRead = false;
  std::unique_ptr<TkxPDRect> FBBox;
  std::unique_ptr<TkxPDMatrix> FShadingMatrix;

  bool FColorsAssigned = false;
  TkxDoubleArrayDynamic FColors;
  TkxDoubleArrayDynamic FColorsAccordPage;
  TkxDoubleArray FCoordsAccTounitTransform{};
  TkxDoubleArrayDynamic FParametricVariablesArray;
  TkxDoubleArrayDynamic FParametricVariablesArrayAccordPage;
  std::optional<TkxDoublePointClass> FStartPointTillPageBorder;
  std::optional<TkxDoublePointClass> FEndPointTillPageBorder;
};

// The seven shading classes differ in the type they report; the radial one also keeps
// the work areas of a device's radial shading.
#define PD_SHADING_CLASS(Name, Type)                                                        \
  class Name : public TkxPDShadingPattern {                                                 \
  public:                                                                                   \
    Name(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) \
        : TkxPDShadingPattern(AParentDoc, AParentElement, ABaseObject, Type) {}             \
  };
PD_SHADING_CLASS(TkxPDShadingPatternFunctionbased, ptSHADING_TYPE_1_FUNCTION_BASED)
PD_SHADING_CLASS(TkxPDShadingPatternAxial, ptSHADING_TYPE_2_AXIAL)
PD_SHADING_CLASS(TkxPDShadingPatternFreeFormGouraudShadedTriangleMesh,
                 ptSHADING_TYPE_4_FREE_FORM_GOURAUD_SHADED_TRIANGLE_MESH)
PD_SHADING_CLASS(TkxPDShadingPatternLatticeFormGouraudShadedTriangleMesh,
                 ptSHADING_TYPE_5_LATTICE_FORM_GOURAUD_SHADED_TRIANGLE_MESH)
PD_SHADING_CLASS(TkxPDShadingPatternCoonsPatchMesh, ptSHADING_TYPE_6_COONS_PATCH_MESH)
PD_SHADING_CLASS(TkxPDShadingPatternTensorProductPatchMesh, ptSHADING_TYPE_7_TENSOR_PRODUCT_PATCH_MESH)
#undef PD_SHADING_CLASS

class TkxPDShadingPatternRadial : public TkxPDShadingPattern {
public:
  TkxPDShadingPatternRadial(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDShadingPattern(AParentDoc, AParentElement, ABaseObject, ptSHADING_TYPE_3_RADIAL) {}

  std::vector<TkxDoublePointClass>& GetCentersOfCircles() { return FCentersOfCircles; }
  TkxDoubleArray& GetRadXYofTwoCirclesAccTounitTransform() { return FRadXYofTwoCirclesAccTounitTransform; }
  TkxDoubleArray& GetRadialTransform() { return FRadialTransform; }

private:
  std::vector<TkxDoublePointClass> FCentersOfCircles;
  TkxDoubleArray FRadXYofTwoCirclesAccTounitTransform{};
  TkxDoubleArray FRadialTransform{};
};

}  // namespace pdcore
