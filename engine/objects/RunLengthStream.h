#pragma once
// The RunLengthDecode filter: a length byte 0..127 copies the next length + 1 bytes,
// 129..255 repeats the next byte 257 - length times, 128 ends the data. The decoded
// size is bounded by TkxDecodeLimits.
#include <cstdint>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

class TkxRunLengthDecode final : public TkxDecode {
public:
  explicit TkxRunLengthDecode(TkxStream* AStream);

  int32_t LookChar() override;
  int32_t GetChar() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

private:
  bool FillBuffer();

  TkxCodecInput FInput;
  uint8_t FBuffer[128] = {};
  int32_t FNextChar = 0;
  int32_t FBufEnd = 0;
  bool FEof = false;
  uint64_t FTotalOut = 0;
  uint64_t FMaxOut = 0;
};

class TkxRunLengthEncode : public TkxEncode {
public:
  using TkxEncode::Write;
  explicit TkxRunLengthEncode(TkxStream* AStream) : FStream(AStream) {}
  // Up to ACount encoded bytes of the source (0: none) into AOutStream; returns what
  // its Write returns. No end-of-data byte is written.
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;
  // The next encoded byte, or -1 when the source is used up.
  int32_t GetChar();
  bool FillBuff();

private:
  int32_t NextSourceByte();
  void PushBack(uint8_t AByte);

  TkxStream* FStream;
  // A length byte and up to 128 data bytes; FBuffer[FBuffPtr..FBuffEnd) is still to go.
  uint8_t FBuffer[129] = {};
  int32_t FBuffPtr = 0;
  int32_t FBuffEnd = 0;
  // Source bytes read ahead: the byte that ended a run, or the repeated pair that ended
  // a literal run.
  uint8_t FAhead[2] = {};
  int32_t FNextEnd = 0;
  bool FEof = false;
};

class TkxRunLengthStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxRunLengthStream(TkxStream* AStream, bool AStreamOwned);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stRunLength; }
};

}  // namespace pdcore
