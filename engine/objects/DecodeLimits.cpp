/*
 * Keeps one process-wide bound in an atomic and a per-thread count of open unbounded scopes;
 * GetMaxDecodedSize consults the count first, GetMaxHeldSize ignores it.
 */
#include "engine/objects/DecodeLimits.h"

#include <atomic>
#include <limits>

namespace pdcore {

namespace {
std::atomic<uint64_t> GMaxDecodedSize{TkxDecodeLimits::kDefaultMaxDecodedSize};
// A count rather than a flag, so that leaving a nested scope keeps the outer one in force.
thread_local int GUnboundedScopes = 0;
}

uint64_t TkxDecodeLimits::GetMaxDecodedSize() {
  return GUnboundedScopes > 0 ? std::numeric_limits<uint64_t>::max() : GetMaxHeldSize();
}

uint64_t TkxDecodeLimits::GetMaxHeldSize() { return GMaxDecodedSize.load(std::memory_order_relaxed); }

void TkxDecodeLimits::SetMaxDecodedSize(uint64_t AValue) {
  GMaxDecodedSize.store(AValue ? AValue : kDefaultMaxDecodedSize, std::memory_order_relaxed);
}

TkxUnboundedDecoding::TkxUnboundedDecoding() { ++GUnboundedScopes; }

TkxUnboundedDecoding::~TkxUnboundedDecoding() { --GUnboundedScopes; }

}  // namespace pdcore
