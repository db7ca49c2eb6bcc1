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
// Random bytes that are written out in the clear, such as initialisation vectors, one
// per string or stream of a document: taken from a reserve of the thread's, filled from
// the source a few kilobytes at a time; a forked child never reuses its parent's.
void PublicRandomBytes(void* ABuffer, size_t ACount);

}  // namespace crypto
