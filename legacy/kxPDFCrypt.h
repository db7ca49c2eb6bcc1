#pragma once
// The standard security handler of the legacy generation: RC4 keys of 40 bits
// (revision 2) and 128 bits (revision 3), the decrypting side used while a document is
// read, the encrypting side used when it is saved, and the published encryption settings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

namespace legacy {

enum TkxPDFEncryptionLevel : uint8_t { el40bit, el128bit };

enum TkxUserPermissionsType : uint8_t {
  AllowCopy,
  AllowModify,
  AllowPrint,
  AllowAnnotation,
  AllowFormFill,
  AllowAccessibility,
  AllowDocAssembly,
  AllowHighResPrint
};
using TkxUserPermissions = rtl::Set<TkxUserPermissionsType>;

inline constexpr TkxUserPermissions AllUserPermissions = TkxUserPermissions::FromBits(0xFF);

using TkxPaddedPassword = std::array<uint8_t, 32>;

// The 32-byte padding string of the standard security handler.
extern const TkxPaddedPassword PasswordPadding;

// The password's first 32 bytes followed by the first 32 - n bytes of the padding.
TkxPaddedPassword PadPassword(const std::string& APassword);

// RC4 over AData in place with a fresh key setup; a key length outside 1 .. 256 raises
// Exception "RC4: Invalid key length".
void RC4Crypt(const uint8_t* AKey, size_t AKeyLength, uint8_t* AData, size_t ACount);

class TkxPDFDecrypt;
class TkxPDFEncryption;

// Published encryption settings of the document component. While the owner flag is 0
// (a document opened with its user password) nothing can be changed and the owner
// password reads as empty.
class TkxPDFEncryptionSettings {
public:
  TkxPDFEncryptionSettings() = default;
  ~TkxPDFEncryptionSettings();
  TkxPDFEncryptionSettings(const TkxPDFEncryptionSettings&) = delete;
  TkxPDFEncryptionSettings& operator=(const TkxPDFEncryptionSettings&) = delete;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  TkxPDFEncryptionLevel GetLevel() const { return FLevel; }
  void SetLevel(TkxPDFEncryptionLevel AValue);
  std::string GetOwnerPassword() const { return FOwnerFlag == 0 ? std::string() : FOwnerPassword; }
  void SetOwnerPassword(const std::string& AValue);
  std::string GetUserPassword() const { return FUserPassword; }
  void SetUserPassword(const std::string& AValue);
  TkxUserPermissions GetUserPermissions() const { return FUserPermissions; }
  void SetUserPermissions(TkxUserPermissions AValue);
  uint8_t GetOwnerFlag() const { return FOwnerFlag; }

private:
  friend class TkxPDFDecrypt;     // fills the settings when a document is opened
  friend class TkxPDFEncryption;  // reads the real owner password when saving
  void CheckOwner() const;

  uint8_t FOwnerFlag = 1;
  bool FEnabled = false;
  TkxPDFEncryptionLevel FLevel = el128bit;
  std::string FOwnerPassword;
  std::string FUserPassword;
  TkxUserPermissions FUserPermissions = AllUserPermissions;
};

// State shared by both directions. Keys are wiped when the object dies.
class TkxBasePDFCrypt {
public:
  TkxBasePDFCrypt() = default;
  virtual ~TkxBasePDFCrypt();
  TkxBasePDFCrypt(const TkxBasePDFCrypt&) = delete;
  TkxBasePDFCrypt& operator=(const TkxBasePDFCrypt&) = delete;

  std::string GetFileID() const { return std::string(FFileID.begin(), FFileID.end()); }
  std::string GetOwnerKey() const { return std::string(FOwnerKey.begin(), FOwnerKey.end()); }
  std::string GetUserKey() const { return std::string(FUserKey.begin(), FUserKey.end()); }
  // 0 = 40 bits with the revision-2 algorithm, anything else = 128 bits with revision 3.
  void SetLevel(uint8_t ALevel);
  // The algorithm of a standard handler's revision (2, or 3 and above) with a key of
  // AKeyBits (/Length): revision 2 always has 40 bits, revision 3 anything from 40 to 128
  // bits in steps of 8 (other lengths take 128).
  void SetRevision(int32_t ARevision, int32_t AKeyBits);
  // 0 for a 40-bit key, 1 for a longer one.
  uint8_t GetLevel() const { return FLevel; }
  int32_t GetRevision() const { return FRevision; }
  TkxUserPermissions GetPermissions() const { return TkxUserPermissions::FromBits(FPermissions); }
  // Bytes of the document key: 5 to 16.
  size_t KeyLength() const { return FKeyLength; }

protected:
  // The RC4 key of one object's strings and streams from a document key of KeyLength bytes.
  std::vector<uint8_t> ObjectKey(const uint8_t* ABaseKey, uint32_t AObjectNumber, uint32_t AGeneration) const;
  // MD5 of the padded password, /O, the four P bytes and the file identifier, with the
  // 50 extra rounds of revision 3; the first KeyLength bytes.
  std::array<uint8_t, 16> ComputeKey(const TkxPaddedPassword& APadded, const uint8_t APBytes[4]) const;

  uint8_t FLevel = 1;
  int32_t FRevision = 3;
  size_t FKeyLength = 16;
  std::vector<uint8_t> FFileID;
  std::array<uint8_t, 32> FOwnerKey{};
  std::array<uint8_t, 32> FUserKey{};
  std::array<uint8_t, 16> FKey{};
  uint8_t FPermissions = 0xFF;
};

// Encrypting side (the writer's): /O, /U, /P and the key from the settings.
class TkxPDFEncryption : public TkxBasePDFCrypt {
public:
  // The file identifier is 16 bytes from the cryptographic random source; the seed text
  // and creation date are kept in the signature for the writer and not used.
  TkxPDFEncryption(const std::string& ASeedText, const TkxPDFEncryptionSettings& ASettings,
                   const std::string& ACreationDate);
  ~TkxPDFEncryption() override;

  void EncryptData(uint8_t* AData, size_t ACount, uint32_t AObjectNumber, uint32_t AGeneration) const;
  std::string EncryptString(const std::string& AData, uint32_t AObjectNumber, uint32_t AGeneration) const;
  void EncryptStream(rtl::TMemoryStream& AStream, uint32_t AObjectNumber, uint32_t AGeneration) const;
  int32_t GetPermissionFlags() const;

private:
  std::string FOwnerPassword;
  std::string FUserPassword;
  TkxPaddedPassword FPaddedOwner{};
  TkxPaddedPassword FPaddedUser{};
};

// Decrypting side (the reader's).
class TkxPDFDecrypt : public TkxBasePDFCrypt {
public:
  TkxPDFDecrypt() = default;
  ~TkxPDFDecrypt() override;

  // The trailer's first /ID string as a token: "<…>" gives its hex digits decoded, "(…)"
  // the bytes between the parentheses; bare text longer than 31 characters is taken as
  // hex digits, shorter as bytes. Any length is taken: the key algorithm uses the bytes
  // as they stand.
  void SetFileID(const std::string& AText);
  // The /O and /U strings' token text, delimiters included; an empty text (no token)
  // raises Exception "Invalid Owner Key." or "Invalid User Key.".
  void SetOwnerKey(const std::string& AToken);
  void SetUserKey(const std::string& AToken);
  void SetPermissionFlags(int64_t AP);
  // 1 when the password opens the document (and the settings are filled), 0 otherwise.
  int Authenticate(TkxPDFEncryptionSettings& ASettings, const std::string& APassword);

  void DecryptData(uint8_t* AData, size_t ACount, uint32_t AObjectNumber, uint32_t AGeneration) const;
  void DecryptString(std::string& AData, uint32_t AObjectNumber, uint32_t AGeneration) const;
  void DecryptStream(rtl::TMemoryStream& AStream, uint32_t AObjectNumber, uint32_t AGeneration) const;

  bool GetOpenedAsOwner() const { return FOpenedAsOwner; }
  // 0 when the padded password is the user password; the key becomes the object-key base.
  int CheckUserPassword(const TkxPaddedPassword& APadded);
  // 0 when the password is the owner password; AUserPassword receives the user password.
  int CheckOwnerPassword(const std::string& APassword, std::string& AUserPassword);

private:
  void ApplyPermissionFlags();

  uint8_t FPBytes[4] = {0, 0, 0, 0};
  bool FOpenedAsOwner = false;
  std::array<uint8_t, 16> FObjectKeyBase{};
};

// A file identifier for a new save: 16 bytes from the cryptographic random source.
std::string NewFileID();

// A replacement owner password nobody knows: a fixed word and characters drawn from the
// cryptographic random source.
std::string NewReplacementOwnerPassword();

}  // namespace legacy
