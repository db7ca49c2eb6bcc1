// Fuzzes the PNG and TIFF predictors with any row layout: no crash or out-of-bounds
// access, and a reread after Reset gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/objects/StreamPredictor.h"

using namespace pdcore;

namespace {

// Feeds the fuzz input to the predictor as its raw rows. The bytes are borrowed, so they must
// outlive the source.
class TBufferSource : public TkxPredictorSource {
public:
  TBufferSource(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
  uint32_t ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) override {
    // The count is cut to what is left, so FPos never passes FSize and a read at the end returns
    // 0.
    size_t n = std::min<size_t>(ACount, FSize - FPos);
    std::memcpy(ABuffer, FData + FPos, n);
    FPos += n;
    return static_cast<uint32_t>(n);
  }
  void Rewind() { FPos = 0; }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 6) return 0;
  static const int32_t kPredictors[] = {2, 10, 11, 12, 13, 14, 15, 0, 3, 9, 16, -1};
  static const int32_t kBits[] = {1, 2, 4, 8, 16, 3, 5, 12, 0, 17, 32, -8};
  const int32_t predictor = kPredictors[AData[0] % 12];
  const int32_t bits = kBits[AData[1] % 12];
  // The signed casts let negative layouts through: a byte of 0xFF gives -1 colors, and two of them
  // give -1 columns.
  const int32_t colors = static_cast<int8_t>(AData[2]);
  const int32_t columns = static_cast<int16_t>(AData[3] | (AData[4] << 8));
  const uint8_t* rows = AData + 5;
  const size_t size = ASize - 5;
  TBufferSource src(rows, size);
  TkxStreamPredictor p(&src, predictor, colors, columns, bits);
  if (!p.IsOk()) return 0;
  std::string first, again;
  uint8_t buf[1000];
  // The first pass reads blocks and the second single characters, so the comparison also holds the
  // two read paths against each other.
  for (uint32_t n; (n = p.ReadBlock(buf, sizeof buf)) > 0;) first.append(reinterpret_cast<char*>(buf), n);
  // The source goes back first, so that the predictor restarts on the first row.
  src.Rewind();
  p.Reset();
  for (int32_t c; (c = p.ReadChar()) >= 0;) again.push_back(static_cast<char>(c));
  if (first != again) __builtin_trap();
  return 0;
}
