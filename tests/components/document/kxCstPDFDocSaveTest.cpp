// Saving: the save variants and their messages, the settings dialog before a save,
// writing back over the source, and opening the saved file.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxSetupDialogHost.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDBaseDoc.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/GuardedFile.h"
#include "tests/components/document/ComponentTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::TMessageLog;
using comptest::TRecordingControl;
using comptest::U;
namespace fs = std::filesystem;

// A settings dialog that answers with a fixed result and counts its showings.
class TFakeDialog : public IkxSetupDialogHost {
public:
  // The counter is kept by reference, so it has to outlive the dialog.
  TFakeDialog(int AResult, int& AShown) : FResult(AResult), FShown(AShown) {}
  int Execute(TkxCustomPDFDocument&) override {
    ++FShown;
    return FResult;
  }

private:
  int FResult;
  int& FShown;
};

class TDialogScope {
public:
  // The fake takes the place of the installed host, which is kept so that the destructor can put
  // it back. Tests therefore don't leave their dialog to the next one.
  TDialogScope(int AResult) { FPrevious = SetSetupDialogHost(std::make_unique<TFakeDialog>(AResult, Shown)); }
  // The returned fake is destroyed within this statement, while the counter it refers to is still
  // alive.
  ~TDialogScope() { SetSetupDialogHost(std::move(FPrevious)); }
  int Shown = 0;

private:
  std::unique_ptr<IkxSetupDialogHost> FPrevious;
};

std::vector<fs::path> FolderEntries(const fs::path& ADir) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(ADir)) entries.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted to let two listings be
  // compared.
  std::sort(entries.begin(), entries.end());
  return entries;
}

class ComponentSave : public ::testing::Test {
protected:
  void SetUp() override {
    Source = comptest::WritePdf(Dir, "source.pdf", 3);
    Doc.RegisterLinkedControl(&Control);
    Doc.OnStatusMessage = [this](TkxCustomPDFDocument*, const std::u16string& AText) { Statuses.push_back(AText); };
    ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
    // The load in this method sends messages too. Clearing them lets each test count from zero.
    // Statuses is not cleared, so the exact comparison in the first test also shows that loading
    // reports no status text.
    Log.Entries.clear();
  }

  // Members are destroyed in reverse order, so Doc goes first, while the control, the log and the
  // status list it reports to still exist. The folder goes last. Keep Doc at the end.
  testsupport::TempDir Dir;
  fs::path Source;
  TMessageLog Log;
  TRecordingControl Control{"viewer", Log};
  std::vector<std::u16string> Statuses;
  TkxPDFDocument Doc;
};

TEST_F(ComponentSave, SaveWithoutReloadEndsTheLoadedState) {
  const fs::path out = Dir / "out.pdf";
  // The second argument asks for an incremental save and the third for a reload. Without the
  // reload the component ends up empty, and listeners get one message.
  Doc.SaveToFile(U(out), false, false);
  EXPECT_FALSE(Doc.GetIsLoaded());
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 1);
  EXPECT_EQ(Log.Entries.size(), 1u);
  EXPECT_EQ(Doc.GetOutputFileName(), U(out));
  EXPECT_EQ(Statuses, (std::vector<std::u16string>{u"Saving File " + U(out), u"Save Complete"}));
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  EXPECT_EQ(again.GetPageCount(), 3);
}

TEST_F(ComponentSave, SaveWithReloadIsLoadedAgain) {
  const fs::path out = Dir / "out.pdf";
  Doc.SaveToFile(U(out), false, true);
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_EQ(Doc.GetFileName(), U(out));
  EXPECT_EQ(Doc.GetPageCount(), 3);
  // A save with reload announces itself by two CHANGED messages and no DESTROYING, so a listener
  // does not see the document go away.
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTCHANGED), 2);
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 0);
}

TEST_F(ComponentSave, TheNeedAppearanceVariantClosesTwice) {
  // This overload sends DESTROYING twice for a file but only once for a stream. Listeners have to
  // bear the repeated message.
  Doc.SaveToFile(U(Dir / "out.pdf"), naNoChange);
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 2);
  rtl::TMemoryStream stream;
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  Log.Entries.clear();
  Doc.SaveToStream(stream, naEnable);
  EXPECT_GT(stream.GetSize(), 0);
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 1);
}

TEST_F(ComponentSave, FilesThatCannotBeMadeChangeNothing) {
  const std::string before = testsupport::ReadFile(Source);
  // The targets are the loaded file itself, a folder that does not exist and an empty name. All
  // three fail with the same text before a message is sent or the document closed.
  for (const fs::path& target : {Source, Dir / "missing-folder" / "out.pdf", fs::path()}) {
    SCOPED_TRACE(target.string());
    try {
      Doc.SaveToFile(U(target), false, false);
      // The try block is there to compare the error's text, which EXPECT_THROW can't do. This line
      // catches the case where nothing is thrown.
      ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& e) {
      EXPECT_STREQ(e.what(), "Could not create file");
    }
    EXPECT_TRUE(Doc.GetIsLoaded());
  }
  EXPECT_EQ(testsupport::ReadFile(Source), before);
  EXPECT_TRUE(Log.Entries.empty());
  // The source under another spelling of its path is still the source.
  EXPECT_THROW(Doc.SaveToFile(U(Dir / "." / "source.pdf"), false, false), EFileOpenError);
}

TEST_F(ComponentSave, AFailedSaveLeavesTheTargetAndNoTemporaryFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // A document opened with its user password may not change its encryption.
  const fs::path encrypted = Dir / "enc.pdf";
  comptest::Encrypt(Source, encrypted, comptest::Levels()[1], "user", "owner");
  const fs::path target = comptest::WritePdf(Dir, "target.pdf", 1);
  const std::string before = testsupport::ReadFile(target);
  ASSERT_TRUE(Doc.LoadFromFile(U(encrypted), u"user"));
  Doc.GetEncryption().SetLevel(el40bit);
  Doc.GetEncryption().SetUserPassword(u"new");
  // The listing is taken after both input files are written, so a difference later on can only
  // come from the save.
  const auto entries = FolderEntries(Dir.Path());
  EXPECT_THROW(Doc.SaveToFile(U(target), false, false), EPasswordError);
  EXPECT_EQ(testsupport::ReadFile(target), before);
  EXPECT_EQ(FolderEntries(Dir.Path()), entries);
  EXPECT_TRUE(Doc.GetIsLoaded());
}

TEST_F(ComponentSave, AnIncrementalSaveKeepsTheOriginalAsItsPrefix) {
  Doc.GetDocInfo()->SetTitle(u"Updated");
  const fs::path out = Dir / "update.pdf";
  Doc.SaveToFile(U(out), true, false);
  const std::string original = testsupport::ReadFile(Source);
  const std::string updated = testsupport::ReadFile(out);
  // An incremental save appends its changes behind the old bytes. The file must be longer as well,
  // or a plain copy of the source would pass the prefix check.
  ASSERT_GT(updated.size(), original.size());
  EXPECT_EQ(updated.substr(0, original.size()), original);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  EXPECT_EQ(again.GetDocInfo()->GetTitle(), u"Updated");
}

TEST_F(ComponentSave, SaveChangesRewritesTheSourceAndKeepsTheDialogSwitch) {
  TDialogScope dialog(kxModalResultOK);
  Doc.SetShowSetupDialog(true);
  Doc.GetDocInfo()->SetTitle(u"Rewritten");
  // SaveChanges may write over the loaded file, which SaveToFile refuses. It skips the dialog
  // although the switch is on, and leaves the switch as it was.
  Doc.SaveChanges(true);
  EXPECT_EQ(dialog.Shown, 0);
  EXPECT_TRUE(Doc.GetShowSetupDialog());
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_EQ(Doc.GetFileName(), U(Source));
  EXPECT_EQ(Doc.GetDocInfo()->GetTitle(), u"Rewritten");
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTCHANGED), 2);
  // No temporary file stays behind.
  EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<fs::path>{"source.pdf"});

  Log.Entries.clear();
  Doc.SaveChanges(false);
  EXPECT_FALSE(Doc.GetIsLoaded());
  EXPECT_TRUE(Doc.GetShowSetupDialog());
  // Without the reload SaveChanges ends the loaded state with two DESTROYING messages, where a
  // plain SaveToFile sends one.
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 2);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(Source));
}

TEST_F(ComponentSave, AFailedSaveChangesLeavesTheSource) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const fs::path encrypted = Dir / "enc.pdf";
  comptest::Encrypt(Source, encrypted, comptest::Levels()[0], "user", "owner");
  const std::string before = testsupport::ReadFile(encrypted);
  ASSERT_TRUE(Doc.LoadFromFile(U(encrypted), u"user"));
  // Even a change of permissions alone needs more than the user password. The refusal has to come
  // before the source is replaced, since here the source is also the target.
  Doc.GetEncryption().SetUserPermissions({});
  EXPECT_THROW(Doc.SaveChanges(true), EPasswordError);
  EXPECT_EQ(testsupport::ReadFile(encrypted), before);
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_FALSE(Doc.GetShowSetupDialog());
}

// Another program rewrites the loaded file: the save refuses, and writes nothing over
// its target or the source; in place (same inode) or by a new file renamed over it.
TEST_F(ComponentSave, ASourceChangedByAnotherWriterIsNotSaved) {
  const std::string other = testsupport::ReadFile(comptest::WritePdf(Dir, "other.pdf", 5));
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "renamed over");
    // Each round loads again, so the state of the file at that moment is what later writes are
    // compared with. The second round starts from the version with the added space.
    ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
    if (inPlace) {
      testsupport::WriteFile(Source, other);
    } else {
      testsupport::WriteFile(Dir / "new.pdf", other);
      fs::rename(Dir / "new.pdf", Source);
    }
    const fs::path target = Dir / "target.pdf";
    testsupport::WriteFile(target, "kept");
    EXPECT_THROW(Doc.SaveToFile(U(target), false, false), rtl::EFileChangedError);
    EXPECT_EQ(testsupport::ReadFile(target), "kept");
    ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
    // The new content is one space longer than the loaded one, so even a single added byte has to
    // be noticed, and the other writer's version has to stay.
    testsupport::WriteFile(Source, other + " ");
    EXPECT_THROW(Doc.SaveChanges(false), rtl::EFileChangedError);
    EXPECT_EQ(testsupport::ReadFile(Source), other + " ");
  }
}

TEST_F(ComponentSave, SaveChangesOfAStream) {
  rtl::TMemoryStream stream;
  const std::string pdf = pagetest::MakePdf(2);
  stream.WriteBuffer(pdf.data(), static_cast<int64_t>(pdf.size()));
  // The stream is not rewound after the write, and the load still finds the whole document.
  ASSERT_TRUE(Doc.LoadFromStream(stream, u""));
  Log.Entries.clear();
  // Without a reload there is nowhere to write: nothing happens.
  Doc.SaveChanges(false);
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_TRUE(Log.Entries.empty());
  Doc.GetDocInfo()->SetAuthor(u"Me");
  // With a reload the changes go through a save and come back in the reopened document, so the
  // author is still set although no file is involved.
  Doc.SaveChanges(true);
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_EQ(Doc.GetPageCount(), 2);
  EXPECT_EQ(Doc.GetDocInfo()->GetAuthor(), u"Me");
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTCHANGED), 2);
  // The earlier file was never touched.
  EXPECT_EQ(Doc.GetFileName(), u"");
}

TEST_F(ComponentSave, OpenAfterSaveOpensOnlyAFileThisSaveWrote) {
  comptest::TOpenerScope opener;
  Doc.SetOpenAfterSave(true);
  rtl::TMemoryStream stream;
  Doc.SaveToStream(stream, false);
  EXPECT_TRUE(opener.Opened.empty());

  // The save before closed the document, so it has to be loaded again before each further save.
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  const fs::path out = Dir / "open.pdf";
  Doc.SaveToFile(U(out), false, false);
  ASSERT_EQ(opener.Opened.size(), 1u);
  // The opener gets an absolute path.
  EXPECT_EQ(opener.Opened[0], U(fs::absolute(out)));

  // Saving to a stream afterwards does not open the earlier file again.
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  Doc.SaveToStream(stream, false);
  EXPECT_EQ(opener.Opened.size(), 1u);
}

TEST_F(ComponentSave, ACancelledDialogWritesNothing) {
  TDialogScope dialog(kxModalResultCancel);
  Doc.SetShowSetupDialog(true);
  const fs::path out = Dir / "cancelled.pdf";
  Doc.SaveToFile(U(out), false, false);
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(Doc.GetIsLoaded());
  EXPECT_TRUE(Log.Entries.empty());

  rtl::TMemoryStream stream;
  Doc.SaveToStream(stream, false);
  EXPECT_EQ(dialog.Shown, 2);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_TRUE(Doc.GetIsLoaded());
  // The log was empty after the cancelled file save, so this one message comes from the stream
  // save. It is sent although the save was cancelled and the document stays loaded.
  EXPECT_EQ(Log.Count(CM_PDFDOCUMENTDESTROYING), 1);
}

TEST_F(ComponentSave, AConfirmedDialogIsShownOncePerSave) {
  TDialogScope dialog(kxModalResultOK);
  Doc.SetShowSetupDialog(true);
  Doc.SaveToFile(U(Dir / "ok.pdf"), false, false);
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_TRUE(fs::exists(Dir / "ok.pdf"));
}

TEST_F(ComponentSave, WithoutAnInstalledDialogTheSaveIsRefused) {
  // The installed host is held here and put back at the end. The checks in between don't leave the
  // test early, so the next test finds it again.
  auto previous = SetSetupDialogHost(nullptr);
  Doc.SetShowSetupDialog(true);
  EXPECT_THROW(Doc.SaveToFile(U(Dir / "x.pdf"), false, false), EPDFException);
  EXPECT_FALSE(fs::exists(Dir / "x.pdf"));
  EXPECT_TRUE(Doc.GetIsLoaded());
  SetSetupDialogHost(std::move(previous));
}

TEST_F(ComponentSave, EachAuthorizingSaveCountsATry) {
  rtl::TMemoryStream stream;
  Doc.SaveToStream(stream, false);
  EXPECT_EQ(Doc.GetTries(), 0);  // no handler, no encryption
  // The handler does nothing: that one is set is enough for a save to count a try.
  Doc.OnPassword = [](TkxCustomPDFDocument*, std::u16string&, bool&, int32_t) {};
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  Doc.SaveToStream(stream, false);
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  Doc.SaveToStream(stream, false);
  // Two loads and two saves give 2, so loading neither adds to the count nor resets it.
  EXPECT_EQ(Doc.GetTries(), 2);
}

// The component with its engine document in reach.
class TExposedDocument : public TkxPDFDocument {
public:
  // The engine document is a protected member, reached through a derived class so that the
  // component needs no accessor for tests.
  pdcore::TkxPDDocument* Engine() const { return FPDDoc; }
};

TEST(ComponentSigningSave, ThePFXPasswordIsWipedAfterTheSigningSave) {
  testsupport::TempDir dir;
  TExposedDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(dir, "sign.pdf", 1)), u""));
  pdcore::TkxPDBaseDoc* base = doc.Engine()->GetBaseDoc();
  // The file does not exist, and its name is checked afterwards to show that only the password is
  // cleared.
  base->GetSignature()->PFXFileName = (dir / "missing.pfx").string();
  base->GetSignature()->PFXPassWord = "pfx secret";
  base->SetSignDoc(true);
  rtl::TMemoryStream stream;
  // Without a signature field the signing fails; the password goes all the same.
  try {
    doc.SaveToStream(stream, false);
  } catch (const rtl::Exception&) {
  }
  // The pointer from before the save is read again here. That relies on the failed save leaving
  // the engine document open.
  EXPECT_EQ(base->GetSignature()->PFXPassWord, "");
  EXPECT_EQ(base->GetSignature()->PFXFileName, (dir / "missing.pfx").string());
}

}  // namespace
