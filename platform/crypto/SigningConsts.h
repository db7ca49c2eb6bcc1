#pragma once
// Messages of the certificate and signing part of the cryptographic layer. None of them
// ever carries a password or key byte.
namespace crypto::consts {
inline constexpr const char* SPkcs12NotReadable = "The certificate file is no readable PKCS #12 (PFX) file";
inline constexpr const char* SPkcs12WrongPassword = "The password of the certificate file is wrong";
inline constexpr const char* SPkcs12NoPrivateKey = "The certificate file holds no certificate with a private key";
inline constexpr const char* SCmsSignFailed = "The signature could not be made";
}  // namespace crypto::consts
