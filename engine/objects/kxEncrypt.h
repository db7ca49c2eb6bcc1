#pragma once
// The writing half of the standard security handler: from the settings to apply on
// save it takes the file identifier, computes /O, /U, /P and the file key, and
// encrypts the bytes of one string or stream with RC4 or AES-128. It is the encoder of
// a TkxCryptStream.
#include <array>
#include <cstdint>
#include <string>

#include "engine/objects/EncodeIntf.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/kxSecurityKeys.h"
#include "engine/objects/kxTypes.h"

namespace pdcore {

class TkxStream;

class TkxEncrypt : public TkxEncode {
public:
  using TkxEncode::Write;
  // Settings: the settings to apply on save. Its FileID is the identifier of the save;
  // when it is empty, 16 bytes of the cryptographic random source are drawn and stored
  // there, so that every encryptor of the save and the encryption dictionary agree. The
  // keys are kept with the settings and derived once per set of inputs.
  // ACreateDate, AEncryptAlg and AKeyLength no longer influence anything: the level
  // selects the cipher and the identifier does not come from the date.
  TkxEncrypt(TkxStream* AStream, const std::string& ACreateDate, TkxEncryptionSettings& Settings,
             TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);
  TkxEncrypt(const std::string& AString, const std::string& ACreateDate, TkxEncryptionSettings& Settings,
             TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum);
  // Identifier form, for the encryption dictionary; no source, no object numbers.
  TkxEncrypt(const std::string& AFileName, const std::string& ACreationTime, TkxEncryptionSettings& Settings);
  ~TkxEncrypt() override;

  // RC4: output as long as the input. AES: 16 bytes of initialisation vector, then the
  // padded input encrypted.
  void EncryptBytes(const Bytes& AInputBytes, Bytes& AOutputBytes, uint32_t AObjNum, uint32_t AGenNum) const;
  std::string EncryptString(const std::string& AInput, uint32_t AObjNum, uint32_t AGenNum) const;
  // Appends the encryption of ASrc to ADest.
  void EncryptBuffer(const std::string& ASrc, std::string& ADest, uint32_t AObjNum, uint32_t AGenNum) const;
  // Reads ADataSize bytes of the source stream and writes their encryption to AStream.
  void EncryptStream(TkxStream* AStream, uint32_t ADataSize, uint32_t AObjNum, uint32_t AGenNum) const;

  // Encrypts ABuffer for this object, resets the source and writes the result into it.
  uint32_t Write(const std::string& ABuffer, uint32_t ACount) override;
  // EncryptStream of ACount bytes into AOutStream; returns ACount. Exceptions pass on,
  // so that a failed encryption fails the save.
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;

  int32_t GetPermissionValue() const;
  std::string GetFileID() const { return std::string(FFileID.begin(), FFileID.end()); }
  std::string GetOwnerKey() const { return std::string(FOwnerKey.begin(), FOwnerKey.end()); }
  std::string GetUserKey() const { return std::string(FUserKey.begin(), FUserKey.end()); }
  TkxPDFEncryptionLevel GetLevel() const { return FLevel; }
  kxSecurityKeys::TKeyProfile Profile() const { return {FLevel, FRevision}; }

private:
  void Init(TkxEncryptionSettings& Settings);
  void MakeFileID(TkxEncryptionSettings& Settings);
  void MakeFileKey(const TkxEncryptionSettings& Settings);
  void MakeOwnerKey();
  void MakeUserKey();
  std::array<uint8_t, 32> KeyInputDigest() const;

  std::string FOwnerPassword;
  std::string FUserPassword;
  std::array<uint8_t, 32> FOwnerKey{};
  std::array<uint8_t, 32> FUserKey{};
  std::array<uint8_t, 32> FOwnerPad{};
  std::array<uint8_t, 32> FUserPad{};
  std::array<uint8_t, 16> FFileKey{};
  TkxUserPermissions FUserPermissions;
  TkxPDFEncryptionLevel FLevel = elRC4_128Bit;
  int32_t FRevision = 0;  // new encryption: always that of the level
  Bytes FFileID;
  uint32_t FObjNum = 0;
  uint32_t FGenNum = 0;
  TkxStream* FStream = nullptr;
  std::string FString;
};

}  // namespace pdcore
