#pragma once
// The key derivations of the standard security handler, shared by its reading side
// (which inverts them to check a password) and its writing side. n, the key length in
// bytes, is EncryptLength of the level: 5 at RC4 40-bit, 16 at the 128-bit levels. The
// steps of revision 3 (hash rounds, twenty RC4 passes, the 16-byte /U) apply from
// revision 3 on, which also knows 40-bit keys.
#include <array>
#include <cstdint>

#include "engine/objects/CryptStream.h"

namespace pdcore::kxSecurityKeys {

using TKey32 = std::array<uint8_t, 32>;
using TFileKey = std::array<uint8_t, 16>;

// The key length and the revision's steps. A level alone means the revision that the
// writer gives it: 2 for RC4 40-bit, 3 or 4 for the others.
struct TKeyProfile {
  TkxPDFEncryptionLevel Level;
  bool Revision3;
  TKeyProfile(TkxPDFEncryptionLevel ALevel) : Level(ALevel), Revision3(ALevel != elRC4_40Bit) {}  // NOLINT
  TKeyProfile(TkxPDFEncryptionLevel ALevel, int32_t ARevision)
      : Level(ALevel), Revision3(ALevel != elRC4_40Bit || ARevision >= 3) {}
};

inline uint32_t KeyLength(const TKeyProfile& ALevel) { return EncryptLength[ALevel.Level]; }
// The steps of revision 3 and later apply (the name says what they meant first).
inline bool Is128Bit(const TKeyProfile& ALevel) { return ALevel.Revision3; }

// RC4 over AData; at the 128-bit levels 20 times, with every key byte XOR i, i running
// 0..19 (ADescending false, writing) or 19..0 (ADescending true, reading).
void RC4Passes(const uint8_t* AKey, const TKeyProfile& ALevel, uint8_t* AData, uint32_t ACount,
               bool ADescending);
// The RC4 key that encrypts the user pad into /O: MD5 of the owner pad, at the 128-bit
// levels 50 more times; its first n bytes count.
TFileKey OwnerValueKey(const TkxPadding& AOwnerPad, const TKeyProfile& ALevel);
// The file key: MD5 over the user pad, /O, /P low byte first, the identifier and, at
// the 128-bit levels with unencrypted metadata, FF FF FF FF; at the 128-bit levels 50
// more times. Bytes beyond n are zero.
TFileKey FileKey(const TkxPadding& AUserPad, const TKey32& AOwnerKey, uint32_t APermissions, const Bytes& AFileID,
                 const TKeyProfile& ALevel, bool AEncryptMetadata);
// /U of a file key: RC4 of Padding (revision 2); MD5 of Padding and the identifier put
// through the 20 RC4 passes, then 16 zero bytes (revisions 3 and 4). ACompareLength
// receives how many leading bytes a reader compares (32 or 16).
TKey32 UserValue(const TFileKey& AFileKey, const Bytes& AFileID, const TKeyProfile& ALevel,
                 uint32_t& ACompareLength);
// The MD5 state after the object key input: the first n bytes of the file key, the
// low three bytes of the object number and the low two of the generation number.
TkxMD5Context ObjectKeyInput(const TFileKey& AFileKey, const TKeyProfile& ALevel, uint32_t AObjNum,
                             uint32_t AGenNum);
// RC4 with the object's key over AData in place (the same operation both ways).
void ObjectRC4(const TFileKey& AFileKey, const TKeyProfile& ALevel, uint32_t AObjNum, uint32_t AGenNum,
               uint8_t* AData, size_t ACount);
// Overwrites key material before it is released.
void Wipe(void* AData, size_t ACount) noexcept;

}  // namespace pdcore::kxSecurityKeys
