#pragma once
// The bound on the decoded size of one filtered stream. A few kilobytes of Flate, LZW or
// run-length data can expand without limit (a decompression bomb); each of these
// decoders stops, as at the end of its data, once it has produced this many bytes
// since its last Reset. Chained filters are bounded one by one.
//
// The default, 512 MiB, holds any page image a viewer can show (8192 x 8192 pixels of
// CMYK are 256 MiB). A caller that knows it needs more raises the bound process-wide;
// it applies to decoders reset after the change. A copy that writes a stream out in
// blocks (an embedded file saved to disk) lifts the bound for its own thread: it must
// come out whole, and it never holds the bytes in memory.
#include <cstdint>

namespace pdcore {

class TkxDecodeLimits {
public:
  static constexpr uint64_t kDefaultMaxDecodedSize = uint64_t{512} * 1024 * 1024;

  // The bound of decoders whose output streams through: unbounded on a thread inside a
  // TkxUnboundedDecoding.
  static uint64_t GetMaxDecodedSize();
  // The bound of decoders that hold their whole output in memory (images): never lifted.
  static uint64_t GetMaxHeldSize();
  // 0 restores the default.
  static void SetMaxDecodedSize(uint64_t AValue);
};

// While it lives, decoders that this thread resets stream without a bound.
class TkxUnboundedDecoding {
public:
  TkxUnboundedDecoding();
  ~TkxUnboundedDecoding();
  TkxUnboundedDecoding(const TkxUnboundedDecoding&) = delete;
  TkxUnboundedDecoding& operator=(const TkxUnboundedDecoding&) = delete;
};

}  // namespace pdcore
