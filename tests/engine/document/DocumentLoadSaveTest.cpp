// The engine document's lifecycle: loading by name and from streams, the password
// request, the version from the header, the blank document, Authorize and saving.
#include <gtest/gtest.h>

#include "engine/document/PDDocInfo.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::Load;
using pagetest::LoadText;
using testsupport::TempDir;

namespace {

// Overwrites as many bytes at the start as AHeader has. The callers pass eight, such as
// "%PDF-1.7", so the rest of the file keeps its place.
std::string WithHeader(const std::string& APdf, const std::string& AHeader) {
  // Same length keeps every offset right.
  std::string text = APdf;
  text.replace(0, AHeader.size(), AHeader);
  return text;
}

TEST(DocumentLoadTest, VersionComesFromTheHeader) {
  TempDir dir;
  const std::string pdf = doctest::FlatPdf(1, "v");
  EXPECT_EQ(LoadText(dir, "7.pdf", WithHeader(pdf, "%PDF-1.7"))->GetVersion(), v17);
  // In a new document a minor version that is not a digit gives v10.
  EXPECT_EQ(LoadText(dir, "x.pdf", WithHeader(pdf, "%PDF-1.x"))->GetVersion(), v10);
  // Ten bytes of other data in the first token before the marker.
  testsupport::WriteFile(dir / "junk.pdf", "0123456789" + WithHeader(pdf, "%PDF-1.5"));
  // The version must be found behind the junk, and the load must succeed although everything in
  // the file now lies ten bytes later than its offsets say.
  EXPECT_EQ(Load(dir / "junk.pdf")->GetVersion(), v15);
  // A letter keeps the version of the earlier load of the same document.
  TkxPDDocument doc;
  doc.LoadDocument((dir / "7.pdf").string(), false);
  doc.LoadDocument((dir / "x.pdf").string(), false);
  // The value is still that of 7.pdf: the second load found no digit and did not reset the
  // version. The same file gave v10 above because that document was new.
  EXPECT_EQ(doc.GetVersion(), v17);
}

TEST(DocumentLoadTest, SavedHeaderCarriesTheSetVersion) {
  TempDir dir;
  auto doc = LoadText(dir, "in.pdf", WithHeader(doctest::FlatPdf(2, "v"), "%PDF-1.3"));
  EXPECT_EQ(doc->GetVersion(), v13);
  doc->SetVersion(v15);
  pagetest::SaveFull(*doc, dir / "out.pdf");
  // "%PDF-1.5" is eight characters, so ten also cover the line ending, which has to be CR LF.
  EXPECT_EQ(testsupport::ReadFile(dir / "out.pdf").substr(0, 10), "%PDF-1.5\r\n");
  // The information object is made again over the document as loaded.
  ASSERT_NE(doc->GetDocInfo(), nullptr);
  EXPECT_EQ(doc->GetDocInfo()->GetTitle(), "");
}

TEST(DocumentLoadTest, MissingFileAndEmptyNames) {
  TempDir dir;
  TkxPDDocument doc;
  EXPECT_THROW(doc.LoadDocument((dir / "none.pdf").string(), false), PDBaseExceptions::ExFileNotFound);
  // The empty names are tried on a loaded document because saving one that holds nothing returns
  // quietly, and so would not show the refusal.
  auto loaded = LoadText(dir, "in.pdf", doctest::FlatPdf(1, "x"));
  EXPECT_THROW(loaded->SaveDocument(std::string(), TkxPDSaveFlags()), PDBaseExceptions::ExInvalidFileName);
  EXPECT_THROW(loaded->CopyToFile(std::string(), false, nullptr), PDBaseExceptions::ExInvalidFileName);
}

TEST(DocumentLoadTest, SavingWithoutALoadedDocumentWritesNothing) {
  TempDir dir;
  TkxPDDocument doc;
  rtl::TMemoryStream stream;
  // With nothing loaded, saving neither throws nor writes a byte.
  doc.SaveDocument(&stream, TkxPDSaveFlags());
  EXPECT_EQ(stream.GetSize(), 0);
  doc.SaveDocument((dir / "out.pdf").string(), TkxPDSaveFlags());
  // Not even an empty file may appear, so the target must not be created before it is known that
  // there is something to save.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
  EXPECT_EQ(doc.GetPageCount(), 0);
  EXPECT_EQ(doc.GetPage(1), nullptr);
}

TEST(DocumentLoadTest, CloseDocumentReleasesTheLoadAndAllowsANewOne) {
  TempDir dir;
  testsupport::WriteFile(dir / "a.pdf", doctest::FlatPdf(2, "a"));
  TkxPDDocument doc;
  doc.LoadDocument((dir / "a.pdf").string(), false);
  EXPECT_EQ(doc.GetFileName(), (dir / "a.pdf").string());
  doc.CloseDocument();
  // The base document is gone after closing, so page count and page look-up have to cope with its
  // absence.
  EXPECT_EQ(doc.GetBaseDoc(), nullptr);
  EXPECT_EQ(doc.GetPageCount(), 0);
  EXPECT_EQ(doc.GetPage(1), nullptr);
  doc.NewDocument(TkxPDRect(0, 0, 100, 100));
  EXPECT_EQ(doc.GetPageCount(), 1);
  // This load follows NewDocument with no CloseDocument between them. It replaces the blank page
  // instead of adding to it: the count is 2, not 3.
  doc.LoadDocument((dir / "a.pdf").string(), false);
  EXPECT_EQ(doc.GetPageCount(), 2);
}

TEST(DocumentLoadTest, LoadFromAStreamLeavesTheStreamToTheCaller) {
  const std::string pdf = doctest::FlatPdf(3, "stream");
  rtl::TMemoryStream stream;
  stream.WriteBuffer(pdf.data(), static_cast<int64_t>(pdf.size()));
  // The position is deliberately away from the start: loading has to find the data itself wherever
  // the caller left the stream.
  stream.SetPosition(42);
  {
    // The inner scope ends the document's life before the stream is looked at again. The stream is
    // a local object, so a document that freed it would break the caller.
    TkxPDDocument doc;
    doc.LoadDocument(&stream, false, true);
    EXPECT_EQ(doc.GetPageCount(), 3);
    rtl::TMemoryStream out;
    TkxPDSaveFlags flags;
    flags.Full = true;
    doc.SaveDocument(&out, flags);
    EXPECT_GT(out.GetSize(), 0);
  }
  EXPECT_EQ(stream.GetSize(), static_cast<int64_t>(pdf.size()));  // still alive, unchanged
}

TEST(DocumentLoadTest, ReloadAfterSaveAndSaveOntoTheLoadedFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  const auto path = dir / "in.pdf";
  testsupport::WriteFile(path, doctest::FlatPdf(4, "self"));
  TkxPDDocument doc;
  doc.LoadDocument(path.string(), false);
  doc.DeletePage(2);
  // Writes over the very file the document was loaded from; the result still has to be a complete
  // file.
  pagetest::SaveFull(doc, path);
  EXPECT_TRUE(pagetest::QpdfCheckClean(path));
  // The same object loads its own output. Four pages less one make 3, counted by the engine and,
  // independently, by qpdf.
  doc.LoadDocument(path.string(), false);
  EXPECT_EQ(doc.GetPageCount(), 3);
  EXPECT_EQ(pagetest::QpdfPageCount(path), 3);
}

TEST(DocumentLoadTest, AFailedSaveLeavesTheExistingFileAsItWas) {
  TempDir dir;
  const auto path = dir / "in.pdf";
  testsupport::WriteFile(path, doctest::FlatPdf(2, "keep"));
  const std::string before = testsupport::ReadFile(path);
  TkxPDDocument doc;
  doc.LoadDocument(path.string(), false);
  // The deletion makes the document differ from the file, so a save that got through would change
  // the bytes compared below.
  doc.DeletePage(1);
  // A signed save without a placeholder or certificate fails after writing.
  doc.GetBaseDoc()->GetSignature()->PFXFileName = (dir / "missing.pfx").string();
  doc.GetBaseDoc()->SetSignDoc(true);
  TkxPDSaveFlags flags;
  flags.Full = true;
  // The certificate named above is never created. The kind of exception is left open; what counts
  // is that the save fails and the target is untouched.
  EXPECT_ANY_THROW(doc.SaveDocument(path.string(), flags));
  EXPECT_EQ(testsupport::ReadFile(path), before);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  // The directory held in.pdf alone, so a count of 1 rules out remains of the failed save.
  EXPECT_EQ(entries, 1u) << "no temporary file stays behind";
}

TEST(DocumentLoadTest, CopyToFileCopiesTheLoadedBytesOrSavesTheChanges) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  const auto path = dir / "in.pdf";
  testsupport::WriteFile(path, doctest::FlatPdf(3, "copy"));
  auto doc = Load(path);
  doc->DeletePage(1);
  // With false the loaded file is copied byte for byte and the deleted page is still in it; with
  // true, below, the current state is saved, with 3 - 1 = 2 pages.
  doc->CopyToFile((dir / "copy.pdf").string(), false, nullptr);
  EXPECT_EQ(testsupport::ReadFile(dir / "copy.pdf"), testsupport::ReadFile(path));
  doc->CopyToFile((dir / "saved.pdf").string(), true, nullptr);
  EXPECT_EQ(pagetest::QpdfPageCount(dir / "saved.pdf"), 2);
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "saved.pdf"));
  TkxPDDocument never;
  // Unlike SaveDocument, which quietly does nothing for a document never loaded, a plain copy
  // throws because it has no source.
  EXPECT_THROW(never.CopyToFile((dir / "none.pdf").string(), false, nullptr), PDBaseExceptions::ExFileOpenError);
}

TEST(DocumentLoadTest, NewDocumentIsOneBlankPageWithTheMediaBox) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  TempDir dir;
  TkxPDDocument doc;
  doc.NewDocument(TkxPDRect(0, 0, 595, 842));
  ASSERT_EQ(doc.GetPageCount(), 1);
  TkxPDRect* media = doc.GetPage(1)->GetMediaBox();
  ASSERT_NE(media, nullptr);
  // The rectangle keeps its numbers in the order given: right is the third, 595, and bottom the
  // fourth, 842.
  EXPECT_EQ(media->GetRight(), 595);
  EXPECT_EQ(media->GetBottom(), 842);
  // A blank document starts as version 1.4 with no header to read it from.
  EXPECT_EQ(doc.GetVersion(), v14);
  pagetest::SaveFull(doc, dir / "blank.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "blank.pdf"));
  const auto geometry = pagetest::PdfInfoGeometry(dir / "blank.pdf", 1);
  EXPECT_TRUE(pagetest::Near(geometry[0].Media, {0, 0, 595, 842}));
  // Made again from the kept template.
  doc.NewDocument(TkxPDRect(0, 0, 200, 300));
  EXPECT_EQ(doc.GetPage(1)->GetMediaBox()->GetRight(), 200);
}

// ---- Encryption

class DocumentEncryptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping here, ahead of the test bodies, covers the whole fixture, since its input is itself
    // made by qpdf.
    PD_SKIP_WITHOUT_TOOL("qpdf");
    testsupport::WriteFile(Dir / "plain.pdf", doctest::FlatPdf(2, "Secret"));
    // Printing and modifying are denied, while extraction is left at qpdf's default, which allows
    // it. The expectations on CopyText and Print below rest on this.
    const auto result = testsupport::RunTool({"qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y",
                                              "--print=none", "--modify=none", "--", (Dir / "plain.pdf").string(),
                                              Encrypted.string()});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // encrypted file.
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
  }
  std::string ShowEncryption(const std::filesystem::path& APath, const std::string& APassword) {
    return testsupport::RunTool({"qpdf", "--show-encryption", "--password=" + APassword, APath.string()}).Output;
  }

  TempDir Dir;
  // Members are initialised in the order of their declaration, and this path is built from Dir, so
  // Dir has to stay above it.
  std::filesystem::path Encrypted = Dir / "encrypted.pdf";
};

TEST_F(DocumentEncryptionTest, AWrongPasswordAsksForAnotherAndTheRightOneOpens) {
  TkxPDDocument doc;
  doc.Password = "wrong";
  try {
    doc.LoadDocument(Encrypted.string(), false);
    FAIL() << "loaded with a wrong password";
  } catch (const PDModelException::ExPasswordRequired& e) {
    // The exact text is part of what is promised to callers, not just the exception type.
    EXPECT_STREQ(e.what(), "Encrypted PDF: Password required for loading");
  }
  doc.Password = "";
  // An empty password is answered like a wrong one: this file does not open without its user
  // password.
  EXPECT_THROW(doc.LoadDocument(Encrypted.string(), false), PDModelException::ExPasswordRequired);
  doc.Password = "user";
  // The same object loads after two refusals, so a failed attempt must leave it fit for another.
  doc.LoadDocument(Encrypted.string(), false);
  EXPECT_TRUE(doc.GetIsEncrypted());
  EXPECT_FALSE(doc.GetIsOwner());
  EXPECT_EQ(doc.GetPageCount(), 2);
  const TkxPDPermissions permissions = doc.GetPermission();
  // As qpdf reports them for the same file.
  const std::string shown = ShowEncryption(Encrypted, "user");
  // The colon matters: "modify other: not allowed" does not contain "modify other: allowed". A
  // phrase qpdf never prints would also give false, so each one must match its wording exactly.
  auto allowed = [&](const std::string& AWhat) { return shown.find(AWhat + ": allowed") != std::string::npos; };
  EXPECT_EQ(permissions.Print, allowed("print low resolution"));
  EXPECT_EQ(permissions.PrintHighQuality, allowed("print high resolution"));
  EXPECT_EQ(permissions.ModifyContents, allowed("modify other"));
  EXPECT_EQ(permissions.ModifyTextAnnots, allowed("modify annotations"));
  EXPECT_EQ(permissions.FillForms, allowed("modify forms"));
  EXPECT_EQ(permissions.AssmbleDoc, allowed("modify document assembly"));
  EXPECT_EQ(permissions.CopyText, allowed("extract for any purpose"));
  EXPECT_EQ(permissions.PrintToDigitalCopy, allowed("extract for accessibility"));
  // Two fixed values back up the comparisons with qpdf: extraction was left open and printing was
  // denied when the file was made.
  EXPECT_TRUE(permissions.CopyText);
  EXPECT_FALSE(permissions.Print);
  // Level, Enable and the owner password do not describe the loaded file: it uses 128-bit AES, yet
  // the level reads 40-bit RC4.
  EXPECT_EQ(permissions.Level, TkxEncryptionLevel::elRC4_40Bit);
  EXPECT_FALSE(permissions.Enable);
  EXPECT_TRUE(permissions.OwnerPassword.empty());
}

TEST_F(DocumentEncryptionTest, PermissionsOfAnEarlierLoadDoNotCarryOver) {
  // No restriction is given, so this file permits everything. It shares the user password with the
  // other one, and the document can load both without a change.
  const auto result = testsupport::RunTool({"qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--",
                                            (Dir / "plain.pdf").string(), (Dir / "all.pdf").string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  TkxPDDocument doc;
  doc.Password = "user";
  doc.LoadDocument((Dir / "all.pdf").string(), false);
  EXPECT_TRUE(doc.GetPermission().Print);
  doc.LoadDocument(Encrypted.string(), false);
  // Printing has to go from true to false: each load must set the permissions afresh and not add
  // to those of the load before.
  EXPECT_FALSE(doc.GetPermission().Print);
  EXPECT_FALSE(doc.GetPermission().ModifyContents);
}

TEST_F(DocumentEncryptionTest, AuthorizeWithoutEnableKeepsTheFilesEncryption) {
  TkxPDDocument doc;
  TkxPDPermissions wanted;
  wanted.Enable = false;
  // Called before any load, Authorize just stores the password, and the load that follows uses it
  // to open the file as owner.
  doc.Authorize(wanted, "owner");
  EXPECT_EQ(doc.Password, "owner");
  doc.LoadDocument(Encrypted.string(), false);
  EXPECT_TRUE(doc.GetIsOwner());
  pagetest::SaveFull(doc, Dir / "out.pdf");
  // The saved file still answers to "user", a password this test never gives the document, so the
  // encryption was carried over and not made anew. R = 4 is the revision of 128-bit AES.
  EXPECT_NE(ShowEncryption(Dir / "out.pdf", "user").find("R = 4"), std::string::npos);
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=user", (Dir / "out.pdf").string()}).ExitCode, 0);
}

TEST_F(DocumentEncryptionTest, AuthorizeAesEncryptsTheNextSaveWithThePermissionsAsked) {
  auto doc = Load(Dir / "plain.pdf");
  TkxPDPermissions wanted;
  wanted.Enable = true;
  wanted.Level = TkxEncryptionLevel::elAES_128Bit;
  wanted.UserPassword = "u2";
  wanted.OwnerPassword = "o2";
  wanted.Print = true;
  wanted.PrintToDigitalCopy = true;
  // The second argument is the password for opening, empty here because plain.pdf has none; the
  // new passwords travel in the permissions.
  doc->Authorize(wanted, "");
  pagetest::SaveFull(*doc, Dir / "aes.pdf");
  const std::string shown = ShowEncryption(Dir / "aes.pdf", "u2");
  EXPECT_NE(shown.find("R = 4"), std::string::npos) << shown;
  EXPECT_NE(shown.find("AESv2"), std::string::npos) << shown;
  EXPECT_NE(shown.find("extract for accessibility: allowed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("print low resolution: allowed"), std::string::npos) << shown;
  // Rights left unset in the request must come out as denied, so refusals are checked beside the
  // two that were granted.
  EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
  // Opening with the other password shows that both were written, since the listing above used the
  // user's.
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", "--password=o2", (Dir / "aes.pdf").string()}).ExitCode, 0);
}

TEST(DocumentPermissionsTest, MappingBothWays) {
  TkxPDPermissions p;
  p.CopyText = p.PrintToDigitalCopy = p.PrintHighQuality = true;
  const TkxUserPermissions set = PermissionsToUserPermissions(p);
  EXPECT_TRUE(set.Contains(AllowCopy));
  EXPECT_TRUE(set.Contains(AllowAccessibility));
  EXPECT_TRUE(set.Contains(AllowHighResPrint));
  // High-quality printing does not bring plain printing with it; each flag is mapped by itself.
  EXPECT_FALSE(set.Contains(AllowPrint));
  TkxPDPermissions back;
  UserPermissionsToPermissions(set, back);
  EXPECT_TRUE(back.CopyText && back.PrintToDigitalCopy && back.PrintHighQuality);
  // The way back must not switch on a right that was missing from the set.
  EXPECT_FALSE(back.Print || back.ModifyContents || back.ModifyTextAnnots || back.FillForms || back.AssmbleDoc);
}

TEST(DocumentLoadTest, OperationsWithoutEffectReturnTheirNeutralResults) {
  TempDir dir;
  auto doc = LoadText(dir, "in.pdf", doctest::FlatPdf(1, "n"));
  // The values 7, 9 and "keep" are recognisable, so a call that wrote to an output argument
  // without having a result would show up.
  int32_t first = 7, last = 9;
  std::string label = "keep";
  EXPECT_EQ(doc->GetNumThreads(), 0);
  EXPECT_EQ(doc->GetNameTree("Dests"), nullptr);
  EXPECT_EQ(doc->GetPageLabel(1, first, last), nullptr);
  EXPECT_EQ(first, 7);
  doc->GetLabelForPage(1, label);
  EXPECT_EQ(label, "keep");
  EXPECT_EQ(doc->FindPageNumForLabel("i"), 0);
  EXPECT_FALSE(doc->HasOC());
  EXPECT_TRUE(doc->GetOCGs().empty());
  EXPECT_EQ(doc->GetTrapped(), trapUnknown);
  EXPECT_EQ(doc->GetXMPMetadataProperty("ns", "p"), "");
  EXPECT_EQ(doc->GetPageCount(), 1);
}

}  // namespace
