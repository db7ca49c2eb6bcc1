// libFuzzer target for the fax encoders: any bitmap (the first two bytes give the width)
// must come back pixel for pixel through the engine's own decoder, in both codings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/content/PDFaxEncoder.h"
#include "tests/engine/content/FaxRoundTrip.h"

using namespace pdcore;

namespace {

constexpr int32_t kMaxFuzzWidth = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 3) return 0;
  const int32_t width = 1 + (AData[0] | AData[1] << 8) % kMaxFuzzWidth;
  // Each input bit is a pixel; a row needs width bits.
  const size_t bits = (ASize - 2) * 8;
  const int32_t height = static_cast<int32_t>(bits / static_cast<size_t>(width));
  if (height == 0) return 0;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (AData[2 + i / 8] >> (7 - i % 8) & 1) ? 0 : 255;
  for (TkxFaxCoding coding : {TkxFaxCoding::Group3OneDim, TkxFaxCoding::Group4}) {
    const std::string data = EncodeFax(pixels.data(), width, height, coding);
    if (faxtest::DecodeFax(data, width, height, coding == TkxFaxCoding::Group4 ? -1 : 0) != pixels) std::abort();
  }
  return 0;
}
