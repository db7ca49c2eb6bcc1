// The document settings dialog, driven headless with QTest: captions and lists, what it
// shows, the owner check, the key filters, and that OK applies what it shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "components/document/kxColors.h"
#include "components/document/kxPDFDoc.h"
#include "components/document/ui/kxDlgLists.h"
#include "components/document/ui/kxSettingsDlg.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/legacy/ui/QtTestApp.h"

namespace {

using namespace pdcomps;
using comptest::U;
namespace fs = std::filesystem;

// Drives the settings dialog without a modal loop. Most tests use the fixture's own dialog:
// FormShow fills the widgets from the document, the test edits them or calls their handlers, and
// btnOKClick checks the input and writes it back. The last two instead install a hook, so that
// saving the document brings up a dialog which the hook fills in and closes. Messages are
// collected in a list rather than shown, and saved files are read back with pdfinfo and qpdf.
QString Q(const char* AText) { return QString::fromUtf8(AText); }

class ComponentSettingsDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Source = Dir / "doc.pdf";
    // The catalog entries differ from what a plain document would show, so the tests can tell
    // values read from the file from mere defaults.
    testsupport::WriteFile(Source, pagetest::MakePdf(3, "/PageMode /UseOutlines /PageLayout /OneColumn"));
    ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
    Doc.GetDocInfo()->SetTitle(u"Shown title");
    Dialog.SetPDFDoc(&Doc);
    // Taking over the message hook keeps a message box from blocking the run and lets the tests
    // compare the exact text.
    Dialog.OnShowMessage = [this](TkxMsgDlgType, const QString& AText) { Messages << AText; };
  }
  // Sends real key events, so the edits' key filters run; setText would bypass them. Characters
  // must be Latin-1, since toLatin1 turns others into 0.
  static void Type(QWidget* AWidget, const QString& AKeys) {
    for (QChar c : AKeys) QTest::keyClick(AWidget, c.toLatin1());
  }

  // A confirmed dialog turns "Open After Save" on: saves must not reach the desktop.
  comptest::TOpenerScope Opener;
  testsupport::TempDir Dir;
  fs::path Source;
  TkxPDFDocument Doc;
  // Declared after Doc and therefore destroyed before it, because the dialog holds a pointer to
  // the document.
  TkxPDFSettingsDlg Dialog;
  QStringList Messages;
};

TEST_F(ComponentSettingsDialog, CaptionsTabsAndLists) {
  EXPECT_EQ(Dialog.windowTitle(), Q("Document Settings and Preferences"));
  EXPECT_GE(Dialog.width(), 364);
  EXPECT_GE(Dialog.height(), 449);
  ASSERT_EQ(Dialog.pcSettings->count(), 5);
  const char* tabs[] = {"General", "Security", "View", "Email", "Compress"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Dialog.pcSettings->tabText(i), Q(tabs[i]));
  EXPECT_EQ(Dialog.btnOK->text(), Q("OK"));
  EXPECT_TRUE(Dialog.btnOK->isDefault());
  EXPECT_EQ(Dialog.btnCancel->text(), Q("Cancel"));
  // The texts are compared exactly, including the trailing blanks in "Producer: " and "Encrypt
  // Document ".
  const std::pair<QWidget*, const char*> captions[] = {
      {Dialog.chkOpenAfterSave, "Open After Save"}, {Dialog.lblProducer, "Producer: "},
      {Dialog.lblNoOfPages, "No. of Pages:"},       {Dialog.chkEnableEncryption, "Encrypt Document "},
      {Dialog.lblConfirmOwnerPswd, "Confirm Owner Password:"}, {Dialog.lblSecs, "Secs"},
      {Dialog.lblPageExample, "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12"},
      {Dialog.rbPages, "Pages:"},                   {Dialog.chkEmailAfterSave, "Email After Save"},
      {Dialog.lblBCC, "BCC:"},                      {Dialog.lblCompLevel, "Compression Level"},
      {Dialog.chkCompressDoc, "Compress Document"},
  };
  for (const auto& [widget, text] : captions) {
    const auto* label = qobject_cast<QLabel*>(widget);
    // An entry must be a label or a button. With another widget both casts give null and the
    // comparison would dereference it.
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    EXPECT_EQ(label ? label->text() : button->text(), Q(text));
  }
  EXPECT_EQ(Dialog.gbPresentationPageRange->title(), Q("Presentation Page range"));
  EXPECT_EQ(Dialog.rgEncryptionLevel->title(), Q(" Encryption Level "));
  EXPECT_EQ(Dialog.rgEncryptionLevel->Count(), 2);
  EXPECT_EQ(Dialog.cbPageLayout->count(), 7);
  EXPECT_EQ(Dialog.cbPageLayout->itemText(3), Q("Two Column Left"));
  EXPECT_EQ(Dialog.cbPageMode->itemText(5), Q("Use Optional Content"));
  EXPECT_EQ(Dialog.cbPageTransitionEffect->count(), 17);
  EXPECT_EQ(Dialog.cbPageTransitionEffect->itemText(16), Q("Glitter Top-Left To Bottom-Right"));
  // The item data carries the effect's number, here equal to its position in the list.
  EXPECT_EQ(Dialog.cbPageTransitionEffect->itemData(13).toInt(), 13);
  EXPECT_EQ(Dialog.chklstUserPermissions->count(), 8);
  EXPECT_EQ(Dialog.chklstUserPermissions->item(5)->text(), Q("Accessebility"));
  EXPECT_EQ(Dialog.chklstViewerPreferences->item(0)->text(), Q("Hide Toolbars"));
  EXPECT_EQ(Dialog.cbCompLevel->itemText(2), Q("Normal"));
  EXPECT_EQ(Dialog.cbCompType->itemText(1), Q("Runlength"));
}

TEST_F(ComponentSettingsDialog, ShowsTheDocument) {
  Dialog.FormShow();
  EXPECT_EQ(Dialog.pcSettings->currentIndex(), 0);
  EXPECT_EQ(Dialog.edtTitle->text(), Q("Shown title"));
  EXPECT_EQ(Dialog.edtNoOfPages->text(), Q("3"));
  EXPECT_EQ(Dialog.edtPDFVer->text(), Q("1.4"));
  EXPECT_TRUE(Dialog.edtProducer->text().startsWith(Q("Lorvane Folioworks (")));
  EXPECT_TRUE(Dialog.edtProducer->isReadOnly());
  EXPECT_TRUE(Dialog.chkOpenAfterSave->isChecked());
  // The list position is compared with the enum value itself, so the order of the list entries has
  // to follow the enum.
  EXPECT_EQ(Dialog.cbPageLayout->currentIndex(), plOneColumn);
  EXPECT_EQ(Dialog.cbPageMode->currentIndex(), pmUseOutlines);
  EXPECT_EQ(Dialog.edtDur->text(), Q("1"));
  EXPECT_FALSE(Dialog.chkEnableEncryption->isChecked());
  // The panel follows the encryption box, and with it disabled Qt reports the edits inside it as
  // disabled too.
  EXPECT_FALSE(Dialog.pnlSecurity->isEnabled());
  EXPECT_FALSE(Dialog.edtOwnerPswd->isEnabled());
  EXPECT_EQ(Dialog.edtOwnerPswd->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(Dialog.edtHost->isEnabled());
  // Nothing compresses: the tab shows its settings disabled.
  EXPECT_TRUE(Dialog.chkCompressDoc->isChecked());
  EXPECT_FALSE(Dialog.chkCompressDoc->isEnabled());
  EXPECT_EQ(Dialog.cbCompLevel->currentText(), Q("Fastest"));
  // Disabled edits take the inactive-border colour.
  const TColor border = ColorToRGB(clInactiveBorder);
  EXPECT_EQ(Dialog.edtHost->palette().color(QPalette::Base),
            QColor(GetRValue(border), GetGValue(border), GetBValue(border)));
}

TEST_F(ComponentSettingsDialog, OnlyTheOwnerChangesEncryption) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const fs::path encrypted = Dir / "enc.pdf";
  comptest::Encrypt(Source, encrypted, comptest::Levels()[1], "user", "owner");
  // Opened with the user password, the document is readable but its encryption settings are
  // locked.
  ASSERT_TRUE(Doc.LoadFromFile(U(encrypted), u"user"));
  Dialog.FormShow();
  EXPECT_TRUE(Dialog.chkEnableEncryption->isChecked());
  EXPECT_FALSE(Dialog.pnlSecurity->isEnabled());
  // The click unticks the box, and the handler must report the refusal and tick it again.
  QTest::mouseClick(Dialog.chkEnableEncryption, Qt::LeftButton);
  EXPECT_EQ(Messages, QStringList{Q("Only the owner can change the encryption settings")});
  EXPECT_TRUE(Dialog.chkEnableEncryption->isChecked());
  EXPECT_FALSE(Dialog.pnlSecurity->isEnabled());
  // OK keeps the file's encryption and its permissions.
  const TkxUserPermissions before = Doc.GetEncryption().GetUserPermissions();
  Dialog.btnOKClick();
  EXPECT_EQ(Dialog.result(), kxModalResultOK);
  EXPECT_EQ(Doc.GetEncryption().GetUserPermissions(), before);

  // The owner may edit it, but an encrypted document stays encrypted.
  ASSERT_TRUE(Doc.LoadFromFile(U(encrypted), u"owner"));
  // The refusal from the first half would otherwise be counted in the check for one message below.
  Messages.clear();
  Dialog.FormShow();
  EXPECT_TRUE(Dialog.pnlSecurity->isEnabled());
  QTest::mouseClick(Dialog.chkEnableEncryption, Qt::LeftButton);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Dialog.chkEnableEncryption->isChecked());
  EXPECT_TRUE(Dialog.pnlSecurity->isEnabled());
}

TEST_F(ComponentSettingsDialog, KeyFilters) {
  Dialog.FormShow();
  Dialog.edtDur->clear();
  // Letters and the minus sign are dropped one by one, while the digits around them stay: "1a2-"
  // leaves "12".
  Type(Dialog.edtDur, Q("1a2-"));
  EXPECT_EQ(Dialog.edtDur->text(), Q("12"));
  // Backspace is a control key and must pass the digit filter, or the field could not be
  // corrected.
  QTest::keyClick(Dialog.edtDur, Qt::Key_Backspace);
  EXPECT_EQ(Dialog.edtDur->text(), Q("1"));

  EXPECT_TRUE(Dialog.rbAllPages->isChecked());
  Type(Dialog.edtPresentationPages, Q("x"));
  EXPECT_EQ(Dialog.edtPresentationPages->text(), Q(""));
  // A rejected key must not switch the choice to "Pages"; the accepted ones typed next do.
  EXPECT_TRUE(Dialog.rbAllPages->isChecked());
  Type(Dialog.edtPresentationPages, Q("1,3-x4"));
  EXPECT_EQ(Dialog.edtPresentationPages->text(), Q("1,3-4"));
  EXPECT_TRUE(Dialog.rbPages->isChecked());
  EXPECT_FALSE(Dialog.rbAllPages->isChecked());
  // Pasted text keeps to the same characters.
  Dialog.edtPresentationPages->clear();
  // Inserted text is refused as a whole, not thinned out as typed keys are: the semicolon in "2;5"
  // leaves the field empty.
  Dialog.edtPresentationPages->insert(Q("2;5"));
  EXPECT_EQ(Dialog.edtPresentationPages->text(), Q(""));
  QTest::mouseClick(Dialog.rbAllPages, Qt::LeftButton);
  EXPECT_TRUE(Dialog.rbAllPages->isChecked());
}

TEST_F(ComponentSettingsDialog, ListsReactToEachOther) {
  Dialog.FormShow();
  Dialog.cbPageTransitionEffect->setCurrentIndex(teDissolve);
  // The handlers are called by hand after setCurrentIndex, because Qt emits its activated signal
  // for user choices alone.
  Dialog.cbPageTransitionEffectChange();
  EXPECT_EQ(Dialog.cbPageLayout->currentText(), Q("Single Page"));
  Dialog.cbPageLayout->setCurrentIndex(plTwoPageLeft);
  Dialog.cbPageLayoutChange();
  // While a transition effect is chosen the layout is held at single page, so picking another one
  // springs back.
  EXPECT_EQ(Dialog.cbPageLayout->currentIndex(), plSinglePage);
  Dialog.cbCompType->setCurrentIndex(cfRunLength);
  Dialog.cbCompTypeChange();
  EXPECT_EQ(Dialog.cbCompLevel->currentText(), Q("None"));
  EXPECT_FALSE(Dialog.cbCompLevel->isEnabled());
  Dialog.cbCompType->setCurrentIndex(cfFlate);
  Dialog.cbCompTypeChange();
  // Returning to Flate enables a real level again and selects "Maximum", not the "Fastest" that
  // FormShow displayed.
  EXPECT_EQ(Dialog.cbCompLevel->currentText(), Q("Maximum"));
  Dialog.ClearAll();
  EXPECT_EQ(Dialog.edtTitle->text(), Q(""));
  // Index -1 means that no entry is selected. The duration is the exception to the clearing and
  // goes back to "1".
  EXPECT_EQ(Dialog.cbPageLayout->currentIndex(), -1);
  EXPECT_EQ(Dialog.edtDur->text(), Q("1"));
  EXPECT_FALSE(Dialog.rbAllPages->isChecked());
}

TEST_F(ComponentSettingsDialog, AnUntouchedOKChangesNoDocumentSetting) {
  // Set before FormShow so that the flag has to travel into the list and back; a preference lost
  // on the way would read false after OK.
  Doc.GetViewerPreferences()->SetCenterWindow(true);
  Dialog.FormShow();
  QTest::mouseClick(Dialog.btnOK, Qt::LeftButton);
  EXPECT_EQ(Dialog.result(), kxModalResultOK);
  EXPECT_TRUE(Doc.GetOpenAfterSave());
  EXPECT_FALSE(Doc.GetEMailAfterSave());
  EXPECT_EQ(Doc.GetPageMode(), pmUseOutlines);
  EXPECT_EQ(Doc.GetPageLayout(), plOneColumn);
  EXPECT_TRUE(Doc.GetViewerPreferences()->GetCenterWindow());
  EXPECT_EQ(Doc.GetDocInfo()->GetTitle(), u"Shown title");
  EXPECT_FALSE(Doc.GetEncryption().GetEnabled());
}

TEST_F(ComponentSettingsDialog, MismatchedPasswordsKeepTheDialogOpen) {
  Dialog.FormShow();
  QTest::mouseClick(Dialog.chkEnableEncryption, Qt::LeftButton);
  ASSERT_TRUE(Dialog.pnlSecurity->isEnabled());
  Dialog.edtOwnerPswd->setText(Q("a"));
  Dialog.edtConfirmOwnerPswd->setText(Q("b"));
  // Starts from a known result, so a leftover OK code cannot be mistaken for the outcome of this
  // click.
  Dialog.setResult(0);
  Dialog.btnOKClick();
  EXPECT_EQ(Messages, QStringList{Q("The Owner Passwords do not match.\r\nPlease re-enter.")});
  EXPECT_NE(Dialog.result(), kxModalResultOK);
  // The password check comes before anything is applied: the ticked box has not reached the
  // document.
  EXPECT_FALSE(Doc.GetEncryption().GetEnabled());
  Dialog.edtConfirmOwnerPswd->setText(Q("a"));
  // With the owner pair now equal, "u" against an empty confirmation makes the user pair the one
  // that is reported.
  Dialog.edtUserPswd->setText(Q("u"));
  Messages.clear();
  Dialog.btnOKClick();
  EXPECT_EQ(Messages, QStringList{Q("The User Passwords do not match.\r\nPlease re-enter.")});
  // A bad presentation range is refused the same way.
  Dialog.edtConfirmUserPswd->setText(Q("u"));
  Dialog.cbPageTransitionEffect->setCurrentIndex(teBoxInward);
  Dialog.rbPages->setChecked(true);
  // The document has 3 pages, so a range ending at 9 is out of bounds although its characters pass
  // the filter.
  Dialog.edtPresentationPages->setText(Q("2-9"));
  Messages.clear();
  Dialog.btnOKClick();
  EXPECT_EQ(Messages, QStringList{Q("Invalid page range (2-9)")});
  EXPECT_NE(Dialog.result(), kxModalResultOK);
}

TEST_F(ComponentSettingsDialog, OKAppliesWhatItShows) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  // The save creates its own dialog, not the fixture's, so the message hook has to be set again on
  // that one.
  InstallPDFSettingsDialog([this](TkxPDFSettingsDlg& ADialog) {
    ADialog.OnShowMessage = [this](TkxMsgDlgType, const QString& AText) { Messages << AText; };
    // Stands in for the modal loop: it fills in the widgets as a user would and ends with a click
    // on OK.
    ADialog.OnRunModal = [](TkxPDFSettingsDlg& AShown) {
      AShown.edtTitle->setText(Q("Neuer Titel ✓"));
      AShown.edtAuthor->setText(Q("Ann"));
      AShown.cbPageMode->setCurrentIndex(pmFullScreen);
      AShown.chklstViewerPreferences->SetChecked(0, true);
      AShown.cbPageTransitionEffect->setCurrentIndex(teDissolve);
      // Choosing an effect also moves the layout to single page, which is why the saved file is
      // expected to have /SinglePage although the source had /OneColumn.
      AShown.cbPageTransitionEffectChange();
      AShown.edtDur->setText(Q("3"));
      AShown.rbPages->setChecked(true);
      AShown.edtPresentationPages->setText(Q("2"));
      // The box is clicked rather than set, so its handler runs and enables the security panel.
      QTest::mouseClick(AShown.chkEnableEncryption, Qt::LeftButton);
      AShown.edtOwnerPswd->setText(Q("own"));
      AShown.edtConfirmOwnerPswd->setText(Q("own"));
      AShown.edtUserPswd->setText(Q("usr"));
      AShown.edtConfirmUserPswd->setText(Q("usr"));
      AShown.rgEncryptionLevel->SetItemIndex(el128bit);
      AShown.chklstUserPermissions->SetChecked(0, true);  // Print
      AShown.chklstUserPermissions->SetChecked(2, true);  // Copy
      QTest::mouseClick(AShown.chkEmailAfterSave, Qt::LeftButton);
      AShown.edtHost->setText(Q("mail.example"));
      AShown.edtPassword->setText(Q("secret"));
      AShown.edtTo->setText(Q("a@x, b@y"));
      AShown.memoBody->setPlainText(Q("Hello"));
      QTest::mouseClick(AShown.btnOK, Qt::LeftButton);
    };
  });
  Doc.SetShowSetupDialog(true);
  const fs::path out = Dir / "applied.pdf";
  Doc.SaveToFile(U(out), false, false);
  // The installed hooks capture the fixture, so the host is removed before the fixture goes away.
  SetSetupDialogHost(nullptr);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Doc.GetOpenAfterSave());
  EXPECT_TRUE(Doc.GetEMailAfterSave());
  EXPECT_EQ(Doc.GetEMailInfo().Host, u"mail.example");
  EXPECT_EQ(Doc.GetEMailInfo().GetPassword(), u"secret");
  // The recipient text is split at the comma and the blank after it is dropped.
  EXPECT_EQ(Doc.GetEMailInfo().RecipientList, (TkxStringList{u"a@x", u"b@y"}));
  EXPECT_EQ(Doc.GetEMailInfo().Body, TkxStringList{u"Hello"});

  const std::string info = testsupport::RunTool({"pdfinfo", "-upw", "usr", out.string()}).Output;
  EXPECT_NE(info.find("Neuer Titel ✓"), std::string::npos) << info;
  EXPECT_NE(info.find("Ann"), std::string::npos);
  const comptest::TEncryption shown = comptest::QpdfEncryption(out, "own");
  EXPECT_EQ(shown.R, 3);
  // Print adds 4 and copy adds 16 to the base with no permission granted: 0xFFFFF0C0 + 20 =
  // 0xFFFFF0D4, which is -3884 as the signed number qpdf reports.
  EXPECT_EQ(shown.P, static_cast<int32_t>(0xFFFFF0C0u | 4u | 16u));
  const std::string json = testsupport::RunTool({"qpdf", "--json=2", "--json-key=qpdf", "--password=own", out.string()}).Output;
  EXPECT_NE(json.find("\"/PageMode\": \"/FullScreen\""), std::string::npos);
  EXPECT_NE(json.find("\"/PageLayout\": \"/SinglePage\""), std::string::npos);
  EXPECT_NE(json.find("\"/HideToolbar\": true"), std::string::npos);
  EXPECT_NE(json.find("\"/S\": \"/Dissolve\""), std::string::npos);
  // Only page 2 got the transition.
  EXPECT_EQ(json.find("\"/S\": \"/Dissolve\""), json.rfind("\"/S\": \"/Dissolve\""));
}

TEST_F(ComponentSettingsDialog, CancelWritesNothingAndEmailBodiesAccumulate) {
  int shown = 0;
  InstallPDFSettingsDialog([&shown](TkxPDFSettingsDlg& ADialog) {
    ADialog.OnRunModal = [&shown](TkxPDFSettingsDlg& AShown) {
      ++shown;
      // The same hook serves three saves: the first is cancelled, the next two are confirmed with
      // the same body text.
      if (shown == 1) {
        QTest::mouseClick(AShown.btnCancel, Qt::LeftButton);
        return;
      }
      // Sets the state outright, because a click would untick a box that already shows the setting
      // of the previous save.
      AShown.chkEmailAfterSave->setChecked(true);
      AShown.memoBody->setPlainText(Q("Same message"));
      AShown.btnOKClick();
    };
  });
  Doc.SetShowSetupDialog(true);
  Doc.SaveToFile(U(Dir / "cancelled.pdf"), false, false);
  EXPECT_FALSE(fs::exists(Dir / "cancelled.pdf"));
  // Cancelling gives up the save alone; the document stays loaded and the later saves work on it.
  EXPECT_TRUE(Doc.GetIsLoaded());
  Doc.SaveToFile(U(Dir / "first.pdf"), false, true);
  Doc.SaveToFile(U(Dir / "second.pdf"), false, false);
  SetSetupDialogHost(nullptr);
  EXPECT_EQ(shown, 3);
  // Each confirmed dialog appends its body text to the list, so equal text appears twice instead
  // of being replaced.
  EXPECT_EQ(Doc.GetEMailInfo().Body, (TkxStringList{u"Same message", u"Same message"}));
}

}  // namespace
