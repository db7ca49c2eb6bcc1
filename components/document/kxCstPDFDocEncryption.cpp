// Encryption and permissions: the component's settings turned into the engine's
// permission record, and what a save hands the engine.
//
// A document loaded encrypted is saved with the file's own encryption (the passwords
// that opened it carry over) as long as the application leaves the settings as the load
// left them. Disabled settings save it without encryption, and changed ones re-encrypt,
// taking the passwords used to open the document where the application set none (a
// save never re-encrypts with empty passwords) and keeping AES unless the application
// changed the level. Both need owner rights.
#include "components/document/kxCstPDFDoc.h"

#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDBaseDoc.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

void TkxCustomPDFDocument::Authorize(bool AskPassword) {
  if (!OnPassword && !FEncryption.GetEnabled()) return;
  if (AskPassword && OnPassword) OnPassword(this, FPassword, FContinue, FTries);
  FTries = static_cast<int32_t>(static_cast<uint32_t>(FTries) + 1u);
  if (FContinue || FEncryption.GetEnabled()) FillPermissions();
}

void TkxCustomPDFDocument::FillPermissions() {
  WipeSecret(FPermissions.OwnerPassword);
  WipeSecret(FPermissions.UserPassword);
  FPermissions.OwnerPassword = rtl::WideToAnsi(FEncryption.GetOwnerPassword());
  FPermissions.UserPassword = rtl::WideToAnsi(FEncryption.GetUserPassword());
  FPermissions.Level = FEncryption.GetLevel() == el128bit ? pdcore::TkxEncryptionLevel::elRC4_128Bit
                                                          : pdcore::TkxEncryptionLevel::elRC4_40Bit;
  // Every flag follows the settings: a permission the application removed is removed.
  pdcore::UserPermissionsToPermissions(FEncryption.GetUserPermissions(), FPermissions);
  FPermissions.Enable = FEncryption.GetEnabled();
}

namespace {

pdcore::TkxEncryptionLevel RecordLevel(pdcore::TkxPDFEncryptionLevel ALevel) {
  switch (ALevel) {
    case pdcore::elRC4_40Bit: return pdcore::TkxEncryptionLevel::elRC4_40Bit;
    case pdcore::elRC4_128Bit: return pdcore::TkxEncryptionLevel::elRC4_128Bit;
    case pdcore::elAES_128Bit: return pdcore::TkxEncryptionLevel::elAES_128Bit;
  }
  return pdcore::TkxEncryptionLevel::elAES_128Bit;
}

}  // namespace

pdcore::TkxPDPermissions TkxCustomPDFDocument::SaveEncryptionRecord(bool AIncremental) const {
  pdcore::TkxPDPermissions record = FPermissions;
  if (!FPDDoc || !FPDDoc->GetIsEncrypted()) return record;
  const pdcore::TkxPDBaseDoc* base = FPDDoc->GetBaseDoc();
  const pdcore::TkxEncryptionSettings* opened = base ? base->GetUserEncryptionSettings() : nullptr;
  const pdcore::TkxEncryptionSettings* file = base ? base->GetEncryptSettings() : nullptr;
  const bool unchanged = FLoadedEncryption && FEncryption == *FLoadedEncryption;
  if (!FEncryption.GetEnabled()) {
    // Turned off (TurnsEncryptionOff has checked the owner's rights).
    record.Enable = false;
    return record;
  }
  if (unchanged) {
    record.Enable = false;
    // An update keeps the file's encryption as it stands. A full save by the owner
    // states it again, so that the file's own permissions (not the owner's) are written.
    if (AIncremental || !FPDDoc->GetIsOwner() || !opened || !file || !FLoadedEncryption) return record;
    pdcore::UserPermissionsToPermissions(FLoadedEncryption->GetUserPermissions(), record);
    record.Level = RecordLevel(file->GetLevel());
    record.OwnerPassword = opened->GetOwnerPassword();
    record.UserPassword = opened->GetUserPassword();
    record.Enable = true;
    return record;
  }
  if (!FPDDoc->GetIsOwner() || !opened) throw EPasswordError(kxPDFResStrs::SOnlyOwner);
  if (record.OwnerPassword.empty()) record.OwnerPassword = opened->GetOwnerPassword();
  if (record.UserPassword.empty()) record.UserPassword = opened->GetUserPassword();
  if (file && file->GetLevel() == pdcore::elAES_128Bit && !FEncryption.GetLevelChosen())
    record.Level = pdcore::TkxEncryptionLevel::elAES_128Bit;
  return record;
}

bool TkxCustomPDFDocument::TurnsEncryptionOff() const {
  if (!FPDDoc || !FPDDoc->GetIsEncrypted() || FEncryption.GetEnabled()) return false;
  if (!FPDDoc->GetIsOwner()) throw EPasswordError(kxPDFResStrs::SOnlyOwner);
  return true;
}

void TkxCustomPDFDocument::HandOverPassword(pdcore::TkxPDPermissions ARecord) {
  std::string narrowed = rtl::WideToAnsi(FPassword);
  FPDDoc->Authorize(ARecord, narrowed);
  WipeSecret(FPassword);
  FPassword = rtl::AnsiToWide(narrowed);
  WipeSecret(narrowed);
  WipeSecret(ARecord.OwnerPassword);
  WipeSecret(ARecord.UserPassword);
}

}  // namespace pdcomps
