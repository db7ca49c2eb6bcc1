#include "platform/crypto/Random.h"

#include <openssl/rand.h>

#include <limits>

#include "platform/crypto/CryptoConsts.h"
#include "platform/crypto/CryptoErrors.h"

namespace crypto {

void RandomBytes(void* ABuffer, size_t ACount) {
  auto* LOut = static_cast<unsigned char*>(ABuffer);
  // RAND_bytes takes an int count: feed large requests in slices.
  constexpr size_t CSlice = 1 << 20;
  while (ACount > 0) {
    const size_t LNow = ACount < CSlice ? ACount : CSlice;
    if (RAND_bytes(LOut, static_cast<int>(LNow)) != 1) throw ECryptoError(consts::SRandomFailed);
    LOut += LNow;
    ACount -= LNow;
  }
}

std::vector<uint8_t> RandomBytes(size_t ACount) {
  std::vector<uint8_t> LResult(ACount);
  RandomBytes(LResult.data(), ACount);
  return LResult;
}

uint32_t RandomBelow(uint32_t ABound) {
  if (ABound <= 1) return 0;
  // Reject the top values that would make some results more likely than others.
  const uint32_t LLimit = std::numeric_limits<uint32_t>::max() - (std::numeric_limits<uint32_t>::max() % ABound);
  uint32_t LValue = 0;
  do RandomBytes(&LValue, sizeof LValue);
  while (LValue >= LLimit);
  return LValue % ABound;
}

}  // namespace crypto
