// The primitives of the standard security handler and its settings: MD5, RC4, the
// password pad, the AES object cipher, the permission value and the crypt stream.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/CryptStream.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxAESCrypt.h"
#include "engine/objects/kxDecrypt.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSecurityKeys.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Random.h"
#include "platform/rtl/Classes.h"

using namespace pdcore;

namespace {

// Tests run from the lowest layer up: hashing and ciphers are compared with known answers or an
// independent implementation, then the writing and reading sides are checked against each other.
// In the handler tests SaveSettings makes the writer's settings, and a TkxEncrypt built on them
// yields the owner key, user key, permission value and file identifier. Those go into a second
// settings object, as a parsed dictionary would supply them, and CheckPassword on a TkxCryptStream
// tries a password and fills a third with the opened result. The encryptor has to be built before
// the identifier is read from the writer's settings.
std::string Hex(const void* AData, size_t ACount) {
  return StringToHex2(std::string_view(static_cast<const char*>(AData), ACount));
}

// Later tests lean on these defaults: a reader that never calls SetLevel works at 128-bit RC4, and
// one that needs EncryptMetadata on has to set it.
TEST(EncryptionSettings, NewSettings) {
  TkxEncryptionSettings s;
  EXPECT_EQ(s.GetLevel(), elRC4_128Bit);
  EXPECT_FALSE(s.GetEnabled());
  EXPECT_TRUE(s.GetIsOwner());
  EXPECT_TRUE(s.GetUserPermissions().Empty());
  EXPECT_EQ(s.GetAlgorithm(), cryptRC4);
  EXPECT_FALSE(s.GetEncryptMetadata());
  EXPECT_TRUE(s.GetFileID().empty());
  EXPECT_EQ(s.GetPermission(), 0);
}

TEST(EncryptionSettings, FileIDForms) {
  // Bytes 0x00 and 0xFF are included so that a conversion stopping at a zero byte or mishandling
  // high bytes would fail the round trip.
  const Bytes id = {0x25, 0x26, 0xA3, 0x00, 0xFE, 0xFF};
  EXPECT_EQ(FileIDBytes(FileIDText(id)), id);
  EXPECT_EQ(FileIDText(id), "<2526A300FEFF>");
  // A short text is the raw identifier, a long one hexadecimal digits.
  EXPECT_EQ(FileIDBytes("abc"), (Bytes{'a', 'b', 'c'}));
  // Thirty-two digits decode in pairs, so "aa" becomes 0xAA sixteen times; taken as raw text the
  // result would be 32 bytes of 0x61.
  EXPECT_EQ(FileIDBytes(std::string(32, 'a')), Bytes(16, 0xAA));
}

// RFC 1321's test suite, and the lengths where the final pad spills into a new block.
TEST(CryptStreamMD5, KnownAnswers) {
  const struct {
    const char* Input;
    const char* Digest;
  } cases[] = {{"", "D41D8CD98F00B204E9800998ECF8427E"},
               {"a", "0CC175B9C0F1B6A831C399E269772661"},
               {"abc", "900150983CD24FB0D6963F7D28E17F72"},
               {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
               {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                "D174AB98D277D9F5A5611C2C9F419D9F"},
               {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                "57EDF4A22BE3C955AC49DA2E2107B67A"}};
  for (const auto& c : cases) {
    // The length passed excludes the terminating zero, which would otherwise be hashed too and
    // change each digest.
    const MD5Digest d = TkxCryptStream::MD5(c.Input, static_cast<uint32_t>(std::string(c.Input).size()));
    EXPECT_EQ(Hex(d.data(), d.size()), c.Digest) << c.Input;
  }
}

TEST(CryptStreamMD5, BlockBoundariesAndSplitInput) {
  // MD5 appends one marker byte and an 8-byte length. With 55 bytes that gives 55 + 1 + 8 = 64,
  // exactly one block; 56 needs a second. 119 and 120 repeat the same edge one block later.
  for (size_t n : {55, 56, 63, 64, 65, 119, 120, 128, 1000}) {
    std::string data(n, '\0');
    // Stepping by 7 makes neighbouring 64-byte blocks differ (7 * 64 mod 256 = 192), so a block
    // hashed twice or out of order changes the digest.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 7 + 3);
    const crypto::TMD5Digest oracle = crypto::MD5(data);
    const MD5Digest whole = TkxCryptStream::MD5(data.data(), static_cast<uint32_t>(n));
    EXPECT_EQ(Hex(whole.data(), 16), Hex(oracle.data(), 16)) << n;
    // Fed in uneven chunks, and carried on from a copied state.
    TkxMD5Context ctx;
    TkxCryptStream::MD5Init(ctx);
    size_t at = 0;
    // Chunks grow 1, 4, 13, 40, 121, 364 and so on, the last one cut to what remains. For n = 55
    // they are 1, 4, 13 and 37, so updates start and end in the middle of a block.
    for (size_t chunk = 1; at < n; chunk = chunk * 3 + 1) {
      const size_t k = std::min(chunk, n - at);
      TkxCryptStream::MD5Update(ctx, data.data() + at, static_cast<uint32_t>(k));
      at += k;
    }
    // The copy has to be taken before MD5Final, which wipes the context it finishes. Equal digests
    // from both show that the context holds its whole state by value.
    TkxMD5Context copy = ctx;
    MD5Digest d1, d2;
    TkxCryptStream::MD5Final(ctx, d1);
    TkxCryptStream::MD5Final(copy, d2);
    EXPECT_EQ(d1, whole);
    EXPECT_EQ(d2, whole);
    // Final clears the context.
    EXPECT_EQ(ctx.State, (MD5State{0, 0, 0, 0}));
  }
}

TEST(CryptStreamRC4, KnownAnswerAndSymmetry) {
  // The classic "Key" / "Plaintext" vector.
  TkxRC4Data data;
  TkxCryptStream::RC4Init(data, reinterpret_cast<const uint8_t*>("Key"), 3);
  EXPECT_EQ(data.Key, data.OrgKey);
  std::string text = "Plaintext";
  // Source and target are the same buffer, so this also covers encryption in place.
  TkxCryptStream::RC4Crypt(data, reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<uint8_t*>(text.data()),
                           static_cast<uint32_t>(text.size()));
  EXPECT_EQ(StringToHex2(text), "BBF316E8D940AF0AD3");
  // RC4Crypt advances the key state, so the key is set up again before decrypting; carrying on
  // with the used state would produce a different keystream and not restore the text.
  TkxCryptStream::RC4Init(data, reinterpret_cast<const uint8_t*>("Key"), 3);
  TkxCryptStream::RC4Crypt(data, reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<uint8_t*>(text.data()),
                           static_cast<uint32_t>(text.size()));
  EXPECT_EQ(text, "Plaintext");
}

TEST(CryptStreamRC4, KeyLengthLimits) {
  TkxRC4Data data;
  uint8_t key[257] = {};
  EXPECT_THROW(TkxCryptStream::RC4Init(data, key, 0), StreamExceptions::ExInvalidKeyLen);
  EXPECT_THROW(TkxCryptStream::RC4Init(data, key, 257), StreamExceptions::ExInvalidKeyLen);
  EXPECT_NO_THROW(TkxCryptStream::RC4Init(data, key, 256));
  // Only the message is checked here. If nothing were thrown this block would pass silently; the
  // EXPECT_THROW above is what catches that.
  try {
    TkxCryptStream::RC4Init(data, key, 0);
  } catch (const StreamExceptions::ExInvalidKeyLen& e) {
    EXPECT_STREQ(e.what(), "RC4: Invalid key length");
  }
}

TEST(CryptStreamPadding, PadsAndCuts) {
  TkxPadding pad;
  TkxCryptStream::PasswordPadding("", pad);
  EXPECT_EQ(pad, Padding);
  TkxCryptStream::PasswordPadding("view", pad);
  EXPECT_EQ(std::string(pad.begin(), pad.begin() + 4), "view");
  // The four password bytes are followed by the first 28 bytes of Padding, starting from its
  // beginning rather than from index 4.
  EXPECT_TRUE(std::equal(pad.begin() + 4, pad.end(), Padding.begin()));
  const std::string forty(40, 'x');
  TkxCryptStream::PasswordPadding(forty, pad);
  EXPECT_EQ(std::string(pad.begin(), pad.end()), std::string(32, 'x'));
  // Lengths are in bytes: 40 / 8 = 5 and 128 / 8 = 16.
  EXPECT_EQ(EncryptLength[elRC4_40Bit], 5u);
  EXPECT_EQ(EncryptLength[elRC4_128Bit], 16u);
  EXPECT_EQ(EncryptLength[elAES_128Bit], 16u);
}

// Builds a fixed key of 0, 17, 34 up to 15 * 17 = 255, which still fits a byte. The result is an
// MD5 context rather than a finished key, and it is the form the AES calls below take. The callers
// hold it as const and use it for several calls.
TkxMD5Context SomeObjectKey() {
  kxSecurityKeys::TFileKey key{};
  for (uint8_t i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i * 17);
  return kxSecurityKeys::ObjectKeyInput(key, elAES_128Bit, 12, 0);
}

TEST(AESCrypt, SizesAndRoundTrip) {
  const TkxMD5Context ctx = SomeObjectKey();
  // The output is a 16-byte vector plus the data padded to the next whole block, with a full extra
  // block when it already fits. So 0 gives 16 + 16 = 32, 16 gives 16 + 32 = 48, 17 and 31 also
  // give 48, and 1000 gives 16 + 1008 = 1024.
  for (const auto& [n, expected] : {std::pair<size_t, size_t>{0, 32}, {16, 48}, {17, 48}, {31, 48}, {1000, 1024}}) {
    std::string plain(n, '\0');
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i);
    std::string cipher, back;
    TkxxAESCrypt::EncryptBytes(plain, cipher, ctx, 128, cmPDF);
    EXPECT_EQ(cipher.size(), expected) << n;
    TkxxAESCrypt::DecryptBytes(cipher, back, ctx, 128, cmPDF);
    EXPECT_EQ(back, plain) << n;
  }
}

TEST(AESCrypt, FreshVectors) {
  const TkxMD5Context ctx = SomeObjectKey();
  std::string a, b, pa, pb;
  TkxxAESCrypt::EncryptBytes("same bytes", a, ctx, 128, cmPDF);
  TkxxAESCrypt::EncryptBytes("same bytes", b, ctx, 128, cmPDF);
  // Equal plain text under the same key must still give different cipher text, because each call
  // uses a new initial vector; decryption takes it from the data itself.
  EXPECT_NE(a, b);
  TkxxAESCrypt::DecryptBytes(a, pa, ctx, 128, cmPDF);
  TkxxAESCrypt::DecryptBytes(b, pb, ctx, 128, cmPDF);
  EXPECT_EQ(pa, "same bytes");
  EXPECT_EQ(pb, "same bytes");
}

// Malformed input ends the data early, never reads out of bounds.
TEST(AESCrypt, MalformedInput) {
  const TkxMD5Context ctx = SomeObjectKey();
  // The old content makes sure that a failed decryption empties the output instead of leaving what
  // was there.
  std::string cipher, out = "stale";
  TkxxAESCrypt::EncryptBytes(std::string(40, 'q'), cipher, ctx, 128, cmPDF);  // 16 + 48
  TkxxAESCrypt::DecryptBytes(cipher.substr(0, 10), out, ctx, 128, cmPDF);
  EXPECT_TRUE(out.empty());
  // Sixteen bytes are just the vector, with no data block after it.
  TkxxAESCrypt::DecryptBytes(cipher.substr(0, 16), out, ctx, 128, cmPDF);
  EXPECT_TRUE(out.empty());
  // A tail that is not a whole block is dropped: the first two blocks remain.
  TkxxAESCrypt::DecryptBytes(cipher.substr(0, 16 + 32 + 5), out, ctx, 128, cmPDF);
  // The cut removes the real padding, so the last remaining plain byte is an ordinary 'q' in the
  // place of a pad count. The exact length is therefore left open, and only the bound and the
  // leading bytes are checked.
  EXPECT_LE(out.size(), 32u);
  EXPECT_EQ(out.substr(0, std::min<size_t>(out.size(), 16)), std::string(std::min<size_t>(out.size(), 16), 'q'));
  // Random data: whatever the last byte says, the output stays within the input.
  for (int i = 0; i < 64; ++i) {
    // One vector and one to three data blocks, so 32, 48 or 64 bytes, giving at most 16, 32 or 48
    // bytes of output.
    const std::vector<uint8_t> junk = crypto::RandomBytes(16 + 16 * static_cast<size_t>(1 + i % 3));
    TkxxAESCrypt::DecryptBytes(std::string(junk.begin(), junk.end()), out, ctx, 128, cmPDF);
    EXPECT_LE(out.size(), junk.size() - 16);
  }
}

// The file identifier is left empty on purpose: the encryptor built on these settings generates
// one and stores it there, while one set beforehand is kept.
TkxEncryptionSettings SaveSettings(TkxPDFEncryptionLevel ALevel, TkxUserPermissions APermissions) {
  TkxEncryptionSettings s;
  s.SetEnabled(true);
  s.SetLevel(ALevel);
  s.SetOwnerPassword("owner");
  s.SetUserPassword("user");
  s.SetUserPermissions(APermissions);
  return s;
}

TEST(Encrypt, PermissionValue) {
  const struct {
    TkxPDFEncryptionLevel Level;
    TkxUserPermissions Permissions;
    int32_t Expected;
  } cases[] = {
      {elRC4_40Bit, {}, -64},
      {elRC4_128Bit, {}, -3904},
      {elAES_128Bit, kxAllUserPermissions, -4},
      {elRC4_40Bit, kxAllUserPermissions, -4},
      {elRC4_128Bit, {AllowPrint, AllowHighResPrint}, static_cast<int32_t>(0xFFFFF0C0u | 0x4 | 0x800)},
      // High-resolution printing without printing grants nothing.
      {elRC4_128Bit, {AllowHighResPrint}, -3904},
      // The last four permissions do not exist at 40 bits.
      {elRC4_40Bit, {AllowFormFill, AllowDocAssembly}, -64},
  };
  for (const auto& c : cases) {
    TkxEncryptionSettings s = SaveSettings(c.Level, c.Permissions);
    const TkxEncrypt e("", "", s);
    EXPECT_EQ(e.GetPermissionValue(), c.Expected);
  }
}

TEST(Encrypt, IdentifierIsRandomAndSharedBySettings) {
  TkxEncryptionSettings a = SaveSettings(elRC4_128Bit, kxAllUserPermissions);
  TkxEncryptionSettings b = SaveSettings(elRC4_128Bit, kxAllUserPermissions);
  const TkxEncrypt ea("Output1.pdf", "", a);
  const TkxEncrypt eb("Output1.pdf", "", b);
  EXPECT_EQ(ea.GetFileID().size(), 16u);
  // Same passwords and date, different documents: never the same identifier.
  EXPECT_NE(ea.GetFileID(), eb.GetFileID());
  // The user key depends on the identifier through the file key, so equal passwords still give
  // different values.
  EXPECT_NE(ea.GetUserKey(), eb.GetUserKey());
  // Every encryptor of one save agrees with the dictionary.
  const TkxEncrypt again(std::string("abc"), "", a, cryptRC4, 0, 5, 0);
  EXPECT_EQ(again.GetFileID(), ea.GetFileID());
  EXPECT_EQ(again.GetOwnerKey(), ea.GetOwnerKey());
  EXPECT_EQ(again.GetUserKey(), ea.GetUserKey());
  // A given identifier is kept.
  TkxEncryptionSettings c = SaveSettings(elRC4_128Bit, kxAllUserPermissions);
  c.SetFileID(FileIDText(Bytes(16, 0x11)));
  EXPECT_EQ(TkxEncrypt("", "", c).GetFileID(), std::string(16, '\x11'));
}

// What the writing side makes, the reading side opens: with either password, at each
// level, and the object bytes come back.
TEST(SecurityHandler, WriteThenRead) {
  for (TkxPDFEncryptionLevel level : {elRC4_40Bit, elRC4_128Bit, elAES_128Bit}) {
    TkxEncryptionSettings save = SaveSettings(level, {AllowPrint, AllowCopy});
    const TkxEncrypt dict("", "", save);
    const std::string cipher = EncryptObjectData(save, "", "secret text", 7, 0);
    if (level == elAES_128Bit) {
      // "secret text" has 11 bytes: AES gives a 16-byte vector and one padded block, RC4 keeps the
      // length.
      EXPECT_EQ(cipher.size(), 32u);
    } else {
      EXPECT_EQ(cipher.size(), 11u);
    }

    TkxEncryptionSettings read;
    read.SetLevel(level);
    // On the reading side the password properties hold the dictionary's owner and user values, not
    // passwords. One is given as a hexadecimal string and the other as a literal string, so both
    // notations are parsed.
    read.SetOwnerPassword("<" + StringToHex2(dict.GetOwnerKey()) + ">");
    read.SetUserPassword("(" + dict.GetUserKey() + ")");
    read.SetPermission(dict.GetPermissionValue());
    read.SetFileID(save.GetFileID());
    read.SetEncryptMetadata(true);

    TkxCryptStream check(std::string(), std::string(), read, cryptRC4, 0, 0, 0);
    TkxEncryptionSettings wrong;
    EXPECT_FALSE(check.CheckPassword(wrong, "nope"));
    EXPECT_FALSE(wrong.GetEnabled());

    TkxEncryptionSettings asUser;
    ASSERT_TRUE(check.CheckPassword(asUser, "user")) << level;
    EXPECT_FALSE(asUser.GetIsOwner());
    EXPECT_TRUE(asUser.GetEnabled());
    EXPECT_EQ(asUser.GetUserPassword(), "user");
    EXPECT_EQ(asUser.GetLevel(), level);
    EXPECT_EQ(asUser.GetUserPermissions().Contains(AllowPrint), true);
    EXPECT_EQ(asUser.GetUserPermissions().Contains(AllowModify), false);
    // The generated owner password is random hexadecimal text, never the user's.
    EXPECT_EQ(asUser.GetOwnerPassword().size(), 32u);
    EXPECT_TRUE(IsHex(asUser.GetOwnerPassword()));

    TkxEncryptionSettings asOwner;
    ASSERT_TRUE(check.CheckPassword(asOwner, "owner"));
    EXPECT_TRUE(asOwner.GetIsOwner());
    // An owner gets all permissions, although the document grants just printing and copying.
    EXPECT_EQ(asOwner.GetUserPermissions(), kxAllUserPermissions);
    // The user password is recovered from the owner value, where it is stored padded: "user" and
    // 28 pad bytes make 32.
    EXPECT_EQ(asOwner.GetUserPassword().size(), 32u);
    EXPECT_EQ(asOwner.GetUserPassword().substr(0, 4), "user");

    EXPECT_EQ(DecryptObjectString(read, "user", cipher, 7, 0), "secret text");
    EXPECT_EQ(DecryptObjectString(read, "owner", cipher, 7, 0), "secret text");
    // The object number is part of the object key, so number 8 cannot decrypt what was encrypted
    // for 7.
    EXPECT_NE(DecryptObjectString(read, "user", cipher, 8, 0), "secret text");
  }
}

// An empty owner password: the user password opens as owner too; both empty: the
// empty password opens as owner.
TEST(SecurityHandler, EmptyPasswords) {
  for (const char* user : {"", "u"}) {
    TkxEncryptionSettings save = SaveSettings(elRC4_128Bit, {});
    save.SetOwnerPassword("");
    save.SetUserPassword(user);
    const TkxEncrypt dict("", "", save);
    TkxEncryptionSettings read;
    read.SetOwnerPassword("(" + dict.GetOwnerKey() + ")");
    read.SetUserPassword("(" + dict.GetUserKey() + ")");
    read.SetPermission(dict.GetPermissionValue());
    read.SetFileID(save.GetFileID());
    read.SetEncryptMetadata(true);
    TkxCryptStream check(std::string(), std::string(), read, cryptRC4, 0, 0, 0);
    TkxEncryptionSettings opened;
    ASSERT_TRUE(check.CheckPassword(opened, user));
    EXPECT_TRUE(opened.GetIsOwner());
  }
}

TEST(SecurityHandler, PermissionsByLevel) {
  // /P clearing bit 9 (form filling) and bit 3 (printing).
  const int32_t p = static_cast<int32_t>(0xFFFFFFFFu & ~0x100u & ~0x4u);
  for (TkxPDFEncryptionLevel level : {elRC4_40Bit, elRC4_128Bit}) {
    TkxEncryptionSettings save = SaveSettings(level, kxAllUserPermissions);
    const TkxEncrypt dict("", "", save);
    (void)dict;
    // Rebuild /U for that /P so that the user password still matches.
    TkxEncryptionSettings read;
    read.SetLevel(level);
    read.SetPermission(p);
    read.SetFileID(save.GetFileID());
    read.SetEncryptMetadata(true);
    read.SetOwnerPassword("(" + dict.GetOwnerKey() + ")");
    TkxPadding pad;
    TkxCryptStream::PasswordPadding("user", pad);
    kxSecurityKeys::TKey32 o;
    // A named string keeps both iterators on the same object even if the getter returns a copy.
    // The copy into o has no bound check, so the value must not be longer than o.
    const std::string ok = dict.GetOwnerKey();
    std::copy(ok.begin(), ok.end(), o.begin());
    // The inputs must equal what read holds, namely the permission value, identifier, level and
    // metadata flag; a difference in one that enters the key would make CheckPassword reject
    // "user".
    const kxSecurityKeys::TFileKey fk =
        kxSecurityKeys::FileKey(pad, o, static_cast<uint32_t>(p), FileIDBytes(save.GetFileID()), level, true);
    uint32_t cmp = 0;
    const kxSecurityKeys::TKey32 u = kxSecurityKeys::UserValue(fk, FileIDBytes(save.GetFileID()), level, cmp);
    read.SetUserPassword("(" + std::string(u.begin(), u.end()) + ")");
    TkxCryptStream check(std::string(), std::string(), read, cryptRC4, 0, 0, 0);
    TkxEncryptionSettings opened;
    ASSERT_TRUE(check.CheckPassword(opened, "user"));
    EXPECT_FALSE(opened.GetUserPermissions().Contains(AllowPrint));
    // At 40 bits the cleared bit 9 has no meaning and form filling is still reported as allowed;
    // at 128 bits it is honoured.
    EXPECT_EQ(opened.GetUserPermissions().Contains(AllowFormFill), level == elRC4_40Bit);
  }
}

TEST(CryptStream, StreamFormReadsAndWrites) {
  TkxEncryptionSettings save = SaveSettings(elAES_128Bit, kxAllUserPermissions);
  const std::string plain(10000, 'z');

  // Writing: the source holds the plain bytes, Write(Target, size) encrypts them.
  auto* srcMem = new rtl::TMemoryStream;
  srcMem->Write(plain.data(), static_cast<int64_t>(plain.size()));
  TkxMemoryStream source(srcMem, 0, 0, false, true);
  // Filling srcMem leaves its position at the end, so the source is rewound before the writer
  // reads from it.
  source.Reset();
  auto* outMem = new rtl::TMemoryStream;
  TkxMemoryStream target(outMem, 0, 0, false, true);
  TkxCryptStream writer(&source, "", save, cryptAES, 0, 3, 0);
  EXPECT_EQ(writer.GetType(), stCrypt);
  EXPECT_EQ(writer.GetSize(), 0);
  // The return value counts the plain bytes consumed, not the 10032 bytes written to the target.
  EXPECT_EQ(writer.Write(&target, static_cast<uint32_t>(plain.size())), plain.size());
  // 10000 is 625 whole blocks, so the padding adds a full block after the vector and the data.
  EXPECT_EQ(outMem->GetSize(), 16 + 10000 + 16);

  // Reading it back through a stream-form crypt stream over the encrypted window.
  const TkxEncrypt dict("", "", save);
  TkxEncryptionSettings read;
  read.SetLevel(elAES_128Bit);
  read.SetOwnerPassword("(" + dict.GetOwnerKey() + ")");
  read.SetUserPassword("(" + dict.GetUserKey() + ")");
  read.SetPermission(dict.GetPermissionValue());
  read.SetFileID(save.GetFileID());
  read.SetEncryptMetadata(true);
  TkxMemoryStream window(outMem, 0, 0, false, false);
  // The reader is passed cryptRC4 although the data is AES, so the level in the settings has to
  // decide the cipher. Object number 3 and generation 0 must match the writer's.
  TkxCryptStream reader(&window, "", read, cryptRC4, 0, 3, 0);
  TkxEncryptionSettings scratch;
  // This comes before the first read because read holds dictionary values only, and the key needs
  // a real password. The settings returned in scratch are not used.
  ASSERT_TRUE(reader.CheckPassword(scratch, "user"));
  // The second round shows that Reset restarts decryption from the vector, even after the end was
  // reached.
  for (int round = 0; round < 2; ++round) {
    reader.Reset();
    std::string got;
    // The result is kept as int32_t so that a byte of 0xFF, read as 255, cannot be confused with
    // the -1 that marks the end.
    for (int32_t c; (c = reader.GetChar()) >= 0;) got += static_cast<char>(c);
    EXPECT_EQ(got, plain);
    EXPECT_EQ(reader.GetChar(), -1);
    EXPECT_EQ(reader.GetChar(), -1);
  }
}

}  // namespace
