/*
 * Turns the settings of a save into the keys and ciphertext of the standard security handler. Each
 * constructor runs Init, which copies the passwords, level and permissions, settles the file
 * identifier and then derives /O, the file key and /U, in that order because /O enters the file
 * key and the file key enters /U. The derived values are cached with the settings object, so
 * further encryptors built from the same inputs copy them. Every encrypting method ends in
 * EncryptString, which selects the cipher by level and works with a key particular to the object
 * and generation numbers.
 */
#include "engine/objects/kxEncrypt.h"

#include <cstring>

#include "engine/objects/CryptStream.h"
#include "engine/objects/kxAESCrypt.h"
#include "engine/objects/kxSecurityKeys.h"
#include "engine/objects/kxStream.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Random.h"

namespace pdcore {

namespace {

using kxSecurityKeys::Is128Bit;

constexpr size_t kNewFileIDBytes = 16;
// These are the values of /P before any permission is granted. 0xFFFFFFC0 leaves the six low bits
// clear; 0xFFFFF0C0 also clears 0x100 to 0x800, which are granted only at 128 bits.
constexpr uint32_t kNoPermissions40 = 0xFFFFFFC0;
constexpr uint32_t kNoPermissions128 = 0xFFFFF0C0;

struct TPermissionBit {
  TkxUserPermissionsType Permission;
  uint32_t Mask;
  bool Only128Bit;
};
constexpr TPermissionBit kPermissionBits[] = {
    {AllowPrint, 0x4, false},         {AllowModify, 0x8, false},       {AllowCopy, 0x10, false},
    {AllowAnnotation, 0x20, false},   {AllowFormFill, 0x100, true},    {AllowAccessibility, 0x200, true},
    {AllowDocAssembly, 0x400, true}};
// High-resolution printing means something only together with printing.
constexpr uint32_t kHighResPrintBit = 0x800;

}  // namespace

TkxEncrypt::TkxEncrypt(TkxStream* AStream, const std::string& ACreateDate, TkxEncryptionSettings& Settings,
                       TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum)
    : FObjNum(AObjNum), FGenNum(AGenNum), FStream(AStream) {
  Init(Settings);
}

TkxEncrypt::TkxEncrypt(const std::string& AString, const std::string& ACreateDate, TkxEncryptionSettings& Settings,
                       TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum)
    : FObjNum(AObjNum), FGenNum(AGenNum), FString(AString) {
  Init(Settings);
}

TkxEncrypt::TkxEncrypt(const std::string& AFileName, const std::string& ACreationTime,
                       TkxEncryptionSettings& Settings) {
  Init(Settings);
}

TkxEncrypt::~TkxEncrypt() {
  kxSecurityKeys::Wipe(FFileKey.data(), FFileKey.size());
  kxSecurityKeys::Wipe(FOwnerPad.data(), FOwnerPad.size());
  kxSecurityKeys::Wipe(FUserPad.data(), FUserPad.size());
}

void TkxEncrypt::Init(TkxEncryptionSettings& Settings) {
  FOwnerPassword = Settings.GetOwnerPassword();
  FUserPassword = Settings.GetUserPassword();
  // A new encryption is written at the revision of its level, whatever the file had.
  FLevel = Settings.GetLevel();
  FUserPermissions = Settings.GetUserPermissions();
  // The identifier and the permissions must be in place before MakeFileKey, since both enter its
  // digest and the file key.
  MakeFileID(Settings);
  MakeFileKey(Settings);
}

void TkxEncrypt::MakeFileID(TkxEncryptionSettings& Settings) {
  FFileID = FileIDBytes(Settings.GetFileID());
  if (!FFileID.empty()) return;
  // A fresh identifier for every new file: two files must never share a key stream.
  FFileID = crypto::RandomBytes(kNewFileIDBytes);
  // Storing the new identifier in the settings makes the next encryptor take the early return
  // above; without it each one would draw its own and derive a different file key.
  Settings.SetFileID(FileIDText(FFileID));
}

int32_t TkxEncrypt::GetPermissionValue() const {
  // Starts from the preset bits and adds one mask per granted permission. At 128 bits with only
  // AllowPrint granted, 0xFFFFF0C0 | 0x4 gives 0xFFFFF0C4, which is -3900 as the signed number
  // written to /P.
  const bool wide = Is128Bit(Profile());
  uint32_t p = wide ? kNoPermissions128 : kNoPermissions40;
  for (const TPermissionBit& bit : kPermissionBits)
    if ((!bit.Only128Bit || wide) && FUserPermissions.Contains(bit.Permission)) p |= bit.Mask;
  if (wide && FUserPermissions.Contains(AllowHighResPrint) && FUserPermissions.Contains(AllowPrint))
    p |= kHighResPrintBit;
  return static_cast<int32_t>(p);
}

std::array<uint8_t, 32> TkxEncrypt::KeyInputDigest() const {
  crypto::TDigest digest(crypto::THashAlgorithm::haSHA256);
  const uint8_t head[3] = {static_cast<uint8_t>(FLevel), static_cast<uint8_t>(FUserPermissions.Bits()),
                           static_cast<uint8_t>(FRevision)};
  digest.Update(head, sizeof head);
  for (const std::string* s : {&FOwnerPassword, &FUserPassword}) {
    const uint64_t n = s->size();
    // The length in front of each password keeps the pairs "ab", "c" and "a", "bc" from producing
    // the same digest.
    digest.Update(&n, sizeof n);
    digest.Update(*s);
  }
  digest.Update(FFileID.data(), FFileID.size());
  std::array<uint8_t, 32> result;
  digest.Final(result.data());
  return result;
}

void TkxEncrypt::MakeFileKey(const TkxEncryptionSettings& Settings) {
  const std::array<uint8_t, 32> inputs = KeyInputDigest();
  std::optional<TkxEncryptKeyCache>& cache = Settings.EncryptKeyCache();
  // A hit leaves FOwnerPad and FUserPad zero; only the derivation below needs them.
  if (cache && cache->InputDigest == inputs) {
    FOwnerKey = cache->OwnerKey;
    FUserKey = cache->UserKey;
    FFileKey = cache->FileKey;
    return;
  }
  // Without an owner password the user password stands in for it.
  TkxCryptStream::PasswordPadding(FOwnerPassword.empty() ? FUserPassword : FOwnerPassword, FOwnerPad);
  TkxCryptStream::PasswordPadding(FUserPassword, FUserPad);
  // FileKey takes FOwnerKey as input and MakeUserKey uses FFileKey, so these three steps cannot
  // change places.
  MakeOwnerKey();
  FFileKey = kxSecurityKeys::FileKey(FUserPad, FOwnerKey, static_cast<uint32_t>(GetPermissionValue()), FFileID,
                                     Profile(), true);
  MakeUserKey();
  TkxEncryptKeyCache entry;
  entry.InputDigest = inputs;
  entry.OwnerKey = FOwnerKey;
  entry.UserKey = FUserKey;
  entry.FileKey = FFileKey;
  cache = entry;
}

void TkxEncrypt::MakeOwnerKey() {
  kxSecurityKeys::TFileKey key = kxSecurityKeys::OwnerValueKey(FOwnerPad, Profile());
  // The padded user password is encrypted in place under a key made from the owner's. Undoing the
  // passes with the owner password gives the user pad back, from which the file key follows.
  FOwnerKey = FUserPad;
  kxSecurityKeys::RC4Passes(key.data(), Profile(), FOwnerKey.data(), 32, false);
  kxSecurityKeys::Wipe(key.data(), key.size());
}

void TkxEncrypt::MakeUserKey() {
  uint32_t compare = 0;
  FUserKey = kxSecurityKeys::UserValue(FFileKey, FFileID, Profile(), compare);
}

std::string TkxEncrypt::EncryptString(const std::string& AInput, uint32_t AObjNum, uint32_t AGenNum) const {
  std::string out;
  if (FLevel == elAES_128Bit) {
    const TkxMD5Context ctx = kxSecurityKeys::ObjectKeyInput(FFileKey, Profile(), AObjNum, AGenNum);
    TkxxAESCrypt::EncryptBytes(AInput, out, ctx, 128, cmPDF);
  } else {
    out = AInput;
    kxSecurityKeys::ObjectRC4(FFileKey, Profile(), AObjNum, AGenNum, reinterpret_cast<uint8_t*>(out.data()), out.size());
  }
  return out;
}

void TkxEncrypt::EncryptBytes(const Bytes& AInputBytes, Bytes& AOutputBytes, uint32_t AObjNum,
                              uint32_t AGenNum) const {
  const std::string out = EncryptString(std::string(AInputBytes.begin(), AInputBytes.end()), AObjNum, AGenNum);
  AOutputBytes.assign(out.begin(), out.end());
}

void TkxEncrypt::EncryptBuffer(const std::string& ASrc, std::string& ADest, uint32_t AObjNum, uint32_t AGenNum) const {
  ADest += EncryptString(ASrc, AObjNum, AGenNum);
}

void TkxEncrypt::EncryptStream(TkxStream* AStream, uint32_t ADataSize, uint32_t AObjNum, uint32_t AGenNum) const {
  std::string plain;
  if (FStream) FStream->Read(plain, ADataSize);
  AStream->Write(EncryptString(plain, AObjNum, AGenNum));
}

uint32_t TkxEncrypt::Write(const std::string& ABuffer, uint32_t ACount) {
  // Encrypting comes before the reset, so an exception from it leaves the source stream untouched.
  const std::string out = EncryptString(ABuffer, FObjNum, FGenNum);
  if (!FStream) return 0;
  FStream->Reset();
  return FStream->Write(out);
}

uint32_t TkxEncrypt::Write(TkxStream* AOutStream, uint32_t ACount) {
  EncryptStream(AOutStream, ACount, FObjNum, FGenNum);
  return ACount;
}

}  // namespace pdcore
