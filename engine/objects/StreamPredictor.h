#pragma once
// The PNG (10..15) and TIFF (2) predictors that FlateDecode and LZWDecode apply after
// decompression. The predictor reads the decompressed rows in blocks from the decoder
// in front of it and hands out the reconstructed bytes.
#include <cstdint>
#include <memory>
#include <vector>

namespace pdcore {

// What a predictor reads its rows from: the decompressed bytes of its decoder, before
// prediction.
class TkxPredictorSource {
public:
  virtual ~TkxPredictorSource() = default;
  // Up to ACount bytes; fewer only at the end of the data.
  virtual uint32_t ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) = 0;
};

class TkxStreamPredictor {
public:
  // Row layouts beyond these bounds are refused (IsOk false) and the decoder hands out
  // its data unpredicted. Pixels of up to 32 components of 16 bits (64 bytes) are what
  // the row arithmetic supports; the column bound keeps one row of a hostile stream
  // from claiming gigabytes.
  static constexpr int32_t kMaxPredictorColors = 32;
  static constexpr int32_t kMaxPredictorBits = 16;
  static constexpr int32_t kMaxPredictorColumns = 1 << 20;
  static constexpr int32_t kMaxPredictorRowBytes = 16 * 1024 * 1024;

  TkxStreamPredictor(TkxPredictorSource* AStream, int32_t APredictor, int32_t AComponents,
                     int32_t AWidth, int32_t ABits);
  TkxStreamPredictor(const TkxStreamPredictor&) = delete;
  TkxStreamPredictor& operator=(const TkxStreamPredictor&) = delete;

  bool IsOk() const { return FOk; }
  int32_t LookChar() { return FLineIndex < FRowBytes || ReadNextLine() ? FLine[FLineIndex] : -1; }
  int32_t ReadChar() { return FLineIndex < FRowBytes || ReadNextLine() ? FLine[FLineIndex++] : -1; }
  // Up to ACount reconstructed bytes; fewer only at the end.
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount);
  // Starts again with a zero previous row, for a decoder that restarts its data: a
  // second read gives the same bytes as the first.
  void Reset();

  int32_t GetPixBytes() const { return FPixBytes; }
  int32_t GetRowBytes() const { return FRowBytes; }

private:
  bool ReadNextLine();
  void UnpredictPNG(uint8_t AMethod, int32_t AEnd);
  void UnpredictTIFF();

  TkxPredictorSource* FStream;
  int32_t FPredictor;
  int32_t FWidth;
  int32_t FComps;
  int32_t FBits;
  int32_t FPixBytes = 0;
  int32_t FRowBytes = 0;
  // The current and the previous row, each with FPixBytes zero bytes in front as the
  // left neighbour of the first pixel; allocated at the first read.
  std::vector<uint8_t> FLineBuf;
  std::vector<uint8_t> FPrevBuf;
  uint8_t* FLine = nullptr;
  int32_t FLineIndex = 0;
  bool FEnded = false;
  bool FOk = false;
};

}  // namespace pdcore
