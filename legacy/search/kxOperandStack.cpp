/*
 * Operands live in the slots below FCount; popping and clearing only lower that count, so later
 * pushes overwrite the old strings in place.
 */
#include "legacy/search/kxOperandStack.h"

#include <algorithm>

#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

void TkxOperandStack::PushOperand(std::string_view AToken) {
  if (FCount >= cMaxPendingOperands) {
    // At 4096 pending operands the oldest 2048 rotate behind the newest 2048, which keep their
    // order and the same top.
    const size_t drop = FCount / 2;
    // Rotating keeps the dropped slots' storage for reuse.
    std::rotate(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(drop),
                FItems.begin() + static_cast<std::ptrdiff_t>(FCount));
    FCount -= drop;
  }
  if (FCount < FItems.size())
    FItems[FCount].assign(AToken.data(), AToken.size());
  else
    FItems.emplace_back(AToken);
  ++FCount;
}

const std::string& TkxOperandStack::PopOperand() {
  if (FCount == 0) throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {"-1"}));
  return FItems[--FCount];
}

}  // namespace legacy
