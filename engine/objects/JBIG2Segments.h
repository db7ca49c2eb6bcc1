#pragma once
// A walk over the segment headers of embedded JBIG2 data, made before the library
// decodes any of it. The library decodes as many symbol instances as a text region
// claims, and as many symbols as a symbol dictionary claims, whatever its data holds: a
// page of a few hundred bytes can keep it busy for minutes. Counts that no region could
// hold or no data could code are refused here instead.
#include <cstdint>
#include <span>
#include <string>

namespace pdcore {

// Decisions of the arithmetic decoder that one bit of coded data can carry at most:
// at the smallest probability estimate an MPS costs about 2^-15 bits.
inline constexpr uint64_t kxJBIG2MaxDecisionsPerBit = uint64_t{1} << 15;

class TkxJBIG2SegmentCheck {
public:
  // Empty when the segments of AGlobals, then APage, may be decoded; otherwise what is
  // refused. Data that cannot be walked (malformed or of unknown length) is left to the
  // library from that point on.
  static std::string Refusal(std::span<const uint8_t> AGlobals, std::span<const uint8_t> APage);
};

}  // namespace pdcore
