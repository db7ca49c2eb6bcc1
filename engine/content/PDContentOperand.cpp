/*
 * Stores operand values in reusable slots and converts them to PDF objects on request. Containers
 * are linked lists: FFirst starts the list, FNext joins elements that the arena owns, and a
 * dictionary alternates keys and values. A setter writes just the fields of its kind, so other
 * fields may hold leftovers from earlier use and GetKind must be checked first.
 */
#include "engine/content/PDContentOperand.h"

#include "engine/objects/CodecChars.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

std::string TkxOperand::GetStringBytes() const {
  std::string bytes;
  GetStringBytes(bytes);
  return bytes;
}

void TkxOperand::GetStringBytes(std::string& ABytes) const {
  if (!FIsHex) {
    ABytes = FText;
    return;
  }
  ABytes.clear();
  // Digits "48656" give the bytes 48, 65 and 60 (hexadecimal).
  for (size_t i = 0; i < FText.size(); i += 2) {
    const int32_t high = HexDigitValue(FText[i]);
    const int32_t low = i + 1 < FText.size() ? HexDigitValue(FText[i + 1]) : 0;
    ABytes.push_back(static_cast<char>(high * 16 + low));
  }
}

const TkxOperand* TkxOperand::LookUp(std::string_view AKey) const {
  if (FKind != TkxOperandKind::okDict) return nullptr;
  const TkxOperand* found = nullptr;
  // Steps over key and value together. The walk goes on after a match so that the last of equal
  // keys wins.
  for (const TkxOperand* key = FFirst; key && key->FNext; key = key->FNext->FNext)
    if (key->FText == AKey) found = key->FNext;
  return found;
}

std::unique_ptr<TkxPDBaseObject> TkxOperand::ToObject(TkxPDBaseDoc* ADoc) const {
  switch (FKind) {
    case TkxOperandKind::okBoolean: return std::make_unique<TkxPDBoolean>(FInt != 0);
    case TkxOperandKind::okInteger: return std::make_unique<TkxPDInteger>(FInt);
    case TkxOperandKind::okReal: return std::make_unique<TkxPDReal>(FReal);
    case TkxOperandKind::okString: return std::make_unique<TkxPDString>(FText, FIsHex);
    case TkxOperandKind::okName: return TkxPDName::FromDecoded(FText);
    case TkxOperandKind::okNull: return std::make_unique<TkxPDNull>();
    case TkxOperandKind::okCommand: return std::make_unique<TkxPDCommand>(FText);
    case TkxOperandKind::okError: return std::make_unique<TkxPDError>();
    case TkxOperandKind::okArray: {
      auto array = std::make_unique<TkxPDArray>(ADoc);
      for (const TkxOperand* element = FFirst; element; element = element->FNext) array->Add(element->ToObject(ADoc));
      return array;
    }
    case TkxOperandKind::okDict: {
      auto dict = std::make_unique<TkxPDDictionary>(ADoc);
      for (const TkxOperand* key = FFirst; key && key->FNext; key = key->FNext->FNext)
        dict->Add(key->FText, key->FNext->ToObject(ADoc));
      return dict;
    }
  }
  return std::make_unique<TkxPDNull>();
}

void TkxOperand::SetNumber(int32_t AValue) {
  FKind = TkxOperandKind::okInteger;
  FInt = AValue;
}

void TkxOperand::SetReal(double AValue) {
  FKind = TkxOperandKind::okReal;
  FReal = AValue;
}

void TkxOperand::SetBoolean(bool AValue) {
  FKind = TkxOperandKind::okBoolean;
  FInt = AValue ? 1 : 0;
}

// Resets the hex flag, which a reused slot may still carry; FText stays, so its storage can be
// reused.
void TkxOperand::SetKind(TkxOperandKind AKind) {
  FKind = AKind;
  FIsHex = false;
}

// Just drops the old links, as the elements belong to the arena. FNext is left alone because it
// links this operand into its own parent.
void TkxOperand::StartContainer(TkxOperandKind AKind) {
  FKind = AKind;
  FCount = 0;
  FFirst = nullptr;
}

void TkxOperand::Append(TkxOperand& AElement, TkxOperand*& ALast) {
  // A reused element may still point at a neighbour from an earlier operator.
  AElement.FNext = nullptr;
  if (ALast) ALast->FNext = &AElement;
  else FFirst = &AElement;
  ALast = &AElement;
  // Dictionaries are counted through CountEntry, once per pair: two entries are four linked
  // operands but a count of 2.
  if (FKind == TkxOperandKind::okArray) ++FCount;
}

TkxOperand* TkxOperandArena::Take() {
  if (FUsed < FItems.size()) return &FItems[FUsed++];
  if (FItems.size() >= kxMaxOperandElements) return nullptr;
  ++FUsed;
  // A deque's emplace_back leaves existing elements in place, so links between operands stay
  // valid.
  return &FItems.emplace_back();
}

}  // namespace pdcore
