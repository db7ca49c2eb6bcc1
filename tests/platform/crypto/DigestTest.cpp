/*
 * Checks MD5, SHA-1 and SHA-256 against the examples published with their standards. The table
 * tests use the one-shot functions; the last two drive TDigest, feeding input in pieces with
 * Update, closing with Final and starting over with Reset. Results are compared as lower-case hex,
 * so the expected strings must be lower case too.
 */
#include "platform/crypto/Digest.h"

#include <gtest/gtest.h>

#include "platform/crypto/CryptoErrors.h"
#include "tests/platform/crypto/CryptoTestUtil.h"

using namespace crypto;
using cryptotest::ToHex;

namespace {

// Input is a C string, so a vector cannot contain a zero byte.
struct TVector {
  const char* Input;
  const char* Expected;
};

// RFC 1321, appendix A.5.
const TVector CMD5Vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// FIPS 180 examples.
const TVector CSHA1Vectors[] = {
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
};
// The 56-byte input leaves no room in its 64-byte block for the padding and length, so a second
// block is needed.
const TVector CSHA256Vectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

}  // namespace

TEST(DigestTest, MD5MatchesRfc1321) {
  for (const auto& v : CMD5Vectors) EXPECT_EQ(ToHex(MD5(v.Input)), v.Expected) << '"' << v.Input << '"';
}

TEST(DigestTest, SHA1MatchesFips) {
  for (const auto& v : CSHA1Vectors) EXPECT_EQ(ToHex(SHA1(v.Input)), v.Expected) << v.Input;
}

TEST(DigestTest, SHA256MatchesFips) {
  for (const auto& v : CSHA256Vectors) EXPECT_EQ(ToHex(SHA256(v.Input)), v.Expected) << v.Input;
}

TEST(DigestTest, MillionAsFedInPiecesEqualsFipsValue) {
  // 1000 pieces of 1000 bytes make the million. 1000 is 15 * 64 + 40, so pieces end inside a block
  // and the digest has to carry the rest over.
  const std::string LChunk(1000, 'a');
  TDigest L1(THashAlgorithm::haSHA1), L256(THashAlgorithm::haSHA256);
  for (int i = 0; i < 1000; ++i) {
    L1.Update(LChunk);
    L256.Update(LChunk);
  }
  EXPECT_EQ(ToHex(L1.Final()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(ToHex(L256.Final()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(DigestTest, FinalTwiceRaisesAndResetStartsAnew) {
  TDigest LDigest(THashAlgorithm::haMD5);
  LDigest.Update("abc");
  LDigest.Final();
  // After Final the digest takes neither Final nor Update until Reset. The "abc" fed before must
  // then be gone: "a" and "bc" give the plain MD5 of "abc".
  EXPECT_THROW(LDigest.Final(), ECryptoError);
  EXPECT_THROW(LDigest.Update("x"), ECryptoError);
  LDigest.Reset();
  LDigest.Update("a");
  LDigest.Update("bc");
  EXPECT_EQ(ToHex(LDigest.Final()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(DigestSize(THashAlgorithm::haSHA256), 32u);
}
