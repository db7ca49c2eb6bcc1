/*
 * Implements RC4 as a key setup in the constructor and a keystream generator in Process, which
 * share the 256-byte permutation FState. Encrypting and decrypting are the same XOR, so both sides
 * must start from a fresh TRC4 with the same key.
 */
#include "platform/crypto/RC4.h"

#include <openssl/crypto.h>

#include "platform/crypto/CryptoConsts.h"
#include "platform/crypto/CryptoErrors.h"
#include "platform/rtl/Format.h"

namespace crypto {

TRC4::TRC4(const void* AKey, size_t AKeyLength) {
  if (AKey == nullptr || AKeyLength == 0 || AKeyLength > RC4MaxKeyLength)
    throw ECryptoError(rtl::FormatMessage(consts::SInvalidKeyLength, {"RC4"}));
  const auto* LKey = static_cast<const uint8_t*>(AKey);
  for (size_t i = 0; i < 256; ++i) FState[i] = static_cast<uint8_t>(i);
  uint8_t LJ = 0;
  for (size_t i = 0; i < 256; ++i) {
    // The key repeats when shorter than 256 bytes, and the sum wraps modulo 256.
    LJ = static_cast<uint8_t>(LJ + FState[i] + LKey[i % AKeyLength]);
    std::swap(FState[i], FState[LJ]);
  }
}

TRC4::~TRC4() { OPENSSL_cleanse(FState.data(), FState.size()); }

void TRC4::Process(const void* AIn, void* AOut, size_t ACount) noexcept {
  const auto* LIn = static_cast<const uint8_t*>(AIn);
  auto* LOut = static_cast<uint8_t*>(AOut);
  uint8_t LI = FI, LJ = FJ;
  for (size_t k = 0; k < ACount; ++k) {
    LI = static_cast<uint8_t>(LI + 1);
    LJ = static_cast<uint8_t>(LJ + FState[LI]);
    std::swap(FState[LI], FState[LJ]);
    LOut[k] = LIn[k] ^ FState[static_cast<uint8_t>(FState[LI] + FState[LJ])];
  }
  // Saving both indices lets the keystream continue: calls with 10 and 6 bytes equal one with 16.
  FI = LI;
  FJ = LJ;
}

void RC4Crypt(const void* AKey, size_t AKeyLength, void* AData, size_t ACount) {
  TRC4 LCipher(AKey, AKeyLength);
  LCipher.Process(AData, AData, ACount);
}

}  // namespace crypto
