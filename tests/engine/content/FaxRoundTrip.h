#pragma once
// Fax data decoded by the engine's own decoder into one byte per pixel (0 black, 255
// white), for the encoder's tests and fuzz target to compare with what was encoded.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/CCITTFaxDecoder.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace faxtest {

// Empty when the data gives fewer rows than AHeight.
inline std::vector<uint8_t> DecodeFax(const std::string& AData, int32_t AWidth, int32_t AHeight, int32_t AK) {
  auto* memory = new rtl::TMemoryStream();
  memory->Write(AData.data(), static_cast<int64_t>(AData.size()));
  memory->SetPosition(0);
  pdcore::TkxStreamRef source(new pdcore::TkxMemoryStream(memory, 0, 0, false, true));
  pdcore::TkxCCITTDecode decoder(source.Get(), AK, false, false, AWidth, AHeight, true, false);
  decoder.Reset();
  const size_t rowBytes = (static_cast<size_t>(AWidth) + 7) / 8;
  std::vector<uint8_t> packed(rowBytes * static_cast<size_t>(AHeight));
  if (decoder.ReadBlock(packed.data(), static_cast<uint32_t>(packed.size())) != packed.size()) return {};
  std::vector<uint8_t> pixels(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight));
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x)
      pixels[static_cast<size_t>(y) * AWidth + x] =
          (packed[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8) & 1) ? 255 : 0;
  return pixels;
}

}  // namespace faxtest
