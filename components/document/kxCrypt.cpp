/*
 * Keeps replaced or discarded passwords from lingering in memory by overwriting their characters
 * first. Assignment goes through the password setters, so they are the one place where an old
 * password gives way to a new one.
 */
#include "components/document/kxCrypt.h"

#include "engine/objects/kxSecurityKeys.h"

namespace pdcomps {

void WipeSecret(std::u16string& ASecret) noexcept {
  pdcore::kxSecurityKeys::Wipe(ASecret.data(), ASecret.size() * sizeof(char16_t));
  ASecret.clear();
}

void WipeSecret(std::string& ASecret) noexcept {
  pdcore::kxSecurityKeys::Wipe(ASecret.data(), ASecret.size());
  ASecret.clear();
}

TkxPDFEncryptionSettings::~TkxPDFEncryptionSettings() {
  WipeSecret(FOwnerPassword);
  WipeSecret(FUserPassword);
}

TkxPDFEncryptionSettings& TkxPDFEncryptionSettings::operator=(const TkxPDFEncryptionSettings& AOther) {
  // Without this check the setters would wipe the very password they are about to copy, since
  // source and target are the same string.
  if (this == &AOther) return *this;
  FEnabled = AOther.FEnabled;
  FLevel = AOther.FLevel;
  FLevelChosen = AOther.FLevelChosen;
  SetOwnerPassword(AOther.FOwnerPassword);
  SetUserPassword(AOther.FUserPassword);
  FUserPermissions = AOther.FUserPermissions;
  return *this;
}

void TkxPDFEncryptionSettings::SetOwnerPassword(const std::u16string& AValue) {
  WipeSecret(FOwnerPassword);
  FOwnerPassword = AValue;
}

void TkxPDFEncryptionSettings::SetUserPassword(const std::u16string& AValue) {
  WipeSecret(FUserPassword);
  FUserPassword = AValue;
}

bool TkxPDFEncryptionSettings::operator==(const TkxPDFEncryptionSettings& AOther) const {
  // FLevelChosen is left out: it tells how the level was set, so settings with equal values
  // compare equal whether or not SetLevel was called.
  return FEnabled == AOther.FEnabled && FLevel == AOther.FLevel && FOwnerPassword == AOther.FOwnerPassword &&
         FUserPassword == AOther.FUserPassword && FUserPermissions == AOther.FUserPermissions;
}

}  // namespace pdcomps
