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

std::vector<uint8_t> Run(bool AEncrypt, const TAES128Key& AKey, const TAESIV& AIV, const void* AData,
                         size_t ACount, bool APadding) {
  if (!APadding && ACount % AESBlockSize != 0) Fail(consts::SInvalidBlockLength);
  if (!AEncrypt && APadding && (ACount == 0 || ACount % AESBlockSize != 0)) Fail(consts::SInvalidBlockLength);
  if (ACount > static_cast<size_t>(std::numeric_limits<int>::max()) - AESBlockSize) Fail(consts::SCipherFailed);
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> LCtx(EVP_CIPHER_CTX_new());
  if (!LCtx) Fail(consts::SCipherFailed);
  if (EVP_CipherInit_ex(LCtx.get(), EVP_aes_128_cbc(), nullptr, AKey.data(), AIV.data(), AEncrypt ? 1 : 0) != 1)
    Fail(consts::SCipherFailed);
  EVP_CIPHER_CTX_set_padding(LCtx.get(), APadding ? 1 : 0);
  std::vector<uint8_t> LOut(ACount + AESBlockSize);
  int LLen = 0;
  if (EVP_CipherUpdate(LCtx.get(), LOut.data(), &LLen, static_cast<const uint8_t*>(AData),
                       static_cast<int>(ACount)) != 1)
    Fail(consts::SCipherFailed);
  int LFinal = 0;
  if (EVP_CipherFinal_ex(LCtx.get(), LOut.data() + LLen, &LFinal) != 1)
    Fail(AEncrypt ? consts::SCipherFailed : consts::SBadPadding);
  LOut.resize(static_cast<size_t>(LLen) + static_cast<size_t>(LFinal));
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

}  // namespace crypto
