/*
 * Encrypts and decrypts the bytes of one object with a key made for that object. Both directions
 * derive the key through ObjectKey and wipe it on the way out. The encrypted form is the
 * initialisation vector followed by the cipher blocks, so decryption needs nothing but that string
 * and the same MD5 state.
 */
#include "engine/objects/kxAESCrypt.h"

#include <cstring>

#include "engine/objects/kxSecurityKeys.h"
#include "platform/crypto/AES.h"
#include "platform/crypto/Random.h"

namespace pdcore {

namespace {

constexpr uint32_t kAESKeyBits = 128;
constexpr uint8_t kSalt[4] = {'s', 'A', 'l', 'T'};
constexpr size_t kBlock = crypto::AESBlockSize;

// Works on a copy of the MD5 state, so the caller can use its own again. The 16 digest bytes are
// the whole AES-128 key.
crypto::TAES128Key ObjectKey(const TkxMD5Context& AMD5Data) {
  TkxMD5Context ctx = AMD5Data;
  TkxCryptStream::MD5Update(ctx, kSalt, sizeof kSalt);
  MD5Digest d;
  TkxCryptStream::MD5Final(ctx, d);
  crypto::TAES128Key key;
  std::memcpy(key.data(), d.data(), key.size());
  kxSecurityKeys::Wipe(d.data(), d.size());
  return key;
}

// Wipes the object key however the cipher ends.
struct TKeyWipe {
  crypto::TAES128Key& Key;
  ~TKeyWipe() { kxSecurityKeys::Wipe(Key.data(), Key.size()); }
};

}  // namespace

void TkxxAESCrypt::EncryptBytes(const std::string& AInputBytes, std::string& AOutputBytes,
                                const TkxMD5Context& AMD5Data, uint32_t AKeyBits, TkxxAESCipherMode ACipherMode) {
  // Unsupported settings leave the output untouched here, whereas DecryptBytes empties it.
  if (ACipherMode != cmPDF || AKeyBits != kAESKeyBits) return;
  // The output is written before the input is read through.
  if (&AInputBytes == &AOutputBytes) return EncryptBytes(std::string(AInputBytes), AOutputBytes, AMD5Data, AKeyBits, ACipherMode);
  crypto::TAES128Key key = ObjectKey(AMD5Data);
  crypto::TAESIV iv;
  crypto::PublicRandomBytes(iv.data(), iv.size());
  // The vector, then the cipher text written in place after it.
  AOutputBytes.resize(kBlock + AInputBytes.size() + kBlock);
  auto* out = reinterpret_cast<uint8_t*>(AOutputBytes.data());
  std::memcpy(out, iv.data(), kBlock);
  const TKeyWipe wipe{key};
  const size_t length = crypto::AES128CBCEncrypt(key, iv, AInputBytes.data(), AInputBytes.size(), true, out + kBlock);
  // Cuts the spare room off: 10 input bytes reserve 42, pad to one block and end as 32.
  AOutputBytes.resize(kBlock + length);
}

void TkxxAESCrypt::DecryptBytes(const std::string& AInputBytes, std::string& AOutputBytes,
                                const TkxMD5Context& AMD5Data, uint32_t AKeyBits, TkxxAESCipherMode ACipherMode) {
  // Cleared first, so that each early return gives an empty result; the input must therefore be a
  // different string.
  AOutputBytes.clear();
  if (ACipherMode != cmPDF || AKeyBits != kAESKeyBits) return;
  if (AInputBytes.size() < kBlock) return;
  // For 50 input bytes this is 34 / 16 * 16 = 32; the last 2 are dropped.
  const size_t body = (AInputBytes.size() - kBlock) / kBlock * kBlock;
  if (body == 0) return;
  crypto::TAESIV iv;
  std::memcpy(iv.data(), AInputBytes.data(), kBlock);
  crypto::TAES128Key key = ObjectKey(AMD5Data);
  const TKeyWipe wipe{key};
  // Decrypted straight into the output; the pad comes off after.
  AOutputBytes.resize(body + kBlock);
  auto* out = reinterpret_cast<uint8_t*>(AOutputBytes.data());
  size_t length = crypto::AES128CBCDecrypt(key, iv, AInputBytes.data() + kBlock, body, false, out);
  const uint8_t pad = out[length - 1];
  // The last byte alone decides: a 5 removes five bytes, whatever the other four hold.
  if (pad >= 1 && pad <= kBlock) length -= pad;
  AOutputBytes.resize(length);
}

}  // namespace pdcore
