#pragma once
// The LZWDecode filter: variable-width LZW codes of 9 to 12 bits, most significant bit
// first, with EarlyChange and the PNG and TIFF predictors. LZW data is never written.
//
// Bad data ends the decoded data quietly: a code beyond the next free code, a code that
// would need a sequence that does not exist yet, or the end of the source. A stream that
// fills the table without a clear code keeps decoding with the full table and adds no
// further entries. The decoded size is bounded by TkxDecodeLimits.
#include <cstdint>
#include <memory>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"
#include "engine/objects/StreamPredictor.h"

namespace pdcore {

struct TkxLZWDecodeTable {
  int32_t Length;
  int32_t FHead;
  uint8_t FTail;
};

class TkxLZWDecode final : public TkxDecode, public TkxPredictorSource {
public:
  static constexpr int32_t kTableSize = 4096;
  static constexpr int32_t kClearCode = 256;
  static constexpr int32_t kEndCode = 257;

  TkxLZWDecode(TkxStream* ALZWStream, TkxStream* AStream, int32_t APredictor, int32_t AColumns,
               int32_t AColor, int32_t ABits, int32_t AEarlyChange);
  ~TkxLZWDecode() override;

  int32_t LookChar() override;
  int32_t GetChar() override;
  int64_t GetPosition() override { return FInput.GetPosition(); }
  // The decoded byte before prediction.
  int32_t ReadRawChar() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;
  uint32_t ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) override;

  bool HasPredictor() const { return FStreamPredictor != nullptr; }

private:
  void ClearTable();
  int32_t GetCode();
  bool ProcessNextCode();

  TkxStream* FLZWStream;
  TkxCodecInput FInput;
  std::unique_ptr<TkxStreamPredictor> FStreamPredictor;
  int32_t FEarlyChange;
  bool FEof = false;
  uint32_t FInputBuf = 0;
  int32_t FInputBits = 0;
  std::unique_ptr<TkxLZWDecodeTable[]> FDecodeTable;
  int32_t FNextCode = 0;
  int32_t FNextBits = 9;
  int32_t FPrevCode = 0;
  uint8_t FNewChar = 0;
  uint8_t FSeqBuf[kTableSize];
  int32_t FSeqLength = 0;
  int32_t FSeqIndex = 0;
  bool FFirst = true;
  uint64_t FTotalOut = 0;
  uint64_t FMaxOut = 0;
};

// Writes nothing: the engine never produces LZW data.
class TkxLZWEncode : public TkxEncode {
public:
  explicit TkxLZWEncode(TkxStream* AStream) : FStream(AStream) {}

private:
  [[maybe_unused]] TkxStream* FStream;
};

class TkxLZWStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxLZWStream(TkxStream* AStream, bool AStreamOwned, int32_t APredictor, int32_t AColumns,
               int32_t AColor, int32_t ABits, int32_t AEarlyChange);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stLZW; }
};

}  // namespace pdcore
