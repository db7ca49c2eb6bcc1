#pragma once
// AES-128 in CBC mode for the bytes of one object, as the crypt filter method AESV2
// prescribes: a fresh random initialisation vector in front, PKCS #5 padding.
#include <cstdint>
#include <string>

#include "engine/objects/CryptStream.h"

namespace pdcore {

enum TkxxAESCipherMode { cmPDF };

class TkxxAESCrypt {
public:
  // AMD5Data: an MD5 state that holds the object key input; "sAlT" is appended to a
  // copy of it, and its digest is the AES key. Only 128 key bits and cmPDF exist.
  static void EncryptBytes(const std::string& AInputBytes, std::string& AOutputBytes, const TkxMD5Context& AMD5Data,
                           uint32_t AKeyBits, TkxxAESCipherMode ACipherMode);
  // Malformed input ends the data early: fewer than 16 bytes give nothing; a tail that
  // is not a whole block is dropped; a last byte that is no pad value (0 or above 16)
  // removes nothing.
  static void DecryptBytes(const std::string& AInputBytes, std::string& AOutputBytes, const TkxMD5Context& AMD5Data,
                           uint32_t AKeyBits, TkxxAESCipherMode ACipherMode);
};

}  // namespace pdcore
