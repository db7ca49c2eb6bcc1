/*
 * Reads a calculator program from a stream, compiles it once in the constructor and evaluates it
 * between clipping the inputs and clipping the outputs.
 */
#include "engine/content/PDPostScriptFunction.h"

#include "engine/objects/PDStream.h"

namespace pdcore {

TkxPDPostScriptFunction::TkxPDPostScriptFunction(TkxPDBaseObject* AFunctObj, const TkxPDDictionary* ADict) {
  // Every early return leaves FOk false, as does a failed compile.
  if (!Init(ADict) || !FHasRange || FN < 1 || !AFunctObj || !AFunctObj->IsStream()) return;
  auto* stream = static_cast<TkxPDStream*>(AFunctObj);
  stream->Reset();
  // One byte more than a program may hold tells a program that is too long.
  stream->Read(FCode, static_cast<uint32_t>(kxMaxPostScriptCodeBytes + 1));
  stream->Close();
  FOk = FProgram.Compile(FCode);
}

std::unique_ptr<TkxPDFunction> TkxPDPostScriptFunction::Copy() const {
  // The default constructor is private, so std::make_unique cannot call it.
  auto copy = std::unique_ptr<TkxPDPostScriptFunction>(new TkxPDPostScriptFunction());
  *copy = *this;
  return copy;
}

void TkxPDPostScriptFunction::Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const {
  CheckValid();
  TkxDoubleArray inputs{};
  for (int32_t i = 0; i < FM; ++i) {
    const auto& domain = FDomain[static_cast<size_t>(i)];
    double x = AInput[static_cast<size_t>(i)];
    inputs[static_cast<size_t>(i)] = x < domain.first ? domain.first : (x > domain.second ? domain.second : x);
  }
  // A failing operation leaves zeros, which the loop below still clips: for a range of 0.2 to 1
  // the output becomes 0.2.
  FProgram.Run(inputs.data(), FM, AOutput.data(), FN);
  for (int32_t i = 0; i < FN; ++i) AOutput[static_cast<size_t>(i)] = ClipToRange(AOutput[static_cast<size_t>(i)], i);
}

}  // namespace pdcore
