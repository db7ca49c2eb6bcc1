#pragma once
// Messages of the cryptographic layer. None of them ever carries key or password bytes.
namespace crypto::consts {
inline constexpr const char* SDigestFailed = "Message digest %s failed";
inline constexpr const char* SDigestFinished = "Message digest already finished";
inline constexpr const char* SCipherFailed = "Cipher %s failed";
inline constexpr const char* SInvalidKeyLength = "Invalid key length for %s";
inline constexpr const char* SInvalidIVLength = "Invalid initialisation vector length for %s";
inline constexpr const char* SInvalidBlockLength = "Data length is not a multiple of the %s block size";
inline constexpr const char* SBadPadding = "Invalid padding in %s data";
inline constexpr const char* SRandomFailed = "The cryptographic random source failed";
}  // namespace crypto::consts
