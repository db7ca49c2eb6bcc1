// Fuzzes the inflater: no crash, hang or unbounded output on any input; a reread after
// Reset gives the same bytes; and wherever zlib inflates the input completely, the
// inflater's output is zlib's.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/kxStream.h"

using namespace pdcore;

namespace {

std::string ReadAll(TkxStream& AStream) {
  std::string out;
  uint8_t buf[4096];
  for (uint32_t n; (n = AStream.Read(buf, sizeof buf)) > 0;) out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

bool ZlibInflate(const std::string& AData, std::string& AOut) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  char buf[65536];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  zs.avail_in = static_cast<uInt>(AData.size());
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    AOut.append(buf, sizeof buf - zs.avail_out);
  } while (rc == Z_OK && AOut.size() < (4u << 20));
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TkxDecodeLimits::SetMaxDecodedSize(4u << 20);
  // Most inputs get a valid zlib header so that the fuzzer spends its time in the blocks.
  std::string input;
  if (ASize > 0 && (AData[0] & 1)) input = "\x78\x9c";
  input.append(reinterpret_cast<const char*>(AData) + (ASize > 0 ? 1 : 0), ASize > 0 ? ASize - 1 : 0);

  auto* mem = new rtl::TMemoryStream();
  mem->Write(input.data(), static_cast<int64_t>(input.size()));
  TkxFlateStream fs(new TkxMemoryStream(mem, 0, 0, false, true), 1, 1, 1, 8, true);
  fs.Reset();
  std::string first = ReadAll(fs);
  fs.Reset();
  std::string again;
  for (int32_t c; (c = fs.GetChar()) >= 0;) again.push_back(static_cast<char>(c));
  if (first != again) __builtin_trap();

  std::string expected;
  if (ZlibInflate(input, expected) && expected.size() < (4u << 20) && expected != first) __builtin_trap();
  return 0;
}
