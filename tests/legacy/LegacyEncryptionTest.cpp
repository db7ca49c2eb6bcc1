// Files encrypted by qpdf (RC4 40 and 128 bits, AES outside the handler's scope), the
// password dialogue of the load, and the corpus files that carry their passwords in
// their names.
#include <gtest/gtest.h>

#include <regex>

#include "legacy/kxPDFDoc.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
namespace fs = std::filesystem;

namespace {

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
    std::vector<std::string> LArgs = {"qpdf", "--allow-weak-crypto"};
    LArgs.insert(LArgs.end(), AOptions.begin(), AOptions.end());
    const std::string LOut = (FDir / AName).string();
    LArgs.push_back((FDir / "plain.pdf").string());
    LArgs.push_back(LOut);
    // qpdf puts "--" after the encryption options itself when they are given as a group.
    const auto r = testsupport::RunTool(LArgs);
    EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 3) << r.Output;
    return LOut;
  }
  std::string Encrypted(const std::string& AName, const std::string& AUser, const std::string& AOwner,
                        const std::string& ABits, std::vector<std::string> AExtra = {}) {
    std::vector<std::string> LOpts = AExtra;
    LOpts.insert(LOpts.end(), {"--encrypt", AUser, AOwner, ABits});
    if (ABits == "128") LOpts.push_back("--use-aes=n");
    LOpts.push_back("--");
    return Make(AName, LOpts);
  }

  testsupport::TempDir FDir;
};

// Loads with a dialogue that hands out APasswords one by one, then gives up.
bool LoadWith(TkxPDFDocument& ADoc, const std::string& AFile, std::vector<std::string> APasswords,
              std::vector<int>* ATries = nullptr) {
  ADoc.OnPassword = [APasswords, ATries](TkxCustomPDFDocument*, std::string& APass, bool& AContinue, int32_t ATry) {
    if (ATries) ATries->push_back(ATry);
    if (ATry >= static_cast<int32_t>(APasswords.size())) {
      AContinue = false;
      return;
    }
    APass = APasswords[static_cast<size_t>(ATry)];
  };
  return ADoc.LoadFromFile(AFile);
}

}  // namespace

TEST_F(LegacyEncryptionTest, Rc4FilesOpenWithUserOrOwnerPassword) {
  for (const std::string LBits : {"40", "128"}) {
    SCOPED_TRACE(LBits);
    const std::string LFile = Encrypted("rc4-" + LBits + ".pdf", "view", "master", LBits);
    {
      TkxPDFDocument LDoc;
      EXPECT_FALSE(LDoc.LoadFromFile(LFile));  // no dialogue: the empty password fails quietly
      EXPECT_FALSE(LDoc.IsLoaded);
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
      EXPECT_THROW(LDoc.Encryption->SetEnabled(false), rtl::Exception);
    }
    {
      TkxPDFDocument LDoc;
      std::vector<int> LTries;
      ASSERT_TRUE(LoadWith(LDoc, LFile, {"wrong", "also wrong", "master"}, &LTries));
      EXPECT_EQ(LTries, (std::vector<int>{0, 1, 2}));
      EXPECT_TRUE(LDoc.GetIsOwner());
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
  const std::string LFile =
      Make("aes.pdf", {"--encrypt", "view", "master", "128", "--use-aes=y", "--"});
  TkxPDFDocument LDoc;
  try {
    LoadWith(LDoc, LFile, {"view"});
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
  const std::regex LPattern(R"(enc-(XI-)?R(\d),V(\d)(,U=([a-z]+))?(,O=([a-z]+))?\.pdf$)");
  int LTried = 0;
  for (const auto& LFile : testsupport::CorpusFiles()) {
    std::smatch m;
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
  EXPECT_GT(LTried, 0);
}
