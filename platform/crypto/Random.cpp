#include "platform/crypto/Random.h"

#include <openssl/rand.h>
#include <pthread.h>

#include <cstring>
#include <limits>
#include <memory>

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

namespace {

// Counts forks, so that a child's reserves, copies of its parent's, are dropped.
unsigned GForks = 0;
const bool GForksCounted = pthread_atfork(nullptr, nullptr, [] { ++GForks; }) == 0;

struct TReserve {
  static constexpr size_t kSize = 4096;
  unsigned char Bytes[kSize];
  size_t Left = 0;
  unsigned Forks = 0;
  ~TReserve() { std::memset(Bytes, 0, sizeof Bytes); }
};

}  // namespace

void PublicRandomBytes(void* ABuffer, size_t ACount) {
  if (!GForksCounted || ACount > TReserve::kSize / 8) return RandomBytes(ABuffer, ACount);
  // On the heap: the library's thread-local block is taken from the little static room a
  // library loaded by a plug-in gets, and a reserve there would not let it load.
  thread_local std::unique_ptr<TReserve> owned;
  if (!owned) owned = std::make_unique<TReserve>();
  TReserve& reserve = *owned;
  if (reserve.Forks != GForks) reserve.Left = 0, reserve.Forks = GForks;
  if (reserve.Left < ACount) {
    RandomBytes(reserve.Bytes, TReserve::kSize);
    reserve.Left = TReserve::kSize;
  }
  // Taken from the end, and cleared, so that no byte is handed out twice.
  unsigned char* from = reserve.Bytes + reserve.Left - ACount;
  std::memcpy(ABuffer, from, ACount);
  std::memset(from, 0, ACount);
  reserve.Left -= ACount;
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
