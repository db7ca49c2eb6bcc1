#pragma once
// The FlateDecode filter: the engine's own inflater (zlib format around deflate data)
// for reading, with the PNG and TIFF predictors, and zlib at its fastest level for
// writing.
//
// Reading is lenient: a bad header gives no data; bad block types, bad or over-subscribed
// tables, bad codes and data that ends inside a block end the decoded data where they
// occur, and what was decoded before stays valid (the Adler-32 trailer is not needed).
// Distances that reach before the start of the data read zeros. The decoded size is
// bounded by TkxDecodeLimits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"
#include "engine/objects/StreamPredictor.h"

namespace pdcore {

struct TkxFlateDecodeRec {
  int32_t bits;
  int32_t first;
};

// A Huffman decoding table: a root table indexed by the next RootBits input bits and,
// for longer codes, second-level tables behind it, so that a code word costs one or two
// look-ups.
struct TkxFlateHuffManTab {
  std::vector<uint32_t> codes;
  int32_t maxLen = 0;
  uint32_t rootBits = 0;
};

class TkxFlateDecode final : public TkxDecode, public TkxPredictorSource {
public:
  static constexpr uint32_t kWindowSize = 32768;

  // AFlateStream: the filter stream that holds this decoder; AStream: the compressed
  // source (not owned). APredictor 1 means no predictor; a predictor whose row layout
  // is refused is dropped and the inflated bytes come out as they are.
  TkxFlateDecode(TkxStream* AFlateStream, TkxStream* AStream, int32_t APredictor, int32_t AColumns,
                 int32_t AColors, int32_t ABits);
  ~TkxFlateDecode() override;

  int32_t LookChar() override;
  int32_t GetChar() override;
  // The inflated byte before prediction.
  int32_t ReadRawChar() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;
  uint32_t ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) override;

  bool HasPredictor() const { return FStreamPred != nullptr; }

private:
  enum TBlockState { bsStart, bsHeader, bsStored, bsHuffman, bsDone };

  bool ReadSome();
  bool StartBlock();
  bool ReadDynamicCodes();
  bool DecodeHuffman(uint8_t*& AOut, uint8_t* ALimit);
  bool CopyStored(uint8_t*& AOut, uint8_t* ALimit);
  void Slide();
  // Slow bit input for block headers and tables; -1 when the source ends first.
  int32_t GetCodeWord(uint32_t ABits);
  int32_t GetHuffManCodeWord(const TkxFlateHuffManTab& ATable);
  void RefillSlow();
  void StartStream();
  // A finished decoder keeps no buffers: documents hold many streams read once.
  void ReleaseBuffers();

  TkxStream* FFlateStream;
  TkxCodecInput FInput;
  // Decoded bytes: the history of kWindowSize bytes in front of a block of output, so
  // that back-references copy straight out of it.
  std::unique_ptr<uint8_t[]> FBuffer;
  uint32_t FIndex = 0;  // next byte to hand out
  uint32_t FOutEnd = 0;  // end of the decoded bytes
  uint64_t FCodeBuffer = 0;
  int32_t FCodeSize = 0;
  // bsStart: the zlib header is still to be read (nothing read since the decoder was
  // made or reset).
  TBlockState FState = bsStart;
  uint32_t FBlockLength = 0;
  bool FLastBlock = false;
  uint64_t FTotalOut = 0;
  uint64_t FMaxOut = 0;
  TkxFlateHuffManTab FDynLitCodeTab;
  TkxFlateHuffManTab FDynDistCodeTab;
  const TkxFlateHuffManTab* FLitCodeTable = nullptr;
  const TkxFlateHuffManTab* FDistCodeTable = nullptr;
  std::unique_ptr<TkxStreamPredictor> FStreamPred;
};

class TkxFlateEncode : public TkxEncode {
public:
  explicit TkxFlateEncode(TkxStream* AStream) : FStream(AStream) {}
  // Compresses the whole source from its start into AOutStream (ACount is not used);
  // returns the size of AOutStream's library stream afterwards.
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;
  // Compresses the first ACount bytes of ABuffer into the source.
  uint32_t Write(const std::string& ABuffer, uint32_t ACount) override;

private:
  TkxStream* FStream;
};

class TkxFlateStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxFlateStream(TkxStream* AStream, int32_t APredictor, int32_t AColumns, int32_t AColors,
                 int32_t ABits, bool AStreamOwned);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stFlate; }
};

}  // namespace pdcore
