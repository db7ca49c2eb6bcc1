#pragma once
// Message digests (MD5, SHA-1, SHA-256) over OpenSSL's EVP interface, fed incrementally
// or in one call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace crypto {

enum class THashAlgorithm { haMD5, haSHA1, haSHA256 };

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA1Digest = std::array<uint8_t, 20>;
using TSHA256Digest = std::array<uint8_t, 32>;

// Number of bytes of a digest of the algorithm.
size_t DigestSize(THashAlgorithm AAlgorithm) noexcept;

// One running digest. Update any number of times, then Final once; Reset starts anew.
class TDigest {
public:
  explicit TDigest(THashAlgorithm AAlgorithm);
  ~TDigest();
  TDigest(const TDigest&) = delete;
  TDigest& operator=(const TDigest&) = delete;

  void Update(const void* AData, size_t ACount);
  void Update(std::string_view AData) { Update(AData.data(), AData.size()); }
  // Writes DigestSize bytes to AOut; raises ECryptoError when called twice without Reset.
  void Final(uint8_t* AOut);
  std::vector<uint8_t> Final();
  void Reset();
  THashAlgorithm GetAlgorithm() const noexcept { return FAlgorithm; }

private:
  THashAlgorithm FAlgorithm;
  void* FContext = nullptr;  // EVP_MD_CTX, kept opaque so callers need no OpenSSL headers
  bool FFinished = false;
};

TMD5Digest MD5(const void* AData, size_t ACount);
TMD5Digest MD5(std::string_view AData);
TSHA1Digest SHA1(const void* AData, size_t ACount);
TSHA1Digest SHA1(std::string_view AData);
TSHA256Digest SHA256(const void* AData, size_t ACount);
TSHA256Digest SHA256(std::string_view AData);

}  // namespace crypto
