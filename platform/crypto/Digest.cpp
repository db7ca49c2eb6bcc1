/*
 * Wraps OpenSSL's EVP digest calls in a small state machine. A TDigest owns one EVP context from
 * constructor to destructor: Update feeds it, Final closes it and sets FFinished, and from then on
 * both throw until Reset initialises the same context again. The one-call functions run a
 * temporary TDigest through OneShot, so they share no state with each other. A step that OpenSSL
 * refuses ends in an ECryptoError naming the algorithm.
 */
#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

#include "platform/crypto/CryptoConsts.h"
#include "platform/crypto/CryptoErrors.h"
#include "platform/rtl/Format.h"

namespace crypto {

namespace {

const EVP_MD* MethodOf(THashAlgorithm AAlgorithm) {
  switch (AAlgorithm) {
    case THashAlgorithm::haMD5: return EVP_md5();
    case THashAlgorithm::haSHA1: return EVP_sha1();
    case THashAlgorithm::haSHA256: return EVP_sha256();
  }
  return EVP_sha256();
}

const char* NameOf(THashAlgorithm AAlgorithm) {
  switch (AAlgorithm) {
    case THashAlgorithm::haMD5: return "MD5";
    case THashAlgorithm::haSHA1: return "SHA-1";
    case THashAlgorithm::haSHA256: return "SHA-256";
  }
  return "?";
}

[[noreturn]] void Fail(THashAlgorithm AAlgorithm) {
  throw ECryptoError(rtl::FormatMessage(consts::SDigestFailed, {NameOf(AAlgorithm)}));
}

EVP_MD_CTX* Ctx(void* AContext) { return static_cast<EVP_MD_CTX*>(AContext); }

template <typename TResult>
TResult OneShot(THashAlgorithm AAlgorithm, const void* AData, size_t ACount) {
  TDigest LDigest(AAlgorithm);
  LDigest.Update(AData, ACount);
  TResult LResult;
  // Final writes without knowing the room behind the pointer, so TResult must be as long as the
  // algorithm's digest, for example 20 bytes for haSHA1.
  LDigest.Final(LResult.data());
  return LResult;
}

}  // namespace

size_t DigestSize(THashAlgorithm AAlgorithm) noexcept {
  switch (AAlgorithm) {
    case THashAlgorithm::haMD5: return 16;
    case THashAlgorithm::haSHA1: return 20;
    case THashAlgorithm::haSHA256: return 32;
  }
  return 0;
}

TDigest::TDigest(THashAlgorithm AAlgorithm) : FAlgorithm(AAlgorithm) {
  FContext = EVP_MD_CTX_new();
  if (FContext == nullptr) Fail(FAlgorithm);
  if (EVP_DigestInit_ex(Ctx(FContext), MethodOf(FAlgorithm), nullptr) != 1) {
    // A constructor that throws gets no destructor call, so the context is released here before
    // Fail.
    EVP_MD_CTX_free(Ctx(FContext));
    Fail(FAlgorithm);
  }
}

TDigest::~TDigest() { EVP_MD_CTX_free(Ctx(FContext)); }

void TDigest::Update(const void* AData, size_t ACount) {
  if (FFinished) throw ECryptoError(consts::SDigestFinished);
  // With a count of 0 the pointer is not looked at and may be null. The check above comes first,
  // so even an empty Update throws after Final.
  if (ACount == 0) return;
  if (EVP_DigestUpdate(Ctx(FContext), AData, ACount) != 1) Fail(FAlgorithm);
}

void TDigest::Final(uint8_t* AOut) {
  if (FFinished) throw ECryptoError(consts::SDigestFinished);
  unsigned int LLength = 0;
  if (EVP_DigestFinal_ex(Ctx(FContext), AOut, &LLength) != 1) Fail(FAlgorithm);
  // Reached only on success; after a failed Final the flag stays false.
  FFinished = true;
}

std::vector<uint8_t> TDigest::Final() {
  std::vector<uint8_t> LResult(DigestSize(FAlgorithm));
  Final(LResult.data());
  return LResult;
}

void TDigest::Reset() {
  if (EVP_DigestInit_ex(Ctx(FContext), MethodOf(FAlgorithm), nullptr) != 1) Fail(FAlgorithm);
  FFinished = false;
}

TMD5Digest MD5(const void* AData, size_t ACount) {
  return OneShot<TMD5Digest>(THashAlgorithm::haMD5, AData, ACount);
}
TMD5Digest MD5(std::string_view AData) { return MD5(AData.data(), AData.size()); }

TSHA1Digest SHA1(const void* AData, size_t ACount) {
  return OneShot<TSHA1Digest>(THashAlgorithm::haSHA1, AData, ACount);
}
TSHA1Digest SHA1(std::string_view AData) { return SHA1(AData.data(), AData.size()); }

TSHA256Digest SHA256(const void* AData, size_t ACount) {
  return OneShot<TSHA256Digest>(THashAlgorithm::haSHA256, AData, ACount);
}
TSHA256Digest SHA256(std::string_view AData) { return SHA256(AData.data(), AData.size()); }

}  // namespace crypto
