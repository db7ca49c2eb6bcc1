// libFuzzer target for the JBIG2 adapter: the segment walk before decoding, the
// library with its global segments and its capped allocator, and the copy of the page's
// rows out of the library's stride, read inverted. The first four bytes (little-endian)
// are the length of the global segments that follow them; the page data is the rest.
// A length beyond the input means no global segments. Run with a short -timeout: a
// slow input is a finding here.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/JBIG2Adapter.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxStream.h"

using namespace pdcore;

namespace {

std::unique_ptr<TkxStream> Source(const uint8_t* AData, size_t ASize) {
  auto* ms = new rtl::TMemoryStream();
  ms->Write(AData, static_cast<int64_t>(ASize));
  return std::make_unique<TkxMemoryStream>(ms, 0, static_cast<int64_t>(ASize), true, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 4) return 0;
  // Pages of a few megapixels at most: the library's memory bound follows this.
  TkxDecodeLimits::SetMaxDecodedSize(uint64_t(1) << 20);
  const uint32_t globalsSize = AData[0] | AData[1] << 8 | AData[2] << 16 | static_cast<uint32_t>(AData[3]) << 24;
  const uint8_t* rest = AData + 4;
  const size_t restSize = ASize - 4;
  const bool hasGlobals = globalsSize <= restSize;
  const size_t pageAt = hasGlobals ? globalsSize : 0;
  std::unique_ptr<TkxStream> globals = hasGlobals ? Source(rest, globalsSize) : nullptr;
  TkxJBIG2Stream s(Source(rest + pageAt, restSize - pageAt).release(), globals.get(), true, true);
  uint8_t buf[4096];
  try {
    s.Reset();
    if (s.LookChar() >= 0) s.GetChar();
    while (s.Read(buf, sizeof(buf)) > 0) {
    }
    // Read again after a reset, without decoding again.
    s.Reset();
    while (s.Read(buf, sizeof(buf)) > 0) {
    }
  } catch (const StreamExceptions::ExInvalidStream&) {
    // Data the library or the segment walk refuses.
  } catch (const StreamExceptions::ExOutofMemory&) {
  }
  return 0;
}
