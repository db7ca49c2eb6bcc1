#pragma once
// The function named Identity: every input is its own output.
#include "engine/content/PDFunction.h"

namespace pdcore {

class TkxPDIdentityFunction : public TkxPDFunction {
public:
  // 32 inputs and outputs, each of domain [0, 1], no range.
  TkxPDIdentityFunction();
  std::unique_ptr<TkxPDFunction> Copy() const override { return std::make_unique<TkxPDIdentityFunction>(); }
  TkxFunctionType GetType() const override { return ftIdentity; }
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override { AOutput = AInput; }
  bool IsOk() const override { return true; }
};

}  // namespace pdcore
