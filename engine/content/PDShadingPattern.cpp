/*
 * Reads a shading dictionary on demand: a getter looks up its entry, converts it and, for most
 * entries, keeps the result in a member that later calls return. Function, Domain, Extend and
 * ColorSpace have a read flag, so a missing or unusable entry is not tried again, while Coords,
 * BBox and Matrix take the kept result itself as the mark. Background and AntiAlias are read on
 * every call. A dictionary changed after the first read therefore does not show in the kept
 * values. A /Function array is wrapped in one function object, so callers handle both forms alike.
 */
#include "engine/content/PDShadingPattern.h"

#include <vector>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentObjects.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// /Function as an array: one single-input function per colour component, run on the
// same input, their outputs placed one after another.
class TFunctionArray : public TkxPDFunction {
public:
  // Needs at least one function, which MakeShadingFunction ensures. The body reads FFunctions
  // because AFunctions has already been moved from; the first function's domain stands for all of
  // them.
  explicit TFunctionArray(std::vector<std::unique_ptr<TkxPDFunction>> AFunctions)
      : FFunctions(std::move(AFunctions)) {
    FM = 1;
    FDomain[0] = {FFunctions[0]->GetDomainMin(0), FFunctions[0]->GetDomainMax(0)};
    for (const auto& function : FFunctions) FN += function->GetOutputSize();
  }
  bool IsOk() const override { return true; }
  // The write position runs on across the functions: with output sizes 1 and 2, the first fills
  // slot 0 and the second slots 1 and 2. Whatever does not fit in AOutput is dropped.
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override {
    size_t next = 0;
    for (const auto& function : FFunctions) {
      TkxDoubleArray output{};
      function->Transform(AInput, output);
      for (int32_t i = 0; i < function->GetOutputSize() && next < AOutput.size(); ++i)
        AOutput[next++] = output[static_cast<size_t>(i)];
    }
  }

private:
  std::vector<std::unique_ptr<TkxPDFunction>> FFunctions;
};

// Anything but an array, null included, goes straight to MakeFunction. An array must have 1 to
// kxMaxColorComps elements.
std::unique_ptr<TkxPDFunction> MakeShadingFunction(TkxPDBaseObject* AObject) {
  if (!AObject || !AObject->IsArray()) return TkxPDFunction::MakeFunction(AObject);
  const auto* array = static_cast<TkxPDArray*>(AObject);
  if (array->GetLength() < 1 || array->GetLength() > kxMaxColorComps) return nullptr;
  std::vector<std::unique_ptr<TkxPDFunction>> functions;
  int32_t outputs = 0;
  for (int32_t i = 0; i < array->GetLength(); ++i) {
    std::unique_ptr<TkxPDFunction> function = TkxPDFunction::MakeFunction(array->Get(i));
    // One unusable element rejects the whole array; skipping it would move the later outputs into
    // the wrong components.
    if (!function) return nullptr;
    outputs += function->GetOutputSize();
    functions.push_back(std::move(function));
  }
  // The length check above does not bound this sum, since a single element may have several
  // outputs.
  if (outputs > kxMaxFunctionComps) return nullptr;
  return std::make_unique<TFunctionArray>(std::move(functions));
}

}  // namespace

TkxPDShadingPattern::TkxPDShadingPattern(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                         TkxPDBaseObject* ABaseObject, TkxShadingPatternType AType)
    : TkxPDPattern(AParentDoc, AParentElement, ABaseObject), FShadingPatternType(AType) {}

TkxPDShadingPattern::~TkxPDShadingPattern() = default;

TkxPDFunction* TkxPDShadingPattern::GetFunction() {
  if (!FFunctionRead) {
    FFunctionRead = true;
    FFunction = MakeShadingFunction(Dict() ? Dict()->LookUp("Function") : nullptr);
  }
  return FFunction.get();
}

TkxDoubleArray TkxPDShadingPattern::GetCoords() {
  // Kept only once at least one number was found; until then each call looks again and returns
  // zeros.
  if (FCoordsAssigned || !Dict()) return FCoords;
  TkxPDBaseObject* coords = Dict()->LookUp("Coords");
  if (!coords || !coords->IsArray()) return FCoords;
  const auto* array = static_cast<TkxPDArray*>(coords);
  for (int32_t i = 0; i < array->GetLength() && i < kxMaxShadingValues; ++i)
    if (NumberOf(array->Get(i), FCoords[static_cast<size_t>(i)])) FCoordsAssigned = true;
  return FCoords;
}

TkxDoubleArray TkxPDShadingPattern::GetDomain() {
  if (!FDomainRead) {
    FDomainRead = true;
    TkxPDBaseObject* domain = Dict() ? Dict()->LookUp("Domain") : nullptr;
    if (domain && domain->IsArray()) {
      const auto* array = static_cast<TkxPDArray*>(domain);
      for (int32_t i = 0; i < array->GetLength() && i < kxMaxShadingValues; ++i) {
        double value = 0;
        NumberOf(array->Get(i), value);
        // Pushed whether or not the element is a number, so later values keep their positions and
        // GetDomainCount matches the array, up to the limit.
        FDomain.push_back(value);
      }
    } else {
      // The default is for a missing or non-array entry; an empty array gives a count of 0.
      FDomain = {0, 1};
    }
    for (size_t i = 0; i < FDomain.size(); ++i) FDomainDoubleArray[i] = FDomain[i];
  }
  return FDomainDoubleArray;
}

int32_t TkxPDShadingPattern::GetDomainCount() {
  GetDomain();
  return static_cast<int32_t>(FDomain.size());
}

TkxBooleanArray TkxPDShadingPattern::GetExtend() {
  if (!FExtendRead) {
    FExtendRead = true;
    TkxPDBaseObject* extend = Dict() ? Dict()->LookUp("Extend") : nullptr;
    if (extend && extend->IsArray()) {
      const auto* array = static_cast<TkxPDArray*>(extend);
      for (int32_t i = 0; i < array->GetLength() && i < kxMaxShadingValues; ++i) {
        TkxPDBaseObject* flag = array->Get(i);
        // An element that is not a boolean counts as false. The result is as long as the array, so
        // [true] yields a single flag and callers must check the size before reading a second.
        FExtend.push_back(flag && flag->IsBoolean() && static_cast<TkxPDBoolean*>(flag)->GetValue());
      }
    } else {
      FExtend = {false, false};
    }
  }
  return FExtend;
}

TkxPDColorSpace* TkxPDShadingPattern::GetColorSpace() {
  if (!FColorSpaceRead) {
    FColorSpaceRead = true;
    // The flag is set before this, so a null result is kept as well.
    FColorSpace = TkxPDColorSpace::MakeColorSpace(Dict() ? Dict()->LookUp("ColorSpace") : nullptr, "");
  }
  return FColorSpace.get();
}

TkxPDRect* TkxPDShadingPattern::GetBBox() {
  if (!FBBox) FBBox = RectEntry("BBox");
  return FBBox.get();
}

std::vector<double> TkxPDShadingPattern::GetBackground() {
  std::vector<double> result;
  TkxPDBaseObject* background = Dict() ? Dict()->LookUp("Background") : nullptr;
  if (!background || !background->IsArray()) return result;
  const auto* array = static_cast<TkxPDArray*>(background);
  // Components beyond kxMaxColorComps are ignored.
  for (int32_t i = 0; i < array->GetLength() && i < kxMaxColorComps; ++i) {
    double value = 0;
    NumberOf(array->Get(i), value);
    result.push_back(value);
  }
  return result;
}

bool TkxPDShadingPattern::GetAntiAlias() {
  TkxPDBaseObject* value = Dict() ? Dict()->LookUp("AntiAlias") : nullptr;
  return value && value->IsBoolean() && static_cast<TkxPDBoolean*>(value)->GetValue();
}

TkxPDMatrix* TkxPDShadingPattern::GetShadingMatrix() {
  if (!FShadingMatrix) FShadingMatrix = MatrixEntry("Matrix");
  return FShadingMatrix.get();
}

TkxDoubleArray TkxPDShadingPattern::GetCoordsForAxisAcrossThePage() const {
  TkxDoubleArray result{};
  // One end alone is not enough. All zeros can also mean that no axis was stored, so a caller that
  // must tell the difference has to test the two points.
  if (FStartPointTillPageBorder && FEndPointTillPageBorder) {
    result[0] = FStartPointTillPageBorder->X;
    result[1] = FStartPointTillPageBorder->Y;
    result[2] = FEndPointTillPageBorder->X;
    result[3] = FEndPointTillPageBorder->Y;
  }
  return result;
}

}  // namespace pdcore
