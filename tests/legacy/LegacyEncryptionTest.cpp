// Files encrypted by qpdf (RC4 40 and 128 bits, AES outside the handler's scope), the
// password dialogue of the load, and the corpus files that carry their passwords in
// their names.
#include <gtest/gtest.h>

#include <regex>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFDoc.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/RC4.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
namespace fs = std::filesystem;

namespace {

// Loads encrypted PDFs through TkxPDFDocument and checks what each password gives: the page count,
// the decrypted title and the owner flag. Most inputs start as plain.pdf, which SetUp writes into
// the test's temporary directory and Make passes through qpdf. Rc4Document encrypts a document by
// hand instead, for key lengths and identifiers qpdf does not write. LoadWith connects a list of
// passwords to the document's OnPassword callback, so it has to be called in place of LoadFromFile
// wherever a password is needed. The corpus test at the end uses neither the fixture class nor
// qpdf.
class LegacyEncryptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    auto b = legacytest::SimpleDocument(3);
    b.Object(6, "<< /Title (Secret title) /Producer (builder) >>");
    b.XRef("/Root 1 0 R /Info 6 0 R");
    testsupport::WriteFile(FDir / "plain.pdf", b.Data());
  }

  // A copy of plain.pdf made by qpdf with the given options.
  std::string Make(const std::string& AName, std::vector<std::string> AOptions) {
    // qpdf 11 and later refuse to write RC4 files unless --allow-weak-crypto is given.
    std::vector<std::string> LArgs = {"qpdf", "--allow-weak-crypto"};
    LArgs.insert(LArgs.end(), AOptions.begin(), AOptions.end());
    const std::string LOut = (FDir / AName).string();
    LArgs.push_back((FDir / "plain.pdf").string());
    LArgs.push_back(LOut);
    // qpdf puts "--" after the encryption options itself when they are given as a group.
    const auto r = testsupport::RunTool(LArgs);
    // qpdf exits with 3 when it wrote the file but had warnings, so that code is accepted beside
    // 0.
    EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 3) << r.Output;
    return LOut;
  }
  // The extra options go in front of --encrypt because qpdf reads what follows it, up to "--", as
  // part of the encryption group. For 40 bits the arguments become: --encrypt view master 40 --
  // plain.pdf out.
  std::string Encrypted(const std::string& AName, const std::string& AUser, const std::string& AOwner,
                        const std::string& ABits, std::vector<std::string> AExtra = {}) {
    std::vector<std::string> LOpts = AExtra;
    LOpts.insert(LOpts.end(), {"--encrypt", AUser, AOwner, ABits});
    // qpdf takes --use-aes in the 128-bit group but not in the 40-bit one, hence the condition.
    if (ABits == "128") LOpts.push_back("--use-aes=n");
    LOpts.push_back("--");
    return Make(AName, LOpts);
  }

  testsupport::TempDir FDir;
};

// Loads with a dialogue that hands out APasswords one by one, then gives up.
bool LoadWith(TkxPDFDocument& ADoc, const std::string& AFile, std::vector<std::string> APasswords,
              std::vector<int>* ATries = nullptr) {
  // The passwords are captured by value because the callback stays in ADoc after this function
  // returns. ATries is captured as a bare pointer, so the vector must outlive any load that can
  // still call back.
  ADoc.OnPassword = [APasswords, ATries](TkxCustomPDFDocument*, std::string& APass, bool& AContinue, int32_t ATry) {
    if (ATries) ATries->push_back(ATry);
    // ATry counts from 0 and serves as the index into the list. With one wrong password, try 0
    // hands it out and try 1 ends the dialogue; with an empty list, try 0 already ends it.
    if (ATry >= static_cast<int32_t>(APasswords.size())) {
      AContinue = false;
      return;
    }
    APass = APasswords[static_cast<size_t>(ATry)];
  };
  return ADoc.LoadFromFile(AFile);
}

// A one-page document encrypted with RC4 by the standard security handler's published
// algorithm, for key lengths and identifiers that qpdf does not write: the case's
// revision and key length, its identifier as both /ID strings (hex or literal).
struct TRc4Case {
  // KeyBits must be a multiple of 8, since the key is cut to KeyBits / 8 whole bytes. Revision
  // selects the algorithm's steps; Version is merely written as /V.
  int Version, Revision, KeyBits;
  // The raw bytes, as they enter the hashes. A literal identifier is written between parentheses
  // without escaping, so it must not contain parentheses or backslashes.
  std::string ID;
  bool LiteralID;
};

// Gives exactly 32 bytes: the password followed by as much of the start of CPad as is needed.
// "view" takes 28 bytes of it and an empty password takes all 32. Cutting longer passwords first
// keeps 32 - size from wrapping around.
std::string PaddedPassword(const std::string& APassword) {
  static const unsigned char CPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                         0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                         0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
  std::string LPadded = APassword.substr(0, 32);
  LPadded.append(reinterpret_cast<const char*>(CPad), 32 - LPadded.size());
  return LPadded;
}

// Returns the 16 digest bytes raw, not as hex, so that they can be hashed again or cut to a key.
std::string Md5(const std::string& AData) {
  const auto LDigest = crypto::MD5(AData);
  return std::string(LDigest.begin(), LDigest.end());
}

std::string Rc4(const std::string& AKey, std::string AData) {
  crypto::RC4Crypt(AKey.data(), AKey.size(), AData.data(), AData.size());
  return AData;
}

// RC4 with the key, then (revision 3) nineteen more passes with the key's bytes XORed
// with the pass number.
std::string Rc4Passes(const std::string& AKey, std::string AData, int ARevision) {
  // A pass keeps the length of the data, and RC4 undoes itself when the same key is applied again.
  AData = Rc4(AKey, AData);
  for (int i = 1; ARevision >= 3 && i <= 19; ++i) {
    // Each pass starts from AKey again, so pass 3 uses the key XOR 3 and not the sum of the
    // earlier changes.
    std::string LKey = AKey;
    for (char& c : LKey) c = static_cast<char>(c ^ i);
    AData = Rc4(LKey, AData);
  }
  return AData;
}

// An empty string gives "<>", which is how the case with an empty identifier is written. The loop
// variable is unsigned because a negative char would index in front of CDigits.
std::string HexOf(const std::string& ABytes) {
  static const char* CDigits = "0123456789ABCDEF";
  std::string LHex = "<";
  for (unsigned char c : ABytes) LHex += {CDigits[c >> 4], CDigits[c & 15]};
  return LHex + ">";
}

// The order of the steps is fixed by their inputs: O needs both passwords, the file key needs O,
// and U and the encrypted objects need the file key.
std::string Rc4Document(const TRc4Case& ACase, const std::string& AUser, const std::string& AOwner) {
  const size_t n = static_cast<size_t>(ACase.KeyBits / 8);
  // Hashed into the key as four bytes, low byte first (FC FF FF FF), and written again as /P. Both
  // must agree or a reader derives another key.
  const int32_t P = -4;
  std::string LHash = Md5(PaddedPassword(AOwner));
  // These rounds hash the whole 16-byte digest, while the rounds for the file key below hash its
  // first n bytes. The difference shows only for keys shorter than 128 bits.
  for (int i = 0; ACase.Revision >= 3 && i < 50; ++i) LHash = Md5(LHash);
  // O is the padded user password encrypted under the owner's key, which is how a reader given the
  // owner password gets back to the user password.
  const std::string O = Rc4Passes(LHash.substr(0, n), PaddedPassword(AUser), ACase.Revision);
  std::string LKey = Md5(PaddedPassword(AUser) + O + std::string{char(P & 0xFF), char((P >> 8) & 0xFF), char((P >> 16) & 0xFF), char((P >> 24) & 0xFF)} + ACase.ID);
  for (int i = 0; ACase.Revision >= 3 && i < 50; ++i) LKey = Md5(LKey.substr(0, n));
  LKey = LKey.substr(0, n);
  // Revision 3 encrypts a 16-byte hash, and readers compare just those 16 bytes; the rest fills U
  // up to 32. Revision 2 encrypts the 32 padding bytes themselves.
  const std::string U = ACase.Revision >= 3 ? Rc4Passes(LKey, Md5(PaddedPassword("") + ACase.ID), 3) + std::string(16, '\x5A')
                                            : Rc4(LKey, PaddedPassword(""));
  auto Encrypted = [&](int ANumber, const std::string& AData) {
    // The object's number (three bytes, low first) and its generation (two bytes, 0 here) are
    // mixed into the key. The result has n + 5 bytes but at most 16: 10 for a 40-bit key, 12 for
    // 56 bits, 16 for 96 bits.
    const std::string LObjectKey =
        Md5(LKey + std::string{char(ANumber), char(ANumber >> 8), char(ANumber >> 16), '\0', '\0'}).substr(0, std::min<size_t>(n + 5, 16));
    return Rc4(LObjectKey, AData);
  };
  const std::string LContent = "BT /F1 24 Tf 72 700 Td (Opened) Tj ET";
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
  b.Stream(4, "", Encrypted(4, LContent));
  b.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The number passed to Encrypted must be the object's own, or the title decrypts to noise. Hex
  // is used because encrypted bytes may include parentheses.
  b.Object(6, "<< /Title " + HexOf(Encrypted(6, "Secret title")) + " >>");
  // O and U stay unencrypted, since a reader needs them before it has a key.
  b.Object(7, "<< /Filter /Standard /V " + std::to_string(ACase.Version) + " /R " + std::to_string(ACase.Revision) +
                  " /Length " + std::to_string(ACase.KeyBits) + " /O " + HexOf(O) + " /U " + HexOf(U) + " /P " +
                  std::to_string(P) + " >>");
  const std::string LID = ACase.LiteralID ? "(" + ACase.ID + ")" : HexOf(ACase.ID);
  b.XRef("/Root 1 0 R /Info 6 0 R /Encrypt 7 0 R /ID [" + LID + " " + LID + "]");
  return b.Data();
}

}  // namespace

// Key lengths other than 40 and 128 bits, 40 bits at revision 3, and identifiers that are
// not 16 bytes long: each fixture is checked by qpdf and poppler first.
TEST_F(LegacyEncryptionTest, Rc4KeyLengthsAndIdentifiersOfAnyLength) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  const TRc4Case CCases[] = {
      {1, 3, 40, "0123456789abcdef", false},     {2, 3, 40, "0123456789abcdef", false},
      {2, 3, 56, "0123456789abcdef", false},     {2, 3, 128, "eight id", false},
      {2, 3, 96, std::string(40, 'i'), false},   {1, 2, 40, "a 20-byte identifier", false},
      {2, 3, 128, "literal identifier", true},   {1, 2, 40, "", false},
  };
  for (const auto& c : CCases) {
    SCOPED_TRACE("V " + std::to_string(c.Version) + " R " + std::to_string(c.Revision) + " /Length " +
                 std::to_string(c.KeyBits) + ", identifier of " + std::to_string(c.ID.size()) + " bytes");
    const auto LFile = FDir / "rc4.pdf";
    testsupport::WriteFile(LFile, Rc4Document(c, "view", "master"));
    // If the fixture itself is wrong, the test stops here instead of blaming the loader.
    ASSERT_TRUE(legacytest::QpdfClean(LFile, "view"));
    ASSERT_TRUE(legacytest::Contains(testsupport::RunTool({"pdfinfo", "-upw", "view", LFile.string()}).Output,
                                     "Secret title"));
    for (const std::string LPassword : {"view", "master"}) {
      TkxPDFDocument LDoc;
      ASSERT_TRUE(LoadWith(LDoc, LFile.string(), {LPassword})) << LPassword;
      EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"Secret title");
      EXPECT_EQ(LDoc.GetIsOwner(), LPassword == "master");
      // The level has two values here: 56 and 96 bits count as el128bit, and 40 bits stays el40bit
      // even at revision 3.
      EXPECT_EQ(LDoc.Encryption->GetLevel(), c.KeyBits == 40 ? el40bit : el128bit);
      const auto* LContent = LDoc.Objects->Find(LDoc.DocumentId, 4, 0);
      ASSERT_NE(LContent, nullptr);
      EXPECT_EQ(ReadWholeStream(*AsKind<TkxPDFStreamObject>(LContent->Value.get())->Data),
                "BT /F1 24 Tf 72 700 Td (Opened) Tj ET");
    }
    TkxPDFDocument LWrong;
    EXPECT_FALSE(LoadWith(LWrong, LFile.string(), {"wrong"}));
  }
}

TEST_F(LegacyEncryptionTest, Rc4FilesOpenWithUserOrOwnerPassword) {
  for (const std::string LBits : {"40", "128"}) {
    SCOPED_TRACE(LBits);
    const std::string LFile = Encrypted("rc4-" + LBits + ".pdf", "view", "master", LBits);
    {
      TkxPDFDocument LDoc;
      EXPECT_FALSE(LDoc.LoadFromFile(LFile));  // no dialogue: the empty password fails quietly
      EXPECT_FALSE(LDoc.IsLoaded);
      // The failed load still leaves the document knowing that the file was encrypted.
      EXPECT_TRUE(LDoc.IsEncrypted);
    }
    {
      TkxPDFDocument LDoc;
      ASSERT_TRUE(LoadWith(LDoc, LFile, {"view"}));
      EXPECT_EQ(LDoc.GetPageCount(), 3);
      EXPECT_FALSE(LDoc.GetIsOwner());
      EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"Secret title");
      EXPECT_EQ(LDoc.Encryption->GetUserPassword(), "view");
      EXPECT_EQ(LDoc.Encryption->GetOwnerPassword(), "");  // a replacement nobody can read
      EXPECT_EQ(LDoc.Encryption->GetLevel(), LBits == "40" ? el40bit : el128bit);
      // Opened with the user password, the document must not let its encryption be switched off.
      EXPECT_THROW(LDoc.Encryption->SetEnabled(false), rtl::Exception);
    }
    {
      TkxPDFDocument LDoc;
      std::vector<int> LTries;
      ASSERT_TRUE(LoadWith(LDoc, LFile, {"wrong", "also wrong", "master"}, &LTries));
      EXPECT_EQ(LTries, (std::vector<int>{0, 1, 2}));
      EXPECT_TRUE(LDoc.GetIsOwner());
      // "view" was never entered in this load; it was recovered from the file with the owner
      // password.
      EXPECT_EQ(LDoc.Encryption->GetUserPassword(), "view");
      EXPECT_EQ(LDoc.Encryption->GetOwnerPassword(), "master");
      EXPECT_EQ(LDoc.GetPageCount(), 3);
    }
    {
      TkxPDFDocument LDoc;
      std::vector<int> LTries;
      EXPECT_FALSE(LoadWith(LDoc, LFile, {}, &LTries));
      EXPECT_EQ(LTries, (std::vector<int>{0}));
      EXPECT_FALSE(LDoc.IsLoaded);
    }
  }
}

TEST_F(LegacyEncryptionTest, EmptyUserPasswordAndObjectStreams) {
  TkxPDFDocument LDoc;
  EXPECT_TRUE(LDoc.LoadFromFile(Encrypted("empty-user.pdf", "", "master", "128")));
  EXPECT_EQ(LDoc.GetPageCount(), 3);
  // Encrypted object streams are read once the password has installed the key.
  TkxPDFDocument LStreams;
  ASSERT_TRUE(LoadWith(LStreams, Encrypted("ostream.pdf", "view", "master", "128", {"--object-streams=generate"}),
                       {"view"}));
  EXPECT_EQ(LStreams.GetPageCount(), 3);
  EXPECT_EQ(LStreams.DocumentInfo->GetTitle(), u"Secret title");
}

TEST_F(LegacyEncryptionTest, AesIsRefusedWithItsOwnException) {
  // Calls Make directly because Encrypted would add --use-aes=n.
  const std::string LFile =
      Make("aes.pdf", {"--encrypt", "view", "master", "128", "--use-aes=y", "--"});
  TkxPDFDocument LDoc;
  try {
    LoadWith(LDoc, LFile, {"view"});
    // Reached when LoadWith returns at all, so a quiet false is a failure too.
    FAIL() << "AES opened";
  } catch (const EUnsupportedEncryption& e) {
    EXPECT_EQ(std::string(e.what()).find("view"), std::string::npos);  // no password in messages
    EXPECT_NE(std::string(e.what()).find("/V 4"), std::string::npos);
  }
  EXPECT_FALSE(LDoc.IsLoaded);
}

TEST_F(LegacyEncryptionTest, ObjectStreamAndQdfVariantsKeepThePageCount) {
  for (const auto& LOptions : std::vector<std::vector<std::string>>{
           {"--object-streams=generate"}, {"--qdf"}, {"--object-streams=generate", "--compress-streams=n"}}) {
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LDoc.LoadFromFile(Make("variant.pdf", LOptions))) << LOptions[0];
    EXPECT_EQ(LDoc.GetPageCount(), 3) << LOptions[0];
    EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"Secret title") << LOptions[0];
  }
}

TEST(LegacyEncryptionCorpusTest, FilesWithPasswordsInTheirNames) {
  PD_SKIP_WITHOUT_CORPUS();
  // Group 2 is the revision, 5 the user password and 7 the owner password. In a name ending in
  // "enc-R3,V2,U=abc.pdf" group 7 does not take part and converts to an empty string.
  const std::regex LPattern(R"(enc-(XI-)?R(\d),V(\d)(,U=([a-z]+))?(,O=([a-z]+))?\.pdf$)");
  int LTried = 0;
  for (const auto& LFile : testsupport::CorpusFiles()) {
    std::smatch m;
    // Must be a named variable: the matches in m point into this string.
    const std::string LName = LFile.filename().string();
    if (!std::regex_search(LName, m, LPattern)) continue;
    ++LTried;
    SCOPED_TRACE(LName);
    const int LRevision = std::stoi(m[2]);
    const std::string LUser = m[5], LOwner = m[7];
    for (const std::string& LPassword : {LUser, LOwner}) {
      TkxPDFDocument LDoc;
      try {
        const bool LLoaded = LoadWith(LDoc, LFile.string(), {LPassword});
        if (LRevision <= 3) {
          EXPECT_TRUE(LLoaded) << "password '" << LPassword << "'";
          // When both passwords are the same, the match does not tell which role was meant, so the
          // owner flag is checked only if they differ.
          if (LLoaded && !LOwner.empty() && LPassword == LOwner && LOwner != LUser) {
            EXPECT_TRUE(LDoc.GetIsOwner());
          }
        }
      } catch (const rtl::Exception& e) {
        // Revisions 4 to 6 (AES) are outside the handler's scope and must be refused.
        EXPECT_GT(LRevision, 3) << e.what();
      }
    }
  }
  // Keeps the test from passing without having tried a single file.
  EXPECT_GT(LTried, 0);
}
