#pragma once
// The PostScript calculator language of type 4 functions: the program text compiled
// into a flat list of operations (conditionals become jumps) and run on a value stack.
#include <cstdint>
#include <string_view>
#include <vector>

namespace pdcore {

// Bounds on what a function stream controls.
inline constexpr size_t kxMaxPostScriptCodeBytes = 1 << 20;
inline constexpr size_t kxMaxPostScriptOps = 1 << 16;
inline constexpr int32_t kxMaxPostScriptNesting = 100;
// The operand stack of the calculator, as the language defines it.
inline constexpr int32_t kxPostScriptStackSize = 100;

class TkxPostScriptProgram {
public:
  // Compiles the program text ("{ ... }"); false when it is not a valid program.
  bool Compile(std::string_view ACode);
  // Runs the program with AInputs on the stack and takes the AOutputCount values left
  // on top into AOutputs (the topmost last). False, with zeros in AOutputs, when the
  // program fails (stack under- or overflow, a value of the wrong type).
  bool Run(const double* AInputs, int32_t AInputCount, double* AOutputs, int32_t AOutputCount) const;

  enum TOpCode : uint8_t;
  struct TOp {
    TOpCode Code;
    int32_t Jump;  // for the jumps: the operation to continue at
    double Value;  // for a pushed number
    bool IsInt;
  };

private:
  std::vector<TOp> FOps;
};

}  // namespace pdcore
