#pragma once
// The cryptographic random source (OpenSSL's RAND_bytes): for file identifiers,
// passwords, initialisation vectors and salts. Raises ECryptoError when the source fails
// rather than hand out weak bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace crypto {

void RandomBytes(void* ABuffer, size_t ACount);
std::vector<uint8_t> RandomBytes(size_t ACount);
// A uniformly distributed number in 0 .. ABound - 1 (ABound > 0), without modulo bias.
uint32_t RandomBelow(uint32_t ABound);

}  // namespace crypto
