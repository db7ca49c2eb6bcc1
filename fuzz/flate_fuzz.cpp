// Fuzzes the inflater: no crash, hang or unbounded output on any input; a reread after
// Reset gives the same bytes; and wherever zlib inflates the input completely, the
// inflater's output is zlib's.
#include <cstdint>
#include <string>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;

namespace {

constexpr size_t cMaxOutput = 4u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TkxDecodeLimits::SetMaxDecodedSize(cMaxOutput);
  // Most inputs get a valid zlib header so that the fuzzer spends its time in the blocks.
  std::string input;
  if (ASize > 0 && (AData[0] & 1)) input = "\x78\x9c";
  input.append(reinterpret_cast<const char*>(AData) + (ASize > 0 ? 1 : 0), ASize > 0 ? ASize - 1 : 0);

  TkxFlateStream fs(codectest::NewSource(input), 1, 1, 1, 8, true);
  fs.Reset();
  std::string first = codectest::ReadAll(fs);
  fs.Reset();
  if (first != codectest::ReadByChar(fs)) __builtin_trap();

  bool complete = false;
  const std::string expected = codectest::ZlibInflate(input, &complete, cMaxOutput);
  if (complete && expected.size() < cMaxOutput && expected != first) __builtin_trap();
  return 0;
}
