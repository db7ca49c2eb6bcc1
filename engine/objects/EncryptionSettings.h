#pragma once
// Everything the standard security handler needs about one document: the encryption
// read from a file (passwords hold the delimited /O and /U strings there), the
// encryption to apply on the next save, or a throw-away object for a password check.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/objects/kxObject.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/Set.h"

namespace pdcore {

// RC4 40-bit follows revision 2 of the standard security handler, the other two
// revisions 3 and 4. Ordinals index EncryptLength.
enum TkxPDFEncryptionLevel { elRC4_40Bit, elRC4_128Bit, elAES_128Bit };
enum TkxCryptAlgorithm { cryptRC4, cryptAES };
enum TkxUserPermissionsType {
  AllowCopy, AllowModify, AllowPrint, AllowAnnotation, AllowFormFill, AllowAccessibility,
  AllowDocAssembly, AllowHighResPrint
};
using TkxUserPermissions = rtl::Set<TkxUserPermissionsType>;
inline constexpr TkxUserPermissions kxAllUserPermissions = TkxUserPermissions::FromBits(0xFF);

// The identifier bytes of a FileID text: "<hex>" or a text of 32 characters or more is
// read as hexadecimal digits, a shorter one is the raw bytes.
Bytes FileIDBytes(const std::string& AFileID);
// The FileID text of raw identifier bytes ("<" uppercase hex ">").
std::string FileIDText(const Bytes& AFileID);

// Results of the security handler's key derivation, kept with the settings they came
// from so that a document's per-object decrypters and a save's encryptors derive the
// file key (50 MD5 rounds, 20 RC4 passes) once. Each entry is valid only for the
// digest of the inputs it was computed from, so changing a setting never serves stale
// keys. The digest covers the password; the password itself is never stored here.
struct TkxPasswordCheckCache {
  std::array<uint8_t, 32> InputDigest{};
  int Outcome = 0;                      // 0 no match, 1 user password, 2 owner password
  std::array<uint8_t, 16> FileKey{};
  std::array<uint8_t, 32> UserPad{};    // the user password recovered from /O
  std::string GeneratedOwnerPassword;   // handed out for saves after a user-password open
};
struct TkxEncryptKeyCache {
  std::array<uint8_t, 32> InputDigest{};
  std::array<uint8_t, 32> OwnerKey{};
  std::array<uint8_t, 32> UserKey{};
  std::array<uint8_t, 16> FileKey{};
};

class TkxEncryptionSettings : public TkxObject {
public:
  // IsOwner true, Enabled false, Level elRC4_128Bit, empty passwords, no permissions,
  // cryptRC4, EncryptMetadata false, empty FileID, Permission 0.
  TkxEncryptionSettings() = default;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TkxCryptAlgorithm GetAlgorithm() const { return FAlgorithm; }
  void SetAlgorithm(TkxCryptAlgorithm AValue) { FAlgorithm = AValue; }
  TkxPDFEncryptionLevel GetLevel() const { return FLevel; }
  void SetLevel(TkxPDFEncryptionLevel AValue) { FLevel = AValue; }
  const std::string& GetOwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(std::string AValue) { FOwnerPassword = std::move(AValue); }
  const std::string& GetUserPassword() const { return FUserPassword; }
  void SetUserPassword(std::string AValue) { FUserPassword = std::move(AValue); }
  TkxUserPermissions GetUserPermissions() const { return FUserPermissions; }
  void SetUserPermissions(TkxUserPermissions AValue) { FUserPermissions = AValue; }
  bool GetEncryptMetadata() const { return FEncryptMetadata; }
  void SetEncryptMetadata(bool AValue) { FEncryptMetadata = AValue; }
  bool GetIsOwner() const { return FIsOwner; }
  void SetIsOwner(bool AValue) { FIsOwner = AValue; }
  // In the document's settings: /ID's first element as read. In the settings for a
  // save: the identifier to write and derive keys from; when empty, the first encryptor
  // of the save draws 16 random bytes and stores them here so that all agree.
  const std::string& GetFileID() const { return FFileID; }
  void SetFileID(std::string AValue) { FFileID = std::move(AValue); }
  int32_t GetPermission() const { return FPermission; }
  void SetPermission(int32_t AValue) { FPermission = AValue; }
  // The handler's revision as read (/R); 0 for settings of a new encryption, whose
  // revision follows from the level. Revision 3 may also have a 40-bit key.
  int32_t GetRevision() const { return FRevision; }
  void SetRevision(int32_t AValue) { FRevision = AValue; }

  // Used by the security handler only.
  std::optional<TkxPasswordCheckCache>& PasswordCheckCache() const { return FPasswordCheckCache; }
  std::optional<TkxEncryptKeyCache>& EncryptKeyCache() const { return FEncryptKeyCache; }

private:
  bool FIsOwner = true;
  bool FEnabled = false;
  TkxPDFEncryptionLevel FLevel = elRC4_128Bit;
  std::string FOwnerPassword;
  std::string FUserPassword;
  TkxUserPermissions FUserPermissions;
  std::string FFileID;
  int32_t FPermission = 0;
  int32_t FRevision = 0;
  TkxCryptAlgorithm FAlgorithm = cryptRC4;
  bool FEncryptMetadata = false;

  mutable std::optional<TkxPasswordCheckCache> FPasswordCheckCache;
  mutable std::optional<TkxEncryptKeyCache> FEncryptKeyCache;
};

}  // namespace pdcore
