// libFuzzer target for the CCITT fax decoder. The first four bytes choose the decode
// parameters (K, the flags, Columns), the rest is the encoded data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/objects/CCITTFaxDecoder.h"
#include "engine/objects/DecodeLimits.h"
#include "engine/objects/kxStream.h"

using namespace pdcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 4) return 0;
  // Small output bound: rows of white from a few bits must not make runs slow.
  TkxDecodeLimits::SetMaxDecodedSize(uint64_t(1) << 20);
  const int32_t k = static_cast<int8_t>(AData[0]) % 3;
  const uint8_t flags = AData[1];
  const int32_t columns = (AData[2] << 8 | AData[3]) - 16;
  auto* ms = new rtl::TMemoryStream();
  ms->Write(AData + 4, static_cast<int64_t>(ASize - 4));
  TkxCCITTStream s(new TkxMemoryStream(ms, 0, static_cast<int64_t>(ASize - 4), true, true), k,
                   flags & 1, flags & 2, columns, (flags >> 4) & 7, flags & 4, flags & 8, true);
  uint8_t buf[4096];
  for (int pass = 0; pass < 2; ++pass) {
    s.Reset();
    if (s.LookChar() >= 0) s.GetChar();
    while (s.Read(buf, sizeof(buf)) > 0) {
    }
  }
  return 0;
}
