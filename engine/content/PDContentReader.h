#pragma once
// Reads a content stream's bytes as operands and operators: numbers, names, strings
// and the other scalars straight from the lexer's reusable token into the operand
// stack, arrays and dictionaries with their elements into the stack's arena.
#include <cstddef>
#include <cstdint>

#include "engine/content/PDContentBytes.h"
#include "engine/content/PDContentOperand.h"
#include "engine/objects/PDLexer.h"

namespace pdcore {

enum TkxContentItem { ciOperand, ciCommand, ciEnd };

class TkxContentReader {
public:
  // The bytes stay the caller's and must outlive the reader.
  TkxContentReader(const uint8_t* ABegin, const uint8_t* AEnd);
  TkxContentReader(const TkxContentReader&) = delete;
  TkxContentReader& operator=(const TkxContentReader&) = delete;

  // The next item: an operand is read into AOperand (elements of containers into
  // AArena); an operator's token stays in GetToken().
  TkxContentItem Next(TkxOperand& AOperand, TkxOperandArena& AArena);
  const TkxPDToken& GetToken() const { return FToken; }

  // The bytes, for inline image data.
  const uint8_t* Data() const { return FBytes.Data(); }
  size_t Size() const { return FBytes.Size(); }
  size_t GetPosition() { return static_cast<size_t>(FBytes.GetPosition()); }
  void SetPosition(size_t APosition) { FBytes.SetPosition(static_cast<int64_t>(APosition)); }
  TkxContentBytes& Bytes() { return FBytes; }

private:
  // AOperand from the token just read; a container reads on to its end.
  void Fill(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth);
  void ReadArray(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth);
  void ReadDict(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth);
  // An arena element, or the scratch operand once the arena is full.
  TkxOperand& Element(TkxOperandArena& AArena, bool& AStored);

  TkxContentBytes FBytes;
  TkxPDLexer FLexer;
  TkxPDToken FToken;
  TkxOperand FScratch;
};

}  // namespace pdcore
