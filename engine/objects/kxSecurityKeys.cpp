/*
 * Derives the RC4 keys and the user check value for password protection from padded passwords, the
 * file identifier and object numbers. OwnerValueKey and FileKey condense their input with MD5 and,
 * under the revision 3 steps, hash the result repeatedly; UserValue and ObjectKeyInput carry the
 * file key on from there. Encryption runs through RC4Buffer, which sets up a fresh cipher state
 * per call, so no cipher state is shared between calls. Code that reads a TFileKey must take just
 * its first KeyLength bytes.
 */
#include "engine/objects/kxSecurityKeys.h"

#include <cstring>

namespace pdcore::kxSecurityKeys {

namespace {

constexpr uint32_t kHashRounds = 50;
constexpr uint8_t kRC4Passes = 20;
constexpr uint8_t kUnencryptedMetadataMark[4] = {0xFF, 0xFF, 0xFF, 0xFF};
// Object key input: up to 16 key bytes, 3 bytes object number, 2 bytes generation.
constexpr uint32_t kObjectKeyInputMax = 21;
constexpr uint32_t kObjectKeyExtra = 5;

// Each round hashes the first ABytes of the previous digest.
void HashRounds(MD5Digest& ADigest, uint32_t ABytes = 16) {
  // With a 5-byte key only 5 digest bytes enter the next round, so leaving ABytes at its default
  // of 16 would give a different key.
  for (uint32_t i = 0; i < kHashRounds; ++i) ADigest = TkxCryptStream::MD5(ADigest.data(), ABytes);
}

void RC4Buffer(const uint8_t* AKey, uint32_t AKeyLength, uint8_t* AData, size_t ACount) {
  TkxRC4Data rc4;
  TkxCryptStream::RC4Init(rc4, AKey, AKeyLength);
  // RC4Crypt restarts its counters on every call: run it once over the whole buffer,
  // in slices only beyond what one call can count.
  constexpr size_t kSlice = 0x40000000;
  uint8_t i = 0, j = 0;
  if (ACount <= kSlice) {
    TkxCryptStream::RC4Crypt(rc4, AData, AData, static_cast<uint32_t>(ACount));
  } else {
    uint8_t* s = rc4.Key.data();
    // The RC4 generator written out, with i and j kept across the whole buffer so that the
    // keystream does not start again after 1 GiB. Both are bytes and wrap from 255 to 0, which
    // keeps them inside the permutation.
    for (size_t k = 0; k < ACount; ++k) {
      i = static_cast<uint8_t>(i + 1);
      j = static_cast<uint8_t>(j + s[i]);
      std::swap(s[i], s[j]);
      AData[k] ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
  }
  Wipe(&rc4, sizeof rc4);
}

}  // namespace

void Wipe(void* AData, size_t ACount) noexcept {
  // Stores through a volatile pointer must be carried out, while plain ones to memory about to die
  // could be optimised away.
  volatile uint8_t* p = static_cast<volatile uint8_t*>(AData);
  for (size_t i = 0; i < ACount; ++i) p[i] = 0;
}

void RC4Passes(const uint8_t* AKey, const TKeyProfile& ALevel, uint8_t* AData, uint32_t ACount,
               bool ADescending) {
  const uint32_t n = KeyLength(ALevel);
  // Tests the revision, not the key length: a 40-bit key at revision 3 takes the 20 passes below
  // with n = 5.
  if (!Is128Bit(ALevel)) {
    RC4Buffer(AKey, n, AData, ACount);
    return;
  }
  uint8_t key[16];
  for (uint8_t pass = 0; pass < kRC4Passes; ++pass) {
    // Descending, pass 0 gives x = 19 and pass 19 gives x = 0, which is the unchanged key.
    const uint8_t x = ADescending ? static_cast<uint8_t>(kRC4Passes - 1 - pass) : pass;
    for (uint32_t k = 0; k < n; ++k) key[k] = AKey[k] ^ x;
    RC4Buffer(key, n, AData, ACount);
  }
  Wipe(key, sizeof key);
}

TFileKey OwnerValueKey(const TkxPadding& AOwnerPad, const TKeyProfile& ALevel) {
  MD5Digest d = TkxCryptStream::MD5(AOwnerPad.data(), AOwnerPad.size());
  // The rounds hash the key's n bytes, as for the file key (the same at 16 bytes).
  if (Is128Bit(ALevel)) HashRounds(d, KeyLength(ALevel));
  TFileKey key{};
  std::memcpy(key.data(), d.data(), KeyLength(ALevel));
  Wipe(d.data(), d.size());
  return key;
}

TFileKey FileKey(const TkxPadding& AUserPad, const TKey32& AOwnerKey, uint32_t APermissions, const Bytes& AFileID,
                 const TKeyProfile& ALevel, bool AEncryptMetadata) {
  TkxMD5Context ctx;
  TkxCryptStream::MD5Init(ctx);
  TkxCryptStream::MD5Update(ctx, AUserPad.data(), AUserPad.size());
  TkxCryptStream::MD5Update(ctx, AOwnerKey.data(), AOwnerKey.size());
  // Shifting fixes the byte order whatever the host's: 0xFFFFFFFC is hashed as FC FF FF FF.
  const uint8_t p[4] = {static_cast<uint8_t>(APermissions), static_cast<uint8_t>(APermissions >> 8),
                        static_cast<uint8_t>(APermissions >> 16), static_cast<uint8_t>(APermissions >> 24)};
  TkxCryptStream::MD5Update(ctx, p, 4);
  if (!AFileID.empty()) TkxCryptStream::MD5Update(ctx, AFileID.data(), static_cast<uint32_t>(AFileID.size()));
  // The mark makes the file key depend on the metadata choice; at revision 2 AEncryptMetadata has
  // no effect.
  if (Is128Bit(ALevel) && !AEncryptMetadata) TkxCryptStream::MD5Update(ctx, kUnencryptedMetadataMark, 4);
  MD5Digest h;
  TkxCryptStream::MD5Final(ctx, h);
  if (Is128Bit(ALevel)) HashRounds(h, KeyLength(ALevel));
  TFileKey key{};
  std::memcpy(key.data(), h.data(), KeyLength(ALevel));
  Wipe(h.data(), h.size());
  return key;
}

TKey32 UserValue(const TFileKey& AFileKey, const Bytes& AFileID, const TKeyProfile& ALevel,
                 uint32_t& ACompareLength) {
  TKey32 u{};
  if (!Is128Bit(ALevel)) {
    std::memcpy(u.data(), Padding.data(), u.size());
    RC4Passes(AFileKey.data(), ALevel, u.data(), 32, false);
    ACompareLength = 32;
    return u;
  }
  TkxMD5Context ctx;
  TkxCryptStream::MD5Init(ctx);
  TkxCryptStream::MD5Update(ctx, Padding.data(), Padding.size());
  if (!AFileID.empty()) TkxCryptStream::MD5Update(ctx, AFileID.data(), static_cast<uint32_t>(AFileID.size()));
  MD5Digest h;
  TkxCryptStream::MD5Final(ctx, h);
  // Fills the first half only; u was zeroed, so bytes 16 to 31 stay zero and lie outside
  // ACompareLength.
  std::memcpy(u.data(), h.data(), 16);
  RC4Passes(AFileKey.data(), ALevel, u.data(), 16, false);
  ACompareLength = 16;
  return u;
}

TkxMD5Context ObjectKeyInput(const TFileKey& AFileKey, const TKeyProfile& ALevel, uint32_t AObjNum,
                             uint32_t AGenNum) {
  const uint32_t n = KeyLength(ALevel);
  uint8_t input[kObjectKeyInputMax];
  std::memcpy(input, AFileKey.data(), n);
  // Object 0x012345 is appended as 45 23 01. Higher bits are dropped, so n + 5 bytes are used,
  // which fill the 21-byte array exactly at n = 16.
  input[n] = static_cast<uint8_t>(AObjNum);
  input[n + 1] = static_cast<uint8_t>(AObjNum >> 8);
  input[n + 2] = static_cast<uint8_t>(AObjNum >> 16);
  input[n + 3] = static_cast<uint8_t>(AGenNum);
  input[n + 4] = static_cast<uint8_t>(AGenNum >> 8);
  TkxMD5Context ctx;
  TkxCryptStream::MD5Init(ctx);
  TkxCryptStream::MD5Update(ctx, input, n + kObjectKeyExtra);
  Wipe(input, sizeof input);
  // The context goes back unfinished, so a caller can hash further bytes before MD5Final;
  // ObjectRC4 finishes it as it is.
  return ctx;
}

void ObjectRC4(const TFileKey& AFileKey, const TKeyProfile& ALevel, uint32_t AObjNum, uint32_t AGenNum,
               uint8_t* AData, size_t ACount) {
  TkxMD5Context ctx = ObjectKeyInput(AFileKey, ALevel, AObjNum, AGenNum);
  MD5Digest k;
  TkxCryptStream::MD5Final(ctx, k);
  // n + 5 bytes of key, at most the 16 of the digest.
  const uint32_t keyLength = std::min<uint32_t>(KeyLength(ALevel) + kObjectKeyExtra, 16);
  RC4Buffer(k.data(), keyLength, AData, ACount);
  Wipe(k.data(), k.size());
}

}  // namespace pdcore::kxSecurityKeys
