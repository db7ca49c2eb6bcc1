#include "platform/crypto/Pkcs12.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <climits>
#include <mutex>

#include "platform/crypto/SigningConsts.h"

namespace crypto {

namespace {

// PFX files are small; anything larger is refused before OpenSSL parses it.
constexpr size_t kMaxPfxSize = size_t{16} << 20;

[[noreturn]] void Fail(TPkcs12Failure AFailure) {
  // The error queue may name the failing step but never holds secrets; it is dropped so
  // that it cannot leak into later, unrelated reports.
  ERR_clear_error();
  const char* message = AFailure == TPkcs12Failure::pfWrongPassword  ? consts::SPkcs12WrongPassword
                        : AFailure == TPkcs12Failure::pfNoPrivateKey ? consts::SPkcs12NoPrivateKey
                                                                     : consts::SPkcs12NotReadable;
  throw EPkcs12Error(AFailure, message);
}

// Many PFX files in use are encrypted with RC2 or 3DES, which OpenSSL 3 keeps in its
// legacy provider. Loading a provider explicitly stops OpenSSL from loading the default
// one by itself, so both are loaded, once, for the whole process.
void LoadLegacyProvider() {
  static std::once_flag once;
  std::call_once(once, [] {
    OSSL_PROVIDER_load(nullptr, "default");
    // Without the module on the machine legacy files stay unreadable; the rest still works.
    if (!OSSL_PROVIDER_load(nullptr, "legacy")) ERR_clear_error();
  });
}

// An empty password may have been stored as none at all: both are tried, as OpenSSL's own
// parser does.
bool MacMatches(PKCS12* AFile, const std::string& APassword) {
  if (PKCS12_verify_mac(AFile, APassword.c_str(), static_cast<int>(APassword.size())) == 1) return true;
  return APassword.empty() && PKCS12_verify_mac(AFile, nullptr, 0) == 1;
}

std::string ToUtf8(const ASN1_STRING* AText) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, AText);
  if (length < 0) return std::string();
  std::string result(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return result;
}

std::string EntryText(const X509_NAME* AName, int ANid) {
  const int at = X509_NAME_get_index_by_NID(AName, ANid, -1);
  if (at < 0) return std::string();
  return ToUtf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(AName, at)));
}

std::string DisplayName(const X509_NAME* AName) {
  if (!AName) return std::string();
  for (int nid : {NID_commonName, NID_organizationName, NID_organizationalUnitName}) {
    std::string text = EntryText(AName, nid);
    if (!text.empty()) return text;
  }
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return std::string();
  std::string result;
  if (X509_NAME_print_ex(bio, AName, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) >= 0) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    if (length > 0) result.assign(data, static_cast<size_t>(length));
  }
  BIO_free(bio);
  return result;
}

}  // namespace

std::unique_ptr<TPkcs12Identity> TPkcs12Identity::Parse(const void* AData, size_t ACount, std::string_view APassword) {
  if (!AData || ACount == 0 || ACount > kMaxPfxSize || ACount > static_cast<size_t>(LONG_MAX))
    Fail(TPkcs12Failure::pfNotReadable);
  LoadLegacyProvider();
  const auto* cursor = static_cast<const unsigned char*>(AData);
  PKCS12* file = d2i_PKCS12(nullptr, &cursor, static_cast<long>(ACount));
  if (!file) Fail(TPkcs12Failure::pfNotReadable);

  std::string password(APassword);
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* others = nullptr;
  TPkcs12Failure failure = TPkcs12Failure::pfNotReadable;
  bool parsed = false;
  if (PKCS12_mac_present(file) && !MacMatches(file, password)) {
    failure = TPkcs12Failure::pfWrongPassword;
  } else if (PKCS12_parse(file, password.c_str(), &key, &certificate, &others) == 1) {
    parsed = true;
  } else if (!PKCS12_mac_present(file)) {
    // Without a MAC a wrong password shows only as contents that do not decrypt.
    failure = TPkcs12Failure::pfWrongPassword;
  }
  OPENSSL_cleanse(password.data(), password.size());
  PKCS12_free(file);
  if (!parsed) Fail(failure);

  if (key && !certificate && others) {
    // The key's certificate was not marked as such: the first one that matches it.
    for (int i = 0; i < sk_X509_num(others); ++i) {
      X509* candidate = sk_X509_value(others, i);
      if (X509_check_private_key(candidate, key) == 1) {
        certificate = sk_X509_delete(others, i);
        break;
      }
    }
  }
  if (!key || !certificate) {
    EVP_PKEY_free(key);
    X509_free(certificate);
    sk_X509_pop_free(others, X509_free);
    Fail(TPkcs12Failure::pfNoPrivateKey);
  }
  ERR_clear_error();
  return std::unique_ptr<TPkcs12Identity>(new TPkcs12Identity(certificate, key, others));
}

TPkcs12Identity::~TPkcs12Identity() {
  // Freeing a key clears its private numbers.
  EVP_PKEY_free(FKey);
  X509_free(FCertificate);
  sk_X509_pop_free(FOthers, X509_free);
}

std::string TPkcs12Identity::GetSubjectName() const { return DisplayName(X509_get_subject_name(FCertificate)); }

std::string TPkcs12Identity::GetIssuerName() const { return DisplayName(X509_get_issuer_name(FCertificate)); }

std::vector<uint8_t> TPkcs12Identity::GetCertificateDER() const {
  unsigned char* der = nullptr;
  const int length = i2d_X509(FCertificate, &der);
  if (length <= 0) return {};
  std::vector<uint8_t> result(der, der + length);
  OPENSSL_free(der);
  return result;
}

}  // namespace crypto
