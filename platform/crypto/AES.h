#pragma once
// AES-128 in CBC mode over OpenSSL's EVP interface, with or without PKCS#7 padding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace crypto {

inline constexpr size_t AESBlockSize = 16;
using TAES128Key = std::array<uint8_t, 16>;
using TAESIV = std::array<uint8_t, AESBlockSize>;

// With APadding the output is padded to whole blocks (PKCS#7); without it the input
// length must be a multiple of the block size, else ECryptoError.
std::vector<uint8_t> AES128CBCEncrypt(const TAES128Key& AKey, const TAESIV& AIV,
                                      const void* AData, size_t ACount, bool APadding = true);
// With APadding a wrong padding raises ECryptoError (a wrong key usually shows this way).
std::vector<uint8_t> AES128CBCDecrypt(const TAES128Key& AKey, const TAESIV& AIV,
                                      const void* AData, size_t ACount, bool APadding = true);
// The same into AOut, which has room for ACount + AESBlockSize bytes; returns the bytes
// written. Many small calls in a row (one per string or stream of a document) share
// their thread's cipher context, which is left holding no key.
size_t AES128CBCEncrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
                        bool APadding, uint8_t* AOut);
size_t AES128CBCDecrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
                        bool APadding, uint8_t* AOut);

}  // namespace crypto
