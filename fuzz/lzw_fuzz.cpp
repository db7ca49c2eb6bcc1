// Fuzzes the LZW decoder with and without a predictor: no crash, hang or unbounded
// output on any input, and a reread after Reset gives the same bytes.
#include <cstdint>
#include <string>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/LZWStream.h"
#include "engine/objects/kxStream.h"

using namespace pdcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 2) return 0;
  TkxDecodeLimits::SetMaxDecodedSize(4u << 20);
  const int32_t early = AData[0] & 1 ? (AData[0] >> 1) % 3 - 1 : 1;  // -1, 0, 1 and the default
  const int32_t predictor = AData[1] % 4 == 0 ? 2 : AData[1] % 4 == 1 ? 12 : 1;
  const int32_t columns = 1 + AData[1] / 4;
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData + 2, static_cast<int64_t>(ASize - 2));
  TkxLZWStream s(new TkxMemoryStream(mem, 0, 0, false, true), true, predictor, columns, 1, 8, early);
  std::string first, again;
  s.Reset();
  uint8_t buf[4096];
  for (uint32_t n; (n = s.Read(buf, sizeof buf)) > 0;) first.append(reinterpret_cast<char*>(buf), n);
  s.Reset();
  for (int32_t c; (c = s.GetChar()) >= 0;) again.push_back(static_cast<char>(c));
  if (first != again) __builtin_trap();
  return 0;
}
