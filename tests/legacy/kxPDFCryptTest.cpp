/*
 * Checks the encrypting and decrypting sides of PDF password protection against each other.
 * Settings feeds a TkxPDFEncryption, and DecryptorFor copies the file ID, both keys and the
 * permission flags it produced into a TkxPDFDecrypt. Authenticate then tries a password and fills
 * a fresh settings object, after which strings can be decrypted. Further tests pin password
 * padding, permission bits, identifier parsing and the refusal of empty keys.
 */
#include "legacy/kxPDFCrypt.h"

#include <gtest/gtest.h>

#include "legacy/kxUtils.h"
#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

// Wraps the bytes as a PDF hexadecimal string, the form in which the keys are handed to the
// decryptor.
std::string Hex(const std::string& ABytes) { return "<" + StrToHex(ABytes) + ">"; }

// A decrypting object set up from what an encrypting object wrote, as a reader would.
std::unique_ptr<TkxPDFDecrypt> DecryptorFor(const TkxPDFEncryption& AEnc, bool A40Bit) {
  auto LDec = std::make_unique<TkxPDFDecrypt>();
  LDec->SetFileID(StrToHex(AEnc.GetFileID()));
  LDec->SetOwnerKey(Hex(AEnc.GetOwnerKey()));
  LDec->SetUserKey(Hex(AEnc.GetUserKey()));
  LDec->SetPermissionFlags(AEnc.GetPermissionFlags());
  // Nothing is set for 128 bits, so the tests rely on the level a new decryptor starts with.
  if (A40Bit) LDec->SetLevel(0);
  return LDec;
}

// Each call rewrites the same static object, so a returned reference shows the latest settings,
// not those of its own call. All five properties are set each time, so nothing carries over from
// an earlier test.
const TkxPDFEncryptionSettings& Settings(TkxPDFEncryptionLevel ALevel, const std::string& AOwner,
                                         const std::string& AUser, TkxUserPermissions APerms = AllUserPermissions) {
  static TkxPDFEncryptionSettings s;
  s.SetEnabled(true);
  s.SetLevel(ALevel);
  s.SetOwnerPassword(AOwner);
  s.SetUserPassword(AUser);
  s.SetUserPermissions(APerms);
  return s;
}

}  // namespace

TEST(kxPDFCryptTest, PadPasswordUsesThePaddingString) {
  EXPECT_EQ(PadPassword(""), PasswordPadding);
  const auto LPadded = PadPassword("ab");
  EXPECT_EQ(LPadded[0], 'a');
  // Index 2 is the first byte after the password, where the padding string starts with 0x28. The
  // 40-character password below is cut at 32 bytes, so index 31 still comes from it.
  EXPECT_EQ(LPadded[2], 0x28);
  EXPECT_EQ(PadPassword(std::string(40, 'x'))[31], 'x');
}

TEST(kxPDFCryptTest, PermissionFlagsOfBothLevels) {
  // The value -4 has all bits set but the lowest two. Without permissions, 128-bit encryption also
  // clears the four bits 0xF00, which 40-bit leaves set. High-resolution printing counts only
  // together with AllowPrint, adding 4 and 0x800, and AllowFormFill leaves no trace at 40 bits.
  struct TCase {
    TkxPDFEncryptionLevel Level;
    TkxUserPermissions Perms;
    int32_t P;
  } const CCases[] = {
      {el40bit, AllUserPermissions, -4},
      {el128bit, AllUserPermissions, -4},
      {el40bit, {}, static_cast<int32_t>(0xFFFFFFC0)},
      {el128bit, {}, static_cast<int32_t>(0xFFFFF0C0)},
      {el128bit, {AllowHighResPrint}, static_cast<int32_t>(0xFFFFF0C0)},
      {el128bit, {AllowHighResPrint, AllowPrint}, static_cast<int32_t>(0xFFFFF0C0 + 4 + 0x800)},
      {el40bit, {AllowFormFill, AllowCopy}, static_cast<int32_t>(0xFFFFFFC0 + 16)},
  };
  for (const auto& c : CCases) {
    TkxPDFEncryption LEnc("Output1.pdf", Settings(c.Level, "o", "u", c.Perms), "D:2020");
    EXPECT_EQ(LEnc.GetPermissionFlags(), c.P);
  }
}

TEST(kxPDFCryptTest, EncryptionRoundTripsThroughTheDecryptingSide) {
  for (const auto LLevel : {el40bit, el128bit}) {
    const bool L40 = LLevel == el40bit;
    const TkxUserPermissions LPerms{AllowPrint, AllowCopy};
    TkxPDFEncryption LEnc("Output1.pdf", Settings(LLevel, "owner", "user", LPerms), "D:2020");
    EXPECT_EQ(LEnc.GetFileID().size(), 16u);

    // The owner password opens as owner and yields the user password.
    auto LDec = DecryptorFor(LEnc, L40);
    TkxPDFEncryptionSettings LAsOwner;
    ASSERT_EQ(LDec->Authenticate(LAsOwner, "owner"), 1);
    EXPECT_TRUE(LDec->GetOpenedAsOwner());
    // The decryptor was given only the owner password, so the user password has to be recovered
    // from the owner key.
    EXPECT_EQ(LAsOwner.GetUserPassword(), "user");
    EXPECT_EQ(LAsOwner.GetOwnerPassword(), "owner");
    EXPECT_EQ(LAsOwner.GetLevel(), LLevel);
    const std::string LPlain = "some string bytes";
    std::string LCipher = LEnc.EncryptString(LPlain, 7, 0);
    // Without this check an encryption that changed nothing would pass the round trip too.
    EXPECT_NE(LCipher, LPlain);
    // Decrypts in place, so LCipher holds the plain text afterwards.
    LDec->DecryptString(LCipher, 7, 0);
    EXPECT_EQ(LCipher, LPlain);

    // The user password opens with the permissions of /P and locks the settings behind a
    // random replacement owner password.
    auto LUserDec = DecryptorFor(LEnc, L40);
    TkxPDFEncryptionSettings LAsUser;
    ASSERT_EQ(LUserDec->Authenticate(LAsUser, "user"), 1);
    EXPECT_FALSE(LUserDec->GetOpenedAsOwner());
    // 40-bit keys neither write nor withhold the extended permissions.
    const TkxUserPermissions LExtended{AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint};
    EXPECT_EQ(LAsUser.GetUserPermissions(), L40 ? LPerms + LExtended : LPerms);
    EXPECT_EQ(LAsUser.GetOwnerPassword(), "");
    EXPECT_EQ(LAsUser.GetOwnerFlag(), 0);
    EXPECT_THROW(LAsUser.SetUserPassword("x"), rtl::Exception);

    auto LWrong = DecryptorFor(LEnc, L40);
    TkxPDFEncryptionSettings LUntouched;
    EXPECT_EQ(LWrong->Authenticate(LUntouched, "guess"), 0);
    // A wrong password gives 0 and must leave the caller's settings as they were, here not
    // enabled.
    EXPECT_FALSE(LUntouched.GetEnabled());
  }
}

TEST(kxPDFCryptTest, EmptyOwnerPasswordOpensAsOwnerWithTheEmptyPassword) {
  // With both passwords empty, the empty password could fit either role, and this pins that the
  // owner role wins.
  TkxPDFEncryption LEnc("Output1.pdf", Settings(el128bit, "", ""), "D:2020");
  auto LDec = DecryptorFor(LEnc, false);
  TkxPDFEncryptionSettings s;
  EXPECT_EQ(LDec->Authenticate(s, ""), 1);
  EXPECT_TRUE(LDec->GetOpenedAsOwner());
}

TEST(kxPDFCryptTest, FileIdsAndReplacementPasswordsAreRandom) {
  // All arguments are the same for both objects, so a difference in the identifiers cannot come
  // from the input.
  TkxPDFEncryption LA("Output1.pdf", Settings(el128bit, "o", "u"), "D:2020");
  TkxPDFEncryption LB("Output1.pdf", Settings(el128bit, "o", "u"), "D:2020");
  EXPECT_NE(LA.GetFileID(), LB.GetFileID());
  EXPECT_EQ(NewFileID().size(), 16u);
  EXPECT_NE(NewFileID(), NewFileID());
  const std::string LP1 = NewReplacementOwnerPassword(), LP2 = NewReplacementOwnerPassword();
  EXPECT_NE(LP1, LP2);
  EXPECT_GE(LP1.size(), 24u);
}

TEST(kxPDFCryptTest, FileIdentifiersOfAnyLengthAreTakenAsTheyStand) {
  // Text without delimiters is taken byte for byte, even if it looks like hex digits. Parentheses
  // are removed, and hex tokens are decoded without blanks, a missing last digit counting as 0, so
  // ABC gives AB C0. No length of 16 bytes is enforced.
  struct TCase {
    const char* Token;
    std::string Bytes;
  } const CCases[] = {
      {"1234", "1234"},
      {"(short)", "short"},
      {"(a literal identifier of more than thirty-two bytes)", "a literal identifier of more than thirty-two bytes"},
      {"<00112233445566778899AABBCCDDEEFF>", std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16)},
      {"<0A1B 2C>", "\x0A\x1B\x2C"},
      {"<ABC>", "\xAB\xC0"},
      {"<>", ""},
  };
  for (const auto& c : CCases) {
    TkxPDFDecrypt d;
    d.SetFileID(c.Token);
    EXPECT_EQ(d.GetFileID(), c.Bytes) << c.Token;
  }
}

TEST(kxPDFCryptTest, KeyErrors) {
  TkxPDFDecrypt d;
  EXPECT_THROW(d.SetOwnerKey(""), rtl::Exception);
  EXPECT_THROW(d.SetUserKey(""), rtl::Exception);
  uint8_t LByte = 0;
  // RC4 picks its key bytes modulo the key length, so a length of zero has to be refused before
  // the key is set up.
  EXPECT_THROW(RC4Crypt(&LByte, 0, &LByte, 1), rtl::Exception);
}
