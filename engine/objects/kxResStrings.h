#pragma once
// The engine's messages, one section per unit that raises them. Code raises
// exceptions with these constants only, never with literals of its own.
namespace pdcore {

// ---- Shared by PDBaseExceptions and StreamExceptions (two distinct classes named
// ExInvalidStream carry this same text)
inline constexpr const char* ErrInvalidStream = "Invalid Stream";

// ---- StreamExceptions
inline constexpr const char* ErrStreamOutOfMemory = "Out of Memory";
inline constexpr const char* ErrInvalidBuffer = "Invalid Buffer";

// ---- PDBaseExceptions and the object layer (objects, object table, base document)
inline constexpr const char* ErrInvalidFileName = "Invalid file name";
inline constexpr const char* ErrFileCreateError = "File create error: ";
inline constexpr const char* ErrFileNotFound = "File Not Found";
inline constexpr const char* ErrFileOpenError = "File Open error";
inline constexpr const char* ErrInvalidObject = "Invalid Object";
inline constexpr const char* ErrOutOfMemory = "Out of memory";
inline constexpr const char* ErrInvalidPassword = "Invalid password";
inline constexpr const char* ErrStartXrefNotFound = "startxref not found";
inline constexpr const char* ErrBadRootObj = "Catalog not found";
inline constexpr const char* ErrNoPageTree = "No Page Entry in Catalog";
inline constexpr const char* ErrInvalidPDFFile = "Invalid PDF Document";
inline constexpr const char* ErrImproperCrossRefTableOrStream = "Improper Cross reference Table or Stream";
inline constexpr const char* ErrInvalidCatalog = "Invalid Catalog";
inline constexpr const char* ErrObjectsNestedTooDeeply = "Objects nested too deeply";

// ---- Codecs: Flate, LZW, ASCII and run-length (the compression failure's own message
// follows ErrCompressionError)
inline constexpr const char* ErrCompressionError = "Compression error ";
inline constexpr const char* ErrZlibInit = "zlib could not be initialised";
inline constexpr const char* ErrZlibDeflate = "zlib failed to compress";

// ---- JBIG2 adapter (the library's own message is raised where it gives one)
inline constexpr const char* ErrJBIG2NoPage = "JBIG2 data holds no page";
inline constexpr const char* ErrJBIG2InstancesRefused =
    "JBIG2 text region claims more symbol instances than it can hold";
inline constexpr const char* ErrJBIG2SymbolsRefused = "JBIG2 symbol dictionary claims more symbols than it can hold";

// ---- Standard security handler (no message ever carries a password or key byte)
inline constexpr const char* ErrInvalidKeyLen = "RC4: Invalid key length";
inline constexpr const char* ErrUnsupportedSecurityHandler =
    "Unsupported encryption: only the standard security handler is supported";
inline constexpr const char* ErrUnsupportedEncryptionRevision =
    "Unsupported encryption: only revisions 2, 3 and 4 of the standard security handler "
    "(RC4 40-bit, RC4 128-bit, AES-128) are supported";
inline constexpr const char* ErrUnsupportedCryptFilter =
    "Unsupported encryption: crypt filter method is not RC4 or AES-128";
inline constexpr const char* ErrUnsupportedKeyLength =
    "Unsupported encryption: key length is not 40 or 128 bits";
inline constexpr const char* ErrIncrementalEncryptionChange =
    "An incremental save cannot change the encryption of a document";

// ---- Signing (no message ever carries the certificate file's password or key bytes)
inline constexpr const char* ErrSigNoPlaceholder = "Signing failed: the saved document has no signature placeholder";
inline constexpr const char* ErrSigBadPlaceholder = "Signing failed: the signature placeholder is damaged";
inline constexpr const char* ErrSigNoRoom = "Signing failed: the signature entries do not fit into the reserved room";
inline constexpr const char* ErrSigTooLarge = "Signing failed: the signature is larger than the reserved room";
inline constexpr const char* ErrSigNoCertFile = "Signing failed: no certificate file is set";
inline constexpr const char* ErrSigCertFileUnreadable = "Signing failed: the certificate file cannot be read: ";
inline constexpr const char* ErrSigCertificate = "Signing failed: ";
inline constexpr const char* ErrSigUnsupportedSubFilter = "Signing failed: unsupported signature sub-filter: ";
inline constexpr const char* ErrSigFileTooLarge = "Signing failed: the saved document is too large to be signed";

}  // namespace pdcore
