#pragma once
// The CCITTFaxDecode filter: T.4 one-dimensional (Group 3), T.4 two-dimensional
// (Group 3, K > 0) and T.6 (Group 4) bilevel data to one bit per pixel, rows padded
// to whole bytes, 1 for white (0 with BlackIs1). It encodes nothing.
#include <cstdint>
#include <vector>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

struct TkxCCITTCode {
  int16_t Bits;  // code length; 0 where no code word ends
  int16_t N;     // run length or 2-D mode
};

// Direct-lookup code tables, built once from the T.4/T.6 code words.
struct TkxCCITTTables {
  TkxCCITTCode TwoDimTab1[128];
  TkxCCITTCode WhiteTab1[32];
  TkxCCITTCode WhiteTab2[512];
  TkxCCITTCode BlackTab1[128];
  TkxCCITTCode BlackTab2[192];
  TkxCCITTCode BlackTab3[64];
  static const TkxCCITTTables& Get();
};

// Widest row decoded; wider /Columns give no data. Positions of changing elements are
// kept in 32 bits, so this bounds only the row arrays.
inline constexpr int32_t kxCCITTMaxColumns = 65536;

class TkxCCITTDecode : public TkxDecode {
public:
  TkxCCITTDecode(TkxStream* AStream, int32_t AEncoding, bool AEndOfLine, bool AByteAlign,
                 int32_t AColumns, int32_t ARows, bool AEndOfBlock, bool ABlack);

  int32_t LookChar() override;
  int32_t GetChar() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

  int32_t GetColumns() const { return FColumns; }

private:
  void Init();
  int32_t LookBits(int32_t ACount);
  void EatBits(int32_t ACount);
  int32_t GetTwoDimCode();
  int32_t GetWhiteCode();
  int32_t GetBlackCode();
  int32_t GetRun(bool AWhite);
  bool IsEOL() { return LookBits(12) == 1; }
  // Decodes the next row into FRowBytes; false when the data has ended.
  bool DecodeRow();
  bool Decode2DRow(bool& ABad);
  void Decode1DRow(bool& ABad);
  bool AddEntry(int32_t AValue);
  void RenderRow();

  TkxStream* FStream;
  TkxCodecInput FIn;
  int32_t FEncoding;
  bool FEndOfLine;
  bool FByteAlign;
  int32_t FColumns;
  int32_t FRows;
  bool FEndOfBlock;
  bool FBlack;
  bool FTooWide;
  bool FEof = false;
  bool FNextLine2D = false;
  int32_t FRow = 0;
  uint32_t FInputBuf = 0;
  int32_t FInputBits = 0;
  std::vector<int32_t> FRefLine;
  int32_t FIndextoRef = 0;
  std::vector<int32_t> FCodingLine;
  int32_t FIndextoCoding = 0;  // last entry written in FCodingLine
  // The decoded row as bytes and the read position in it.
  std::vector<uint8_t> FRowBytes;
  size_t FBytePos = 0;
  uint64_t FOutCount = 0;  // bytes decoded since Reset, against the decoded-size bound
};

class TkxCCITTEncode : public TkxEncode {
public:
  explicit TkxCCITTEncode(TkxStream* AStream) : FStream(AStream) {}

private:
  TkxStream* FStream;
};

class TkxCCITTStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxCCITTStream(TkxStream* AStream, int32_t AEncoding, bool AEndOfLine, bool AByteAlign,
                 int32_t AColumns, int32_t ARows, bool AEndOfBlock, bool ABlack,
                 bool AStreamOwned);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stCCITTFax; }
};

}  // namespace pdcore
