// libFuzzer target for the DCT decoder. The first byte chooses the ColorTransform
// parameter, the rest is the JPEG data.
#include <cstddef>
#include <cstdint>

#include "engine/objects/DCTDecoder.h"
#include "engine/objects/DecodeLimits.h"
#include "engine/objects/kxStream.h"

using namespace pdcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  // Small images only, so that each input decodes quickly.
  TkxDecodeLimits::SetMaxDecodedSize(uint64_t(1) << 22);
  const int32_t xform = static_cast<int32_t>(AData[0] % 3) - 1;
  auto* ms = new rtl::TMemoryStream();
  ms->Write(AData + 1, static_cast<int64_t>(ASize - 1));
  TkxDCTStream s(new TkxMemoryStream(ms, 0, static_cast<int64_t>(ASize - 1), true, true), true, xform);
  uint8_t buf[4096];
  s.Reset();
  if (s.LookChar() >= 0) s.GetChar();
  while (s.Read(buf, sizeof(buf)) > 0) {
  }
  return 0;
}
