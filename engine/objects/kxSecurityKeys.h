#pragma once
// The key derivations of the standard security handler, shared by its reading side
// (which inverts them to check a password) and its writing side. n, the key length in
// bytes, is EncryptLength of the level: 5 at RC4 40-bit (revision 2), 16 at the
// 128-bit levels (revisions 3 and 4).
#include <array>
#include <cstdint>

#include "engine/objects/CryptStream.h"

namespace pdcore::kxSecurityKeys {

using TKey32 = std::array<uint8_t, 32>;
using TFileKey = std::array<uint8_t, 16>;

inline uint32_t KeyLength(TkxPDFEncryptionLevel ALevel) { return EncryptLength[ALevel]; }
inline bool Is128Bit(TkxPDFEncryptionLevel ALevel) { return ALevel != elRC4_40Bit; }

// RC4 over AData; at the 128-bit levels 20 times, with every key byte XOR i, i running
// 0..19 (ADescending false, writing) or 19..0 (ADescending true, reading).
void RC4Passes(const uint8_t* AKey, TkxPDFEncryptionLevel ALevel, uint8_t* AData, uint32_t ACount,
               bool ADescending);
// The RC4 key that encrypts the user pad into /O: MD5 of the owner pad, at the 128-bit
// levels 50 more times; its first n bytes count.
TFileKey OwnerValueKey(const TkxPadding& AOwnerPad, TkxPDFEncryptionLevel ALevel);
// The file key: MD5 over the user pad, /O, /P low byte first, the identifier and, at
// the 128-bit levels with unencrypted metadata, FF FF FF FF; at the 128-bit levels 50
// more times. Bytes beyond n are zero.
TFileKey FileKey(const TkxPadding& AUserPad, const TKey32& AOwnerKey, uint32_t APermissions, const Bytes& AFileID,
                 TkxPDFEncryptionLevel ALevel, bool AEncryptMetadata);
// /U of a file key: RC4 of Padding (revision 2); MD5 of Padding and the identifier put
// through the 20 RC4 passes, then 16 zero bytes (revisions 3 and 4). ACompareLength
// receives how many leading bytes a reader compares (32 or 16).
TKey32 UserValue(const TFileKey& AFileKey, const Bytes& AFileID, TkxPDFEncryptionLevel ALevel,
                 uint32_t& ACompareLength);
// The MD5 state after the object key input: the first n bytes of the file key, the
// low three bytes of the object number and the low two of the generation number.
TkxMD5Context ObjectKeyInput(const TFileKey& AFileKey, TkxPDFEncryptionLevel ALevel, uint32_t AObjNum,
                             uint32_t AGenNum);
// RC4 with the object's key over AData in place (the same operation both ways).
void ObjectRC4(const TFileKey& AFileKey, TkxPDFEncryptionLevel ALevel, uint32_t AObjNum, uint32_t AGenNum,
               uint8_t* AData, size_t ACount);
// Overwrites key material before it is released.
void Wipe(void* AData, size_t ACount) noexcept;

}  // namespace pdcore::kxSecurityKeys
