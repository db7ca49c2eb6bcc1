#include "platform/crypto/AES.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

#include "platform/crypto/CryptoConsts.h"
#include "platform/crypto/CryptoErrors.h"
#include "platform/rtl/Format.h"

namespace crypto {

namespace {

constexpr const char* CAESName = "AES-128-CBC";

struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ACtx) const { EVP_CIPHER_CTX_free(ACtx); }
};

[[noreturn]] void Fail(const char* ATemplate) {
  throw ECryptoError(rtl::FormatMessage(ATemplate, {CAESName}));
}

// The cipher fetched once: a cipher named by EVP_aes_128_cbc() is looked up in the
// providers again at every initialisation.
const EVP_CIPHER* Cipher() {
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, CAESName, nullptr);
  return cipher;
}

// A thread's context, set up for the cipher once; each use sets its key, direction and
// padding, and afterwards overwrites the key schedule.
class TContext {
public:
  TContext() : FCtx(EVP_CIPHER_CTX_new()) {
    if (FCtx && Cipher() && EVP_CipherInit_ex2(FCtx.get(), Cipher(), nullptr, nullptr, 1, nullptr) == 1) FReady = true;
  }
  EVP_CIPHER_CTX* Begin(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV, bool APadding) {
    if (!FReady || EVP_CipherInit_ex2(FCtx.get(), nullptr, AKey.data(), AIV.data(), AEncrypt ? 1 : 0, nullptr) != 1)
      Fail(consts::SCipherFailed);
    EVP_CIPHER_CTX_set_padding(FCtx.get(), APadding ? 1 : 0);
    return FCtx.get();
  }
  // The key schedule of the last use replaced by that of a zero key.
  void End() {
    static constexpr uint8_t kZero[16] = {};
    if (FReady && EVP_CipherInit_ex2(FCtx.get(), nullptr, kZero, kZero, 1, nullptr) != 1) FReady = false;
  }

private:
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> FCtx;
  bool FReady = false;
};

size_t Run(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
           bool APadding, uint8_t* AOut) {
  if (!APadding && ACount % AESBlockSize != 0) Fail(consts::SInvalidBlockLength);
  if (!AEncrypt && APadding && (ACount == 0 || ACount % AESBlockSize != 0)) Fail(consts::SInvalidBlockLength);
  if (ACount > static_cast<size_t>(std::numeric_limits<int>::max()) - AESBlockSize) Fail(consts::SCipherFailed);
  thread_local TContext context;
  EVP_CIPHER_CTX* ctx = context.Begin(AEncrypt, AKey, AIV, APadding);
  struct TEnd {
    TContext& C;
    ~TEnd() { C.End(); }
  } end{context};
  int LLen = 0;
  if (EVP_CipherUpdate(ctx, AOut, &LLen, static_cast<const uint8_t*>(AData), static_cast<int>(ACount)) != 1)
    Fail(consts::SCipherFailed);
  int LFinal = 0;
  if (EVP_CipherFinal_ex(ctx, AOut + LLen, &LFinal) != 1) Fail(AEncrypt ? consts::SCipherFailed : consts::SBadPadding);
  return static_cast<size_t>(LLen) + static_cast<size_t>(LFinal);
}

std::vector<uint8_t> Run(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV, const void* AData,
                         size_t ACount, bool APadding) {
  std::vector<uint8_t> LOut(ACount + AESBlockSize);
  LOut.resize(Run(AEncrypt, AKey, AIV, AData, ACount, APadding, LOut.data()));
  return LOut;
}

}  // namespace

std::vector<uint8_t> AES128CBCEncrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData,
                                      size_t ACount, bool APadding) {
  return Run(true, AKey, AIV, AData, ACount, APadding);
}

std::vector<uint8_t> AES128CBCDecrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData,
                                      size_t ACount, bool APadding) {
  return Run(false, AKey, AIV, AData, ACount, APadding);
}

size_t AES128CBCEncrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
                        bool APadding, uint8_t* AOut) {
  return Run(true, AKey, AIV, AData, ACount, APadding, AOut);
}

size_t AES128CBCDecrypt(const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
                        bool APadding, uint8_t* AOut) {
  return Run(false, AKey, AIV, AData, ACount, APadding, AOut);
}

}  // namespace crypto
