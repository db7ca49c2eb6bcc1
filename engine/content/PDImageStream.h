#pragma once
// An image's decoded samples, row by row, unpacked to one byte per sample. Every row
// starts on a byte. Samples of 16 bits come out as their high byte (the full values
// stay readable through GetWideLine). A row the data does not hold in full is
// completed with samples of value 0, the low end of the decode, and so is every row
// after the end of the data: nothing is read past what the stream gives.
#include <cstdint>
#include <vector>

namespace pdcore {

class TkxStream;

// Samples in one row at most (width × components).
inline constexpr int64_t kxMaxImageRowSamples = int64_t{1} << 24;

class TkxPDImageStream {
public:
  // AStream: the decoded sample data, not owned. ANoBits must be 1, 2, 4, 8 or 16,
  // AWidth × ANoComp between 1 and kxMaxImageRowSamples:
  // PDContentException::ExInvalidImage otherwise.
  TkxPDImageStream(TkxStream* AStream, int32_t AWidth, int32_t ANoComp, int32_t ANoBits);

  // Back to the first row of the data.
  void Reset();
  // The next row: Width × components samples (for 1-bit samples the buffer is rounded
  // up to a multiple of 8). The buffer is overwritten by the next call.
  const uint8_t* GetLine();
  // The next row as the data packs it: GetRowBytes bytes.
  const uint8_t* GetPackedLine();
  // The samples of the row GetLine returned last, at their full depth.
  const uint16_t* GetWideLine();
  // Bytes of packed data per row.
  int64_t GetRowBytes() const { return FRowBytes; }
  int64_t GetNoVals() const { return FNoVals; }
  // Rows given by GetLine so far that the data held in full.
  int64_t GetCompleteRows() const { return FCompleteRows; }

private:
  TkxStream* FStream;
  int32_t FWidth;
  int32_t FNoComps;
  int32_t FNoBits;
  int64_t FNoVals;
  int64_t FRowBytes;
  int64_t FCompleteRows = 0;
  bool FAtEnd = false;
  std::vector<uint8_t> FRaw;
  std::vector<uint8_t> FImageLine;
  std::vector<uint16_t> FWideLine;
};

}  // namespace pdcore
