/*
 * Turns a byte range into operands and operators. Next pulls one token and Fill converts it; for
 * an opening bracket, Fill calls ReadArray or ReadDict, which pull further tokens and call Fill
 * again for the elements. All levels share FToken, so a token must be used before the next is
 * read.
 */
#include "engine/content/PDContentReader.h"

#include <utility>

#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

// The lexer delivers brackets as command tokens, told apart by their short codes.
constexpr uint32_t kOpenArray = TkxPDShortCode("[");
constexpr uint32_t kCloseArray = TkxPDShortCode("]");
constexpr uint32_t kOpenDict = TkxPDShortCode("<<");
constexpr uint32_t kCloseDict = TkxPDShortCode(">>");

}  // namespace

TkxContentReader::TkxContentReader(const uint8_t* ABegin, const uint8_t* AEnd)
    : FBytes(ABegin, AEnd), FLexer(&FBytes) {}

TkxContentItem TkxContentReader::Next(TkxOperand& AOperand, TkxOperandArena& AArena) {
  FLexer.NextToken(FToken);
  switch (FToken.Kind) {
    case TkxPDTokenKind::tkEOF: return ciEnd;
    case TkxPDTokenKind::tkCommand:
      // A closing bracket outside a container is returned as an ordinary command.
      if (FToken.ShortCode != kOpenArray && FToken.ShortCode != kOpenDict) return ciCommand;
      break;
    default: break;
  }
  Fill(AOperand, AArena, 0);
  return ciOperand;
}

// With the arena full, elements are still parsed into FScratch, so that the lexer reaches the
// container's end; AStored tells the caller not to link them.
TkxOperand& TkxContentReader::Element(TkxOperandArena& AArena, bool& AStored) {
  TkxOperand* element = AArena.Take();
  AStored = element != nullptr;
  return element ? *element : FScratch;
}

void TkxContentReader::Fill(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth) {
  switch (FToken.Kind) {
    case TkxPDTokenKind::tkInteger: AOperand.SetNumber(FToken.IntValue); return;
    case TkxPDTokenKind::tkReal: AOperand.SetReal(FToken.RealValue); return;
    case TkxPDTokenKind::tkBoolean: AOperand.SetBoolean(FToken.BoolValue); return;
    case TkxPDTokenKind::tkNull: AOperand.SetKind(TkxOperandKind::okNull); return;
    case TkxPDTokenKind::tkError:
    case TkxPDTokenKind::tkEOF: AOperand.SetKind(TkxOperandKind::okError); return;
    case TkxPDTokenKind::tkName:
      AOperand.SetKind(TkxOperandKind::okName);
      if (FToken.HasEscape) AOperand.Text() = TkxPDName::GetDecodedName(FToken.Text);
      else std::swap(AOperand.Text(), FToken.Text);
      return;
    case TkxPDTokenKind::tkString:
      AOperand.SetKind(TkxOperandKind::okString);
      // Must follow SetKind, which clears the flag.
      AOperand.SetHex(FToken.IsHex);
      std::swap(AOperand.Text(), FToken.Text);
      return;
    case TkxPDTokenKind::tkCommand:
      // Sixty-four nested containers are read; the 65th bracket becomes an error element, and its
      // closing bracket then ends the enclosing container.
      if (ADepth < kxMaxOperandNesting) {
        if (FToken.ShortCode == kOpenArray) return ReadArray(AOperand, AArena, ADepth + 1);
        if (FToken.ShortCode == kOpenDict) return ReadDict(AOperand, AArena, ADepth + 1);
      } else if (FToken.ShortCode == kOpenArray || FToken.ShortCode == kOpenDict) {
        AOperand.SetKind(TkxOperandKind::okError);
        return;
      }
      AOperand.SetKind(TkxOperandKind::okCommand);
      std::swap(AOperand.Text(), FToken.Text);
      return;
  }
}

void TkxContentReader::ReadArray(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth) {
  AOperand.StartContainer(TkxOperandKind::okArray);
  TkxOperand* last = nullptr;
  for (;;) {
    FLexer.NextToken(FToken);
    // The end of the data also closes the array, keeping the elements read so far.
    if (FToken.IsEOF() || FToken.ShortCode == kCloseArray) return;
    bool stored = false;
    TkxOperand& element = Element(AArena, stored);
    Fill(element, AArena, ADepth);
    if (stored) AOperand.Append(element, last);
  }
}

void TkxContentReader::ReadDict(TkxOperand& AOperand, TkxOperandArena& AArena, int32_t ADepth) {
  AOperand.StartContainer(TkxOperandKind::okDict);
  TkxOperand* last = nullptr;
  for (;;) {
    FLexer.NextToken(FToken);
    if (FToken.IsEOF() || FToken.ShortCode == kCloseDict) return;
    // Tokens that are not names are skipped where a key is due: "<< 5 /A 1 >>" yields just A with
    // 1.
    if (!FToken.IsName()) continue;
    bool keyStored = false;
    TkxOperand& key = Element(AArena, keyStored);
    Fill(key, AArena, ADepth);
    FLexer.NextToken(FToken);
    if (FToken.IsEOF() || FToken.IsError()) return;
    bool valueStored = false;
    TkxOperand& value = Element(AArena, valueStored);
    Fill(value, AArena, ADepth);
    // Linked as a pair or not at all, since a lone key would break the alternation that LookUp and
    // ToObject step through.
    if (keyStored && valueStored) {
      AOperand.Append(key, last);
      AOperand.Append(value, last);
      AOperand.CountEntry();
    }
  }
}

}  // namespace pdcore
