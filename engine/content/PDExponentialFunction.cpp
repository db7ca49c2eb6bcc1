/*
 * Reads a one-input exponential function from its dictionary and evaluates it. Read settles the
 * output count FN first, since both coefficient arrays and the loop in Transform depend on it, and
 * its result becomes FOk.
 */
#include "engine/content/PDExponentialFunction.h"

#include <cmath>

#include "engine/content/PDContentObjects.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDExponentialFunction::TkxPDExponentialFunction(TkxPDBaseObject*, const TkxPDDictionary* ADict) {
  FOk = Read(ADict);
}

bool TkxPDExponentialFunction::Read(const TkxPDDictionary* ADict) {
  if (!Init(ADict) || FM != 1) return false;
  TkxPDBaseObject* c0 = ADict->LookUp("C0");
  if (c0 && c0->IsArray()) {
    const auto* array = static_cast<TkxPDArray*>(c0);
    // A range has already fixed FN, so C0 must agree with it; without one, C0's length decides FN.
    if (FHasRange && array->GetLength() != FN) return false;
    if (array->GetLength() > kxMaxFunctionComps) return false;
    FN = array->GetLength();
    if (!ArrayNumbers(array, FC0.data(), FN)) return false;
  } else {
    if (FHasRange && FN != 1) return false;
    FN = 1;
    FC0[0] = 0;
  }
  TkxPDBaseObject* c1 = ADict->LookUp("C1");
  if (c1 && c1->IsArray()) {
    const auto* array = static_cast<TkxPDArray*>(c1);
    if (array->GetLength() != FN || !ArrayNumbers(array, FC1.data(), FN)) return false;
  } else {
    // The default C1 of 1 fits a single output only.
    if (FN != 1) return false;
    FC1[0] = 1;
  }
  return DictNumber(ADict, "N", FE);
}

std::unique_ptr<TkxPDFunction> TkxPDExponentialFunction::Copy() const {
  // make_unique cannot reach the private constructor.
  auto copy = std::unique_ptr<TkxPDExponentialFunction>(new TkxPDExponentialFunction());
  *copy = *this;
  return copy;
}

void TkxPDExponentialFunction::Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const {
  CheckValid();
  double x = AInput[0];
  if (x < FDomain[0].first) x = FDomain[0].first;
  if (x > FDomain[0].second) x = FDomain[0].second;
  // Zero with a negative exponent gives infinity, which also becomes 0 below, so the result is C0.
  double power = std::pow(x, FE);
  // A negative input with a fractional exponent has no real power.
  if (!std::isfinite(power)) power = 0;
  // With C0 0.2, C1 0.8 and exponent 2, an input of 0.5 gives 0.2 + 0.25 × 0.6 = 0.35 before
  // clipping.
  for (int32_t i = 0; i < FN; ++i) AOutput[static_cast<size_t>(i)] = ClipToRange(FC0[i] + power * (FC1[i] - FC0[i]), i);
}

}  // namespace pdcore
