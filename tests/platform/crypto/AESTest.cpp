/*
 * Checks AES-128 in CBC mode, first against published vectors, then by round trips, and on input
 * that must be refused. The NIST vectors pin the bare cipher; the padding test builds on them by
 * padding by hand and comparing with the unpadded call. The last argument of both functions
 * switches padding, which is on when it is left out.
 */
#include "platform/crypto/AES.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/crypto/CryptoErrors.h"
#include "tests/platform/crypto/CryptoTestUtil.h"

using namespace crypto;
using cryptotest::FromHex;
using cryptotest::ToHex;

namespace {

// NIST SP 800-38A, F.2.1 / F.2.2 (CBC-AES128).
const char* CKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* CIV = "000102030405060708090a0b0c0d0e0f";
// Four blocks of 16 bytes, so the chaining from block to block is covered and the unpadded calls
// accept the length.
const char* CPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* CCipher =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

// std::copy checks no bounds, so the hex must not decode to more than the array holds: 32 digits
// give 16 bytes.
TAES128Key Key() {
  TAES128Key L{};
  const auto v = FromHex(CKey);
  std::copy(v.begin(), v.end(), L.begin());
  return L;
}
TAESIV IV() {
  TAESIV L{};
  const auto v = FromHex(CIV);
  std::copy(v.begin(), v.end(), L.begin());
  return L;
}

}  // namespace

TEST(AESTest, NistCbcVectorsWithoutPadding) {
  const auto LPlain = FromHex(CPlain);
  EXPECT_EQ(ToHex(AES128CBCEncrypt(Key(), IV(), LPlain.data(), LPlain.size(), false)), CCipher);
  const auto LCipher = FromHex(CCipher);
  EXPECT_EQ(ToHex(AES128CBCDecrypt(Key(), IV(), LCipher.data(), LCipher.size(), false)), CPlain);
}

TEST(AESTest, PaddedRoundTripAddsWholeBlock) {
  for (size_t LLen : {0u, 1u, 15u, 16u, 17u, 100u}) {
    std::vector<uint8_t> LData(LLen, 0x5a);
    const auto LEnc = AES128CBCEncrypt(Key(), IV(), LData.data(), LData.size());
    // Padding adds 1 to 16 bytes: 15 grows to 16, but 16 grows to 32 and an empty input to 16.
    EXPECT_EQ(LEnc.size(), (LLen / 16 + 1) * 16) << LLen;
    EXPECT_EQ(AES128CBCDecrypt(Key(), IV(), LEnc.data(), LEnc.size()), LData) << LLen;
  }
}

TEST(AESTest, BadLengthsAndPaddingRaise) {
  std::vector<uint8_t> L15(15, 1);
  EXPECT_THROW(AES128CBCEncrypt(Key(), IV(), L15.data(), L15.size(), false), ECryptoError);
  EXPECT_THROW(AES128CBCDecrypt(Key(), IV(), L15.data(), L15.size()), ECryptoError);
  EXPECT_THROW(AES128CBCDecrypt(Key(), IV(), nullptr, 0), ECryptoError);
  // The NIST ciphertext ends in a block whose plaintext is no valid padding.
  const auto LCipher = FromHex(CCipher);
  // The last two plaintext bytes are 37 10. A final 10 asks for sixteen bytes of 10, and the 37
  // before it breaks that.
  EXPECT_THROW(AES128CBCDecrypt(Key(), IV(), LCipher.data(), LCipher.size(), true), ECryptoError);
}

// The padded cipher text is the unpadded one of the input with its PKCS#7 pad, checked
// against the unpadded cipher (the NIST vectors above); a pad whose bytes differ raises.
TEST(AESTest, PaddingIsPkcs7) {
  const auto LPlain = FromHex(CPlain);
  for (size_t LLen : {0u, 1u, 15u, 16u, 17u, 64u}) {
    std::vector<uint8_t> LPadded(LPlain.begin(), LPlain.begin() + LLen);
    const size_t LPad = 16 - LLen % 16;
    LPadded.insert(LPadded.end(), LPad, static_cast<uint8_t>(LPad));
    EXPECT_EQ(ToHex(AES128CBCEncrypt(Key(), IV(), LPlain.data(), LLen)),
              ToHex(AES128CBCEncrypt(Key(), IV(), LPadded.data(), LPadded.size(), false)))
        << LLen;
  }
  std::vector<uint8_t> LBadPad(32, 0x5a);
  // The final 3 claims three pad bytes, but the third from the end is 2. Once that is 3 as well,
  // decryption strips them and leaves 32 - 3 = 29 bytes.
  LBadPad[31] = 3, LBadPad[30] = 3, LBadPad[29] = 2;
  const auto LCipher = AES128CBCEncrypt(Key(), IV(), LBadPad.data(), LBadPad.size(), false);
  EXPECT_THROW(AES128CBCDecrypt(Key(), IV(), LCipher.data(), LCipher.size()), ECryptoError);
  LBadPad[29] = 3;
  const auto LGood = AES128CBCEncrypt(Key(), IV(), LBadPad.data(), LBadPad.size(), false);
  EXPECT_EQ(AES128CBCDecrypt(Key(), IV(), LGood.data(), LGood.size()).size(), 29u);
}
