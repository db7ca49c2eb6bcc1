/*
 * Holds the texts for failed signing, from a missing placeholder to an oversized signature, as
 * inline constants that several source files can include without clashing definitions.
 */
#pragma once
// Messages of the signing step. None of them ever carries the certificate file's
// password or key bytes.
namespace pdcore {
inline constexpr const char* ErrSigNoPlaceholder = "Signing failed: the saved document has no signature placeholder";
inline constexpr const char* ErrSigBadPlaceholder = "Signing failed: the signature placeholder is damaged";
inline constexpr const char* ErrSigNoRoom = "Signing failed: the signature entries do not fit into the reserved room";
// Raised after SignMessage but before the file is written, when the message exceeds kxSigMaxBytes
// or its digits exceed those reserved.
inline constexpr const char* ErrSigTooLarge = "Signing failed: the signature is larger than the reserved room";
inline constexpr const char* ErrSigNoCertFile = "Signing failed: no certificate file is set";
inline constexpr const char* ErrSigCertFileUnreadable = "Signing failed: the certificate file cannot be read: ";
inline constexpr const char* ErrSigCertificate = "Signing failed: ";
// Ends in a blank because ChooseForm appends the rejected name.
inline constexpr const char* ErrSigUnsupportedSubFilter = "Signing failed: unsupported signature sub-filter: ";
inline constexpr const char* ErrSigFileTooLarge = "Signing failed: the saved document is too large to be signed";
}  // namespace pdcore
