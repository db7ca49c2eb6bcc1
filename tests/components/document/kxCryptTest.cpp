// Encryption settings and permissions: what a save writes, checked with qpdf and
// pdfinfo, for new encryption and for documents that were loaded encrypted.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/kxEncryptDict.h"
#include "tests/components/document/ComponentTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::U;
namespace fs = std::filesystem;

using TPermissions = TkxUserPermissions;

// The /P the standard security handler gives a permission set: the reserved bits set,
// bits 3 to 6 for the four permissions of revision 2, bits 9 to 12 for the others of
// revision 3 (high-quality printing only together with printing).
int32_t ExpectedP(TPermissions APermissions, bool A128Bit) {
  // Bits 7, 8 and 13 to 32 start set at both levels. Bits 9 to 12 start clear at 128 bits but set
  // at 40 bits, where they carry no permission. Printing alone at 40 bits gives 0xFFFFFFC4, which
  // is -60.
  uint32_t p = A128Bit ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  // The standard counts bits from 1, the shifts from 0, so bit 3 is 1u << 2.
  const struct {
    pdcore::TkxUserPermissionsType Permission;
    uint32_t Bit;
    bool Only128;
  } bits[] = {{pdcore::AllowPrint, 1u << 2, false},        {pdcore::AllowModify, 1u << 3, false},
              {pdcore::AllowCopy, 1u << 4, false},         {pdcore::AllowAnnotation, 1u << 5, false},
              {pdcore::AllowFormFill, 1u << 8, true},      {pdcore::AllowAccessibility, 1u << 9, true},
              {pdcore::AllowDocAssembly, 1u << 10, true}};
  for (const auto& b : bits)
    if ((!b.Only128 || A128Bit) && APermissions.Contains(b.Permission)) p |= b.Bit;
  // High quality without printing leaves bit 12 clear. Modify, assembly and high quality at 128
  // bits therefore give 0xFFFFF4C8.
  if (A128Bit && APermissions.Contains(pdcore::AllowHighResPrint) && APermissions.Contains(pdcore::AllowPrint))
    p |= 1u << 11;
  // The entry is a signed 32-bit integer in the file, so with the high bits set the result is
  // negative.
  return static_cast<int32_t>(p);
}

// The exit code alone decides. With an empty argument list the file is tried without a password,
// so false then shows that one is required.
bool PdfInfoOpens(const fs::path& APath, const std::vector<std::string>& APasswordArgs) {
  std::vector<std::string> args = {"pdfinfo"};
  args.insert(args.end(), APasswordArgs.begin(), APasswordArgs.end());
  args.push_back(APath.string());
  return testsupport::RunTool(args).ExitCode == 0;
}

class ComponentEncryption : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("pdfinfo");
    Plain = comptest::WritePdf(Dir, "plain.pdf", 2);
  }
  testsupport::TempDir Dir;
  fs::path Plain;
};

// Equality covers the passwords too: setting just the owner password makes the copy differ, and
// assigning the original back makes it equal again. The original is untouched by changes to the
// copy.
TEST(ComponentEncryptionSettings, StartDisabledAndCompare) {
  TkxPDFEncryptionSettings settings;
  EXPECT_FALSE(settings.GetEnabled());
  EXPECT_EQ(settings.GetLevel(), el40bit);
  EXPECT_TRUE(settings.GetUserPermissions().Empty());
  TkxPDFEncryptionSettings copy = settings;
  copy.SetOwnerPassword(u"o");
  EXPECT_FALSE(copy == settings);
  copy = settings;
  EXPECT_TRUE(copy == settings);
}

// Both levels are combined with six permission sets, from none to all. The expected values come
// from ExpectedP and the actual ones from qpdf, so the component is never checked against its own
// reading.
TEST_F(ComponentEncryption, NewEncryptionForEachLevelAndPermissionSet) {
  const std::vector<TPermissions> sets = {
      {},
      {pdcore::AllowPrint, pdcore::AllowAccessibility},
      {pdcore::AllowCopy, pdcore::AllowAnnotation, pdcore::AllowFormFill},
      {pdcore::AllowModify, pdcore::AllowDocAssembly, pdcore::AllowHighResPrint},
      {pdcore::AllowPrint, pdcore::AllowHighResPrint},
      pdcore::kxAllUserPermissions,
  };
  for (TkxPDFEncryptionLevel level : {el40bit, el128bit}) {
    for (const TPermissions& set : sets) {
      SCOPED_TRACE(testing::Message() << "level " << level << " permissions " << set.Bits());
      // A new component for each combination keeps the settings of one pass out of the next; the
      // output file is simply overwritten.
      TkxPDFDocument doc;
      ASSERT_TRUE(doc.LoadFromFile(U(Plain), u""));
      // This is a reference to the document's own settings, so the changes below take effect at
      // the save without being assigned back.
      TkxPDFEncryptionSettings& encryption = doc.GetEncryption();
      encryption.SetEnabled(true);
      encryption.SetLevel(level);
      encryption.SetOwnerPassword(u"O");
      encryption.SetUserPassword(u"U");
      encryption.SetUserPermissions(set);
      const fs::path out = Dir / "new.pdf";
      doc.SaveToFile(U(out), false, false);
      // qpdf returns a nonzero code for warnings as well as errors, so a file it had to repair
      // fails here.
      EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=U", out.string()}).ExitCode, 0);
      const comptest::TEncryption shown = comptest::QpdfEncryption(out, "O");
      // The level fixes revision and version together: 3 and 2 for 128 bits, 2 and 1 for 40 bits.
      EXPECT_EQ(shown.R, level == el128bit ? 3 : 2);
      EXPECT_EQ(shown.V, level == el128bit ? 2 : 1);
      EXPECT_EQ(shown.P, ExpectedP(set, level == el128bit));
      EXPECT_TRUE(PdfInfoOpens(out, {"-upw", "U"}));
      // Without this a file whose user password had been lost would pass, since it would open for
      // anyone.
      EXPECT_FALSE(PdfInfoOpens(out, {}));
    }
  }
}

// The same component saves twice, first with printing and copying, then with copying alone. The
// level is never set, so it is the default of 40 bits, and the expected value is 0xFFFFFFD0, or
// -48.
TEST_F(ComponentEncryption, APermissionRemovedIsRemoved) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Plain), u""));
  TkxPDFEncryptionSettings& encryption = doc.GetEncryption();
  encryption.SetEnabled(true);
  encryption.SetOwnerPassword(u"O");
  encryption.SetUserPassword(u"U");
  encryption.SetUserPermissions({pdcore::AllowPrint, pdcore::AllowCopy});
  // The content of this first save is not examined; it is there so that the wider permission set
  // has been applied once before the narrower one.
  rtl::TMemoryStream first;
  doc.SaveToStream(first, false);
  ASSERT_TRUE(doc.LoadFromFile(U(Plain), u""));
  encryption.SetEnabled(true);
  // The set replaces the former one as a whole. The reference taken before the second load is
  // still used, so the settings object must stay in place across loads.
  encryption.SetUserPermissions({pdcore::AllowCopy});
  const fs::path out = Dir / "fewer.pdf";
  doc.SaveToFile(U(out), false, false);
  EXPECT_EQ(comptest::QpdfEncryption(out, "O").P, ExpectedP({pdcore::AllowCopy}, false));
}

// Runs each test once for every level the support code offers, on a file that qpdf encrypted and
// not the component.
class ComponentReencryption : public ::testing::TestWithParam<comptest::TLevel> {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("pdfinfo");
    const fs::path plain = comptest::WritePdf(Dir, "plain.pdf", 2);
    Encrypted = Dir / "enc.pdf";
    comptest::Encrypt(plain, Encrypted, GetParam(), "user", "owner", GetParam().NoPrintNoModify);
    // The protection is read back from the file itself, so later comparisons use what it really
    // carries and not what the level asked for.
    Original = comptest::QpdfEncryption(Encrypted, "owner");
    // If no encryption had been read, the comparisons with these values would prove nothing.
    ASSERT_TRUE(Original.Found);
  }
  testsupport::TempDir Dir;
  fs::path Encrypted;
  comptest::TEncryption Original;
};

// A full save and an incremental update are made after opening with each password. Neither touches
// the encryption settings, so a user may do both, and revision, version and permissions must come
// out as they were.
TEST_P(ComponentReencryption, AnUnchangedSaveKeepsTheFilesProtection) {
  for (const char16_t* password : {u"owner", u"user"}) {
    // The conversion to a string makes this a comparison of the text; two plain pointers would
    // compare addresses.
    SCOPED_TRACE(password == std::u16string(u"owner") ? "owner" : "user");
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), password));
    doc.GetDocInfo()->SetTitle(u"Saved again");
    const fs::path full = Dir / "full.pdf";
    doc.SaveToFile(U(full), false, false);
    EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=user", full.string()}).ExitCode, 0);
    // The user password is valid in both passes, whereas the owner password is checked just for
    // the pass that supplied it.
    const comptest::TEncryption shown = comptest::QpdfEncryption(full, "user");
    EXPECT_EQ(shown.R, Original.R);
    EXPECT_EQ(shown.V, Original.V);
    EXPECT_EQ(shown.P, Original.P);
    EXPECT_TRUE(PdfInfoOpens(full, {"-upw", "user"}));
    EXPECT_FALSE(PdfInfoOpens(full, {}));
    // The owner password carries over when the owner opened it.
    if (password == std::u16string(u"owner")) {
      // qpdf prints this sentence when the given password matches as the owner's, which merely
      // opening the file would not prove.
      EXPECT_NE(testsupport::RunTool({"qpdf", "--show-encryption", "--password=owner", full.string()})
                    .Output.find("Supplied password is owner password"),
                std::string::npos);
    }

    // Loading again bases the update on the encrypted file and not on the full save made above.
    ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), password));
    doc.GetDocInfo()->SetSubject(u"Update");
    const fs::path update = Dir / "update.pdf";
    doc.SaveToFile(U(update), true, false);
    const std::string before = testsupport::ReadFile(Encrypted);
    // An update appends, so the old file must be an exact prefix of the new one.
    EXPECT_EQ(testsupport::ReadFile(update).substr(0, before.size()), before);
    EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=user", update.string()}).ExitCode, 0);
    // Reading the subject back shows that the appended strings were encrypted with the key of the
    // existing file.
    TkxPDFDocument reread;
    ASSERT_TRUE(reread.LoadFromFile(U(update), u"user"));
    EXPECT_EQ(reread.GetDocInfo()->GetSubject(), u"Update");
  }
}

// The setters accept the changes from a user; it is the save that refuses them.
// CanChangeEncryption tells beforehand.
TEST_P(ComponentReencryption, ChangesNeedTheOwner) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"user"));
  EXPECT_FALSE(doc.CanChangeEncryption());
  doc.GetEncryption().SetLevel(el128bit);
  doc.GetEncryption().SetUserPermissions(pdcore::kxAllUserPermissions);
  // The exception is caught by hand because its message is compared as well as its type.
  try {
    doc.SaveToFile(U(Dir / "refused.pdf"), false, false);
    ADD_FAILURE() << "no error";
  } catch (const EPasswordError& e) {
    EXPECT_STREQ(e.what(), "Only the owner can change the encryption settings");
  }
  // The refused save leaves the document loaded, and the second half of the test goes on with it.
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_FALSE(fs::exists(Dir / "refused.pdf"));
  // Turning the encryption off needs the owner too, and writes nothing, not even over
  // an existing file.
  doc.GetEncryption().SetEnabled(false);
  const fs::path target = Dir / "existing.pdf";
  testsupport::WriteFile(target, "kept");
  EXPECT_THROW(doc.SaveToFile(U(target), false, false), EPasswordError);
  // Unchanged content shows that the refusal comes without truncating the target.
  EXPECT_EQ(testsupport::ReadFile(target), "kept");
}

TEST_P(ComponentReencryption, TheOwnerTurnsTheEncryptionOff) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  doc.GetEncryption().SetEnabled(false);
  const fs::path out = Dir / "plain-again.pdf";
  doc.SaveToFile(U(out), false, false);
  const testsupport::ToolResult shown = testsupport::RunTool({"qpdf", "--show-encryption", out.string()});
  EXPECT_NE(shown.Output.find("File is not encrypted"), std::string::npos) << shown.Output;
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  EXPECT_TRUE(PdfInfoOpens(out, {}));
  // The raw bytes are searched, so a leftover encryption entry is found even where the tools would
  // ignore it.
  EXPECT_EQ(testsupport::ReadFile(out).find("/Encrypt"), std::string::npos);

  // An update cannot take the encryption off: the save fails and writes nothing.
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  doc.GetEncryption().SetEnabled(false);
  // The error is not the password one, since the owner does have the right. An update keeps the
  // old bytes, which are encrypted, so it cannot produce a plain file.
  EXPECT_THROW(doc.SaveToFile(U(Dir / "update.pdf"), true, false), pdcore::ExUnsupportedEncryption);
  EXPECT_FALSE(fs::exists(Dir / "update.pdf"));
}

// New passwords keep the file's level, AES included, unless the level is changed.
TEST_P(ComponentReencryption, NewPasswordsKeepTheLevel) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  doc.GetEncryption().SetUserPassword(u"new-user");
  doc.GetEncryption().SetOwnerPassword(u"new-owner");
  const fs::path out = Dir / "repassworded.pdf";
  doc.SaveToFile(U(out), false, false);
  const comptest::TEncryption shown = comptest::QpdfEncryption(out, "new-owner");
  // Revision 4 is the telling case: choosing el128bit explicitly writes revision 3, so a save that
  // fell back to the component's own levels would lose AES here. For the other levels just the new
  // passwords are checked.
  if (GetParam().R == 4) {
    EXPECT_EQ(shown.R, 4);
    EXPECT_EQ(shown.V, 4);
    EXPECT_NE(testsupport::RunTool({"qpdf", "--show-encryption", "--password=new-user", out.string()})
                  .Output.find("AESv2"),
              std::string::npos);
  }
  EXPECT_TRUE(PdfInfoOpens(out, {"-upw", "new-user"}));
}

// Changing the level and permissions does not require the passwords to be set again. The document
// is opened with the owner password alone, yet the user password still opens the result: up to
// revision 4 the owner entry lets the user password be recovered.
TEST_P(ComponentReencryption, TheOwnerReencryptsWithTheOpeningPasswords) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  EXPECT_TRUE(doc.CanChangeEncryption());
  doc.GetEncryption().SetLevel(el128bit);
  const TPermissions wanted = {pdcore::AllowPrint, pdcore::AllowCopy};
  doc.GetEncryption().SetUserPermissions(wanted);
  const fs::path out = Dir / "changed.pdf";
  doc.SaveToFile(U(out), false, false);
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=user", out.string()}).ExitCode, 0);
  const comptest::TEncryption shown = comptest::QpdfEncryption(out, "owner");
  // Revision 3 is expected whatever the file had before, so a revision 4 file gives up AES when
  // this level is chosen.
  EXPECT_EQ(shown.R, 3);
  EXPECT_EQ(shown.V, 2);
  // Printing and copying at 128 bits give 0xFFFFF0D4.
  EXPECT_EQ(shown.P, ExpectedP(wanted, true));
  EXPECT_TRUE(PdfInfoOpens(out, {"-upw", "user"}));
  EXPECT_TRUE(PdfInfoOpens(out, {"-opw", "owner"}));
  EXPECT_FALSE(PdfInfoOpens(out, {"-upw", ""}));

  // New passwords replace the old ones.
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  // The owner password is left alone here, and the last check shows that replacing one password
  // keeps the other.
  doc.GetEncryption().SetUserPassword(u"fresh");
  const fs::path renamed = Dir / "fresh.pdf";
  doc.SaveToFile(U(renamed), false, false);
  EXPECT_TRUE(PdfInfoOpens(renamed, {"-upw", "fresh"}));
  EXPECT_FALSE(PdfInfoOpens(renamed, {"-upw", "user"}));
  EXPECT_TRUE(PdfInfoOpens(renamed, {"-opw", "owner"}));
}

// The third argument makes the save load its own output again, which needs a password. The first
// load is given the right one, so the single question counted at the end belongs to the reload,
// and the script answers it with the user password.
TEST_P(ComponentReencryption, AReloadingSaveAsksForThePassword) {
  TkxPDFDocument doc;
  comptest::TPasswordScript script;
  script.Answers = {u"user"};
  script.Attach(doc);
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"owner"));
  doc.SaveToFile(U(Dir / "reload.pdf"), false, true);
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_TRUE(doc.GetIsEncrypted());
  EXPECT_EQ(script.Tries.size(), 1u);
}

// GoogleTest builds the test names from this string, so each level's name must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, ComponentReencryption, ::testing::ValuesIn(comptest::Levels()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
