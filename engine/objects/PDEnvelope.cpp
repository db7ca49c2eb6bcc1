/*
 * Loads a signing certificate with its private key from PFX data and makes PKCS #7 signatures with
 * it. The file overload reads the bytes and hands them to the in-memory overload, and the caller
 * passes the resulting identity to SignMessage or GetCertificateName. Library exceptions caught
 * here come out as ExSigningError with the library's message appended. The methods share no state.
 */
#include "engine/objects/PDEnvelope.h"

#include <openssl/crypto.h>

#include <vector>

#include "engine/objects/kxResStrings.h"
#include "platform/crypto/Cms.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Pkcs12.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

// Wipes a buffer that held secret bytes when it goes out of scope.
template <typename TBuffer>
struct TCleansed {
  // Held by reference, so the destructor wipes whatever the variable holds at scope exit,
  // including contents assigned after the guard was made.
  TBuffer& Buffer;
  ~TCleansed() {
    if (!Buffer.empty()) OPENSSL_cleanse(Buffer.data(), Buffer.size());
  }
};

}  // namespace

TkxCertContext TkxPKCS7::GetPFXCertWithPvtKey(const std::string& pfxFileName, const std::string& Password) const {
  if (pfxFileName.empty()) throw ExSigningError(ErrSigNoCertFile);
  std::vector<uint8_t> bytes;
  // Set up before the read, so the PFX bytes are wiped on return and also when parsing throws.
  TCleansed<std::vector<uint8_t>> wipeBytes{bytes};
  try {
    bytes = rtl::ReadFileBytes(pfxFileName);
  } catch (const rtl::Exception& e) {
    throw ExSigningError(std::string(ErrSigCertFileUnreadable) + e.GetMessage());
  }
  return GetPFXCertWithPvtKey(bytes.data(), bytes.size(), Password);
}

TkxCertContext TkxPKCS7::GetPFXCertWithPvtKey(const uint8_t* AData, size_t ACount, const std::string& Password) const {
  // The engine's texts are 8-bit code-page bytes; PKCS #12 passwords are Unicode.
  std::u16string wide = rtl::AnsiToWide(Password);
  TCleansed<std::u16string> wipeWide{wide};
  std::string utf8 = rtl::WideToUtf8(wide);
  TCleansed<std::string> wipeUtf8{utf8};
  try {
    return crypto::TPkcs12Identity::Parse(AData, ACount, utf8);
  } catch (const crypto::EPkcs12Error& e) {
    throw ExSigningError(std::string(ErrSigCertificate) + e.GetMessage());
  }
}

// Returns raw bytes, not hex text; they may include zeros, so rely on the string's size.
std::string TkxPKCS7::ComputeHash(const uint8_t* pMessage, size_t cbMessage) const {
  const crypto::TSHA1Digest digest = crypto::SHA1(pMessage, cbMessage);
  return std::string(digest.begin(), digest.end());
}

std::string TkxPKCS7::SignMessage(const crypto::TPkcs12Identity& certContext, const uint8_t* pMessage,
                                  size_t cbMessage, bool AIsDetached) const {
  try {
    // AIsDetached picks the content mode and the digest together; a caller cannot choose one
    // without the other.
    const std::vector<uint8_t> der =
        AIsDetached ? crypto::SignCms(certContext, pMessage, cbMessage, crypto::TCmsContent::ccDetached,
                                      crypto::THashAlgorithm::haSHA256)
                    : crypto::SignCms(certContext, pMessage, cbMessage, crypto::TCmsContent::ccEnveloped,
                                      crypto::THashAlgorithm::haSHA1);
    return std::string(der.begin(), der.end());
  } catch (const crypto::ECryptoError& e) {
    throw ExSigningError(std::string(ErrSigCertificate) + e.GetMessage());
  }
}

std::string TkxPKCS7::GetCertificateName(const crypto::TPkcs12Identity& CertContext) const {
  return rtl::WideToAnsi(rtl::Utf8ToWide(CertContext.GetSubjectName()));
}

}  // namespace pdcore
