// The legacy settings dialog: its controls show the document's settings and write them
// back on OK, and only on OK.
#include "legacy/ui/kxSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/kxPDFWriter.h"
#include "legacy/ui/kxDlgControls.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace legacy {
namespace {

using testsupport::TempDir;

// One call of the dialog's OnShowMessage, kept so that a test can check both the kind and the
// wording of what the user would be told.
struct TMessage {
  TkxMsgDlgType Type;
  QString Text;
};

// Holds a loaded document, a dialog and the messages the dialog raised. SetUp loads the document
// but does not hand it to the dialog, so a test can change the document before it calls Show, or
// set a hook and call ShowModal instead.
class SettingsDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Twelve pages give the page range tests room: 2-3 lies inside the document, 5-20 runs past
    // its end.
    Load(12);
    FDialog.OnShowMessage = [this](TkxMsgDlgType AType, const QString& AText) { FMessages.push_back({AType, AText}); };
  }

  // A fresh document of APages empty pages.
  void Load(int APages) {
    const auto LPath = FTemp / ("doc" + std::to_string(APages) + ".pdf");
    auto LBuilder = legacytest::SimpleDocument(APages);
    LBuilder.XRef("/Root 1 0 R");
    testsupport::WriteFile(LPath, LBuilder.Data());
    // A failed ASSERT leaves Load alone; SetUp still runs to its end, and googletest then skips
    // the test body because a fatal failure was recorded.
    ASSERT_TRUE(FDoc.LoadFromFile(LPath.string()));
  }

  // Attaches the document before FormShow, which fills the controls from it. A test that needs the
  // window visible also calls show(). Calling Show again refills the controls, which the loops
  // over several cases rely on.
  void Show() {
    FDialog.SetDocument(&FDoc);
    FDialog.FormShow();
  }

  static std::string Ansi(const QString& AText) { return AText.toStdString(); }
  // Sends one key press per character, so the edit's key handling sees the text as a user would
  // type it; setText would go round it. The key code is 0 and just the event's text carries the
  // character. sendEvent delivers at once, so the edit is up to date on return and the event can
  // live on the stack.
  static void Type(QLineEdit* AEdit, const QString& AKeys) {
    for (QChar c : AKeys) {
      QKeyEvent LPress(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(AEdit, &LPress);
    }
  }
  // APageNo counts from 1, as the ranges typed in the dialog do, while Pages counts from 0: page
  // 12 is Pages[11].
  const TkxPDFDictObject* PageDict(int APageNo) const {
    return AsKind<TkxPDFDictObject>(FDoc.Pages[static_cast<size_t>(APageNo - 1)]->Value.get());
  }

  // Members are destroyed in reverse order: the dialog goes before the document it points to, and
  // the directory goes last, after the document loaded from a file in it.
  TempDir FTemp;
  TkxPDFDocument FDoc;
  TkxPDFSettingsDlg FDialog;
  std::vector<TMessage> FMessages;
};

TEST_F(SettingsDlgTest, ShowingFillsTheControlsFromTheDocument) {
  FDoc.DocumentInfo->SetTitle(u"Quarterly Report");
  FDoc.DocumentInfo->SetAuthor(u"J. Doe");
  FDoc.GetViewerPreferences()->SetHideToolbar(true);
  TkxPDFEncryptionSettings& LEnc = *FDoc.Encryption;
  LEnc.SetEnabled(true);
  LEnc.SetLevel(el128bit);
  LEnc.SetOwnerPassword("Own3r");
  LEnc.SetUserPassword("us3r");
  // Withholds two rights; they must show up below as the two unticked items, 0 and 2.
  LEnc.SetUserPermissions(AllUserPermissions - TkxUserPermissions{AllowCopy, AllowPrint});
  // Leaves another tab in front, so the check for tab 0 shows that FormShow goes back to the first
  // one.
  FDialog.pcSettings->setCurrentIndex(3);
  Show();

  EXPECT_EQ(FDialog.windowTitle(), "Document Settings and Preferences");
  EXPECT_EQ(FDialog.pcSettings->currentIndex(), 0);
  EXPECT_EQ(FDialog.edtTitle->text(), "Quarterly Report");
  EXPECT_EQ(FDialog.edtAuthor->text(), "J. Doe");
  EXPECT_EQ(FDialog.edtProducer->text(), "Lorvane Folioworks V2.5");
  EXPECT_EQ(FDialog.edtVersion->text(), "1.4 (Acrobat 5.x)");
  EXPECT_EQ(FDialog.edtNoPages->text(), "12");
  EXPECT_EQ(FDialog.edtDur->text(), "1");
  EXPECT_EQ(FDialog.cbPageLayout->currentText(), "None");
  EXPECT_EQ(FDialog.cbPageMode->currentText(), "None");

  // Compression is offered ticked, as Flate at Fastest, although it is off in the loaded document
  // (the Cancel test finds it still off). Pressing OK without touching anything therefore turns it
  // on, as ShowModalAnswersOkWhenConfirmed checks.
  EXPECT_TRUE(FDialog.chkCompressDoc->isChecked());
  EXPECT_TRUE(FDialog.cbCompLevel->isEnabled());
  EXPECT_EQ(FDialog.cbCompType->currentText(), "Flate");
  EXPECT_EQ(FDialog.cbCompLevel->currentText(), "Fastest");
  EXPECT_FALSE(FDialog.chkEmailAfterSave->isChecked());
  EXPECT_FALSE(FDialog.edtHost->isEnabled());

  EXPECT_TRUE(FDialog.chkEnableEncryption->isChecked());
  EXPECT_TRUE(FDialog.edtOwnerPassword->isEnabled());
  EXPECT_EQ(FDialog.edtOwnerPassword->text(), "Own3r");
  EXPECT_EQ(FDialog.edtConfirmOwnerPassword->text(), "Own3r");
  EXPECT_EQ(FDialog.edtUserPassword->text(), "us3r");
  EXPECT_EQ(FDialog.edtConfirmUserPassword->text(), "us3r");
  EXPECT_EQ(FDialog.rgEncryptionLevel->ItemIndex(), 1);
  const std::vector<bool> LPermissions = {false, true, false, true, true, true, true, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FDialog.chklstUserPermissions->Checked(i), LPermissions[i]) << i;

  EXPECT_TRUE(FDialog.chklstViewerPreferences->Checked(0));   // Hide Toolbars
  EXPECT_FALSE(FDialog.chklstViewerPreferences->Checked(1));  // Hide Menu Bar
}

TEST_F(SettingsDlgTest, AnUnencryptedDocumentLeavesTheSecurityGroupOff) {
  Show();
  EXPECT_FALSE(FDialog.chkEnableEncryption->isChecked());
  // Passes if either the group or the edit is disabled, so the test does not depend on which of
  // them the dialog switches off.
  EXPECT_FALSE(FDialog.gbEncryption->isEnabled() && FDialog.edtOwnerPassword->isEnabled());
  FDialog.chkEnableEncryption->click();
  EXPECT_TRUE(FDialog.edtOwnerPassword->isEnabled());
  EXPECT_TRUE(FDialog.chklstUserPermissions->isEnabled());
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(SettingsDlgTest, PasswordsAreShownOnlyInPasswordFields) {
  FDoc.Encryption->SetEnabled(true);
  FDoc.Encryption->SetOwnerPassword("Own3r");
  FDoc.Encryption->SetUserPassword("us3r");
  Show();
  const std::vector<QLineEdit*> LPasswordEdits = {FDialog.edtOwnerPassword, FDialog.edtConfirmOwnerPassword,
                                                  FDialog.edtUserPassword, FDialog.edtConfirmUserPassword,
                                                  FDialog.edtPassword};
  for (QLineEdit* LEdit : LPasswordEdits) EXPECT_EQ(LEdit->echoMode(), QLineEdit::Password) << Ansi(LEdit->objectName());
  // findChildren searches the whole widget tree, so a line edit added to the dialog later is
  // covered without a change here.
  for (QLineEdit* LEdit : FDialog.findChildren<QLineEdit*>()) {
    if (LEdit->echoMode() == QLineEdit::Password) continue;
    EXPECT_FALSE(LEdit->text().contains("Own3r") || LEdit->text().contains("us3r")) << Ansi(LEdit->text());
  }
}

TEST_F(SettingsDlgTest, OkWritesTheControlsIntoTheDocument) {
  Show();
  FDialog.chkEnableEncryption->click();
  FDialog.edtOwnerPassword->setText("Boss");
  FDialog.edtConfirmOwnerPassword->setText("Boss");
  FDialog.edtUserPassword->setText("Reader");
  FDialog.edtConfirmUserPassword->setText("Reader");
  FDialog.rgEncryptionLevel->SetItemIndex(1);
  // Unticks items 1 and 7, which must come back as AllowModify and AllowHighResPrint missing from
  // the set.
  for (int i = 0; i < 8; ++i) FDialog.chklstUserPermissions->SetChecked(i, i != 1 && i != 7);
  // The accented letter shows that characters outside ASCII survive the way into the document's
  // UTF-16 title.
  FDialog.edtTitle->setText("Title \u00e9");
  FDialog.edtDocSubject->setText("Subject");
  FDialog.edtKeywords->setText("a, b");
  FDialog.chkOpenAfterSave->click();
  FDialog.cbPageLayout->setCurrentIndex(3);
  FDialog.cbPageMode->setCurrentIndex(2);
  FDialog.chklstViewerPreferences->SetChecked(3, true);
  FDialog.chkEmailAfterSave->click();
  EXPECT_TRUE(FDialog.edtHost->isEnabled());
  FDialog.edtHost->setText("smtp.example.org");
  FDialog.edtUserID->setText("jdoe");
  FDialog.edtPassword->setText("mailpw");
  FDialog.edtFrom->setText("jdoe@example.org");
  FDialog.edtTo->setText("a@example.org, b@example.org");
  FDialog.edtCC->setText("c@example.org");
  FDialog.edtSubject->setText("The report");
  FDialog.memoBody->setPlainText("Line 1\nLine 2");
  FDialog.btnOK->click();

  ASSERT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_TRUE(FMessages.empty());
  const TkxPDFEncryptionSettings& LEnc = *FDoc.Encryption;
  EXPECT_TRUE(LEnc.GetEnabled());
  EXPECT_EQ(LEnc.GetLevel(), el128bit);
  EXPECT_EQ(LEnc.GetOwnerPassword(), "Boss");
  EXPECT_EQ(LEnc.GetUserPassword(), "Reader");
  EXPECT_EQ(LEnc.GetUserPermissions(), (AllUserPermissions - TkxUserPermissions{AllowModify, AllowHighResPrint}));
  EXPECT_EQ(FDoc.DocumentInfo->GetTitle(), u"Title \u00e9");
  EXPECT_EQ(FDoc.DocumentInfo->GetSubject(), u"Subject");
  EXPECT_EQ(FDoc.DocumentInfo->GetKeywords(), u"a, b");
  EXPECT_FALSE(FDoc.OpenAfterSave);
  EXPECT_EQ(FDoc.PageLayout, plTwoColumnLeft);
  EXPECT_EQ(FDoc.PageMode, pmUseThumbs);
  EXPECT_TRUE(FDoc.GetViewerPreferences()->GetFitWindow());
  EXPECT_FALSE(FDoc.GetViewerPreferences()->GetHideToolbar());
  EXPECT_TRUE(FDoc.EMailAfterSave);
  const TkxEMailInfo& LMail = *FDoc.GetEMailInfo();
  EXPECT_EQ(LMail.Host, "smtp.example.org");
  EXPECT_EQ(LMail.UserID, "jdoe");
  EXPECT_EQ(LMail.Password, "mailpw");
  EXPECT_EQ(LMail.FromAddress, "jdoe@example.org");
  EXPECT_EQ(LMail.Subject, "The report");
  // The typed list is split at the comma and the blank after it is dropped. BCC was left blank and
  // must give an empty list, not a list with one empty address.
  EXPECT_EQ(LMail.RecipientList, (std::vector<std::string>{"a@example.org", "b@example.org"}));
  EXPECT_EQ(LMail.CCList, (std::vector<std::string>{"c@example.org"}));
  EXPECT_TRUE(LMail.BCCList.empty());
  // The body arrives as one string, not one per line, and the memo's line feed becomes CR LF.
  EXPECT_EQ(LMail.Body, (std::vector<std::string>{"Line 1\r\nLine 2"}));
}

TEST_F(SettingsDlgTest, AnEmptyOwnerPasswordKeepsTheOldOne) {
  FDoc.Encryption->SetEnabled(true);
  FDoc.Encryption->SetOwnerPassword("Old");
  Show();
  // Show put "Old" in both edits. Clearing both keeps them equal, so OK goes through and the empty
  // value counts as no change. The user password typed alongside is still written.
  FDialog.edtOwnerPassword->clear();
  FDialog.edtConfirmOwnerPassword->clear();
  FDialog.edtUserPassword->setText("u");
  FDialog.edtConfirmUserPassword->setText("u");
  FDialog.btnOK->click();
  ASSERT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_EQ(FDoc.Encryption->GetOwnerPassword(), "Old");
  EXPECT_EQ(FDoc.Encryption->GetUserPassword(), "u");
}

TEST_F(SettingsDlgTest, MismatchedPasswordsKeepTheDialogOpen) {
  struct TCase {
    bool Owner;
    const char* Message;
  };
  // In each pass one pair differs and the other agrees, so the message must name the right pair.
  // The entries differ just in the case of the first letter, so the comparison has to respect
  // case.
  for (const TCase& LCase : {TCase{true, "The Owner Passwords do not match.\r\nPlease re-enter."},
                             TCase{false, "The User Passwords do not match.\r\nPlease re-enter."}}) {
    FMessages.clear();
    // Refills from a document the previous pass must have left unchanged; that unticks the
    // encryption box again, so the click below turns it on in both passes.
    Show();
    FDialog.show();
    FDialog.chkEnableEncryption->click();
    FDialog.edtOwnerPassword->setText("Secret");
    FDialog.edtConfirmOwnerPassword->setText(LCase.Owner ? "secret" : "Secret");
    FDialog.edtUserPassword->setText("Reader");
    FDialog.edtConfirmUserPassword->setText(LCase.Owner ? "Reader" : "reader");
    FDialog.edtTitle->setText("Changed");
    FDialog.setResult(QDialog::Rejected);
    FDialog.btnOK->click();

    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].Type, mtError);
    EXPECT_EQ(FMessages[0].Text, LCase.Message);
    EXPECT_NE(FDialog.result(), QDialog::Accepted);
    EXPECT_TRUE(FDialog.isVisible());
    EXPECT_EQ(FDialog.focusWidget(), LCase.Owner ? FDialog.edtOwnerPassword : FDialog.edtUserPassword);
    // The passwords are checked before anything is written: even the new title, valid in itself,
    // has not reached the document.
    EXPECT_FALSE(FDoc.Encryption->GetEnabled());
    EXPECT_TRUE(FDoc.DocumentInfo->GetTitle().empty());
    FDialog.hide();
  }
}

TEST_F(SettingsDlgTest, CompressionChoicesMapOntoTheWriterLevels) {
  struct TCase {
    int Type, Level;
    uint8_t Filter, Code;
  };
  // Under Flate, level items 0 to 3 stand for clNone, clFastest, clNormal and clMaximum; RunLength
  // is filter 1 and goes with clNone. The passes share one document, so a pass also has to
  // overwrite what the one before wrote.
  for (const TCase& LCase : {TCase{0, 0, 0, clNone}, TCase{0, 1, 0, clFastest}, TCase{0, 2, 0, clNormal},
                             TCase{0, 3, 0, clMaximum}, TCase{1, 0, 1, clNone}}) {
    Show();
    FDialog.cbCompType->setCurrentIndex(LCase.Type);
    FDialog.cbCompLevel->setCurrentIndex(LCase.Level);
    FDialog.btnOK->click();
    ASSERT_EQ(FDialog.result(), QDialog::Accepted);
    EXPECT_TRUE(FDoc.Compression->Enabled);
    EXPECT_EQ(FDoc.Compression->Filter, LCase.Filter) << LCase.Level;
    EXPECT_EQ(FDoc.Compression->Level, LCase.Code) << LCase.Level;
  }
}

TEST_F(SettingsDlgTest, UncheckedCompressionLeavesTheSettingsAlone) {
  Show();
  FDialog.chkCompressDoc->click();
  EXPECT_FALSE(FDialog.cbCompLevel->isEnabled());
  FDialog.btnOK->click();
  ASSERT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_FALSE(FDoc.Compression->Enabled);
}

TEST_F(SettingsDlgTest, RunLengthTurnsTheLevelOff) {
  Show();
  FDialog.cbCompType->setCurrentIndex(1);
  // The handler is called by hand, as setCurrentIndex does not send the activated signal that a
  // user's pick does.
  FDialog.cbCompTypeChange();
  EXPECT_FALSE(FDialog.cbCompLevel->isEnabled());
  EXPECT_EQ(FDialog.cbCompLevel->currentText(), "None");
  FDialog.cbCompType->setCurrentIndex(0);
  FDialog.cbCompTypeChange();
  EXPECT_TRUE(FDialog.cbCompLevel->isEnabled());
  // Going back to Flate does not restore the earlier level: the list went from Fastest to None and
  // now to Maximum.
  EXPECT_EQ(FDialog.cbCompLevel->currentText(), "Maximum");
}

// What the dialog chooses reaches the saved file: Flate at the level picked (the zlib
// header's second byte names the level class: 01 fastest, DA best), and RunLength, which
// the dialog gives the level "None".
TEST_F(SettingsDlgTest, CompressionChosenInTheDialogReachesTheFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  struct TCase {
    int Type, Level;
    unsigned char HeaderByte;  // 0: RunLength
  };
  for (const TCase& LCase : {TCase{0, 1, 0x01}, TCase{0, 3, 0xDA}, TCase{1, 0, 0}}) {
    SCOPED_TRACE("type " + std::to_string(LCase.Type) + ", level item " + std::to_string(LCase.Level));
    // Loads the form anew, so a pass does not start from the document the previous one changed and
    // saved.
    ASSERT_TRUE(FDoc.LoadFromFile(legacytest::SampleForm().string()));
    Show();
    FDialog.cbCompType->setCurrentIndex(LCase.Type);
    FDialog.cbCompTypeChange();
    // Set after the type handler, which can pick a level itself and so overwrite an earlier
    // choice. RunLength keeps the None the handler gave it.
    if (LCase.Type == 0) FDialog.cbCompLevel->setCurrentIndex(LCase.Level);
    FDialog.chkOpenAfterSave->setChecked(false);
    FDialog.btnOK->click();
    ASSERT_EQ(FDialog.result(), QDialog::Accepted);
    const auto LOut = FTemp / "compressed.pdf";
    legacytest::SaveQuietly(FDoc, LOut);
    EXPECT_TRUE(legacytest::QpdfClean(LOut));
    const std::string LData = testsupport::ReadFile(LOut);
    // RunLength data has no header to look at. Instead the file must name the filter, and qpdf
    // must decode page 1's content to data holding BT, the operator that opens a text object.
    if (LCase.HeaderByte == 0) {
      EXPECT_TRUE(legacytest::Contains(LData, "/RunLengthDecode"));
      const int LContent = legacytest::QpdfContentObject(LOut, 1);
      ASSERT_GT(LContent, 0);
      EXPECT_TRUE(legacytest::Contains(legacytest::QpdfStreamData(LOut, LContent), "BT"));
      continue;
    }
    int LStreams = 0;
    // Walks the raw file from one stream keyword to the next. The keyword and its CR LF take 8
    // bytes, so the data begins at p + 8 and the level byte is at p + 9.
    for (size_t p = LData.find("stream\r\n"); p != std::string::npos; p = LData.find("stream\r\n", p + 1)) {
      if (p > 0 && LData[p - 1] == 'd') continue;  // endstream
      ASSERT_LT(p + 9, LData.size());
      EXPECT_EQ(static_cast<unsigned char>(LData[p + 8]), 0x78);
      EXPECT_EQ(static_cast<unsigned char>(LData[p + 9]), LCase.HeaderByte);
      ++LStreams;
    }
    // Without this the test would pass on a file in which no stream was found.
    EXPECT_GT(LStreams, 0);
  }
}

TEST_F(SettingsDlgTest, TransitionOnAllPages) {
  Show();
  FDialog.cbPageTransitionEffect->setCurrentIndex(9);  // Wipe Left To Right
  // The handler also moves the page layout from None to Single Page, and OK writes that to the
  // document.
  FDialog.cbPageTransitionEffectChange();
  EXPECT_EQ(FDialog.cbPageLayout->currentText(), "Single Page");
  FDialog.edtDur->setText("3");
  FDialog.btnOK->click();
  ASSERT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_EQ(FDoc.PageLayout, plSinglePage);
  for (int LPage = 1; LPage <= 12; ++LPage) {
    const auto* LTrans = AsKind<TkxPDFDictObject>(PageDict(LPage)->GetValue("/Trans"));
    ASSERT_NE(LTrans, nullptr) << LPage;
    const auto* LStyle = AsKind<TkxPDFNameObject>(LTrans->GetValue("/S"));
    ASSERT_NE(LStyle, nullptr);
    EXPECT_EQ(LStyle->Text, "/Wipe");
    const auto* LDuration = AsKind<TkxPDFRealObject>(LTrans->GetValue("/D"));
    ASSERT_NE(LDuration, nullptr);
    EXPECT_DOUBLE_EQ(LDuration->Value, 3.0);
  }
}

TEST_F(SettingsDlgTest, TransitionOnTypedPages) {
  Show();
  FDialog.cbPageTransitionEffect->setCurrentIndex(13);  // Dissolve
  // Typing into the edit also selects rbPages, which limits the transition to the range. Both ends
  // count: pages 2 and 3 get /Trans, the other ten must have none.
  Type(FDialog.edtPresentationPages, "2-3");
  EXPECT_TRUE(FDialog.rbPages->isChecked());
  FDialog.btnOK->click();
  ASSERT_EQ(FDialog.result(), QDialog::Accepted);
  for (int LPage = 1; LPage <= 12; ++LPage)
    EXPECT_EQ(PageDict(LPage)->GetValue("/Trans") != nullptr, LPage == 2 || LPage == 3) << LPage;
}

TEST_F(SettingsDlgTest, ABadPageRangeWritesNothing) {
  Show();
  FDialog.cbPageTransitionEffect->setCurrentIndex(13);
  FDialog.rbPages->click();
  // The range starts inside the 12 pages and ends outside. It is refused whole, not cut to 5-12,
  // and before the title or a transition is written.
  FDialog.edtPresentationPages->setText("5-20");
  FDialog.edtTitle->setText("Changed");
  FDialog.btnOK->click();
  EXPECT_NE(FDialog.result(), QDialog::Accepted);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, "Invalid page range (5-20)");
  EXPECT_TRUE(FDoc.DocumentInfo->GetTitle().empty());
  for (int LPage = 1; LPage <= 12; ++LPage) EXPECT_EQ(PageDict(LPage)->GetValue("/Trans"), nullptr);
}

TEST_F(SettingsDlgTest, KeyFiltersOfTheDurationAndPageEdits) {
  Show();
  FDialog.edtDur->clear();
  // The duration takes digits alone: the point and the x are dropped, so 2.5x becomes 25. Typing
  // here leaves rbAllPages selected.
  Type(FDialog.edtDur, "2.5x");
  EXPECT_EQ(FDialog.edtDur->text(), "25");
  EXPECT_TRUE(FDialog.rbAllPages->isChecked());
  // The page edit also lets the comma and the hyphen through, and typing there moves the choice to
  // rbPages.
  Type(FDialog.edtPresentationPages, "1a,3-");
  EXPECT_EQ(FDialog.edtPresentationPages->text(), "1,3-");
  EXPECT_TRUE(FDialog.rbPages->isChecked());
  EXPECT_FALSE(FDialog.rbAllPages->isChecked());
  FDialog.rbAllPages->click();
  EXPECT_TRUE(FDialog.edtPresentationPages->text().isEmpty());
}

TEST_F(SettingsDlgTest, CancelLeavesTheDocumentAsItWas) {
  FDialog.SetDocument(&FDoc);
  FDialog.OnRunModal = [](TkxPDFSettingsDlg& ADialog) {
    ADialog.chkEnableEncryption->click();
    ADialog.edtOwnerPassword->setText("x");
    ADialog.edtConfirmOwnerPassword->setText("x");
    ADialog.edtTitle->setText("Changed");
    ADialog.chkOpenAfterSave->click();
    ADialog.cbPageLayout->setCurrentIndex(2);
    ADialog.cbPageMode->setCurrentIndex(3);
    ADialog.cbPageTransitionEffect->setCurrentIndex(5);
    ADialog.chklstViewerPreferences->SetChecked(2, true);
    ADialog.chkEmailAfterSave->click();
    ADialog.btnCancel->click();
  };
  // Set to true so that a click leaking through Cancel, which clears the box, would show as false.
  FDoc.OpenAfterSave = true;
  EXPECT_EQ(FDialog.ShowModal(), mrCancel);
  EXPECT_FALSE(FDoc.Encryption->GetEnabled());
  EXPECT_TRUE(FDoc.Encryption->GetOwnerPassword().empty());
  EXPECT_TRUE(FDoc.DocumentInfo->IsEmpty());
  EXPECT_TRUE(FDoc.OpenAfterSave);
  EXPECT_EQ(FDoc.PageLayout, plNone);
  EXPECT_EQ(FDoc.PageMode, pmNone);
  EXPECT_FALSE(FDoc.GetViewerPreferences()->GetHideWindowUI());
  EXPECT_FALSE(FDoc.EMailAfterSave);
  EXPECT_FALSE(FDoc.Compression->Enabled);
  EXPECT_EQ(PageDict(1)->GetValue("/Trans"), nullptr);
}

TEST_F(SettingsDlgTest, ShowModalAnswersOkWhenConfirmed) {
  FDialog.SetDocument(&FDoc);
  FDialog.OnRunModal = [](TkxPDFSettingsDlg& ADialog) { ADialog.btnOK->click(); };
  EXPECT_EQ(FDialog.ShowModal(), mrOk);
  EXPECT_TRUE(FDoc.Compression->Enabled);
  EXPECT_EQ(FDoc.Compression->Level, clFastest);
}

// A document opened with its user password: the encryption cannot be switched on.
TEST_F(SettingsDlgTest, OnlyTheOwnerSwitchesEncryption) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const auto LSample = legacytest::SampleForm();
  const auto LEncrypted = FTemp / "encrypted.pdf";
  // Encrypts with user password usr, owner password own and 128-bit RC4, which qpdf counts as weak
  // and refuses to write without --allow-weak-crypto.
  const auto LRun = testsupport::RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "usr", "own", "128",
                                          "--use-aes=n", "--", LSample.string(), LEncrypted.string()});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Output;
  // Answers with the user password on the first try and gives up on a second, so a refused
  // password ends the load rather than asking for ever.
  FDoc.OnPassword = [](TkxCustomPDFDocument*, std::string& APassword, bool& AContinue, int32_t ATries) {
    APassword = "usr";
    AContinue = ATries == 0;
  };
  ASSERT_TRUE(FDoc.LoadFromFile(LEncrypted.string()));
  ASSERT_FALSE(FDoc.GetIsOwner());
  Show();
  EXPECT_FALSE(FDialog.chkEnableEncryption->isChecked());
  FDialog.chkEnableEncryption->click();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Type, mtInformation);
  EXPECT_EQ(FMessages[0].Text, "Only the owner can change the encryption settings");
  EXPECT_FALSE(FDialog.chkEnableEncryption->isChecked());
  FDialog.btnOK->click();
  EXPECT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_EQ(FMessages.size(), 1u);
}

}  // namespace
}  // namespace legacy
