#pragma once
// PostScript calculator functions (type 4): a program in the calculator language maps
// the inputs to the outputs.
#include <string>

#include "engine/content/PDFunction.h"
#include "engine/content/PDPostScriptCalculator.h"

namespace pdcore {

class TkxPDPostScriptFunction : public TkxPDFunction {
public:
  // Compiles the program of the stream; a function needs /Domain and /Range and a
  // valid program to be usable.
  TkxPDPostScriptFunction(TkxPDBaseObject* AFunctObj, const TkxPDDictionary* ADict);
  std::unique_ptr<TkxPDFunction> Copy() const override;
  TkxFunctionType GetType() const override { return ftPostScript; }
  // Inputs clipped to the domain, outputs to the range; a program that fails on these
  // inputs gives zeros, clipped to the range.
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override;
  bool IsOk() const override { return FOk; }
  const std::string& GetCodeString() const { return FCode; }

private:
  TkxPDPostScriptFunction() = default;

  std::string FCode;
  TkxPostScriptProgram FProgram;
  bool FOk = false;
};

}  // namespace pdcore
