#pragma once
// The DCTDecode filter: a JPEG decoder of the engine's own (Huffman-coded baseline,
// extended sequential 8-bit and progressive), giving 8-bit samples, components
// interleaved per pixel, rows from top to bottom. It encodes nothing. It can decode at
// a half, a quarter or an eighth of the size, each block transformed straight to its
// smaller size, for a picture drawn that much smaller.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

struct DCTHuffTable {
  uint16_t FirstSym[17];   // index of the first symbol of each code length
  uint16_t FirstCode[17];  // first canonical code of each length
  uint16_t NumCodes[17];   // codes of each length
  uint8_t Symbol[256];
  // Codes of up to DCTHuffLookBits bits decoded in one step: length << 8 | symbol,
  // 0 where a longer code (or none) is needed.
  uint16_t Look[1 << 9];
};

struct DCTCompInfo {
  int32_t ID;
  int32_t hSample;
  int32_t vSample;
  int32_t QuantTable;
  int32_t prevDC;
};

struct DCTScanInfo {
  bool Comp[4];
  int32_t NumComps;
  int32_t dcHuffTable[4];
  int32_t acHuffTable[4];
  int32_t FirstCoeff;
  int32_t LastCoeff;
  int32_t Ah;
  int32_t AL;
};

class TkxDCTDecode : public TkxDecode {
public:
  // AColorXForm: the ColorTransform decode parameter, -1 when absent.
  TkxDCTDecode(TkxStream* AStream, int32_t AColorXForm);
  ~TkxDCTDecode() override;

  int32_t LookChar() override;
  int32_t GetChar() override;
  int64_t GetPosition() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

  // Frees the row and frame buffers.
  void Close();
  void GetDecodedStream(TkxStream* AOutStream) {}

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  int32_t GetNumComps() const { return FNumComps; }
  // Decode at 1 / 2^AShift of the frame's size (AShift 0 to 3), each side rounded up;
  // takes effect at the next Reset.
  void SetScale(int32_t AShift) { FScaleRequest = AShift < 0 ? 0 : AShift > 3 ? 3 : AShift; }
  // The size of the samples given, once Reset has read the frame.
  int32_t GetOutputWidth() const { return (FWidth + (1 << FScaleShift) - 1) >> FScaleShift; }
  int32_t GetOutputHeight() const { return (FHeight + (1 << FScaleShift) - 1) >> FScaleShift; }

private:
  // Entropy-coded input.
  bool FillBits(int32_t ANeed);
  int32_t ReadBit();
  int32_t ReadBits(int32_t ACount);
  int32_t ReadHuffSym(const DCTHuffTable& ATable);
  int32_t ReadAmp(int32_t ASize);
  bool ReadDataUnit(const DCTHuffTable& ADc, const DCTHuffTable& AAc, int32_t& APrevDC,
                    int32_t* AData);
  bool ReadProgressiveDataUnit(const DCTHuffTable& ADc, const DCTHuffTable& AAc,
                               int32_t& APrevDC, int16_t* AData);
  bool RefineBit(int16_t* ACoeff, int32_t ABit);
  void Restart();
  bool CheckRestart();

  // Headers.
  int32_t ReadByte();
  int32_t Read16();
  int32_t ReadMarker();
  bool Skip(int32_t ACount);
  bool ReadHeader(bool& AGotScan);
  bool ReadBaselineSOF();
  bool ReadProgressiveSOF();
  bool ReadFrame();
  bool ReadHuffmanTables();
  bool ReadQuantTables();
  bool ReadRestartInterval();
  bool ReadScanInfo();
  bool ReadJFIFMarker();
  bool ReadAdobeMarker();
  bool ReadTrailer();

  // Decoding.
  bool ReadMCURow();
  void ReadScan();
  void DecodeMCURow(int32_t AY);
  // The block's samples, covering AOutWidth × AOutHeight output samples, into the row
  // buffer at ADst.
  void StoreBlock(const uint16_t* AQuant, const int32_t* AData, uint8_t* ADst, int32_t AOutWidth, int32_t AOutHeight);
  // The block of component AComp at block column ABx and row ABy of the frame.
  int16_t* Coefficients(int32_t AComp, int32_t ABx, int32_t ABy) {
    return FCoefs[AComp].data() + (static_cast<size_t>(ABy) * FBlocksWide[AComp] + ABx) * 64;
  }
  bool AllocateBuffers();
  void EndOutput();
  bool FillOutputRow();

  TkxStream* FStream;
  TkxCodecInput FIn;
  bool FProgressive = false;
  bool FInterleaved = false;
  bool FFrameMode = false;  // whole-frame buffers (progressive or non-interleaved first scan)
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FMCUWidth = 8;
  int32_t FMCUHeight = 8;
  int32_t FBufWidth = 0;
  int32_t FBufHeight = 0;
  DCTCompInfo FCompInfo[4] = {};
  DCTScanInfo FScanInfo = {};
  int32_t FNumComps = 0;
  int32_t FColorXForm;
  int32_t FColorXFormParam;
  bool FGotJFIFMarker = false;
  bool FGotAdobeMarker = false;
  bool FGotFrame = false;
  int32_t FRestartInterval = 0;
  uint16_t FQuantTables[4][64] = {};
  int32_t FNumQuantTables = 0;
  DCTHuffTable FdcHuffTables[4];
  DCTHuffTable FacHuffTables[4];
  int32_t FNumDCHuffTables = 0;
  int32_t FNumACHuffTables = 0;

  // Output scale: samples are 8 >> FScaleShift per block side.
  int32_t FScaleRequest = 0;
  int32_t FScaleShift = 0;
  int32_t FRowWidth = 0;  // FBufWidth >> FScaleShift
  // One MCU row of samples per component, at the output scale, upsampled to the frame's
  // sampling: FMCUHeight >> FScaleShift rows of FRowWidth bytes.
  std::vector<uint8_t> FRowBuf[4];
  // Progressive or non-interleaved: per component every block's 64 coefficients, in
  // natural order, block after block along the block rows; transformed into the row
  // buffers one MCU row at a time as the output reaches it. 16 bits hold every
  // coefficient of 8-bit data; those of corrupt data wrap around.
  std::vector<int16_t> FCoefs[4];
  int32_t FBlocksWide[4] = {};
  int32_t FBlocksHigh[4] = {};

  // Output: the current pixel row, interleaved, and the read position in it.
  std::vector<uint8_t> FOutRow;
  size_t FOutPos = 0;
  size_t FOutLen = 0;
  int32_t FY = 0;   // next image row to put into FOutRow
  int32_t FDy = 0;  // row within the current MCU row
  bool FReady = false;
  bool FFailed = false;

  int32_t FRestartCtr = 0;
  int32_t FRestartMarker = 0xD0;
  int32_t FEobRun = 0;
  uint64_t FInputBuf = 0;  // entropy bits, most significant first, left-aligned
  int32_t FInputBits = 0;
  bool FHitMarker = false;   // a marker stopped the entropy input; its 0xFF is consumed
  bool FPendingFF = false;   // ReadMarker starts after that consumed 0xFF
};

class TkxDCTEncode : public TkxEncode {
public:
  explicit TkxDCTEncode(TkxStream* AStream) : FStream(AStream) {}

private:
  TkxStream* FStream;
};

class TkxDCTStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxDCTStream(TkxStream* AStream, bool AStreamOwned, int32_t AColorXForm);
  ~TkxDCTStream() override;

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stDCT; }
  // The undecoded JPEG data, for saving an image as a JPEG file unchanged.
  TkxStream* Stream() const { return FStream; }
  TkxDCTDecode* GetDCTDecoder() const { return static_cast<TkxDCTDecode*>(FDecoder.get()); }
};

}  // namespace pdcore
