#pragma once
// The encryption and permissions that the application wants for saved documents. The
// passwords live only in memory: nothing writes them to a file or a log, and they are
// wiped when replaced and when the settings go.
#include <string>

#include "engine/objects/EncryptionSettings.h"

namespace pdcomps {

// 40 and 128 bits (RC4); AES is not offered by the component.
enum TkxPDFEncryptionLevel { el40bit, el128bit };
using pdcore::TkxUserPermissions;
using pdcore::TkxUserPermissionsType;

class TkxPDFEncryptionSettings {
public:
  TkxPDFEncryptionSettings() = default;
  ~TkxPDFEncryptionSettings();
  TkxPDFEncryptionSettings(const TkxPDFEncryptionSettings& AOther) = default;
  TkxPDFEncryptionSettings& operator=(const TkxPDFEncryptionSettings& AOther);

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TkxPDFEncryptionLevel GetLevel() const { return FLevel; }
  void SetLevel(TkxPDFEncryptionLevel AValue) {
    FLevelChosen = true;
    FLevel = AValue;
  }
  // SetLevel was called since the document was loaded: only then does a document loaded
  // with AES give up AES when it is encrypted again.
  bool GetLevelChosen() const { return FLevelChosen; }
  void ForgetLevelChoice() { FLevelChosen = false; }
  const std::u16string& GetOwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(const std::u16string& AValue);
  const std::u16string& GetUserPassword() const { return FUserPassword; }
  void SetUserPassword(const std::u16string& AValue);
  TkxUserPermissions GetUserPermissions() const { return FUserPermissions; }
  void SetUserPermissions(TkxUserPermissions AValue) { FUserPermissions = AValue; }

  bool operator==(const TkxPDFEncryptionSettings& AOther) const;

private:
  bool FEnabled = false;
  TkxPDFEncryptionLevel FLevel = el40bit;
  bool FLevelChosen = false;
  std::u16string FOwnerPassword;
  std::u16string FUserPassword;
  TkxUserPermissions FUserPermissions;
};

// Overwrites the characters of a secret before the text is emptied.
void WipeSecret(std::u16string& ASecret) noexcept;
void WipeSecret(std::string& ASecret) noexcept;

}  // namespace pdcomps
