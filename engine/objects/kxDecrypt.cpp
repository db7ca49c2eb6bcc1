/*
 * Checks a password against a document's encryption settings and then decrypts or encrypts its
 * strings and streams. Init loads the settings, CheckPassword finds the file key, and
 * DecryptString and EncryptString derive a key per object from it, so a password must have matched
 * before their results mean anything. ForObject makes a reader for one object, whose read methods
 * serve from FBuffer, the wholly decrypted data. Results of the password check are kept in the
 * settings object, which is held by pointer and must outlive its users.
 */
#include "engine/objects/kxDecrypt.h"

#include <cstring>

#include "engine/objects/CryptStream.h"
#include "engine/objects/kxAESCrypt.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSecurityKeys.h"
#include "engine/objects/kxStream.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Random.h"

namespace pdcore {

namespace {

using kxSecurityKeys::Is128Bit;
using kxSecurityKeys::KeyLength;

// Outcomes of a password check as kept in the cache.
constexpr int kNoMatch = 0;
constexpr int kUserMatch = 1;
constexpr int kOwnerMatch = 2;
// Random bytes of an owner password generated for saves after a user-password open.
constexpr size_t kGeneratedOwnerPasswordBytes = 16;
constexpr uint32_t kReadChunk = 65536;

// /P bits (1 = lowest) that grant each permission; the last four only at 128 bits.
struct TPermissionBit {
  uint32_t Mask;
  TkxUserPermissionsType Permission;
  bool Only128Bit;
};
constexpr TPermissionBit kPermissionBits[] = {
    {0x4, AllowPrint, false},          {0x8, AllowModify, false},       {0x10, AllowCopy, false},
    {0x20, AllowAnnotation, false},    {0x100, AllowFormFill, true},    {0x200, AllowAccessibility, true},
    {0x400, AllowDocAssembly, true},   {0x800, AllowHighResPrint, true}};

// Returns the random bytes as hex text, which keeps the password printable, and wipes the raw
// ones.
std::string GenerateOwnerPassword() {
  uint8_t raw[kGeneratedOwnerPasswordBytes];
  crypto::RandomBytes(raw, sizeof raw);
  std::string result = StringToHex2(std::string_view(reinterpret_cast<const char*>(raw), sizeof raw));
  kxSecurityKeys::Wipe(raw, sizeof raw);
  return result;
}

}  // namespace

TkxDecrypt::TkxDecrypt(TkxStream* AStream, const std::string& ACreateDate, TkxEncryptionSettings& AEncryptSetings,
                       TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum)
    : FStream(AStream), FEncryptAlg(AEncryptAlg), FKeyLength(AKeyLength), FObjNum(AObjNum), FGenNum(AGenNum),
      FSettings(&AEncryptSetings) {
  Init(AEncryptSetings);
}

TkxDecrypt::TkxDecrypt(const std::string& AString, const std::string& ACreateDate,
                       TkxEncryptionSettings& AEncryptSetings, TkxCryptAlgorithm AEncryptAlg, int32_t AKeyLength,
                       uint32_t AObjNum, uint32_t AGenNum)
    : FString(AString), FEncryptAlg(AEncryptAlg), FKeyLength(AKeyLength), FObjNum(AObjNum), FGenNum(AGenNum),
      FSettings(&AEncryptSetings) {
  Init(AEncryptSetings);
}

TkxDecrypt::~TkxDecrypt() { kxSecurityKeys::Wipe(FFileKey.data(), FFileKey.size()); }

// Permissions start out complete, because SetUserPermissions can only take some away.
void TkxDecrypt::Init(TkxEncryptionSettings& AEncryptSetings) {
  SetOwnerKey(AEncryptSetings.GetOwnerPassword());
  SetUserKey(AEncryptSetings.GetUserPassword());
  SetLevel(AEncryptSetings.GetLevel());
  FRevision = AEncryptSetings.GetRevision();
  SetPermissions(AEncryptSetings.GetPermission());
  SetFileID(AEncryptSetings.GetFileID());
  FEncryptMetadata = AEncryptSetings.GetEncryptMetadata();
  FUserPermissions = kxAllUserPermissions;
}

// Starts from a copy of this decryptor, so the password need not be checked again for each object.
// The source, position and buffer are reset, as they belong to the reading of one object.
std::unique_ptr<TkxDecrypt> TkxDecrypt::ForObject(TkxStream* AStream, uint32_t AObjNum, uint32_t AGenNum) const {
  std::unique_ptr<TkxDecrypt> result(new TkxDecrypt(*this));
  result->FStream = AStream;
  result->FString.clear();
  result->FBuffer.clear();
  result->FPos = 0;
  result->FDecrypted = false;
  result->FObjNum = AObjNum;
  result->FGenNum = AGenNum;
  return result;
}

bool TkxDecrypt::IsHex(const std::string& AText) {
  return !AText.empty() && AText.front() == '<' && AText.back() == '>';
}

// Drops the first and last characters as the text's delimiters, then decodes hex or copies the
// rest raw: "<0102>" sets the first two bytes to 1 and 2. Text beyond 32 bytes is cut off; shorter
// text leaves the remaining key bytes as they were, and empty text changes nothing.
void TkxDecrypt::SetKeyFromText(const std::string& AText, std::array<uint8_t, 32>& AKey) {
  if (AText.empty()) return;
  const std::string_view inner =
      AText.size() >= 2 ? std::string_view(AText).substr(1, AText.size() - 2) : std::string_view();
  if (IsHex(AText)) {
    const Bytes b = HexToByteArray(inner);
    std::memcpy(AKey.data(), b.data(), std::min(b.size(), AKey.size()));
  } else {
    std::memcpy(AKey.data(), inner.data(), std::min(inner.size(), AKey.size()));
  }
}

void TkxDecrypt::SetOwnerKey(const std::string& AValue) { SetKeyFromText(AValue, FOwnerKey); }

void TkxDecrypt::SetUserKey(const std::string& AValue) { SetKeyFromText(AValue, FUserKey); }

void TkxDecrypt::SetFileID(const std::string& AValue) {
  if (!AValue.empty()) FFileID = FileIDBytes(AValue);
}

// Keeps the low 32 bits, lowest byte first, whether the value came in signed or not: -4 is stored
// as FC FF FF FF.
void TkxDecrypt::SetPermissions(int64_t AValue) {
  const auto v = static_cast<uint32_t>(static_cast<uint64_t>(AValue));
  for (int i = 0; i < 4; ++i) FPermissions[i] = static_cast<uint8_t>(v >> (8 * i));
}

void TkxDecrypt::SetUserPermissions() {
  uint32_t p = 0;
  for (int i = 0; i < 4; ++i) p |= uint32_t{FPermissions[i]} << (8 * i);
  for (const TPermissionBit& bit : kPermissionBits) {
    // Below 128 bits these flags are not consulted, so the four permissions stay granted.
    if (bit.Only128Bit && !Is128Bit(Profile())) continue;
    if ((p & bit.Mask) == 0) FUserPermissions.Exclude(bit.Permission);
  }
}

// Derives a file key from the padded password and computes the user value it would give. UserValue
// sets compare to the number of bytes that count. FFileKey changes only on a match, so a failed
// attempt leaves an earlier key in place.
bool TkxDecrypt::CheckUserPassword(const std::array<uint8_t, 32>& APaddedPassword) {
  uint32_t p = 0;
  for (int i = 0; i < 4; ++i) p |= uint32_t{FPermissions[i]} << (8 * i);
  kxSecurityKeys::TFileKey key =
      kxSecurityKeys::FileKey(APaddedPassword, FOwnerKey, p, FFileID, Profile(), FEncryptMetadata);
  uint32_t compare = 0;
  const kxSecurityKeys::TKey32 expected = kxSecurityKeys::UserValue(key, FFileID, Profile(), compare);
  const bool match = std::memcmp(expected.data(), FUserKey.data(), compare) == 0;
  if (match) FFileKey = key;
  kxSecurityKeys::Wipe(key.data(), key.size());
  return match;
}

// The owner value is the padded user password encrypted under a key made from the owner password.
// Undoing that gives a candidate user password, and the owner password is right if that candidate
// passes the user check. AUserPad holds meaningless bytes when this returns false.
bool TkxDecrypt::CheckOwnerPassword(const std::string& APassword, std::array<uint8_t, 32>& AUserPad) {
  TkxPadding pad;
  TkxCryptStream::PasswordPadding(APassword, pad);
  kxSecurityKeys::TFileKey key = kxSecurityKeys::OwnerValueKey(pad, Profile());
  AUserPad = FOwnerKey;
  kxSecurityKeys::RC4Passes(key.data(), Profile(), AUserPad.data(), 32, true);
  kxSecurityKeys::Wipe(key.data(), key.size());
  kxSecurityKeys::Wipe(pad.data(), pad.size());
  return CheckUserPassword(AUserPad);
}

std::array<uint8_t, 32> TkxDecrypt::CheckInputDigest(const std::string& APassword) const {
  crypto::TDigest digest(crypto::THashAlgorithm::haSHA256);
  const uint8_t head[3] = {static_cast<uint8_t>(FLevel), static_cast<uint8_t>(FEncryptMetadata),
                           static_cast<uint8_t>(FRevision)};
  digest.Update(head, sizeof head);
  digest.Update(FPermissions.data(), FPermissions.size());
  digest.Update(FOwnerKey.data(), FOwnerKey.size());
  digest.Update(FUserKey.data(), FUserKey.size());
  // The length separates the file ID from the password: without it, ID "ab" with password "c"
  // would hash like ID "a" with "bc".
  const uint64_t idLength = FFileID.size();
  digest.Update(&idLength, sizeof idLength);
  digest.Update(FFileID.data(), FFileID.size());
  digest.Update(APassword);
  std::array<uint8_t, 32> result;
  digest.Final(result.data());
  return result;
}

// Runs the key derivation only if the cached digest differs from that of the present inputs, then
// applies the cached outcome to this object and to ASettings. A password that fails is cached as
// well, so repeating it costs one digest.
bool TkxDecrypt::CheckPassword(TkxEncryptionSettings& ASettings, const std::string& APassword) {
  const std::array<uint8_t, 32> inputs = CheckInputDigest(APassword);
  std::optional<TkxPasswordCheckCache>& cache = FSettings->PasswordCheckCache();
  if (!cache || cache->InputDigest != inputs) {
    TkxPasswordCheckCache entry;
    entry.InputDigest = inputs;
    // The owner check goes first, so a password that serves as both opens the document with full
    // rights.
    if (CheckOwnerPassword(APassword, entry.UserPad)) {
      entry.Outcome = kOwnerMatch;
    } else {
      TkxPadding pad;
      TkxCryptStream::PasswordPadding(APassword, pad);
      if (CheckUserPassword(pad)) {
        entry.Outcome = kUserMatch;
        // Kept in the cache entry, so checking the same password again yields the same owner
        // password rather than a new one.
        entry.GeneratedOwnerPassword = GenerateOwnerPassword();
      }
      kxSecurityKeys::Wipe(pad.data(), pad.size());
    }
    entry.FileKey = FFileKey;
    cache = std::move(entry);
  }

  if (cache->Outcome == kOwnerMatch) {
    // Needed on a cache hit, where no check has run on this object to set its key.
    FFileKey = cache->FileKey;
    FIsOwner = true;
    ASettings.SetEnabled(true);
    ASettings.SetOwnerPassword(APassword);
    // This is the 32-byte padded form recovered from the owner value, not the text a user would
    // type.
    ASettings.SetUserPassword(std::string(cache->UserPad.begin(), cache->UserPad.end()));
    ASettings.SetUserPermissions(kxAllUserPermissions);
    ASettings.SetLevel(FLevel);
    ASettings.SetRevision(FRevision);
    return true;
  }
  if (cache->Outcome == kUserMatch) {
    FFileKey = cache->FileKey;
    // Must come before FUserPermissions is passed on below, since it removes what the document
    // withholds.
    SetUserPermissions();
    ASettings.SetEnabled(true);
    ASettings.SetUserPassword(APassword);
    ASettings.SetOwnerPassword(cache->GeneratedOwnerPassword);
    ASettings.SetUserPermissions(FUserPermissions);
    ASettings.SetLevel(FLevel);
    ASettings.SetRevision(FRevision);
    ASettings.SetIsOwner(false);
    return true;
  }
  return false;
}

void TkxDecrypt::DecryptString(const std::string& AInputStr, std::string& AOutputStr, uint32_t AObjNo,
                               uint32_t AGenNo) const {
  // A local copy that is wiped before returning; the member key stays for further objects.
  kxSecurityKeys::TFileKey key = FFileKey;
  if (FLevel == elAES_128Bit) {
    const TkxMD5Context ctx = kxSecurityKeys::ObjectKeyInput(key, Profile(), AObjNo, AGenNo);
    TkxxAESCrypt::DecryptBytes(AInputStr, AOutputStr, ctx, 128, cmPDF);
  } else {
    // RC4 keeps the length, so the copy is decrypted in place.
    AOutputStr = AInputStr;
    kxSecurityKeys::ObjectRC4(key, Profile(), AObjNo, AGenNo, reinterpret_cast<uint8_t*>(AOutputStr.data()),
                              AOutputStr.size());
  }
  kxSecurityKeys::Wipe(key.data(), key.size());
}

// Differs from DecryptString only in the AES branch, because RC4 is its own inverse. AES output is
// longer than its input: 16 bytes become 48, made up of the vector, the data and a full block of
// padding.
void TkxDecrypt::EncryptString(const std::string& AInputStr, std::string& AOutputStr, uint32_t AObjNo,
                               uint32_t AGenNo) const {
  kxSecurityKeys::TFileKey key = FFileKey;
  if (FLevel == elAES_128Bit) {
    const TkxMD5Context ctx = kxSecurityKeys::ObjectKeyInput(key, Profile(), AObjNo, AGenNo);
    TkxxAESCrypt::EncryptBytes(AInputStr, AOutputStr, ctx, 128, cmPDF);
  } else {
    AOutputStr = AInputStr;
    kxSecurityKeys::ObjectRC4(key, Profile(), AObjNo, AGenNo, reinterpret_cast<uint8_t*>(AOutputStr.data()),
                              AOutputStr.size());
  }
  kxSecurityKeys::Wipe(key.data(), key.size());
}

void TkxDecrypt::DecryptBytes(const Bytes& AInputBytes, Bytes& AOutputBytes, uint32_t AObjNo, uint32_t AGenNo) const {
  std::string out;
  DecryptString(std::string(AInputBytes.begin(), AInputBytes.end()), out, AObjNo, AGenNo);
  AOutputBytes.assign(out.begin(), out.end());
}

// Holds the input and the result in memory as a whole, so ADataSize sets the memory needed.
void TkxDecrypt::DecryptStream(TkxStream* AInputStream, TkxStream* AOutputStream, uint32_t ADataSize, uint32_t AObjNo,
                               uint32_t AGenNo) const {
  std::string in;
  AInputStream->Read(in, ADataSize);
  std::string out;
  DecryptString(in, out, AObjNo, AGenNo);
  AOutputStream->Write(out);
}

// Rewinds the source and decrypts it in one go, since the ciphers here take a complete string.
// Afterwards FBuffer holds the result and reading starts at its first byte.
void TkxDecrypt::Reset() {
  std::string source;
  if (FStream) {
    FStream->Reset();
    uint8_t chunk[kReadChunk];
    for (;;) {
      const uint32_t got = FStream->GetChars(chunk, sizeof chunk);
      source.append(reinterpret_cast<const char*>(chunk), got);
      // A short read is taken as the end of the source; a length that is an exact multiple of the
      // chunk costs one more, empty read.
      if (got < sizeof chunk) break;
    }
  } else {
    source = FString;
  }
  DecryptString(source, FBuffer, FObjNum, FGenNum);
  FPos = 0;
  FDecrypted = true;
}

int32_t TkxDecrypt::LookChar() {
  EnsureDecrypted();
  // The cast keeps byte 255 from coming out as -1, the end mark, where char is signed.
  return FPos < FBuffer.size() ? static_cast<uint8_t>(FBuffer[FPos]) : -1;
}

int32_t TkxDecrypt::GetChar() {
  EnsureDecrypted();
  return FPos < FBuffer.size() ? static_cast<uint8_t>(FBuffer[FPos++]) : -1;
}

uint32_t TkxDecrypt::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  EnsureDecrypted();
  // FPos does not pass the buffer's size, so the subtraction cannot wrap; at the end it gives 0.
  const size_t n = std::min<size_t>(ACount, FBuffer.size() - FPos);
  std::memcpy(ABuffer, FBuffer.data() + FPos, n);
  FPos += n;
  return static_cast<uint32_t>(n);
}

}  // namespace pdcore
