#pragma once
// CMS (PKCS #7) signed-data messages made with a PFX identity, in DER.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/crypto/Digest.h"
#include "platform/crypto/Pkcs12.h"

namespace crypto {

enum class TCmsContent {
  ccDetached,   // the message signs the data without carrying it
  ccEnveloped,  // the message carries the data as its content
};

// A signed-data message by AIdentity over the ACount bytes at AData: one signer (the
// identity's certificate, digest AHash, the usual signed attributes), carrying the
// signer's certificate and the PFX file's other certificates. ECryptoError when
// signing fails.
std::vector<uint8_t> SignCms(const TPkcs12Identity& AIdentity, const void* AData, size_t ACount, TCmsContent AContent,
                             THashAlgorithm AHash);

}  // namespace crypto
