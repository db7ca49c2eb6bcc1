// libFuzzer target: the engine's CMap reading. The input is parsed as a CMap program (a
// ToUnicode map and, over a compiled-in predefined CMap through usecmap, an encoding
// CMap); then its own bytes are decoded code by code and each code looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/fonts/PDCMap.h"
#include "engine/fonts/PDCMapParser.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

constexpr size_t kMaxInput = 1 << 18;
constexpr size_t kMaxLookups = 4096;

void Decode(const TkxPDCMap& ACMap, const uint8_t* AData, size_t ASize, bool AIsEmbeded) {
  size_t pos = 0;
  for (size_t n = 0; pos < ASize && n < kMaxLookups; ++n) {
    int32_t processed = 0;
    ACMap.GetCID(AData, ASize, pos, processed, AIsEmbeded);
    if (processed < 1 || processed > 4) __builtin_trap();  // every code advances
    pos += static_cast<size_t>(processed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  try {
    const TkxPDCMapParser parser(AData, ASize);
    std::u16string text;
    for (size_t i = 0; i + 1 < ASize && i < kMaxLookups; ++i) {
      const uint32_t code = uint32_t(AData[i]) << 8 | AData[i + 1];
      parser.GetCode(code);
      parser.GetCID(code);
      parser.GetNotDefCID(code);
      if (parser.GetUnicode(code, text) && text.empty()) __builtin_trap();
    }
    const auto cmap = TkxPDCMap::MakeCMapFromData(AData, ASize, "Adobe-Japan1-UCS2", "Custom", "", "90ms-RKSJ-H");
    Decode(*cmap, AData, ASize, true);
    Decode(*cmap, AData, ASize, false);
    const auto identity = TkxPDCMap::MakeCMapFromData(AData, ASize, "", "Custom", "", "Identity-H");
    Decode(*identity, AData, ASize, true);
  } catch (const rtl::EConvertError&) {
    // an invalid value in the program: the specified outcome
  }
  return 0;
}
