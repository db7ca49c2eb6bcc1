// The settings dialog's behaviour: what it shows, how its controls react, and what OK
// applies to the component and its document.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/ui/kxDlgLists.h"
#include "components/document/ui/kxSettingsDlg.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

namespace {

// Enum values held as int, because they are compared with or passed as combo box indexes.
constexpr int kSinglePageLayout = plSinglePage;
constexpr int kNoTransition = teNone;
constexpr int kFlate = cfFlate;
constexpr int kRunlength = cfRunLength;
constexpr const char* kDefaultDuration = "1";

// The user-permission list in its item order.
constexpr std::array<TkxUserPermissionsType, UserPermissions.size()> kPermissionItems = {
    pdcore::AllowPrint, pdcore::AllowModify, pdcore::AllowCopy, pdcore::AllowAnnotation,
    pdcore::AllowFormFill, pdcore::AllowAccessibility, pdcore::AllowDocAssembly, pdcore::AllowHighResPrint};

QString Text(const char* AText) { return QString::fromUtf8(AText); }
QString Wide(const std::u16string& AText) { return QString::fromStdU16String(AText); }
std::u16string Wide(const QString& AText) { return AText.toStdU16String(); }

// Gives the text that SplitList reads back: entries joined by a comma without a space.
QString JoinList(const TkxStringList& AList) {
  QStringList parts;
  for (const std::u16string& entry : AList) parts << Wide(entry);
  return parts.join(QLatin1Char(','));
}

// Empty parts are dropped twice: the split removes those with nothing between the commas, the trim
// those made of blanks. "a, ,b," gives the entries "a" and "b", and an empty text gives an empty
// list.
TkxStringList SplitList(const QString& AText) {
  TkxStringList list;
  for (const QString& part : AText.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const QString entry = part.trimmed(); !entry.isEmpty()) list.push_back(Wide(entry));
  return list;
}

// The viewer preferences in the list's item order, as getter and setter pairs.
struct TViewerPreference {
  bool (TkxPDFViewerPreferences::*Get)() const;
  void (TkxPDFViewerPreferences::*Set)(bool);
};
// The size comes from the list of captions. One row too many does not compile, but a missing row
// would leave null member pointers, which FormShow would then call through.
constexpr std::array<TViewerPreference, ViewerPreferences.size()> kViewerPreferenceItems = {{
    {&TkxPDFViewerPreferences::GetHideToolbar, &TkxPDFViewerPreferences::SetHideToolbar},
    {&TkxPDFViewerPreferences::GetHideMenubar, &TkxPDFViewerPreferences::SetHideMenubar},
    {&TkxPDFViewerPreferences::GetHideWindowUI, &TkxPDFViewerPreferences::SetHideWindowUI},
    {&TkxPDFViewerPreferences::GetFitWindow, &TkxPDFViewerPreferences::SetFitWindow},
    {&TkxPDFViewerPreferences::GetCenterWindow, &TkxPDFViewerPreferences::SetCenterWindow},
    {&TkxPDFViewerPreferences::GetDisplayDocTitle, &TkxPDFViewerPreferences::SetDisplayDocTitle},
}};

}  // namespace

// ---- Showing

int TkxPDFSettingsDlg::ShowModal() {
  // Set beforehand so that an OnRunModal that returns without calling done() counts as a cancel.
  setResult(kxModalResultCancel);
  FormShow();
  if (OnRunModal) {
    OnRunModal(*this);
  } else {
    exec();
  }
  // Every result other than OK becomes a cancel, so callers have two cases to handle.
  return result() == kxModalResultOK ? kxModalResultOK : kxModalResultCancel;
}

// Loads the controls from the document and records in the FShown members what they then hold.
// ApplyDocumentSettings compares against those records, so a field added here for writing back
// needs its record taken after the control is set.
void TkxPDFSettingsDlg::FormShow() {
  pcSettings->setCurrentWidget(tsDocInfo);
  TkxCustomPDFDocument* doc = GetPDFDoc();
  if (TkxPDFInfo* info = doc ? doc->GetDocInfo() : nullptr) {
    edtTitle->setText(Wide(info->GetTitle()));
    edtDocSubject->setText(Wide(info->GetSubject()));
    edtAuthor->setText(Wide(info->GetAuthor()));
    edtCreator->setText(Wide(info->GetCreator()));
    edtKeywords->setText(Wide(info->GetKeywords()));
  }
  // Read back from the edits and not from the document information: if an edit altered a text when
  // taking it, the altered form is the baseline and does not pass for a change by the user. This
  // also covers a document without information.
  FShownTitle = edtTitle->text();
  FShownSubject = edtDocSubject->text();
  FShownAuthor = edtAuthor->text();
  FShownKeywords = edtKeywords->text();
  // Every save writes the toolkit as the producer.
  edtProducer->setText(Wide(kxAboutText));
  edtNoOfPages->setText(doc ? QString::number(doc->GetPageCount()) : QString());
  // The version value becomes the digit after the point: 7 shows as "1.7". Without a loaded
  // document the field stays empty.
  edtPDFVer->setText(doc && doc->GetIsLoaded() ? QStringLiteral("1.%1").arg(static_cast<int>(doc->GetPDFVersion()))
                                               : QString());

  // Setting these from code does not emit clicked or activated, so cbCompTypeChange does not
  // replace the level chosen here.
  chkCompressDoc->setChecked(true);
  cbCompType->setCurrentIndex(kFlate);
  cbCompLevel->setCurrentIndex(clFastest);
  // Compressing is no operation of this component: the tab shows its settings disabled.
  SetControlsEnabled(tsCompress, false);

  edtDur->setText(Text(kDefaultDuration));
  // The passwords in the encryption settings are not shown. Empty edits are what makes
  // ApplyEncryption keep them.
  for (QLineEdit* edit : {edtOwnerPswd, edtConfirmOwnerPswd, edtUserPswd, edtConfirmUserPswd}) edit->clear();
  // From here on everything is read from the document. Without one, the security panel is disabled
  // and the e-mail and view controls keep what they hold.
  if (!doc) {
    SetSecurityEnabled(false);
    return;
  }
  TkxPDFEncryptionSettings& encryption = doc->GetEncryption();
  chkEnableEncryption->setChecked(encryption.GetEnabled());
  rgEncryptionLevel->SetItemIndex(encryption.GetLevel());
  for (size_t i = 0; i < kPermissionItems.size(); ++i)
    chklstUserPermissions->SetChecked(static_cast<int>(i), encryption.GetUserPermissions().Contains(kPermissionItems[i]));
  SetSecurityEnabled(encryption.GetEnabled() && doc->CanChangeEncryption());

  chkEmailAfterSave->setChecked(doc->GetEMailAfterSave());
  // setChecked does not emit clicked, so the handler is called directly to bring the three groups
  // in line with the box.
  chkEmailAfterSaveClick();
  const TkxEMailInfo& mail = doc->GetEMailInfo();
  edtHost->setText(Wide(mail.Host));
  edtUserID->setText(Wide(mail.UserID));
  edtPassword->setText(Wide(mail.GetPassword()));
  edtFrom->setText(Wide(mail.FromAddress));
  edtTo->setText(JoinList(mail.RecipientList));
  edtCC->setText(JoinList(mail.CCList));
  edtBCC->setText(JoinList(mail.BCCList));
  edtSubject->setText(Wide(mail.Subject));
  memoBody->clear();

  cbPageLayout->setCurrentIndex(doc->GetPageLayout());
  cbPageMode->setCurrentIndex(doc->GetPageMode());
  // The index is read back after setting. A value the list has no item for gives -1, which
  // ApplyDocumentSettings skips, so it is not overwritten.
  FShownPageLayout = cbPageLayout->currentIndex();
  FShownPageMode = cbPageMode->currentIndex();
  TkxPDFViewerPreferences* prefs = doc->GetViewerPreferences();
  for (size_t i = 0; i < kViewerPreferenceItems.size(); ++i) {
    // Without a preferences object the item is shown, and recorded, as unchecked.
    FShownViewerPrefs[i] = prefs && (prefs->*kViewerPreferenceItems[i].Get)();
    chklstViewerPreferences->SetChecked(static_cast<int>(i), FShownViewerPrefs[i]);
  }
}

void TkxPDFSettingsDlg::ClearAll() {
  for (QLineEdit* edit : {edtTitle, edtSubject, edtKeywords, edtPDFVer, edtNoOfPages, edtOwnerPswd,
                          edtConfirmOwnerPswd, edtUserPswd, edtConfirmUserPswd, edtPresentationPages, edtHost,
                          edtUserID, edtPassword, edtFrom, edtTo, edtCC, edtBCC})
    edit->clear();
  // Index -1 selects nothing. The OK code tests for it before casting, since it is no value of the
  // page layout or page mode enums.
  for (QComboBox* list : {cbPageLayout, cbPageMode, cbPageTransitionEffect}) list->setCurrentIndex(-1);
  edtDur->setText(Text(kDefaultDuration));
  // Qt refuses to uncheck the checked button of an exclusive set, so the exclusivity is lifted for
  // the one call.
  rbAllPages->setAutoExclusive(false);
  rbAllPages->setChecked(false);
  rbAllPages->setAutoExclusive(true);
  memoBody->clear();
}

// ---- Reactions of the controls

void TkxPDFSettingsDlg::ShowMessage(TkxMsgDlgType AType, const QString& AText) {
  // With OnShowMessage set no message box opens, so nothing waits for the user and the caller goes
  // on when the function returns.
  if (OnShowMessage) {
    OnShowMessage(AType, AText);
  } else if (AType == mtError) {
    QMessageBox::critical(this, windowTitle(), AText);
  } else {
    QMessageBox::information(this, windowTitle(), AText);
  }
}

bool TkxPDFSettingsDlg::DocumentEncrypted() const {
  const TkxCustomPDFDocument* doc = GetPDFDoc();
  return doc && doc->GetIsLoaded() && doc->GetIsEncrypted();
}

// The panel is switched separately because SetControlsEnabled leaves its container alone.
// ValidateInput reads the panel's state to decide whether the passwords need comparing.
void TkxPDFSettingsDlg::SetSecurityEnabled(bool AEnabled) {
  SetControlsEnabled(pnlSecurity, AEnabled);
  pnlSecurity->setEnabled(AEnabled);
}

// The box has already changed when clicked arrives, so wanted is the new state and !wanted the one
// to go back to. Both refusals restore the box with setChecked, which does not call this handler
// again.
void TkxPDFSettingsDlg::chkEnableEncryptionClick() {
  const bool wanted = chkEnableEncryption->isChecked();
  TkxCustomPDFDocument* doc = GetPDFDoc();
  if (doc && !doc->CanChangeEncryption()) {
    ShowMessage(mtInformation, Text(rs::SOnlyOwner));
    chkEnableEncryption->setChecked(!wanted);
    SetSecurityEnabled(false);
    return;
  }
  if (!wanted && DocumentEncrypted()) {
    // The engine saves an encrypted document encrypted: the box cannot be cleared.
    ShowMessage(mtInformation, Text(rs::SEncryptionStays));
    chkEnableEncryption->setChecked(true);
    return;
  }
  // Reached without a document too; the panel then simply follows the box.
  SetSecurityEnabled(wanted);
}

void TkxPDFSettingsDlg::chkEmailAfterSaveClick() {
  for (QWidget* group : {gbConnection, gbAddresses, gbMessage})
    SetControlsEnabled(group, chkEmailAfterSave->isChecked());
}

void TkxPDFSettingsDlg::chkCompressDocClick() { SetControlsEnabled(gbCompType, chkCompressDoc->isChecked()); }

// Run length goes with the "none" level, so the level list is set to that and locked. Going back
// to Flate unlocks it at the maximum level, not at the one chosen before. No selection (-1)
// changes nothing.
void TkxPDFSettingsDlg::cbCompTypeChange() {
  if (cbCompType->currentIndex() == kRunlength) {
    cbCompLevel->setEnabled(false);
    cbCompLevel->setCurrentIndex(clNone);
  } else if (cbCompType->currentIndex() == kFlate) {
    cbCompLevel->setEnabled(true);
    cbCompLevel->setCurrentIndex(clMax);
  }
}

void TkxPDFSettingsDlg::cbPageTransitionEffectChange() {
  // A presentation shows one page at a time.
  if (cbPageTransitionEffect->currentIndex() > kNoTransition) cbPageLayout->setCurrentIndex(kSinglePageLayout);
}

// While an effect is chosen, picking another layout puts the list back to the single page; without
// an effect the pick stands.
void TkxPDFSettingsDlg::cbPageLayoutChange() { cbPageTransitionEffectChange(); }

void TkxPDFSettingsDlg::rbAllPagesClick() {
  // The edit is emptied but stays enabled: typing a page into it selects rbPages again through the
  // key filter.
  if (rbAllPages->isChecked()) edtPresentationPages->clear();
}

void TkxPDFSettingsDlg::rbPagesClick() {
  edtPresentationPages->setEnabled(true);
  QPalette palette = edtPresentationPages->palette();
  palette.setColor(QPalette::Base, Qt::white);
  edtPresentationPages->setPalette(palette);
}

bool TkxPDFSettingsDlg::edtDurKeyPress(QChar AKey) {
  // Backspace counts as accepted and arrives as '\b', the character eventFilter builds for that
  // key.
  return (AKey >= QLatin1Char('0') && AKey <= QLatin1Char('9')) || AKey == QLatin1Char('\b');
}

bool TkxPDFSettingsDlg::edtPresentationPagesKeyPress(QChar AKey) {
  const bool accepted = edtDurKeyPress(AKey) || AKey == QLatin1Char(',') || AKey == QLatin1Char('-');
  // An accepted key, Backspace included, also selects the page range, which unchecks rbAllPages.
  // setChecked emits no clicked, so rbPagesClick does not run here.
  if (accepted) rbPages->setChecked(true);
  return accepted;
}

bool TkxPDFSettingsDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress && (AWatched == edtDur || AWatched == edtPresentationPages)) {
    const auto* key = static_cast<const QKeyEvent*>(AEvent);
    QChar typed;
    // Tested by key code before the text is looked at: its text is not printable, so it would
    // otherwise pass as a key without a character and not select rbPages.
    if (key->key() == Qt::Key_Backspace) {
      typed = QLatin1Char('\b');
    } else if (key->text().size() == 1 && key->text().at(0).isPrint()) {
      typed = key->text().at(0);
    } else {
      // Keys without a character (moving, shortcuts) are not the filter's business.
      return TkxBaseDlg::eventFilter(AWatched, AEvent);
    }
    const bool accepted = AWatched == edtDur ? edtDurKeyPress(typed) : edtPresentationPagesKeyPress(typed);
    // Returning true stops the event here, so the edit does not receive the key.
    if (!accepted) return true;
  }
  return TkxBaseDlg::eventFilter(AWatched, AEvent);
}

// ---- OK

bool TkxPDFSettingsDlg::ValidateInput() {
  // The passwords are compared only when encryption is wanted and its panel is usable; locked
  // edits cannot hold back OK.
  if (pnlSecurity->isEnabled() && chkEnableEncryption->isChecked()) {
    const std::array<std::pair<QLineEdit*, QLineEdit*>, 2> pairs = {
        std::pair{edtOwnerPswd, edtConfirmOwnerPswd}, std::pair{edtUserPswd, edtConfirmUserPswd}};
    const std::array<const char*, 2> which = {rs::SOwner, rs::SUser};
    for (size_t i = 0; i < pairs.size(); ++i) {
      // Two empty edits are equal and pass, which leaves the present password in force. The first
      // pair that differs is reported and gets the focus.
      if (pairs[i].first->text() != pairs[i].second->text()) {
        ShowMessage(mtError, QString::fromStdString(rtl::FormatMessage(rs::SPasswordMissMatch, {which[i]})));
        pairs[i].first->setFocus();
        return false;
      }
    }
  }
  // Done before the number check, so an empty duration becomes "1" and is not reported as an
  // error.
  if (edtDur->text().isEmpty()) edtDur->setText(Text(kDefaultDuration));
  TkxCustomPDFDocument* doc = GetPDFDoc();
  // The duration and the page range are used only together with an effect, so without one they are
  // not checked.
  if (!doc || cbPageTransitionEffect->currentIndex() <= kNoTransition) return true;
  bool number = false;
  // The validator admits digits of any length, so this catches numbers too large for an int:
  // "99999999999" fails.
  edtDur->text().toInt(&number);
  if (!number) {
    ShowMessage(mtError, QString::fromStdString(rtl::FormatMessage(rtl::consts::SInvalidInteger, {edtDur->text().toStdString()})));
    edtDur->setFocus();
    return false;
  }
  if (rbPages->isChecked()) {
    try {
      // Called for its exception alone; the pages it returns are not kept. The text is passed on
      // again in ApplyDocumentSettings.
      GetPages(Wide(edtPresentationPages->text()), doc->GetPageCount());
    } catch (const EInvalidPageError& e) {
      ShowMessage(mtError, QString::fromUtf8(e.what()));
      edtPresentationPages->setFocus();
      return false;
    }
  }
  return true;
}

void TkxPDFSettingsDlg::btnOKClick() {
  // All checks come before the first write, so refused input leaves the document untouched and the
  // dialog open.
  if (!ValidateInput()) return;
  if (TkxCustomPDFDocument* doc = GetPDFDoc()) {
    doc->SetOpenAfterSave(chkOpenAfterSave->isChecked());
    ApplyEmail(*doc);
    ApplyEncryption(*doc);
    ApplyDocumentSettings(*doc);
  }
  done(kxModalResultOK);
}

void TkxPDFSettingsDlg::ApplyEmail(TkxCustomPDFDocument& ADoc) {
  if (!chkEmailAfterSave->isChecked()) {
    // Only the flag is cleared; the stored connection data and addresses stay for a later save.
    ADoc.SetEMailAfterSave(false);
    return;
  }
  ADoc.SetEMailAfterSave(true);
  TkxEMailInfo& mail = ADoc.GetEMailInfo();
  mail.Host = Wide(edtHost->text());
  mail.UserID = Wide(edtUserID->text());
  mail.SetPassword(Wide(edtPassword->text()));
  mail.Body.push_back(Wide(memoBody->toPlainText()));
  mail.FromAddress = Wide(edtFrom->text());
  mail.Subject = Wide(edtSubject->text());
  mail.RecipientList = SplitList(edtTo->text());
  mail.CCList = SplitList(edtCC->text());
  mail.BCCList = SplitList(edtBCC->text());
}

void TkxPDFSettingsDlg::ApplyEncryption(TkxCustomPDFDocument& ADoc) {
  if (!ADoc.CanChangeEncryption()) return;
  TkxPDFEncryptionSettings& encryption = ADoc.GetEncryption();
  if (!chkEnableEncryption->isChecked()) {
    // Level, passwords and permissions are left in the settings; only the switch changes.
    encryption.SetEnabled(false);
    return;
  }
  encryption.SetEnabled(true);
  // Only a level the user changed counts as chosen: an AES document stays AES.
  const TkxPDFEncryptionLevel level = rgEncryptionLevel->ItemIndex() == el128bit ? el128bit : el40bit;
  if (level != encryption.GetLevel()) encryption.SetLevel(level);
  // An empty edit keeps the password the settings have (for an encrypted document: the
  // one that opened it).
  if (!edtOwnerPswd->text().isEmpty()) encryption.SetOwnerPassword(Wide(edtOwnerPswd->text()));
  if (!edtUserPswd->text().isEmpty()) encryption.SetUserPassword(Wide(edtUserPswd->text()));
  // Starts empty and is assigned as a whole, so a permission whose item is unchecked is withdrawn.
  TkxUserPermissions permissions;
  for (size_t i = 0; i < kPermissionItems.size(); ++i)
    if (chklstUserPermissions->Checked(static_cast<int>(i))) permissions.Include(kPermissionItems[i]);
  encryption.SetUserPermissions(permissions);
}

void TkxPDFSettingsDlg::ApplyDocumentSettings(TkxCustomPDFDocument& ADoc) {
  if (!ADoc.GetIsLoaded()) return;
  // Only what the user changed is written: an unchanged document stays unchanged.
  if (TkxPDFInfo* info = ADoc.GetDocInfo()) {
    // Emptying an edit that showed a text is a change as well and writes an empty value.
    if (edtTitle->text() != FShownTitle) info->SetTitle(Wide(edtTitle->text()));
    if (edtDocSubject->text() != FShownSubject) info->SetSubject(Wide(edtDocSubject->text()));
    if (edtAuthor->text() != FShownAuthor) info->SetAuthor(Wide(edtAuthor->text()));
    if (edtKeywords->text() != FShownKeywords) info->SetKeywords(Wide(edtKeywords->text()));
  }
  if (cbPageLayout->currentIndex() >= 0 && cbPageLayout->currentIndex() != FShownPageLayout)
    ADoc.SetPageLayout(static_cast<TkxPageLayout>(cbPageLayout->currentIndex()));
  if (cbPageMode->currentIndex() >= 0 && cbPageMode->currentIndex() != FShownPageMode)
    ADoc.SetPageMode(static_cast<TkxPageMode>(cbPageMode->currentIndex()));
  if (TkxPDFViewerPreferences* prefs = ADoc.GetViewerPreferences()) {
    for (size_t i = 0; i < kViewerPreferenceItems.size(); ++i) {
      const bool checked = chklstViewerPreferences->Checked(static_cast<int>(i));
      // Each preference is compared with its own record, so changing one item writes that one and
      // leaves the other five alone.
      if (checked != FShownViewerPrefs[i]) (prefs->*kViewerPreferenceItems[i].Set)(checked);
    }
  }
  // There is no record to compare with: FormShow does not load an effect, so one that is chosen
  // here is written on each OK.
  if (cbPageTransitionEffect->currentIndex() > kNoTransition) {
    const std::u16string range = rbPages->isChecked() ? Wide(edtPresentationPages->text()) : std::u16string();
    ADoc.SetPageTransitionEffect(range, edtDur->text().toFloat(),
                                 static_cast<TkxTransitionEffect>(cbPageTransitionEffect->currentIndex()));
  }
}

// ---- The dialog for saves

namespace {

class TSettingsDialogHost : public IkxSetupDialogHost {
public:
  explicit TSettingsDialogHost(std::function<void(TkxPDFSettingsDlg&)> AConfigure) : FConfigure(std::move(AConfigure)) {}

  int Execute(TkxCustomPDFDocument& ADocument) override {
    // Must come before the dialog is constructed, because Qt cannot create widgets without a
    // QApplication. A console program with a plain QCoreApplication, or none, gets the exception.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) throw EPDFException(rs::SNoSetupDialog);
    // A new dialog for each call, destroyed on return. The settings must therefore have reached
    // the document in btnOKClick; only the result leaves this method.
    TkxPDFSettingsDlg dialog;
    dialog.SetPDFDoc(&ADocument);
    // Runs before FormShow, which overwrites the controls it loads. Answers for those belong in
    // OnRunModal, which is called after it.
    if (FConfigure) FConfigure(dialog);
    return dialog.ShowModal();
  }

private:
  std::function<void(TkxPDFSettingsDlg&)> FConfigure;
};

}  // namespace

void InstallPDFSettingsDialog(std::function<void(TkxPDFSettingsDlg& ADialog)> AConfigure) {
  // The host is handed over as a unique_ptr and keeps AConfigure for later saves, so whatever the
  // function refers to must live as long as the host. An empty function is skipped in Execute.
  SetSetupDialogHost(std::make_unique<TSettingsDialogHost>(std::move(AConfigure)));
}

}  // namespace pdcomps
