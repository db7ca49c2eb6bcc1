#pragma once
// The reading half of the standard security handler (revisions 2, 3 and 4): checks a
// password against /O and /U, derives the file key, reports the permissions of the
// opened document and decrypts the bytes of one string or stream with RC4 or AES-128.
// It is the decoder of a TkxCryptStream.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/DecodeIntf.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/kxSecurityKeys.h"
#include "engine/objects/kxTypes.h"

namespace pdcore {

class TkxStream;

class TkxDecrypt : public TkxDecode {
public:
  // AEncryptSetings: the document's settings as read from its encryption dictionary
  // (delimited /O and /U, /P, /ID, level, EncryptMetadata). They also keep the result
  // of the password check, so that the document's many decrypters derive the file key
  // once. ACreateDate is not used.
  TkxDecrypt(TkxStream* AStream, const std::string& ACreateDate, TkxEncryptionSettings& AEncryptSetings,
             TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);
  TkxDecrypt(const std::string& AString, const std::string& ACreateDate, TkxEncryptionSettings& AEncryptSetings,
             TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);
  ~TkxDecrypt() override;

  // Reading before the first Reset decrypts first.
  int32_t LookChar() override;
  int32_t GetChar() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;
  // Decrypts the whole source for the object's numbers and starts reading anew.
  void Reset() override;
  // Owner password first, then user password. On success fills ASettings (the settings
  // for saving the document again) and sets the file key; otherwise changes nothing.
  bool CheckPassword(TkxEncryptionSettings& ASettings, const std::string& APassword) override;

  void DecryptBytes(const Bytes& AInputBytes, Bytes& AOutputBytes, uint32_t AObjNo, uint32_t AGenNo) const;
  void DecryptString(const std::string& AInputStr, std::string& AOutputStr, uint32_t AObjNo, uint32_t AGenNo) const;
  // The inverse of DecryptString with the same file key: what an incremental update
  // of the opened file writes, since it must keep the file's encryption.
  void EncryptString(const std::string& AInputStr, std::string& AOutputStr, uint32_t AObjNo, uint32_t AGenNo) const;
  // Reads ADataSize bytes of AInputStream and writes their decryption to AOutputStream.
  void DecryptStream(TkxStream* AInputStream, TkxStream* AOutputStream, uint32_t ADataSize, uint32_t AObjNo,
                     uint32_t AGenNo) const;

  TkxCryptAlgorithm GetAlgorithm() const { return FAlgorithm; }
  void SetAlgorithm(TkxCryptAlgorithm AValue) { FAlgorithm = AValue; }
  TkxPDFEncryptionLevel GetLevel() const { return FLevel; }
  kxSecurityKeys::TKeyProfile Profile() const { return {FLevel, FRevision}; }
  void SetLevel(TkxPDFEncryptionLevel AValue) { FLevel = AValue; }
  // The delimited dictionary texts ("<hex>" or "(bytes)"); empty leaves the value.
  void SetOwnerKey(const std::string& AValue);
  void SetUserKey(const std::string& AValue);
  void SetFileID(const std::string& AValue);
  void SetPermissions(int64_t AValue);
  TkxUserPermissions GetUserPermissions() const { return FUserPermissions; }
  bool GetIsOwner() const { return FIsOwner; }

  // Text begins with "<" and ends with ">".
  static bool IsHex(const std::string& AText);

  // A decrypter of object AObjNum/AGenNum over AStream that uses this one's file key,
  // set by a successful CheckPassword: objects of an opened document need no key
  // derivation of their own.
  std::unique_ptr<TkxDecrypt> ForObject(TkxStream* AStream, uint32_t AObjNum, uint32_t AGenNum) const;

private:
  TkxDecrypt(const TkxDecrypt&) = default;

  void Init(TkxEncryptionSettings& AEncryptSetings);
  void EnsureDecrypted() {
    if (!FDecrypted) Reset();
  }
  // Fills the 32-byte key from a delimited dictionary text.
  static void SetKeyFromText(const std::string& AText, std::array<uint8_t, 32>& AKey);
  bool CheckOwnerPassword(const std::string& APassword, std::array<uint8_t, 32>& AUserPad);
  bool CheckUserPassword(const std::array<uint8_t, 32>& APaddedPassword);
  void SetUserPermissions();
  // Digest of everything the password check depends on.
  std::array<uint8_t, 32> CheckInputDigest(const std::string& APassword) const;

  bool FEncryptMetadata = true;
  TkxPDFEncryptionLevel FLevel = elRC4_128Bit;
  int32_t FRevision = 0;  // as read; 0 follows from the level
  Bytes FFileID;
  std::array<uint8_t, 32> FOwnerKey{};
  std::array<uint8_t, 32> FUserKey{};
  std::array<uint8_t, 16> FFileKey{};
  TkxUserPermissions FUserPermissions = kxAllUserPermissions;
  std::array<uint8_t, 4> FPermissions{};
  bool FIsOwner = false;
  std::string FBuffer;
  size_t FPos = 0;
  TkxStream* FStream = nullptr;
  std::string FString;
  TkxCryptAlgorithm FEncryptAlg;
  int32_t FKeyLength;
  uint32_t FObjNum;
  uint32_t FGenNum;
  TkxCryptAlgorithm FAlgorithm = cryptRC4;
  const TkxEncryptionSettings* FSettings;
  bool FDecrypted = false;
};

}  // namespace pdcore
