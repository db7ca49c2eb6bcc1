// libFuzzer target: any bytes as a PostScript calculator program, compiled and, when
// valid, run with one to four inputs into one to four outputs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/PDPostScriptCalculator.h"

using namespace pdcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  TkxPostScriptProgram program;
  if (!program.Compile(std::string_view(reinterpret_cast<const char*>(AData + 1), ASize - 1))) return 0;
  const double inputs[4] = {0, 0.25, 0.5, 1};
  double outputs[4];
  const int32_t in = 1 + AData[0] % 4;
  const int32_t out = 1 + (AData[0] / 4) % 4;
  program.Run(inputs, in, outputs, out);
  return 0;
}
