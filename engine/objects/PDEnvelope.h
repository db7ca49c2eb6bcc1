#pragma once
// PKCS #7 signatures for signed saves, made with the first certificate of a PFX file that
// has a private key. The file is read into memory and parsed there with its password;
// nothing is imported into a key store, and the key lives only as long as the identity
// object the caller holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/kxObject.h"
#include "engine/objects/kxTypes.h"

namespace crypto {
class TPkcs12Identity;
}

namespace pdcore {

// Signing cannot happen (certificate file, password, key, placeholder or room); a save
// that raises it leaves no signed-looking output behind.
class ExSigningError : public EDocforge {
public:
  using EDocforge::EDocforge;
};

// The signer's certificate with its private key.
using TkxCertContext = std::unique_ptr<crypto::TPkcs12Identity>;

class TkxPKCS7 : public TkxObject {
public:
  // The first certificate of the PFX file that has a private key. ExSigningError when
  // no file name is given, the file cannot be read, is no PFX file, the password (bytes
  // of the 8-bit code page) is wrong or no certificate has a private key.
  TkxCertContext GetPFXCertWithPvtKey(const std::string& pfxFileName, const std::string& Password) const;
  // The same from the PFX bytes themselves.
  TkxCertContext GetPFXCertWithPvtKey(const uint8_t* AData, size_t ACount, const std::string& Password) const;
  // The 20-byte SHA-1 digest.
  std::string ComputeHash(const uint8_t* pMessage, size_t cbMessage) const;
  // The DER of a signed-data message over the bytes: detached (the message does not
  // carry them, SHA-256), or carrying them as its content (SHA-1, the digest form whose
  // content is itself a SHA-1 digest). ExSigningError when signing fails.
  std::string SignMessage(const crypto::TPkcs12Identity& certContext, const uint8_t* pMessage, size_t cbMessage,
                          bool AIsDetached) const;
  // The certificate's display name in the 8-bit code page.
  std::string GetCertificateName(const crypto::TPkcs12Identity& CertContext) const;
};

}  // namespace pdcore
