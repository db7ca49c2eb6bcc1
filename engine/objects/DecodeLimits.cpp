#include "engine/objects/DecodeLimits.h"

#include <atomic>

namespace pdcore {

namespace {
std::atomic<uint64_t> GMaxDecodedSize{TkxDecodeLimits::kDefaultMaxDecodedSize};
}

uint64_t TkxDecodeLimits::GetMaxDecodedSize() { return GMaxDecodedSize.load(std::memory_order_relaxed); }

void TkxDecodeLimits::SetMaxDecodedSize(uint64_t AValue) {
  GMaxDecodedSize.store(AValue ? AValue : kDefaultMaxDecodedSize, std::memory_order_relaxed);
}

}  // namespace pdcore
