#pragma once
// The filter stream through which every encrypted string and stream is read or
// written, and the primitives of the standard security handler: MD5 (RFC 1321), RC4
// and the 32-byte password pad.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

using MD5Count = std::array<uint32_t, 2>;   // bit count, low word first
using MD5State = std::array<uint32_t, 4>;
using MD5Block = std::array<uint32_t, 16>;
using MD5Digest = std::array<uint8_t, 16>;
using MD5Buffer = std::array<uint8_t, 64>;
using MD5CBits = std::array<uint8_t, 8>;
using TkxPadding = std::array<uint8_t, 32>;

struct TkxRC4Data {
  std::array<uint8_t, 256> Key{};     // the permutation
  std::array<uint8_t, 256> OrgKey{};  // the permutation right after key set-up
};

// An MD5 computation in progress; a plain value, so a state can be copied and carried on.
struct TkxMD5Context {
  MD5State State{};
  MD5Count Count{};
  MD5Buffer Buffer{};
};

// The password pad of the standard security handler.
extern const TkxPadding Padding;
// Key length in bytes by TkxPDFEncryptionLevel.
inline constexpr std::array<uint32_t, 3> EncryptLength = {5, 16, 16};

class TkxDecrypt;

class TkxCryptStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;

  // Stream form: decrypts the bytes of AStream, or encrypts AStream's bytes on
  // Write(OutStream, Count). AStream is not owned unless SetStreamOwned(true).
  // ACreateDate: the document's /CreationDate text; it no longer enters the keys.
  // AEncryptAlg and AKeyLength are kept for the callers' sake: the settings decide.
  TkxCryptStream(TkxStream* AStream, const std::string& ACreateDate, TkxEncryptionSettings& AEncryptSetings,
                 TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);
  // String form over the encrypted (or plain) bytes AString; AFileKey is passed empty.
  TkxCryptStream(const std::string& AString, const std::string& AFileKey, TkxEncryptionSettings& AEncryptSetings,
                 TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);

  // Decrypting form for one object of an opened document: AKeyed holds the file key
  // (see TkxDecrypt::ForObject); nothing is derived again. It writes nothing.
  TkxCryptStream(TkxStream* AStream, const TkxDecrypt& AKeyed, uint32_t AObjNum, uint32_t AGenNum);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override;
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stCrypt; }
  void SetStreamOwned(bool AValue) { FStreamOwned = AValue; }

  // ---- Class operations
  static void MD5Init(TkxMD5Context& Context);
  static void MD5Update(TkxMD5Context& Context, const void* Input, uint32_t Length);
  // Stores the digest, then clears the whole context.
  static void MD5Final(TkxMD5Context& Context, MD5Digest& Digest);
  static void Transform(const uint8_t* Buffer, MD5State& State);
  static uint32_t Rot(uint32_t X, uint32_t N) { return (X << N) | (X >> (32 - N)); }
  static void CopyValue(uint8_t* ToArray, const uint8_t* FromArray, uint32_t ToIndex, uint32_t FromIndex,
                        uint32_t ALength);
  // Key set-up with the first Len bytes of Key; StreamExceptions::ExInvalidKeyLen
  // outside 1..256.
  static void RC4Init(TkxRC4Data& Data, const uint8_t* Key, uint32_t Len);
  // XORs Len bytes with the key stream; the counters start at 0 on every call, so
  // callers set the key up before each buffer. InData and OutData may be the same.
  static void RC4Crypt(TkxRC4Data& Data, const uint8_t* InData, uint8_t* OutData, uint32_t Len);
  // The first 32 bytes of AStr completed with the leading bytes of Padding.
  static void PasswordPadding(const std::string& AStr, TkxPadding& ADest);
  // MD5 of one buffer.
  static MD5Digest MD5(const void* AInput, uint32_t ALength);
};

// ---- The callers' protocols, in one place: a crypt stream per object over the
// document's settings, its password check with a throw-away settings object, then the
// bytes. The password check's key derivation is kept with ASettings, so it costs one
// look-up per object after the first.

// The plain bytes of a string of object AObjNum/AGenNum (hexadecimal strings already
// decoded to bytes).
std::string DecryptObjectString(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                const std::string& ABytes, uint32_t AObjNum, uint32_t AGenNum);
// A crypt stream over the raw data window of a stream (which it then owns); the first
// Reset decrypts the whole data. AIsMetadata: the stream's /Type is /Metadata, which
// a document with EncryptMetadata false stores in the clear: then AData comes back.
std::unique_ptr<TkxStream> DecryptObjectStream(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                               std::unique_ptr<TkxStream> AData, bool AIsMetadata,
                                               uint32_t AObjNum, uint32_t AGenNum);
// The encryption of APlain for object AObjNum/AGenNum with the file key of the opened
// document (its settings as read and the password that opened it).
std::string ReEncryptObjectData(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum);
// The encryption of APlain for object AObjNum/AGenNum with the settings of a save.
std::string EncryptObjectData(TkxEncryptionSettings& ASaveSettings, const std::string& ACreateDate,
                              const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum);

}  // namespace pdcore
