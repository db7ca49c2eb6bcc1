// Known answers of the standard security handler against files that an independent
// tool encrypted: the password checks, the permissions, the /O and /U that the writing
// side computes from the same inputs, and the decryption of a string. The files are read
// without a document, so strings and dictionaries come back as stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/objects/CryptStream.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxEncryptDict.h"
#include "engine/objects/kxMethods.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

// Walks the whole entry list without stopping at a match, so if a key is stored twice the last
// value wins. Returns null for a missing key. The pointer is borrowed from ADict and is good only
// while that dictionary lives.
const TkxPDBaseObject* Entry(const TkxPDDictionary& ADict, const std::string& AKey) {
  const TkxPDBaseObject* found = nullptr;
  for (const TkxDictEntry& e : ADict.GetStorage()->GetEntries())
    if (e.Key == AKey) found = e.Value.get();
  return found;
}

// Gives the raw bytes of a string whichever way it is stored: a literal string as GetString
// returns it, a hex string after HexToByteArray. Null or a non-string object gives an empty
// result, so callers can pass the result of Entry unchecked.
std::string Bytes(const TkxPDBaseObject* AString) {
  if (!AString || !AString->IsString()) return {};
  const auto* s = static_cast<const TkxPDString*>(AString);
  if (!s->IsHexString()) return s->GetString();
  const pdcore::Bytes b = HexToByteArray(s->GetString());
  return std::string(b.begin(), b.end());
}

// The encryption dictionary, the first /ID string and the /Info dictionary of a file.
struct TEncryptedFile {
  // Declared first and therefore destroyed last, after the objects that were read through it.
  TkxPDReader Reader{nullptr};
  std::unique_ptr<TkxPDBaseObject> Trailer;
  std::unique_ptr<TkxPDBaseObject> Encrypt;
  std::unique_ptr<TkxPDBaseObject> Info;
  uint32_t InfoNumber = 0;
  // Borrowed from the /ID array inside Trailer, so it must not outlive this struct. It stays null
  // when the trailer has no direct /ID array.
  const TkxPDBaseObject* FirstID = nullptr;

  // Encrypt and Info are fetched only when the trailer holds them as indirect references. In the
  // other cases the pointers stay null, which is why the tests assert on them before use.
  explicit TEncryptedFile(const fs::path& APath) {
    Reader.LoadFromFile(APath.string());
    Trailer = Reader.GetTrailer();
    auto& trailer = static_cast<TkxPDDictionary&>(*Trailer);
    if (const TkxPDBaseObject* ref = Entry(trailer, "Encrypt"); ref && ref->IsIndirectRef())
      Encrypt = Reader.Fetch(ref->GetObjNumber());
    if (const TkxPDBaseObject* ref = Entry(trailer, "Info"); ref && ref->IsIndirectRef()) {
      // The number is kept because the RC4 and AES-128 schemes mix the object number into the key
      // of each string; the decryption at the end of the test needs it.
      InfoNumber = ref->GetObjNumber();
      Info = Reader.Fetch(InfoNumber);
    }
    if (const TkxPDBaseObject* id = Entry(trailer, "ID"); id && id->IsArray())
      FirstID = static_cast<const TkxPDArray*>(id)->Get(0);
  }
  // Dereferences Encrypt, so a caller must first have checked that it is set and is a dictionary.
  const TkxPDDictionary& Dict() const { return static_cast<const TkxPDDictionary&>(*Encrypt); }
};

// One qpdf run and what must be read back from it. An empty User stands for a file that opens
// without a password. Name ends up in the test name and also picks out the restricted row, so
// renaming that row changes what is checked.
struct TCase {
  const char* Name;
  std::vector<std::string> QpdfArgs;  // between "--encrypt U O" and "--"
  const char* User;
  const char* Owner;
  TkxPDFEncryptionLevel Level;
  bool EncryptMetadata;
};

// /EncryptMetadata has a meaning only from /V 4 on, so the RC4 row with clear metadata forces that
// version. It must still be read as elRC4_128Bit, although its dictionary now uses crypt filters
// as the AES rows do.
const TCase kCases[] = {
    {"rc4-40", {"40"}, "view", "master", elRC4_40Bit, true},
    {"rc4-40-no-user", {"40"}, "", "master", elRC4_40Bit, true},
    {"rc4-128", {"128", "--use-aes=n"}, "view", "master", elRC4_128Bit, true},
    {"rc4-128-clearmeta", {"128", "--use-aes=n", "--cleartext-metadata", "--force-V4"}, "view", "master",
     elRC4_128Bit, false},
    {"aes-128", {"128", "--use-aes=y"}, "view", "master", elAES_128Bit, true},
    {"aes-128-no-user", {"128", "--use-aes=y"}, "", "master", elAES_128Bit, true},
    {"aes-128-clearmeta", {"128", "--use-aes=y", "--cleartext-metadata"}, "view", "master", elAES_128Bit, false},
    {"aes-128-restricted", {"128", "--use-aes=y", "--print=none", "--modify=none", "--extract=n"}, "view", "master",
     elAES_128Bit, true},
};

class QpdfEncrypted : public ::testing::TestWithParam<TCase> {};

// Encrypts the sample with qpdf, reads the dictionary back, tries a wrong, the user and the owner
// password, then recomputes /O and /U with TkxEncrypt and decrypts one string. Each step uses the
// settings in read, so a fault in reading the dictionary shows up in the later steps too.
TEST_P(QpdfEncrypted, PasswordsKeysAndStrings) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const TCase& c = GetParam();
  testsupport::TempDir dir;
  const fs::path out = dir / "enc.pdf";
  // qpdf wants an explicit consent before it writes RC4 files. The two passwords are positional,
  // user first and owner second.
  std::vector<std::string> args = {"qpdf", "--allow-weak-crypto", "--encrypt", c.User, c.Owner};
  args.insert(args.end(), c.QpdfArgs.begin(), c.QpdfArgs.end());
  args.insert(args.end(), {"--", (testsupport::SourceDir() / "samples/sample.pdf").string(), out.string()});
  const testsupport::ToolResult made = testsupport::RunTool(args);
  ASSERT_LE(made.ExitCode, 3) << made.Output;  // 3: warnings only

  TEncryptedFile file(out);
  ASSERT_TRUE(file.Encrypt && file.Encrypt->IsDict());
  TkxEncryptionSettings read;
  ReadEncryptionDict(file.Dict(), file.FirstID, read);
  EXPECT_EQ(read.GetLevel(), c.Level);
  EXPECT_EQ(read.GetEncryptMetadata(), c.EncryptMetadata);
  EXPECT_EQ(read.GetAlgorithm(), c.Level == elAES_128Bit ? cryptAES : cryptRC4);

  // Only CheckPassword is used on this stream, so it gets no content. RC4 is passed for the AES
  // rows as well: up to revision 4 the password check itself is built on MD5 and RC4, whatever
  // cipher the content uses.
  TkxCryptStream check(std::string(), std::string(), read, cryptRC4, 0, 0, 0);
  TkxEncryptionSettings wrong;
  EXPECT_FALSE(check.CheckPassword(wrong, "wrong"));
  // Every attempt gets its own settings object, because CheckPassword reports through it and an
  // earlier result must not leak into the next check.
  TkxEncryptionSettings asUser;
  ASSERT_TRUE(check.CheckPassword(asUser, c.User));
  EXPECT_FALSE(asUser.GetIsOwner());
  TkxEncryptionSettings asOwner;
  ASSERT_TRUE(check.CheckPassword(asOwner, c.Owner));
  EXPECT_TRUE(asOwner.GetIsOwner());
  // Up to revision 4, /O holds the padded user password encrypted under a key made from the owner
  // password, so the owner can recover it. Only the leading part is compared, 4 characters for
  // "view", since padding may follow.
  EXPECT_EQ(asOwner.GetUserPassword().substr(0, std::string(c.User).size()), c.User);

  const bool restricted = std::string(c.Name) == "aes-128-restricted";
  // The restricted row denies printing, copying and modifying through its qpdf options; every
  // other row leaves these at qpdf's default, which is to allow them.
  EXPECT_EQ(asUser.GetUserPermissions().Contains(AllowPrint), !restricted);
  EXPECT_EQ(asUser.GetUserPermissions().Contains(AllowCopy), !restricted);
  EXPECT_EQ(asUser.GetUserPermissions().Contains(AllowModify), !restricted);

  // The writing side reproduces /O exactly, and the part of /U that readers compare.
  if (!restricted && c.EncryptMetadata) {
    TkxEncryptionSettings save;
    save.SetLevel(c.Level);
    save.SetOwnerPassword(c.Owner);
    save.SetUserPassword(c.User);
    // The permission value goes into the encryption key and so into /U. It has to equal what qpdf
    // writes when nothing is restricted, which the comparison of /P below confirms before the keys
    // are compared.
    save.SetUserPermissions(kxAllUserPermissions);
    // From revision 3 on /U is a hash that includes the file identifier, so the writing side must
    // use the identifier of this very file.
    save.SetFileID(read.GetFileID());
    const TkxEncrypt enc("", "", save);
    EXPECT_EQ(enc.GetPermissionValue(), read.GetPermission());
    // Compared as hex so that a mismatch prints readable text instead of raw bytes.
    EXPECT_EQ(StringToHex2(enc.GetOwnerKey()), StringToHex2(Bytes(Entry(file.Dict(), "O"))));
    // Revision 2 encrypts the 32-byte padding string, so all of /U is determined. From revision 3
    // on only the first 16 bytes are, and the rest is arbitrary filler that may differ between
    // writers.
    const size_t compared = c.Level == elRC4_40Bit ? 32 : 16;
    EXPECT_EQ(StringToHex2(enc.GetUserKey().substr(0, compared)),
              StringToHex2(Bytes(Entry(file.Dict(), "U")).substr(0, compared)));
  }

  // A string of the information dictionary decrypts to what the tool decrypts.
  ASSERT_TRUE(file.Info && file.Info->IsDict());
  // Still encrypted at this point, since the reader works without a document.
  const std::string producer = Bytes(Entry(static_cast<TkxPDDictionary&>(*file.Info), "Producer"));
  // Both passwords must lead to the same file key and so to the same text. The expected text is
  // the producer of samples/sample.pdf and changes with that sample.
  for (const char* password : {c.User, c.Owner})
    EXPECT_EQ(DecryptObjectString(read, password, producer, file.InfoNumber, 0), "GPL Ghostscript 10.00.0");
}

INSTANTIATE_TEST_SUITE_P(Levels, QpdfEncrypted, ::testing::ValuesIn(kCases),
                         [](const auto& AInfo) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "rc4-40" becomes "rc4_40".
                           std::string n = AInfo.param.Name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// Files of the corpus with their passwords in their names.
struct TCorpusCase {
  const char* File;
  const char* User;
  const char* Owner;
  TkxPDFEncryptionLevel Level;
};
// The file names spell out revision, version and passwords; a password that is not named is empty.
// In two rows the user and owner passwords are the same string, and there it must still be
// recognized as the owner's.
const TCorpusCase kCorpus[] = {
    {"qpdf_qtest_qpdf_enc-R2,V1,U=view,O=master.pdf", "view", "master", elRC4_40Bit},
    {"qpdf_qtest_qpdf_enc-R2,V1,O=master.pdf", "", "master", elRC4_40Bit},
    {"qpdf_qtest_qpdf_enc-R3,V2,U=view,O=master.pdf", "view", "master", elRC4_128Bit},
    {"qpdf_qtest_qpdf_enc-R3,V2,U=view,O=view.pdf", "view", "view", elRC4_128Bit},
    {"qpdf_qtest_qpdf_enc-R3,V2.pdf", "", "", elRC4_128Bit},
};

TEST(CorpusEncrypted, PasswordsFromNames) {
  PD_SKIP_WITHOUT_CORPUS();
  // Counts the files that were present. A corpus that lacks some of them passes, but one that
  // lacks all of them fails at the end instead of passing without a check.
  int tested = 0;
  for (const TCorpusCase& c : kCorpus) {
    const fs::path path = testsupport::CorpusDir() / "qpdf-tests" / c.File;
    if (!fs::exists(path)) continue;
    ++tested;
    TEncryptedFile file(path);
    ASSERT_TRUE(file.Encrypt && file.Encrypt->IsDict()) << c.File;
    TkxEncryptionSettings read;
    ReadEncryptionDict(file.Dict(), file.FirstID, read);
    EXPECT_EQ(read.GetLevel(), c.Level) << c.File;
    TkxCryptStream check(std::string(), std::string(), read, cryptRC4, 0, 0, 0);
    // The owner flag of s1 is not checked, because where both passwords are equal the user
    // password is the owner's too.
    TkxEncryptionSettings s1, s2, s3;
    EXPECT_TRUE(check.CheckPassword(s1, c.User)) << c.File;
    EXPECT_TRUE(check.CheckPassword(s2, c.Owner)) << c.File;
    EXPECT_TRUE(s2.GetIsOwner()) << c.File;
    EXPECT_FALSE(check.CheckPassword(s3, "not-the-password")) << c.File;
  }
  EXPECT_GT(tested, 0);
}

// What the engine cannot open fails with a clear exception before any password.
TEST(CorpusEncrypted, UnsupportedHandlersAreRefused) {
  PD_SKIP_WITHOUT_CORPUS();
  int tested = 0;
  for (const char* name : {"qpdf_qtest_qpdf_enc-XI-R6,V5,U=view,O=master.pdf", "qpdf_qtest_qpdf_c-r5-in.pdf"}) {
    const fs::path path = testsupport::CorpusDir() / "qpdf-tests" / name;
    if (!fs::exists(path)) continue;
    TEncryptedFile file(path);
    // The file itself must load and yield its dictionary; the refusal is expected from
    // ReadEncryptionDict, not from the reader.
    ASSERT_TRUE(file.Encrypt && file.Encrypt->IsDict()) << name;
    ++tested;
    TkxEncryptionSettings read;
    try {
      ReadEncryptionDict(file.Dict(), file.FirstID, read);
      // Records the failure and goes on with the next file. An exception of another type is not
      // caught here and fails the test.
      ADD_FAILURE() << name << " was accepted";
    } catch (const ExUnsupportedEncryption& e) {
      EXPECT_NE(std::string(e.what()).find("Unsupported encryption"), std::string::npos);
    }
  }
  // Unlike the password test, this one needs both files, so a missing one fails it.
  EXPECT_EQ(tested, 2);
}

// Builds small encryption dictionaries by hand and checks which ones are read, at which level, and
// which are refused. The null file identifier also shows that these can be read without an /ID.
TEST(EncryptDict, ReadRules) {
  struct TRule {
    const char* Name;
    int V, R, Length;  // 0: entry absent
    const char* CFM;   // null: no /CF
    bool Throws;
    // Not looked at in the rows that throw.
    TkxPDFEncryptionLevel Level;
  };
  // The accepted rows cover the defaults: /V 1 without /Length means 40 bits, and AESV2 without
  // /Length means 128. The last two refused rows fail on a combination: AESV3 under /V 4, and RC4
  // with 56 bits, a length that has no level here.
  const TRule rules[] = {
      {"aes without length", 4, 4, 0, "AESV2", false, elAES_128Bit},
      {"aes 128", 4, 4, 128, "AESV2", false, elAES_128Bit},
      {"rc4 128", 2, 3, 128, nullptr, false, elRC4_128Bit},
      {"rc4 40 default", 1, 2, 0, nullptr, false, elRC4_40Bit},
      {"rc4 crypt filter", 4, 4, 128, "V2", false, elRC4_128Bit},
      {"aes 256", 5, 6, 256, "AESV3", true, elRC4_40Bit},
      {"revision 5", 5, 5, 256, "AESV3", true, elRC4_40Bit},
      {"v4 aesv3", 4, 4, 128, "AESV3", true, elRC4_40Bit},
      {"rc4 56 bits", 2, 3, 56, nullptr, true, elRC4_40Bit},
  };
  for (const TRule& r : rules) {
    TkxPDDictionary d;
    d.Add("Filter", std::make_unique<TkxPDName>("Standard"));
    if (r.V) d.Add("V", std::make_unique<TkxPDInteger>(r.V));
    if (r.R) d.Add("R", std::make_unique<TkxPDInteger>(r.R));
    if (r.Length) d.Add("Length", std::make_unique<TkxPDInteger>(r.Length));
    // Makes /CF << /StdCF << /CFM ... >> >> and points /StmF at it, because a reader finds the
    // method by following the filter name from /StmF into /CF.
    if (r.CFM) {
      auto stdcf = std::make_unique<TkxPDDictionary>();
      stdcf->Add("CFM", std::make_unique<TkxPDName>(r.CFM));
      auto cf = std::make_unique<TkxPDDictionary>();
      cf->Add("StdCF", std::move(stdcf));
      d.Add("CF", std::move(cf));
      d.Add("StmF", std::make_unique<TkxPDName>("StdCF"));
    }
    // As a 32-bit value, -4 has every bit set except the lowest two.
    d.Add("P", std::make_unique<TkxPDInteger>(-4));
    TkxEncryptionSettings s;
    if (r.Throws) {
      EXPECT_THROW(ReadEncryptionDict(d, nullptr, s), ExUnsupportedEncryption) << r.Name;
    } else {
      EXPECT_NO_THROW(ReadEncryptionDict(d, nullptr, s)) << r.Name;
      EXPECT_EQ(s.GetLevel(), r.Level) << r.Name;
      EXPECT_EQ(s.GetPermission(), -4);
      EXPECT_TRUE(s.GetEncryptMetadata());
      EXPECT_EQ(s.GetOwnerPassword(), "()");
    }
  }
  // /V 2 and /R 3 also occur in an accepted row above, so they are not what gets this dictionary
  // refused.
  TkxPDDictionary pubsec;
  pubsec.Add("Filter", std::make_unique<TkxPDName>("Adobe.PubSec"));
  pubsec.Add("V", std::make_unique<TkxPDInteger>(2));
  pubsec.Add("R", std::make_unique<TkxPDInteger>(3));
  TkxEncryptionSettings s;
  EXPECT_THROW(ReadEncryptionDict(pubsec, nullptr, s), ExUnsupportedEncryption);
}

// A read dictionary reused for a save at another level carries only the new entries.
TEST(EncryptDict, ReusedDictionaryMatchesTheKeys) {
  // Starts as a version 4 dictionary with crypt filters and clear metadata. After the change to
  // 40-bit RC4, /CF, /StmF and /EncryptMetadata must be gone and the shared keys must hold new
  // values.
  TkxPDDictionary d;
  d.Add("Filter", std::make_unique<TkxPDName>("Standard"));
  d.Add("V", std::make_unique<TkxPDInteger>(4));
  d.Add("R", std::make_unique<TkxPDInteger>(4));
  d.Add("EncryptMetadata", std::make_unique<TkxPDBoolean>(false));
  d.Add("CF", std::make_unique<TkxPDDictionary>());
  d.Add("StmF", std::make_unique<TkxPDName>("StdCF"));
  d.Add("Length", std::make_unique<TkxPDInteger>(128));
  TkxEncryptionSettings save;
  save.SetLevel(elRC4_40Bit);
  save.SetOwnerPassword("o");
  const TkxEncrypt enc("", "", save);
  SetEncryptionDictEntries(d, enc);
  std::vector<std::string> keys;
  // Sorted because the order of entries does not matter. Collecting into a vector keeps duplicates
  // visible: a second /V would give eight keys instead of seven.
  for (const TkxDictEntry& e : d.GetStorage()->GetEntries()) keys.push_back(e.Key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Filter", "Length", "O", "P", "R", "U", "V"}));
  // The dictionary reads back as what was written.
  TkxEncryptionSettings back;
  ReadEncryptionDict(d, nullptr, back);
  EXPECT_EQ(back.GetLevel(), elRC4_40Bit);
  // The old dictionary said false. With that entry removed the default, true, applies again.
  EXPECT_TRUE(back.GetEncryptMetadata());
  EXPECT_EQ(back.GetPermission(), enc.GetPermissionValue());
}

}  // namespace
