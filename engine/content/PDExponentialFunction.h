/*
 * Declares a function object that is filled once from a dictionary and then evaluated through
 * Transform; a failed read leaves IsOk false.
 */
#pragma once
// Exponential interpolation (type 2): y = C0 + x^N × (C1 − C0) for one input.
#include "engine/content/PDFunction.h"

namespace pdcore {

class TkxPDExponentialFunction : public TkxPDFunction {
public:
  TkxPDExponentialFunction(TkxPDBaseObject* AFunctObj, const TkxPDDictionary* ADict);
  std::unique_ptr<TkxPDFunction> Copy() const override;
  TkxFunctionType GetType() const override { return ftExponential; }
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override;
  bool IsOk() const override { return FOk; }

  const TkxDoubleArray& GetC0() const { return FC0; }
  const TkxDoubleArray& GetC1() const { return FC1; }
  double GetE() const { return FE; }

private:
  // For Copy, which then assigns every member.
  TkxPDExponentialFunction() = default;
  bool Read(const TkxPDDictionary* ADict);

  // Only the first FN entries of FC0 and FC1 are meaningful.
  TkxDoubleArray FC0{};
  TkxDoubleArray FC1{};
  double FE = 0;
  bool FOk = false;
};

}  // namespace pdcore
