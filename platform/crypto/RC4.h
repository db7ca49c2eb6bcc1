#pragma once
// The RC4 stream cipher. OpenSSL 3 keeps RC4 only in its legacy provider, so this small
// cipher is our own: PDF's standard security handler needs it and nothing else does.
#include <array>
#include <cstddef>
#include <cstdint>

namespace crypto {

inline constexpr size_t RC4MaxKeyLength = 256;

class TRC4 {
public:
  // AKeyLength must lie in 1 .. RC4MaxKeyLength, else ECryptoError.
  TRC4(const void* AKey, size_t AKeyLength);
  ~TRC4();
  TRC4(const TRC4&) = delete;
  TRC4& operator=(const TRC4&) = delete;

  // XORs the next ACount keystream bytes onto AIn into AOut (the two may be the same).
  void Process(const void* AIn, void* AOut, size_t ACount) noexcept;

private:
  std::array<uint8_t, 256> FState{};
  uint8_t FI = 0;
  uint8_t FJ = 0;
};

// One call: a fresh key setup, then the data encrypted (or decrypted) in place.
void RC4Crypt(const void* AKey, size_t AKeyLength, void* AData, size_t ACount);

}  // namespace crypto
