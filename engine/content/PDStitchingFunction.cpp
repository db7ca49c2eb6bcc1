/*
 * Builds a function from a dictionary's subfunctions and evaluates it by handing the input to the
 * one whose interval it falls in. Construction does all the parsing and records the outcome in a
 * flag, which a copy carries over. Evaluation starts with the validity check, because a failed
 * parse can leave the arrays partly filled.
 */
#include "engine/content/PDStitchingFunction.h"

#include "engine/content/PDContentObjects.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDStitchingFunction::TkxPDStitchingFunction(TkxPDBaseObject*, const TkxPDDictionary* ADict, int32_t ADepth) {
  FOk = Read(ADict, ADepth);
}

bool TkxPDStitchingFunction::Read(const TkxPDDictionary* ADict, int32_t ADepth) {
  if (!Init(ADict) || FM != 1) return false;
  TkxPDBaseObject* functions = ADict->LookUp("Functions");
  if (!functions || !functions->IsArray()) return false;
  const auto* array = static_cast<TkxPDArray*>(functions);
  FK = array->GetLength();
  if (FK < 1) return false;
  for (int32_t i = 0; i < FK; ++i) {
    std::unique_ptr<TkxPDFunction> function = MakeFunction(array->Get(i), ADepth + 1);
    if (!function) return false;
    // The first subfunction sets the output size the others must match, so the result has the same
    // length whichever one is chosen.
    if (i > 0 && (function->GetInputSize() != 1 || function->GetOutputSize() != FFuncs[0]->GetOutputSize()))
      return false;
    FFuncs.push_back(std::move(function));
  }
  if (!FHasRange) FN = FFuncs[0]->GetOutputSize();
  // Sized before reading, since the numbers are written through data(): three subfunctions need
  // two bounds and six encode values.
  FBounds.resize(static_cast<size_t>(FK - 1));
  FEncode.resize(static_cast<size_t>(2 * FK));
  auto* bounds = ADict->LookUp("Bounds");
  if (!bounds || !bounds->IsArray() || !ArrayNumbers(static_cast<TkxPDArray*>(bounds), FBounds.data(), FK - 1))
    return false;
  auto* encode = ADict->LookUp("Encode");
  return encode && encode->IsArray() && ArrayNumbers(static_cast<TkxPDArray*>(encode), FEncode.data(), 2 * FK, true);
}

std::unique_ptr<TkxPDFunction> TkxPDStitchingFunction::Copy() const {
  auto copy = std::unique_ptr<TkxPDStitchingFunction>(new TkxPDStitchingFunction());
  // Assigns the base part only; the subfunctions are uniquely owned and have to be cloned one by
  // one below.
  static_cast<TkxPDFunction&>(*copy) = *this;
  copy->FK = FK;
  copy->FBounds = FBounds;
  copy->FEncode = FEncode;
  copy->FOk = FOk;
  for (const auto& function : FFuncs) copy->FFuncs.push_back(function->Copy());
  return copy;
}

TkxPDFunction* TkxPDStitchingFunction::GetFunc(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FFuncs.size())) return nullptr;
  return FFuncs[static_cast<size_t>(AIndex)].get();
}

void TkxPDStitchingFunction::Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const {
  CheckValid();
  if (FK == 1) {
    FFuncs[0]->Transform(AInput, AOutput);
    return;
  }
  const double x = AInput[0];
  // The scan stops at the first bound not below x, so it relies on ascending bounds. With domain 0
  // to 1 and the single bound 0.5, x = 0.75 gives i = 1, start 0.5, end 1 and encode values 2 and
  // 3.
  int32_t i = 0;
  while (i < FK - 1 && x > FBounds[static_cast<size_t>(i)]) ++i;
  const double start = i == 0 ? FDomain[0].first : FBounds[static_cast<size_t>(i - 1)];
  const double end = i == FK - 1 ? FDomain[0].second : FBounds[static_cast<size_t>(i)];
  const TkxDoubleArray t = Interpolate(x, start, end, FEncode[static_cast<size_t>(2 * i)],
                                       FEncode[static_cast<size_t>(2 * i + 1)]);
  FFuncs[static_cast<size_t>(i)]->Transform(t, AOutput);
}

}  // namespace pdcore
