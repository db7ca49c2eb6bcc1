#pragma once
// The operands of content operators as the interpreter keeps them: values in a fixed
// stack, without a PDF object per operand. Arrays and dictionaries keep their elements
// in an arena that the stream reuses from operator to operator, so reading operands
// allocates nothing once the stack and the arena are warm.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDBaseDoc;

// Operands kept before an operator; later ones are dropped as they arrive.
inline constexpr int32_t kxMaxOperands = 32;
inline constexpr int32_t kxArgumentListSize = kxMaxOperands + 1;
// Elements of array and dictionary operands kept between two operators; elements
// beyond are read and dropped.
inline constexpr size_t kxMaxOperandElements = size_t{1} << 18;
// Arrays and dictionaries inside operands nested deeper than this are read as an error
// element with their contents spilling into the enclosing container.
inline constexpr int32_t kxMaxOperandNesting = 64;

enum class TkxOperandKind : uint8_t {
  okBoolean, okInteger, okReal, okString, okName, okArray, okDict, okNull, okCommand, okError
};

class TkxOperand {
public:
  TkxOperandKind GetKind() const { return FKind; }
  bool IsNumber() const { return FKind == TkxOperandKind::okInteger || FKind == TkxOperandKind::okReal; }
  bool IsInteger() const { return FKind == TkxOperandKind::okInteger; }
  bool IsReal() const { return FKind == TkxOperandKind::okReal; }
  bool IsName() const { return FKind == TkxOperandKind::okName; }
  bool IsName(std::string_view AName) const { return IsName() && FText == AName; }
  bool IsString() const { return FKind == TkxOperandKind::okString; }
  bool IsArray() const { return FKind == TkxOperandKind::okArray; }
  bool IsDict() const { return FKind == TkxOperandKind::okDict; }
  bool IsBoolean() const { return FKind == TkxOperandKind::okBoolean; }

  // A number operand as a double (0 for anything else).
  double GetNumber() const {
    return FKind == TkxOperandKind::okInteger ? FInt : (FKind == TkxOperandKind::okReal ? FReal : 0.0);
  }
  int32_t GetInteger() const { return FInt; }
  bool GetBoolean() const { return FInt != 0; }
  // A name's decoded text, a string's bytes as stored (the digits of a hexadecimal
  // string, as the object layer keeps them), a command's text.
  const std::string& GetText() const { return FText; }
  bool IsHexString() const { return FIsHex; }
  // A string's bytes, hexadecimal digits decoded (an odd last digit counts as "d0").
  std::string GetStringBytes() const;
  // The same into ABytes, whose storage is reused.
  void GetStringBytes(std::string& ABytes) const;

  // Arrays: the elements in order; dictionaries: key, value, key, value ...
  int32_t GetCount() const { return FCount; }
  const TkxOperand* GetFirst() const { return FFirst; }
  const TkxOperand* GetNext() const { return FNext; }
  // A dictionary's value for AKey (the last of equal keys); null when absent.
  const TkxOperand* LookUp(std::string_view AKey) const;

  // The operand as a PDF object owned by the caller, containers with their elements;
  // ADoc becomes the parent document of containers.
  std::unique_ptr<TkxPDBaseObject> ToObject(TkxPDBaseDoc* ADoc) const;

  // Filling, for the reader.
  void SetNumber(int32_t AValue);
  void SetReal(double AValue);
  void SetBoolean(bool AValue);
  void SetKind(TkxOperandKind AKind);
  std::string& Text() { return FText; }
  void SetHex(bool AValue) { FIsHex = AValue; }
  // An empty array or dictionary; elements are linked in with Append.
  void StartContainer(TkxOperandKind AKind);
  void Append(TkxOperand& AElement, TkxOperand*& ALast);
  void CountEntry() { ++FCount; }

private:
  TkxOperandKind FKind = TkxOperandKind::okNull;
  bool FIsHex = false;
  int32_t FInt = 0;
  double FReal = 0;
  std::string FText;
  int32_t FCount = 0;
  TkxOperand* FFirst = nullptr;
  TkxOperand* FNext = nullptr;
};

using TkxArgumentList = std::array<TkxOperand, kxArgumentListSize>;

// Element storage of container operands; elements stay where they are while more are
// added, and are reused after Reset.
class TkxOperandArena {
public:
  // A fresh element; null once kxMaxOperandElements are in use.
  TkxOperand* Take();
  void Reset() { FUsed = 0; }

private:
  std::deque<TkxOperand> FItems;
  size_t FUsed = 0;
};

// The operand stack of a content stream, with its arena and a slot for operands that
// arrive when the stack is full.
struct TkxOperandStack {
  TkxArgumentList Args;
  int32_t NumArgs = 0;
  TkxOperandArena Arena;
  TkxOperand Overflow;
  void Clear() {
    NumArgs = 0;
    Arena.Reset();
  }
};

}  // namespace pdcore
