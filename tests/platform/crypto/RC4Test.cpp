/*
 * Checks RC4 against known cipher texts and keystreams, then that a cipher object keeps its state
 * between calls and that key lengths are limited. RC4 XORs the data with a keystream, so one call
 * both encrypts and decrypts.
 */
#include "platform/crypto/RC4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/CryptoErrors.h"
#include "tests/platform/crypto/CryptoTestUtil.h"

using namespace crypto;
using cryptotest::FromHex;
using cryptotest::ToHex;

namespace {

// AData is a copy, changed in place and returned; the caller's text stays as it was.
std::string Crypt(const std::string& AKey, std::string AData) {
  RC4Crypt(AKey.data(), AKey.size(), AData.data(), AData.size());
  return AData;
}

// Zero bytes XORed with the keystream give the keystream itself.
std::vector<uint8_t> Keystream(const std::vector<uint8_t>& AKey, size_t ACount) {
  std::vector<uint8_t> LZeros(ACount, 0);
  RC4Crypt(AKey.data(), AKey.size(), LZeros.data(), LZeros.size());
  return LZeros;
}

}  // namespace

TEST(RC4Test, ClassicVectors) {
  EXPECT_EQ(ToHex(Crypt("Key", "Plaintext")), "bbf316e8d940af0ad3");
  EXPECT_EQ(ToHex(Crypt("Wiki", "pedia")), "1021bf0420");
  EXPECT_EQ(ToHex(Crypt("Secret", "Attack at dawn")), "4543cb48deea40ac797757fb1333");
}

TEST(RC4Test, Rfc6229KeystreamsFor40And128BitKeys) {
  const auto L40 = Keystream(FromHex("0102030405"), 32);
  EXPECT_EQ(ToHex(L40), "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919");
  const auto L128 = Keystream(FromHex("0102030405060708090a0b0c0d0e0f10"), 32);
  EXPECT_EQ(ToHex(L128), "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c");
}

TEST(RC4Test, PiecewiseEqualsOneShotAndDecryptInverts) {
  const std::string LKey = "0123456789abcdef";
  const std::string LText(1000, 'x');
  TRC4 LCipher(LKey.data(), LKey.size());
  std::string LPieces = LText;
  LCipher.Process(LPieces.data(), LPieces.data(), 7);
  // Goes on where the first 7 bytes stopped; a cipher that restarted its keystream here would
  // differ from the one-shot result.
  LCipher.Process(LPieces.data() + 7, LPieces.data() + 7, LPieces.size() - 7);
  EXPECT_EQ(LPieces, Crypt(LKey, LText));
  EXPECT_EQ(Crypt(LKey, LPieces), LText);
}

TEST(RC4Test, KeyLengthOutsideOneTo256Raises) {
  std::vector<uint8_t> LKey(257, 1);
  EXPECT_THROW(TRC4(LKey.data(), 0), ECryptoError);
  EXPECT_THROW(TRC4(LKey.data(), 257), ECryptoError);
  EXPECT_NO_THROW(TRC4(LKey.data(), 256));
  EXPECT_NO_THROW(TRC4(LKey.data(), 1));
}
