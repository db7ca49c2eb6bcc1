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

}  // namespace

void TkxxAESCrypt::EncryptBytes(const std::string& AInputBytes, std::string& AOutputBytes,
                                const TkxMD5Context& AMD5Data, uint32_t AKeyBits, TkxxAESCipherMode ACipherMode) {
  if (ACipherMode != cmPDF || AKeyBits != kAESKeyBits) return;
  crypto::TAES128Key key = ObjectKey(AMD5Data);
  crypto::TAESIV iv;
  crypto::RandomBytes(iv.data(), iv.size());
  const std::vector<uint8_t> cipher = crypto::AES128CBCEncrypt(key, iv, AInputBytes.data(), AInputBytes.size(), true);
  kxSecurityKeys::Wipe(key.data(), key.size());
  AOutputBytes.assign(reinterpret_cast<const char*>(iv.data()), iv.size());
  AOutputBytes.append(reinterpret_cast<const char*>(cipher.data()), cipher.size());
}

void TkxxAESCrypt::DecryptBytes(const std::string& AInputBytes, std::string& AOutputBytes,
                                const TkxMD5Context& AMD5Data, uint32_t AKeyBits, TkxxAESCipherMode ACipherMode) {
  AOutputBytes.clear();
  if (ACipherMode != cmPDF || AKeyBits != kAESKeyBits) return;
  if (AInputBytes.size() < kBlock) return;
  const size_t body = (AInputBytes.size() - kBlock) / kBlock * kBlock;
  if (body == 0) return;
  crypto::TAESIV iv;
  std::memcpy(iv.data(), AInputBytes.data(), kBlock);
  crypto::TAES128Key key = ObjectKey(AMD5Data);
  std::vector<uint8_t> plain = crypto::AES128CBCDecrypt(key, iv, AInputBytes.data() + kBlock, body, false);
  kxSecurityKeys::Wipe(key.data(), key.size());
  size_t length = plain.size();
  const uint8_t pad = plain.back();
  if (pad >= 1 && pad <= kBlock) length -= pad;
  AOutputBytes.assign(reinterpret_cast<const char*>(plain.data()), length);
}

}  // namespace pdcore
