#include "platform/crypto/AES.h"

#include <openssl/evp.h>

#include <cstring>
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

// A thread's context, set up for the cipher once, without padding: the padding is done
// here, so that a use sets only its key, vector and direction (each setting costs a
// look-up in the provider), and afterwards overwrites the key schedule.
class TContext {
public:
  TContext() : FCtx(EVP_CIPHER_CTX_new()) {
    FReady = FCtx && Cipher() && EVP_CipherInit_ex2(FCtx.get(), Cipher(), nullptr, nullptr, 1, nullptr) == 1 &&
             EVP_CIPHER_CTX_set_padding(FCtx.get(), 0) == 1;
  }
  EVP_CIPHER_CTX* Begin(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV) {
    if (!FReady || EVP_CipherInit_ex2(FCtx.get(), nullptr, AKey.data(), AIV.data(), AEncrypt ? 1 : 0, nullptr) != 1)
      Fail(consts::SCipherFailed);
    return FCtx.get();
  }
  // The key schedule of the last use replaced by that of a zero key.
  void End() {
    static constexpr uint8_t kZero[16] = {};
    if (FReady && EVP_CipherInit_ex2(FCtx.get(), nullptr, kZero, nullptr, 1, nullptr) != 1) FReady = false;
  }

private:
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> FCtx;
  bool FReady = false;
};

// Whole blocks of AData through the context into AOut.
void Update(EVP_CIPHER_CTX* ACtx, const uint8_t* AData, size_t ACount, uint8_t* AOut) {
  int LLen = 0;
  if (ACount && (EVP_CipherUpdate(ACtx, AOut, &LLen, AData, static_cast<int>(ACount)) != 1 ||
                 static_cast<size_t>(LLen) != ACount))
    Fail(consts::SCipherFailed);
}

size_t Run(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV, const void* AData, size_t ACount,
           bool APadding, uint8_t* AOut) {
  if (!APadding && ACount % AESBlockSize != 0) Fail(consts::SInvalidBlockLength);
  if (!AEncrypt && APadding && (ACount == 0 || ACount % AESBlockSize != 0)) Fail(consts::SInvalidBlockLength);
  if (ACount > static_cast<size_t>(std::numeric_limits<int>::max()) - AESBlockSize) Fail(consts::SCipherFailed);
  thread_local TContext context;
  EVP_CIPHER_CTX* ctx = context.Begin(AEncrypt, AKey, AIV);
  struct TEnd {
    TContext& C;
    ~TEnd() { C.End(); }
  } end{context};
  const auto* in = static_cast<const uint8_t*>(AData);
  if (AEncrypt) {
    // PKCS#7: the tail and 1 to 16 bytes of the pad's length make the last block.
    const size_t whole = ACount / AESBlockSize * AESBlockSize;
    Update(ctx, in, whole, AOut);
    if (!APadding) return whole;
    uint8_t last[AESBlockSize];
    const size_t tail = ACount - whole;
    std::memcpy(last, in + whole, tail);
    std::memset(last + tail, static_cast<int>(AESBlockSize - tail), AESBlockSize - tail);
    Update(ctx, last, AESBlockSize, AOut + whole);
    return whole + AESBlockSize;
  }
  Update(ctx, in, ACount, AOut);
  if (!APadding) return ACount;
  const uint8_t pad = AOut[ACount - 1];
  bool good = pad >= 1 && pad <= AESBlockSize;
  for (size_t i = 1; good && i < pad; ++i) good = AOut[ACount - 1 - i] == pad;
  if (!good) Fail(consts::SBadPadding);
  return ACount - pad;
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
