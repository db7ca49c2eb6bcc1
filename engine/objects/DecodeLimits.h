#pragma once
// The bound on the decoded size of one filtered stream. A few kilobytes of Flate, LZW or
// run-length data can expand without limit (a decompression bomb); each of these
// decoders stops, as at the end of its data, once it has produced this many bytes
// since its last Reset. Chained filters are bounded one by one.
//
// The default, 512 MiB, holds any page image a viewer can show (8192 x 8192 pixels of
// CMYK are 256 MiB). A caller that knows it needs more raises the bound process-wide;
// it applies to decoders reset after the change.
#include <cstdint>

namespace pdcore {

class TkxDecodeLimits {
public:
  static constexpr uint64_t kDefaultMaxDecodedSize = uint64_t{512} * 1024 * 1024;

  static uint64_t GetMaxDecodedSize();
  // 0 restores the default.
  static void SetMaxDecodedSize(uint64_t AValue);
};

}  // namespace pdcore
