#pragma once
// A signing identity read from a PKCS #12 (PFX) file held in memory: the first
// certificate that has a private key, the key itself and the other certificates of the
// file. Nothing is imported into a key store; the key lives only as long as the object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoErrors.h"

// OpenSSL's own types, kept opaque so that callers need no OpenSSL headers.
struct x509_st;
struct evp_pkey_st;
struct stack_st_X509;

namespace crypto {

enum class TPkcs12Failure { pfNotReadable, pfWrongPassword, pfNoPrivateKey };

class EPkcs12Error : public ECryptoError {
public:
  EPkcs12Error(TPkcs12Failure AFailure, const std::string& AMessage) : ECryptoError(AMessage), FFailure(AFailure) {}
  TPkcs12Failure GetFailure() const noexcept { return FFailure; }

private:
  TPkcs12Failure FFailure;
};

class TPkcs12Identity {
public:
  // Reads the DER bytes of a PFX file with its password (UTF-8). EPkcs12Error when the
  // bytes are no PFX file or one this library cannot decrypt (pfNotReadable), when the
  // password is wrong (pfWrongPassword) or when no certificate has a private key
  // (pfNoPrivateKey).
  static std::unique_ptr<TPkcs12Identity> Parse(const void* AData, size_t ACount, std::string_view APassword);
  ~TPkcs12Identity();
  TPkcs12Identity(const TPkcs12Identity&) = delete;
  TPkcs12Identity& operator=(const TPkcs12Identity&) = delete;

  // The certificate's simple display name (UTF-8): its common name, else its
  // organisation or unit, else the whole subject on one line.
  std::string GetSubjectName() const;
  std::string GetIssuerName() const;
  std::vector<uint8_t> GetCertificateDER() const;

  x509_st* GetCertificate() const noexcept { return FCertificate; }
  evp_pkey_st* GetPrivateKey() const noexcept { return FKey; }
  // The file's other certificates (a chain up to the issuer, when the file has one);
  // may be null.
  stack_st_X509* GetOtherCertificates() const noexcept { return FOthers; }

private:
  TPkcs12Identity(x509_st* ACertificate, evp_pkey_st* AKey, stack_st_X509* AOthers)
      : FCertificate(ACertificate), FKey(AKey), FOthers(AOthers) {}

  x509_st* FCertificate;
  evp_pkey_st* FKey;
  stack_st_X509* FOthers;
};

}  // namespace crypto
