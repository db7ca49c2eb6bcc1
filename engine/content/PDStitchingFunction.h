/*
 * Declares a function object that owns its subfunctions and is filled once, by its public
 * constructor. Callers learn from IsOk whether the dictionary could be read.
 */
#pragma once
// Stitching functions (type 3): one input split by /Bounds into intervals, each mapped
// through /Encode onto a subfunction.
#include "engine/content/PDFunction.h"

namespace pdcore {

class TkxPDStitchingFunction : public TkxPDFunction {
public:
  TkxPDStitchingFunction(TkxPDBaseObject* AFunctObj, const TkxPDDictionary* ADict, int32_t ADepth = 0);
  std::unique_ptr<TkxPDFunction> Copy() const override;
  TkxFunctionType GetType() const override { return ftStitching; }
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override;
  bool IsOk() const override { return FOk; }

  int32_t GetNoOfFunctions() const { return FK; }
  TkxPDFunction* GetFunc(int32_t AIndex) const;
  const TkxArrayOfDouble& GetBounds() const { return FBounds; }
  const TkxArrayOfDouble& GetEncode() const { return FEncode; }

private:
  TkxPDStitchingFunction() = default;
  bool Read(const TkxPDDictionary* ADict, int32_t ADepth);

  // Interval i uses subfunction i, bounds i - 1 and i (the domain's ends at the outer sides) and
  // encode values 2i and 2i + 1.
  std::vector<std::unique_ptr<TkxPDFunction>> FFuncs;
  int32_t FK = 0;
  TkxArrayOfDouble FBounds;
  TkxArrayOfDouble FEncode;
  // Stays false unless Read gets through every check.
  bool FOk = false;
};

}  // namespace pdcore
