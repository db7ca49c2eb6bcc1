#pragma once
// The table of the 73 content operators: name, operand count rule, operand kinds and
// handler. Looked up by the operator's short code (every operator has one to three
// bytes), which the lexer computes for each command token.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/content/PDContentOperand.h"

namespace pdcore {

class TkxPDContentStream;

enum TkxArgCheck : uint8_t { acBoolean, acInteger, acNumber, acString, acName, acArray, acProps, acSCN, acNone };

using TkxOperationFunc = void (TkxPDContentStream::*)(const TkxArgumentList& AArgs, int32_t ANumArgs);

inline constexpr int32_t kxOperatorCount = 73;

struct TkxOperator {
  std::string_view Op;
  // n ≥ 0: exactly n operands (more: the first n are passed); −n: up to n operands.
  int32_t NumArgs = 0;
  std::array<TkxArgCheck, kxArgumentListSize> ArgChk{};
  TkxOperationFunc Operation = nullptr;
  // TkxPDShortCode of Op.
  uint32_t Code = 0;
};

// The records in name order.
const std::array<TkxOperator, kxOperatorCount>& OperatorTable();
// The record of the operator with that short code (TkxPDShortCode); null for none.
const TkxOperator* FindOperatorByCode(uint32_t AShortCode);

}  // namespace pdcore
