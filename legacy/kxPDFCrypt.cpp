/*
 * Derives the RC4 document key of a password-protected PDF and uses it to encrypt or decrypt
 * strings and streams. Both sides meet in ComputeKey, which hashes the padded password with the /O
 * value, the permission bytes and the file identifier, so all of these must be in place before a
 * key is computed. The encrypting constructor does everything in one fixed order: identifier, /O,
 * key, /U. The decrypting side needs its setters called first and then Authenticate, which leaves
 * behind the base key that the later decrypt calls use. The settings object carries passwords,
 * level and permissions from a document opened to one saved.
 */
#include "legacy/kxPDFCrypt.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "legacy/kxPDFResStrs.h"
#include "legacy/kxUtils.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/RC4.h"
#include "platform/crypto/Random.h"
#include "platform/rtl/Exception.h"

namespace legacy {

namespace {

using crypto::THashAlgorithm;
using crypto::TDigest;

constexpr int CExtraHashRounds = 50;
constexpr int CRC4Passes = 20;
constexpr size_t CFileIDLength = 16;
// Bare identifier text longer than this is hex digits (16 bytes make 32 of them).
constexpr size_t CMaxBareFileIDBytes = 31;
constexpr int32_t CMinKeyBits = 40;
constexpr int32_t CMaxKeyBits = 128;
constexpr const char* CReplacementWord = "kxOwner";
constexpr size_t CReplacementRandomChars = 24;

// Rehashes the first ALength bytes in place, ARounds times. ALength must not exceed the 16 bytes
// MD5 yields; bytes of ADigest beyond it keep their old values, which is why ComputeKey clears
// them afterwards.
void HashRounds(uint8_t* ADigest, size_t ALength, int ARounds) {
  for (int i = 0; i < ARounds; ++i) {
    const auto LNext = crypto::MD5(ADigest, ALength);
    std::copy_n(LNext.begin(), ALength, ADigest);
  }
}

bool Revision3(int32_t ARevision) { return ARevision >= 3; }

// RC4 applied AFrom .. ATo passes (either direction) with the key bytes XORed with the pass.
void RC4Passes(const uint8_t* AKey, size_t AKeyLength, uint8_t* AData, size_t ACount, int AFirst, int ALast) {
  // Each pass only XORs the data with a keystream that depends on the key and the pass number, so
  // running the same set of passes a second time restores the data. The writer uses 0 to 19 and
  // the reader 19 to 0.
  const int LStep = AFirst <= ALast ? 1 : -1;
  // Holds the longest document key, so AKeyLength must be at most 16.
  uint8_t LKey[16];
  // The end test sits at the bottom of the loop so that ALast itself is processed in either
  // direction, and AFirst equal to ALast gives exactly one pass.
  for (int i = AFirst;; i += LStep) {
    for (size_t k = 0; k < AKeyLength; ++k) LKey[k] = static_cast<uint8_t>(AKey[k] ^ static_cast<uint8_t>(i));
    RC4Crypt(LKey, AKeyLength, AData, ACount);
    if (i == ALast) break;
  }
  OPENSSL_cleanse(LKey, sizeof LKey);
}

// The 32 key bytes of /O or /U from its token text.
std::array<uint8_t, 32> KeyFromToken(const std::string& AToken, const char* AMessage) {
  // Both delimiters must be present; with fewer than two characters the size() - 2 below would
  // wrap around.
  if (AToken.size() < 2) throw rtl::Exception(AMessage);
  std::string LBytes;
  if (AToken.front() == '<')
    LBytes = HexTextToBytes(AToken);
  else
    // The reader keeps literal strings unescaped already, so the bytes between the
    // delimiters are the key (a second unescaping would damage keys holding a backslash).
    LBytes = AToken.substr(1, AToken.size() - 2);
  // Zero-filled first, so a token with fewer than 32 bytes is completed with zeros, while a longer
  // one is cut at 32.
  std::array<uint8_t, 32> LKey{};
  std::copy_n(LBytes.begin(), std::min<size_t>(LBytes.size(), LKey.size()), LKey.begin());
  return LKey;
}

}  // namespace

const TkxPaddedPassword PasswordPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                           0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                           0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

TkxPaddedPassword PadPassword(const std::string& APassword) {
  TkxPaddedPassword LResult;
  const size_t LCount = std::min<size_t>(APassword.size(), 32);
  std::copy_n(reinterpret_cast<const uint8_t*>(APassword.data()), LCount, LResult.begin());
  // A password of 7 bytes is followed by the first 25 padding bytes; an empty one yields the
  // padding itself, and one of 32 bytes or more gets none.
  std::copy_n(PasswordPadding.begin(), 32 - LCount, LResult.begin() + LCount);
  return LResult;
}

void RC4Crypt(const uint8_t* AKey, size_t AKeyLength, uint8_t* AData, size_t ACount) {
  if (AKeyLength < 1 || AKeyLength > crypto::RC4MaxKeyLength) throw rtl::Exception(resstrs::SRC4InvalidKeyLength);
  crypto::RC4Crypt(AKey, AKeyLength, AData, ACount);
}

std::string NewFileID() {
  const auto LBytes = crypto::RandomBytes(CFileIDLength);
  return std::string(LBytes.begin(), LBytes.end());
}

std::string NewReplacementOwnerPassword() {
  static constexpr char CAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string LResult = CReplacementWord;
  // The sizeof counts the terminating zero, so 1 is taken off to leave the 62 letters and digits.
  // The result has 7 + 24 = 31 characters, which fits the 32 bytes PadPassword keeps, so no random
  // character is lost.
  for (size_t i = 0; i < CReplacementRandomChars; ++i)
    LResult += CAlphabet[crypto::RandomBelow(static_cast<uint32_t>(sizeof CAlphabet - 1))];
  return LResult;
}

// ---------------------------------------------------------------- settings

TkxPDFEncryptionSettings::~TkxPDFEncryptionSettings() {
  // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be dropped by
  // the optimizer.
  OPENSSL_cleanse(FOwnerPassword.data(), FOwnerPassword.size());
  OPENSSL_cleanse(FUserPassword.data(), FUserPassword.size());
}

// Called by each setter before it assigns, so a refused change leaves the field as it was.
// TkxPDFDecrypt fills the fields directly as a friend and does not pass through this check.
void TkxPDFEncryptionSettings::CheckOwner() const {
  if (FOwnerFlag == 0) throw rtl::Exception(resstrs::SUserCannotChangeEncryption);
}

void TkxPDFEncryptionSettings::SetEnabled(bool AValue) {
  CheckOwner();
  FEnabled = AValue;
}
void TkxPDFEncryptionSettings::SetLevel(TkxPDFEncryptionLevel AValue) {
  CheckOwner();
  FLevel = AValue;
}
void TkxPDFEncryptionSettings::SetOwnerPassword(const std::string& AValue) {
  CheckOwner();
  FOwnerPassword = AValue;
}
void TkxPDFEncryptionSettings::SetUserPassword(const std::string& AValue) {
  CheckOwner();
  FUserPassword = AValue;
}
void TkxPDFEncryptionSettings::SetUserPermissions(TkxUserPermissions AValue) {
  CheckOwner();
  FUserPermissions = AValue;
}

// ---------------------------------------------------------------- base

void TkxBasePDFCrypt::SetLevel(uint8_t ALevel) {
  if (ALevel == 0)
    SetRevision(2, CMinKeyBits);
  else
    SetRevision(3, CMaxKeyBits);
}

void TkxBasePDFCrypt::SetRevision(int32_t ARevision, int32_t AKeyBits) {
  // Revisions above 3 run the revision 3 algorithm and those below 2 run revision 2. With revision
  // 3, 64 bits give an 8-byte key, while 60 bits, not being a multiple of 8, become 128.
  FRevision = Revision3(ARevision) ? 3 : 2;
  int32_t LBits = CMinKeyBits;
  if (FRevision == 3)
    LBits = AKeyBits >= CMinKeyBits && AKeyBits <= CMaxKeyBits && AKeyBits % 8 == 0 ? AKeyBits : CMaxKeyBits;
  FKeyLength = static_cast<size_t>(LBits / 8);
  // The level follows the key length and not the revision: revision 3 with 40 bits has level 0 but
  // still runs the extra hash rounds and the 20 RC4 passes.
  FLevel = LBits == CMinKeyBits ? 0 : 1;
}

TkxBasePDFCrypt::~TkxBasePDFCrypt() {
  OPENSSL_cleanse(FKey.data(), FKey.size());
  OPENSSL_cleanse(FOwnerKey.data(), FOwnerKey.size());
  OPENSSL_cleanse(FUserKey.data(), FUserKey.size());
}

// Hashes the document key with the low three bytes of the object number and the low two of the
// generation, low byte first, so that each object gets a key of its own. Object 258 contributes
// the bytes 02 01 00.
std::vector<uint8_t> TkxBasePDFCrypt::ObjectKey(const uint8_t* ABaseKey, uint32_t AObjectNumber,
                                                uint32_t AGeneration) const {
  const size_t n = KeyLength();
  // Room for the longest key plus the five number bytes: 16 + 5 = 21.
  uint8_t LInput[21];
  std::copy_n(ABaseKey, n, LInput);
  LInput[n] = static_cast<uint8_t>(AObjectNumber);
  LInput[n + 1] = static_cast<uint8_t>(AObjectNumber >> 8);
  LInput[n + 2] = static_cast<uint8_t>(AObjectNumber >> 16);
  LInput[n + 3] = static_cast<uint8_t>(AGeneration);
  LInput[n + 4] = static_cast<uint8_t>(AGeneration >> 8);
  const auto LDigest = crypto::MD5(LInput, n + 5);
  OPENSSL_cleanse(LInput, sizeof LInput);
  // The object key is five bytes longer than the document key, up to the digest's 16: a 5-byte key
  // gives 10 bytes, a 16-byte key gives 16.
  return std::vector<uint8_t>(LDigest.begin(), LDigest.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(n + 5, 16)));
}

// The order of the updates is part of the algorithm, and FOwnerKey and FFileID must already hold
// their final values. Reader and writer both come here, so a change on this path affects the
// opening of files already written.
std::array<uint8_t, 16> TkxBasePDFCrypt::ComputeKey(const TkxPaddedPassword& APadded, const uint8_t APBytes[4]) const {
  TDigest LDigest(THashAlgorithm::haMD5);
  LDigest.Update(APadded.data(), APadded.size());
  LDigest.Update(FOwnerKey.data(), FOwnerKey.size());
  LDigest.Update(APBytes, 4);
  LDigest.Update(FFileID.data(), FFileID.size());
  std::array<uint8_t, 16> LKey{};
  LDigest.Final(LKey.data());
  // Each of the extra rounds hashes the key's own length, not the whole digest.
  if (Revision3(FRevision)) HashRounds(LKey.data(), KeyLength(), CExtraHashRounds);
  // For a 40-bit key, bytes 5 to 15 are cleared so that nothing of the digest remains beyond the
  // key.
  std::fill(LKey.begin() + static_cast<std::ptrdiff_t>(KeyLength()), LKey.end(), 0);
  return LKey;
}

// ---------------------------------------------------------------- encrypting side

TkxPDFEncryption::TkxPDFEncryption(const std::string& /*ASeedText*/, const TkxPDFEncryptionSettings& ASettings,
                                   const std::string& /*ACreationDate*/) {
  FOwnerPassword = ASettings.FOwnerPassword;
  FUserPassword = ASettings.FUserPassword;
  // Comes first because the revision and key length it sets steer every step below.
  SetLevel(ASettings.FLevel == el40bit ? 0 : 1);
  // Must precede the call of GetPermissionFlags further down, which reads this byte.
  FPermissions = static_cast<uint8_t>(ASettings.FUserPermissions.Bits());
  // A fresh random identifier: derived from fixed text and a date it would repeat
  // across documents and weaken the keys.
  const std::string LID = NewFileID();
  FFileID.assign(LID.begin(), LID.end());
  // Without an owner password, the user password keys /O instead.
  FPaddedOwner = PadPassword(FOwnerPassword.empty() ? FUserPassword : FOwnerPassword);
  FPaddedUser = PadPassword(FUserPassword);
  const size_t n = KeyLength();

  // /O
  auto LOwnerDigest = crypto::MD5(FPaddedOwner.data(), FPaddedOwner.size());
  // The owner digest is rehashed over all 16 bytes whatever the key length, unlike in ComputeKey.
  // CheckOwnerPassword does the same and has to stay in step.
  if (Revision3(FRevision)) HashRounds(LOwnerDigest.data(), 16, CExtraHashRounds);
  // /O is the padded user password encrypted under a key from the owner password; this is what
  // lets the reader get from the owner password back to the user password.
  FOwnerKey = FPaddedUser;
  if (!Revision3(FRevision))
    RC4Crypt(LOwnerDigest.data(), n, FOwnerKey.data(), FOwnerKey.size());
  else
    RC4Passes(LOwnerDigest.data(), n, FOwnerKey.data(), FOwnerKey.size(), 0, CRC4Passes - 1);
  OPENSSL_cleanse(LOwnerDigest.data(), LOwnerDigest.size());

  // Key
  const uint32_t LP = static_cast<uint32_t>(GetPermissionFlags());
  // Low byte first, the same order in which SetPermissionFlags stores the bytes when the file is
  // read. Any difference here would give the reader another key.
  const uint8_t LPBytes[4] = {static_cast<uint8_t>(LP), static_cast<uint8_t>(LP >> 8), static_cast<uint8_t>(LP >> 16),
                              static_cast<uint8_t>(LP >> 24)};
  // Can only run once /O and the identifier are final, since both go into the hash.
  FKey = ComputeKey(FPaddedUser, LPBytes);

  // /U
  if (!Revision3(FRevision)) {
    FUserKey = PasswordPadding;
    RC4Crypt(FKey.data(), n, FUserKey.data(), FUserKey.size());
  } else {
    TDigest LDigest(THashAlgorithm::haMD5);
    LDigest.Update(PasswordPadding.data(), PasswordPadding.size());
    LDigest.Update(FFileID.data(), FFileID.size());
    // The digest fills only the first 16 of the 32 bytes; the rest stay zero and are left out of
    // the RC4 passes and of the reader's comparison.
    FUserKey.fill(0);
    LDigest.Final(FUserKey.data());
    RC4Passes(FKey.data(), n, FUserKey.data(), 16, 0, CRC4Passes - 1);
  }
}

// Wipes the password copies held here; the base destructor runs afterwards and wipes the keys.
TkxPDFEncryption::~TkxPDFEncryption() {
  OPENSSL_cleanse(FOwnerPassword.data(), FOwnerPassword.size());
  OPENSSL_cleanse(FUserPassword.data(), FUserPassword.size());
  OPENSSL_cleanse(FPaddedOwner.data(), FPaddedOwner.size());
  OPENSSL_cleanse(FPaddedUser.data(), FPaddedUser.size());
}

// Starts with the permission bits clear and the others from 0x40 up set, then adds one bit per
// permission, so no addition can carry. With all permissions, both levels reach 0xFFFFFFFC, which
// is -4; with none, level 1 gives 0xFFFFF0C0, or -3904.
int32_t TkxPDFEncryption::GetPermissionFlags() const {
  const auto LPerms = GetPermissions();
  uint32_t LP = FLevel == 0 ? 0xFFFFFFC0u : 0xFFFFF0C0u;
  if (LPerms.Contains(AllowPrint)) LP += 4;
  if (LPerms.Contains(AllowModify)) LP += 8;
  if (LPerms.Contains(AllowCopy)) LP += 16;
  if (LPerms.Contains(AllowAnnotation)) LP += 32;
  if (FLevel != 0) {
    if (LPerms.Contains(AllowFormFill)) LP += 0x100;
    if (LPerms.Contains(AllowAccessibility)) LP += 0x200;
    if (LPerms.Contains(AllowDocAssembly)) LP += 0x400;
    // High resolution printing is written only together with the plain print permission.
    if (LPerms.Contains(AllowHighResPrint) && LPerms.Contains(AllowPrint)) LP += 0x800;
  }
  return static_cast<int32_t>(LP);
}

// Encrypts in place without changing the length. The object number and generation must be the ones
// under which the data is written, because the reader rebuilds the key from them.
void TkxPDFEncryption::EncryptData(uint8_t* AData, size_t ACount, uint32_t AObjectNumber, uint32_t AGeneration) const {
  if (ACount == 0) return;
  auto LKey = ObjectKey(FKey.data(), AObjectNumber, AGeneration);
  RC4Crypt(LKey.data(), LKey.size(), AData, ACount);
  OPENSSL_cleanse(LKey.data(), LKey.size());
}

std::string TkxPDFEncryption::EncryptString(const std::string& AData, uint32_t AObjectNumber,
                                            uint32_t AGeneration) const {
  std::string LResult = AData;
  EncryptData(reinterpret_cast<uint8_t*>(LResult.data()), LResult.size(), AObjectNumber, AGeneration);
  return LResult;
}

void TkxPDFEncryption::EncryptStream(rtl::TMemoryStream& AStream, uint32_t AObjectNumber, uint32_t AGeneration) const {
  EncryptData(AStream.GetMemory(), static_cast<size_t>(AStream.GetSize()), AObjectNumber, AGeneration);
}

// ---------------------------------------------------------------- decrypting side

TkxPDFDecrypt::~TkxPDFDecrypt() { OPENSSL_cleanse(FObjectKeyBase.data(), FObjectKeyBase.size()); }

void TkxPDFDecrypt::SetFileID(const std::string& AText) {
  const bool LHexToken = AText.size() >= 2 && AText.front() == '<' && AText.back() == '>';
  const bool LLiteralToken = AText.size() >= 2 && AText.front() == '(' && AText.back() == ')';
  std::string LBytes;
  if (LLiteralToken) {
    LBytes = AText.substr(1, AText.size() - 2);
  } else if (LHexToken || AText.size() > CMaxBareFileIDBytes) {
    std::string LDigits;
    // Keeping only hex digits drops the angle brackets and any blanks between digits. The token
    // <0A1> becomes 0A1, then 0A10, and so the bytes 0A 10.
    for (char c : AText)
      if (std::isxdigit(static_cast<unsigned char>(c))) LDigits += c;
    // An odd last digit stands for its high nibble, as in any hex string.
    if (LDigits.size() % 2 != 0) LDigits += '0';
    LBytes = HexTextToBytes(LDigits);
  } else {
    LBytes = AText;
  }
  FFileID.assign(LBytes.begin(), LBytes.end());
}

void TkxPDFDecrypt::SetOwnerKey(const std::string& AToken) { FOwnerKey = KeyFromToken(AToken, resstrs::SInvalidOwnerKey); }

void TkxPDFDecrypt::SetUserKey(const std::string& AToken) { FUserKey = KeyFromToken(AToken, resstrs::SInvalidUserKey); }

// Accepts /P written as a signed or an unsigned number: -4 and 4294967292 both give FC FF FF FF.
// The upper two bytes are not copied from the value but set to FF or 00, so 65532 gives FC FF 00
// 00. All four bytes enter the key hash.
void TkxPDFDecrypt::SetPermissionFlags(int64_t AP) {
  const auto LP = static_cast<uint64_t>(AP);
  FPBytes[0] = static_cast<uint8_t>(LP);
  FPBytes[1] = static_cast<uint8_t>(LP >> 8);
  const uint8_t LHigh = (AP < 0 || AP > 0xFFFF) ? 0xFF : 0x00;
  FPBytes[2] = LHigh;
  FPBytes[3] = LHigh;
}

// Needs the revision, identifier, /O, /U and permission bytes set beforehand. It computes the key
// this password would give, decrypts a copy of /U with it and compares the result with what the
// writer had encrypted there.
int TkxPDFDecrypt::CheckUserPassword(const TkxPaddedPassword& APadded) {
  const auto LKey = ComputeKey(APadded, FPBytes);
  bool LMatch = false;
  if (Revision3(FRevision)) {
    auto LU = FUserKey;
    RC4Passes(LKey.data(), KeyLength(), LU.data(), LU.size(), CRC4Passes - 1, 0);
    TDigest LDigest(THashAlgorithm::haMD5);
    LDigest.Update(PasswordPadding.data(), PasswordPadding.size());
    LDigest.Update(FFileID.data(), FFileID.size());
    const auto LExpected = LDigest.Final();
    // Only the digest's bytes are compared; whatever follows them in /U has no influence.
    LMatch = std::equal(LExpected.begin(), LExpected.end(), LU.begin());
  } else {
    auto LU = FUserKey;
    RC4Crypt(LKey.data(), KeyLength(), LU.data(), LU.size());
    LMatch = LU == PasswordPadding;
  }
  // A mismatch returns before any key is stored, so a failed attempt leaves the object as it was.
  if (!LMatch) return 1;
  FObjectKeyBase = LKey;
  FKey = LKey;
  return 0;
}

// Undoes the /O step of the encrypting constructor to get the padded user password, then lets
// CheckUserPassword decide. A wrong owner password yields meaningless bytes that fail there.
int TkxPDFDecrypt::CheckOwnerPassword(const std::string& APassword, std::string& AUserPassword) {
  const auto LPadded = PadPassword(APassword);
  auto LDigest = crypto::MD5(LPadded.data(), LPadded.size());
  if (Revision3(FRevision)) HashRounds(LDigest.data(), 16, CExtraHashRounds);
  TkxPaddedPassword LUser = FOwnerKey;
  if (!Revision3(FRevision))
    RC4Crypt(LDigest.data(), KeyLength(), LUser.data(), LUser.size());
  else
    RC4Passes(LDigest.data(), KeyLength(), LUser.data(), LUser.size(), CRC4Passes - 1, 0);
  OPENSSL_cleanse(LDigest.data(), LDigest.size());
  size_t LEnd = LUser.size();
  // The text ends where the padding's first two bytes appear: for a 7-byte password that is index
  // 7. If the pair is not found, all 32 bytes are kept.
  for (size_t i = 0; i + 1 < LUser.size(); ++i)
    if (LUser[i] == PasswordPadding[0] && LUser[i + 1] == PasswordPadding[1]) {
      LEnd = i;
      break;
    }
  // The whole padded block is tested, so the end found above affects only the text handed back and
  // not the outcome.
  const int LResult = CheckUserPassword(LUser);
  if (LResult == 0) AUserPassword.assign(reinterpret_cast<const char*>(LUser.data()), LEnd);
  OPENSSL_cleanse(LUser.data(), LUser.size());
  return LResult;
}

// Only removes permissions from the current set and never adds one. Revision 2 has no bits for the
// last four, so they stay as they were.
void TkxPDFDecrypt::ApplyPermissionFlags() {
  const uint32_t LP = FPBytes[0] | (uint32_t{FPBytes[1]} << 8);
  auto LPerms = GetPermissions();
  if ((LP & 4) == 0) LPerms.Exclude(AllowPrint);
  if ((LP & 8) == 0) LPerms.Exclude(AllowModify);
  if ((LP & 16) == 0) LPerms.Exclude(AllowCopy);
  if ((LP & 32) == 0) LPerms.Exclude(AllowAnnotation);
  if (Revision3(FRevision)) {
    if ((LP & 0x100) == 0) LPerms.Exclude(AllowFormFill);
    if ((LP & 0x200) == 0) LPerms.Exclude(AllowAccessibility);
    if ((LP & 0x400) == 0) LPerms.Exclude(AllowDocAssembly);
    if ((LP & 0x800) == 0) LPerms.Exclude(AllowHighResPrint);
  }
  FPermissions = static_cast<uint8_t>(LPerms.Bits());
}

int TkxPDFDecrypt::Authenticate(TkxPDFEncryptionSettings& ASettings, const std::string& APassword) {
  std::string LUserPassword;
  // The owner check comes first, so a password that serves as both opens the document with owner
  // rights. The /P flags are not applied on this path and restrict nothing.
  if (CheckOwnerPassword(APassword, LUserPassword) == 0) {
    FOpenedAsOwner = true;
    ASettings.FEnabled = true;
    ASettings.FOwnerPassword = APassword;
    ASettings.FUserPassword = LUserPassword;
    ASettings.FUserPermissions = GetPermissions();
    ASettings.FLevel = FLevel == 0 ? el40bit : el128bit;
    OPENSSL_cleanse(LUserPassword.data(), LUserPassword.size());
    return 1;
  }
  if (CheckUserPassword(PadPassword(APassword)) != 0) return 0;
  ApplyPermissionFlags();
  ASettings.FEnabled = true;
  ASettings.FUserPassword = APassword;
  ASettings.FUserPermissions = GetPermissions();
  ASettings.FLevel = FLevel == 0 ? el40bit : el128bit;
  // The real owner password is unknown here. Left empty, it would make the encrypting constructor
  // key /O with the user password, and a saved copy would then open with owner rights for the
  // user.
  ASettings.FOwnerPassword = NewReplacementOwnerPassword();
  ASettings.FOwnerFlag = 0;
  return 1;
}

// Uses the base key stored by a successful password check; until then it is all zeros. RC4 is its
// own inverse, so this mirrors EncryptData step by step.
void TkxPDFDecrypt::DecryptData(uint8_t* AData, size_t ACount, uint32_t AObjectNumber, uint32_t AGeneration) const {
  if (ACount == 0) return;
  auto LKey = ObjectKey(FObjectKeyBase.data(), AObjectNumber, AGeneration);
  RC4Crypt(LKey.data(), LKey.size(), AData, ACount);
  OPENSSL_cleanse(LKey.data(), LKey.size());
}

void TkxPDFDecrypt::DecryptString(std::string& AData, uint32_t AObjectNumber, uint32_t AGeneration) const {
  DecryptData(reinterpret_cast<uint8_t*>(AData.data()), AData.size(), AObjectNumber, AGeneration);
}

void TkxPDFDecrypt::DecryptStream(rtl::TMemoryStream& AStream, uint32_t AObjectNumber, uint32_t AGeneration) const {
  DecryptData(AStream.GetMemory(), static_cast<size_t>(AStream.GetSize()), AObjectNumber, AGeneration);
}

}  // namespace legacy
