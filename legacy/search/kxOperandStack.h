#pragma once
// The content parser's operand stack: pending operands as token strings, last pushed on
// top. Slots keep their storage when popped, so a steady stream of operands allocates
// nothing once the slots have grown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace legacy {

// Operands that no operator consumes pile up until a clearing operator; beyond this many
// the oldest half is dropped, so content without clearing operators stays in bounded memory.
inline constexpr size_t cMaxPendingOperands = 4096;

class TkxOperandStack {
public:
  void PushOperand(std::string_view AToken);
  // The last operand pushed; the reference stays valid until the next push. An empty
  // stack raises rtl::EListError "List index out of bounds (-1)", which ends the parse.
  const std::string& PopOperand();
  void ClearOperands() { FCount = 0; }
  int32_t Count() const { return static_cast<int32_t>(FCount); }
  // 0 is the top (the last operand pushed); for inspection only.
  const std::string& Peek(size_t AFromTop) const { return FItems[FCount - 1 - AFromTop]; }

private:
  std::vector<std::string> FItems;
  size_t FCount = 0;
};

}  // namespace legacy
