#pragma once
// The encryption dictionary of the standard security handler, read into the
// document's encryption settings and written from the keys of a save.
#include <string>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/kxTypes.h"

namespace pdcore {

class TkxPDBaseObject;
class TkxPDDictionary;
class TkxEncrypt;

// An encryption the engine cannot open: another security handler (public-key), a
// revision other than 2, 3 and 4 (AES-256 is revisions 5 and 6), a crypt filter method
// other than RC4 and AESV2, or a key length without a level. Raised before any
// password is tried, so that such a file never decrypts to garbage.
class ExUnsupportedEncryption : public EDocforge {
public:
  using EDocforge::EDocforge;
};

// Fills the document's settings from the encryption dictionary: FileID from the first
// element of the trailer's /ID (AFirstID, null when absent), /O and /U in their
// delimited form, EncryptMetadata (true when absent), the algorithm, /P and the level.
// An AESV2 crypt filter is AES at 128 bits whatever /Length says.
void ReadEncryptionDict(const TkxPDDictionary& AEncrypt, const TkxPDBaseObject* AFirstID,
                        TkxEncryptionSettings& ASettings);

// Gives ADict the entries of the keys that AEncrypt derived: every entry of a read
// dictionary that belongs to the handler is replaced, so that a dictionary reused for
// a save at another level (or read with unencrypted metadata, which saves never
// write) describes the keys actually used. Order: /Filter /Standard, /U, /O, /P, /V,
// /R, the crypt filters at AES, /Length.
void SetEncryptionDictEntries(TkxPDDictionary& ADict, const TkxEncrypt& AEncrypt);

}  // namespace pdcore
