/*
 * Signs a block of bytes as a CMS message and returns its DER encoding. SignCms builds the message
 * in stages: an empty structure with the extra certificates, then the signer, then the data, whose
 * digest is signed in the final step. Each failed step goes through Fail, and a holder releases
 * the OpenSSL objects on every way out.
 */
#include "platform/crypto/Cms.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <climits>

#include "platform/crypto/SigningConsts.h"

namespace crypto {

namespace {

const EVP_MD* MethodOf(THashAlgorithm AHash) {
  switch (AHash) {
    case THashAlgorithm::haMD5: return EVP_md5();
    case THashAlgorithm::haSHA1: return EVP_sha1();
    case THashAlgorithm::haSHA256: return EVP_sha256();
  }
  return EVP_sha256();
}

// Empties OpenSSL's error queue for this thread before throwing, so that entries from the failed
// call are not taken for errors of a later one.
[[noreturn]] void Fail() {
  ERR_clear_error();
  throw ECryptoError(consts::SCmsSignFailed);
}

// Owns both objects, so a throw from Fail between the steps still frees them; the free functions
// accept null, which covers a failure before either is set.
struct TCmsHolder {
  CMS_ContentInfo* Cms = nullptr;
  BIO* Data = nullptr;
  ~TCmsHolder() {
    CMS_ContentInfo_free(Cms);
    BIO_free(Data);
  }
};

}  // namespace

std::vector<uint8_t> SignCms(const TPkcs12Identity& AIdentity, const void* AData, size_t ACount, TCmsContent AContent,
                             THashAlgorithm AHash) {
  // The memory BIO takes its length as an int, and a negative length would make it measure the
  // data as a C string.
  if (ACount > static_cast<size_t>(INT_MAX)) Fail();
  // Binary: the bytes are signed as they are, with no line-end translation.
  unsigned int flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
  if (AContent == TCmsContent::ccDetached) flags |= CMS_DETACHED;
  TCmsHolder holder;
  // No signer is passed here: CMS_PARTIAL leaves the structure open, so that CMS_add1_signer can
  // choose the digest before CMS_final signs.
  holder.Cms = CMS_sign(nullptr, nullptr, AIdentity.GetOtherCertificates(), nullptr, flags);
  if (!holder.Cms) Fail();
  if (!CMS_add1_signer(holder.Cms, AIdentity.GetCertificate(), AIdentity.GetPrivateKey(), MethodOf(AHash),
                       CMS_BINARY | CMS_NOSMIMECAP))
    Fail();
  // BIO_new_mem_buf refuses a null buffer, so empty input is given a valid pointer with length 0.
  holder.Data = BIO_new_mem_buf(ACount ? AData : "", static_cast<int>(ACount));
  if (!holder.Data || CMS_final(holder.Cms, holder.Data, nullptr, flags) != 1) Fail();
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the output itself, so it is copied and then released with
  // OPENSSL_free.
  const int length = i2d_CMS_ContentInfo(holder.Cms, &der);
  if (length <= 0) Fail();
  std::vector<uint8_t> result(der, der + length);
  OPENSSL_free(der);
  return result;
}

}  // namespace crypto
