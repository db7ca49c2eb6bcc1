/*
 * Expands LZW codes through a table of chains, where an entry holds its last byte, the code for
 * everything before it and the total length. ProcessNextCode turns one code into bytes in FSeqBuf,
 * and the raw readers empty that buffer before they ask for another. With a predictor, GetChar,
 * LookChar and ReadBlock go through it instead, and it was given this decoder as its source.
 */
#include "engine/objects/LZWStream.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/DecodeLimits.h"

namespace pdcore {

TkxLZWDecode::TkxLZWDecode(TkxStream* ALZWStream, TkxStream* AStream, int32_t APredictor,
                           int32_t AColumns, int32_t AColor, int32_t ABits, int32_t AEarlyChange)
    : FLZWStream(ALZWStream),
      FInput(AStream),
      FEarlyChange(AEarlyChange),
      FDecodeTable(std::make_unique<TkxLZWDecodeTable[]>(kTableSize)),
      FMaxOut(TkxDecodeLimits::GetMaxDecodedSize()) {
  if (APredictor != 1) {
    FStreamPredictor = std::make_unique<TkxStreamPredictor>(this, APredictor, AColor, AColumns, ABits);
    // A predictor that does not accept its parameters is dropped, and the data is then delivered
    // as decoded, without prediction.
    if (!FStreamPredictor->IsOk()) FStreamPredictor.reset();
  }
  // Single-byte entries are set once, since ClearTable leaves the table's contents alone.
  for (int32_t i = 0; i < 256; ++i) FDecodeTable[i] = {1, -1, static_cast<uint8_t>(i)};
  ClearTable();
}

TkxLZWDecode::~TkxLZWDecode() = default;

void TkxLZWDecode::ClearTable() {
  // Older entries stay in memory but cannot be reached, because a code from 258 up is looked up
  // only when it is below FNextCode.
  FNextCode = 258;
  FNextBits = 9;
  FSeqIndex = FSeqLength = 0;
  FFirst = true;
}

void TkxLZWDecode::Reset() {
  FInput.Reset();
  FEof = false;
  FInputBuf = 0;
  FInputBits = 0;
  FTotalOut = 0;
  FMaxOut = TkxDecodeLimits::GetMaxDecodedSize();
  ClearTable();
  if (FStreamPredictor) FStreamPredictor->Reset();
}

int32_t TkxLZWDecode::GetCode() {
  while (FInputBits < FNextBits) {
    int32_t c = FInput.GetByte();
    // Leftover bits too few for a whole code are dropped here.
    if (c < 0) return -1;
    FInputBuf = (FInputBuf << 8) | static_cast<uint32_t>(c);
    FInputBits += 8;
  }
  // Bits already used stay above FInputBits and are masked off below. With 9-bit codes, the bytes
  // 0x80 0x0B give 16 bits; shifting right by 7 yields 256, and 7 bits wait for the next code.
  FInputBits -= FNextBits;
  return static_cast<int32_t>((FInputBuf >> FInputBits) & ((1u << FNextBits) - 1));
}

bool TkxLZWDecode::ProcessNextCode() {
  if (FEof) return false;
  int32_t code;
  for (;;) {
    code = GetCode();
    if (code < 0 || code == kEndCode) {
      FEof = true;
      return false;
    }
    if (code != kClearCode) break;
    ClearTable();
  }
  // Checked before a code is expanded, so the last sequence may carry the output past FMaxOut by
  // less than its own length.
  if (FTotalOut >= FMaxOut) {
    FEof = true;
    return false;
  }
  const int32_t prevLength = FFirst ? 0 : FDecodeTable[FPrevCode].Length;
  int32_t length;
  if (code < 256) {
    FSeqBuf[0] = static_cast<uint8_t>(code);
    length = 1;
  } else if (code < FNextCode) {
    // Walk the chain from the sequence's last byte back to its first.
    length = FDecodeTable[code].Length;
    int32_t c = code;
    for (int32_t i = length - 1; i > 0; --i) {
      FSeqBuf[i] = FDecodeTable[c].FTail;
      c = FDecodeTable[c].FHead;
    }
    FSeqBuf[0] = static_cast<uint8_t>(c);
  } else if (code == FNextCode && !FFirst) {
    // KwKwK: the previous sequence followed by its own first byte.
    length = prevLength + 1;
    // Keeps the write at length - 1 inside FSeqBuf, which holds kTableSize bytes.
    if (length > kTableSize) {
      FEof = true;
      return false;
    }
    // Right after a clear, the codes 65 and 258 take this path: prevLength is 1, the loop does not
    // run, and FSeqBuf becomes 65, 65.
    int32_t c = FPrevCode;
    for (int32_t i = length - 2; i > 0; --i) {
      FSeqBuf[i] = FDecodeTable[c].FTail;
      c = FDecodeTable[c].FHead;
    }
    FSeqBuf[0] = static_cast<uint8_t>(c);
    FSeqBuf[length - 1] = FSeqBuf[0];
  } else {
    FEof = true;
    return false;
  }
  FNewChar = FSeqBuf[0];
  if (FFirst) {
    FFirst = false;
  } else if (FNextCode < kTableSize) {
    // A full table takes no further entries until the next clear code.
    FDecodeTable[FNextCode] = {prevLength + 1, FPrevCode, FNewChar};
    ++FNextCode;
    // With FEarlyChange 1 the width becomes 10 once FNextCode is 511, with 0 once it is 512. It
    // stops growing at 12 bits.
    if (FNextCode + FEarlyChange == 512)
      FNextBits = 10;
    else if (FNextCode + FEarlyChange == 1024)
      FNextBits = 11;
    else if (FNextCode + FEarlyChange == 2048)
      FNextBits = 12;
  }
  FPrevCode = code;
  FSeqLength = length;
  FSeqIndex = 0;
  FTotalOut += static_cast<uint64_t>(length);
  return true;
}

uint32_t TkxLZWDecode::ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    // A successful ProcessNextCode supplies at least one byte, so the loop always advances; a
    // failed one gives a short count.
    if (FSeqIndex >= FSeqLength && !ProcessNextCode()) break;
    uint32_t k = std::min<uint32_t>(ACount - n, static_cast<uint32_t>(FSeqLength - FSeqIndex));
    std::memcpy(ABuffer + n, FSeqBuf + FSeqIndex, k);
    FSeqIndex += static_cast<int32_t>(k);
    n += k;
  }
  return n;
}

int32_t TkxLZWDecode::ReadRawChar() {
  if (FSeqIndex >= FSeqLength && !ProcessNextCode()) return -1;
  return FSeqBuf[FSeqIndex++];
}

int32_t TkxLZWDecode::GetChar() { return FStreamPredictor ? FStreamPredictor->ReadChar() : ReadRawChar(); }

int32_t TkxLZWDecode::LookChar() {
  if (FStreamPredictor) return FStreamPredictor->LookChar();
  if (FSeqIndex >= FSeqLength && !ProcessNextCode()) return -1;
  // The index stays put, so the next read returns this same byte.
  return FSeqBuf[FSeqIndex];
}

uint32_t TkxLZWDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  return FStreamPredictor ? FStreamPredictor->ReadBlock(ABuffer, ACount) : ReadRawBlock(ABuffer, ACount);
}

// ---- TkxLZWStream

TkxLZWStream::TkxLZWStream(TkxStream* AStream, bool AStreamOwned, int32_t APredictor, int32_t AColumns,
                           int32_t AColor, int32_t ABits, int32_t AEarlyChange)
    : TkxFilterStream(AStream, AStreamOwned) {
  FEncoder = std::make_unique<TkxLZWEncode>(AStream);
  FDecoder = std::make_unique<TkxLZWDecode>(this, AStream, APredictor, AColumns, AColor, ABits, AEarlyChange);
  SetBlockReading(true);
}

}  // namespace pdcore
