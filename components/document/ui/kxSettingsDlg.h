#pragma once
// "Document Settings and Preferences": the dialog a save shows when the component's
// ShowSetupDialog is set. It shows the document's information, security, view, e-mail
// and compression settings on five tabs, and OK applies what it shows: a control whose
// value cannot be applied is shown disabled (compression, and the security settings of
// an encrypted document not opened with its owner password).
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "components/document/kxPDFResStrs.h"
#include "components/document/kxSetupDialogHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pdcomps {

class TkxCheckListBox;
class TkxCustomPDFDocument;
class TkxRadioGroup;

// The list texts of the dialog, in item order (each item's index is its value).
namespace rs = kxPDFResStrs;
inline constexpr std::array<const char*, 7> PDFPageLayout = {
    rs::SNone, rs::SPageLayoutSinglePage, rs::SPageLayoutOneColoumn, rs::SPageLayoutTwoColoumnLeft,
    rs::SPageLayoutTwoColoumnRight, rs::SPageLayoutTwoPageLeft, rs::SPageLayoutTwoPageRight};
inline constexpr std::array<const char*, 6> PDFPageMode = {
    rs::SPageModeUseNone, rs::SPageModeUseOutlines, rs::SPageModeUseThumbs,
    rs::SPageModeFullScreen, rs::SPageModeUseAttachments, rs::SPageModeUseOptionalContent};
inline constexpr std::array<const char*, 17> PDFTransitionEffects = {
    rs::SNone, rs::SSplitHorizontalInward, rs::SSplitHorizontalOutward, rs::SSplitVerticalInward,
    rs::SSplitVerticalOutward, rs::SBlindsHorizontal, rs::SBlindsVertical, rs::SBoxInward, rs::SBoxOutward,
    rs::SWipeLeftToRight, rs::SWipeBottomToTop, rs::SWipeRightToLeft, rs::SWipeTopToBottom, rs::SDissolve,
    rs::SGlitterLeftToRight, rs::SGlitterTopToBottom, rs::SGlitterTopLeftToBottomRight};
inline constexpr std::array<const char*, 4> CompressionLevels = {
    rs::SNone, rs::SCompressionLevelFastest, rs::SCompressionLevelNormal, rs::SCompressionLevelMaximum};
inline constexpr std::array<const char*, 6> ViewerPreferences = {
    rs::SHideToolbars, rs::SHideMenuBar, rs::SHideWindowUI, rs::SFitWindow, rs::SCenterWindow,
    rs::SDisplayDocumentTitle};
inline constexpr std::array<const char*, 8> UserPermissions = {
    rs::SPrint, rs::SModify, rs::SCopy, rs::SAnnotation, rs::SFormFill, rs::SAccessibility,
    rs::SDocumentAssembly, rs::SHighResolutionPrinting};
inline constexpr std::array<const char*, 2> PDFEncryptionLevel = {rs::Sel40Bit, rs::Sel128Bit};
inline constexpr std::array<const char*, 2> CompressionFilter = {rs::SCompressionTypeFlate,
                                                                  rs::SCompressionTypeRunlength};

// The base of the component's dialogs: the document they work on, not owned.
class TkxBaseDlg : public QDialog {
public:
  explicit TkxBaseDlg(QWidget* AParent = nullptr) : QDialog(AParent) {}
  TkxCustomPDFDocument* GetPDFDoc() const { return FPDFDoc; }
  void SetPDFDoc(TkxCustomPDFDocument* AValue) { FPDFDoc = AValue; }

private:
  TkxCustomPDFDocument* FPDFDoc = nullptr;
};

enum TkxMsgDlgType { mtInformation, mtError };

// Enables or disables every control below AContainer; edits and combo boxes take the
// window colour when enabled and the inactive-border colour when disabled.
void SetControlsEnabled(QWidget* AContainer, bool AEnabled);

class TkxPDFSettingsDlg : public TkxBaseDlg {
  Q_OBJECT
public:
  explicit TkxPDFSettingsDlg(QWidget* AParent = nullptr);

  // FormShow, then the modal loop (or OnRunModal in its place); the modal result.
  int ShowModal();
  // Empties the texts, unselects the lists and sets the duration to "1".
  void ClearAll();

  // Runs in place of the modal loop when set (a test answering the dialog); the
  // dialog's result when it returns is the modal result.
  std::function<void(TkxPDFSettingsDlg& ADialog)> OnRunModal;
  // Shows a message in place of a message box when set.
  std::function<void(TkxMsgDlgType AType, const QString& AText)> OnShowMessage;

  // Handlers, as the controls call them.
  void FormShow();
  void btnOKClick();
  void chkEnableEncryptionClick();
  void chkEmailAfterSaveClick();
  void chkCompressDocClick();
  void cbCompTypeChange();
  void cbPageTransitionEffectChange();
  void cbPageLayoutChange();
  void rbAllPagesClick();
  void rbPagesClick();
  // False when the key is dropped.
  bool edtDurKeyPress(QChar AKey);
  bool edtPresentationPagesKeyPress(QChar AKey);

  // Controls, named as the form names them.
  QTabWidget* pcSettings;
  QWidget *tsDocInfo, *tsSecurity, *tsView, *tsEmailDoc, *tsCompress;

  QCheckBox* chkOpenAfterSave;
  QGroupBox* gbDocInfo;
  QLabel *lblTitle, *lblDocSubject, *lblAuthor, *lblKeywords, *lblCreator, *lblProducer, *lblPDFVer, *lblNoOfPages;
  QLineEdit *edtTitle, *edtDocSubject, *edtAuthor, *edtKeywords, *edtCreator, *edtProducer, *edtPDFVer, *edtNoOfPages;

  QCheckBox* chkEnableEncryption;
  QWidget* pnlSecurity;
  QLabel *lblOwnerPswd, *lblConfirmOwnerPswd, *lblUserPswd, *lblConfirmUserPswd;
  QLineEdit *edtOwnerPswd, *edtConfirmOwnerPswd, *edtUserPswd, *edtConfirmUserPswd;
  TkxRadioGroup* rgEncryptionLevel;
  QGroupBox* gbUserPermissions;
  TkxCheckListBox* chklstUserPermissions;

  QLabel *lblPageLayout, *lblPageMode;
  QComboBox *cbPageLayout, *cbPageMode;
  QGroupBox* gbPresentationMode;
  QLabel *lblPageTransitionEffect, *lblPageTransitionDur, *lblSecs;
  QComboBox* cbPageTransitionEffect;
  QLineEdit* edtDur;
  QGroupBox* gbPresentationPageRange;
  QRadioButton *rbAllPages, *rbPages;
  QLineEdit* edtPresentationPages;
  QLabel* lblPageExample;
  QGroupBox* gbViewerPreferences;
  TkxCheckListBox* chklstViewerPreferences;

  QCheckBox* chkEmailAfterSave;
  QGroupBox *gbConnection, *gbAddresses, *gbMessage;
  QLabel *lblHost, *lblUserID, *lblPassword, *lblFrom, *lblTo, *lblCC, *lblBCC, *lblSubject, *lblMessage;
  QLineEdit *edtHost, *edtUserID, *edtPassword, *edtFrom, *edtTo, *edtCC, *edtBCC, *edtSubject;
  QPlainTextEdit* memoBody;

  QCheckBox* chkCompressDoc;
  QGroupBox* gbCompType;
  QLabel *lblCompType, *lblCompLevel;
  QComboBox *cbCompType, *cbCompLevel;

  QPushButton *btnOK, *btnCancel;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormCreate();
  void BuildGeneralTab();
  void BuildSecurityTab();
  void BuildViewTab();
  void BuildEmailTab();
  void BuildCompressTab();
  void ShowMessage(TkxMsgDlgType AType, const QString& AText);
  bool DocumentEncrypted() const;
  void SetSecurityEnabled(bool AEnabled);
  // Checks what OK would apply; false (after a message) keeps the dialog open.
  bool ValidateInput();
  void ApplyDocumentSettings(TkxCustomPDFDocument& ADoc);
  void ApplyEncryption(TkxCustomPDFDocument& ADoc);
  void ApplyEmail(TkxCustomPDFDocument& ADoc);

  // What FormShow showed, so that OK writes only what the user changed.
  QString FShownTitle, FShownSubject, FShownAuthor, FShownKeywords;
  int FShownPageLayout = -1;
  int FShownPageMode = -1;
  std::array<bool, ViewerPreferences.size()> FShownViewerPrefs{};
};

// Makes every save that asks for the settings dialog show this one. AConfigure, when
// set, is given each new dialog before it is shown (a test answers it there).
void InstallPDFSettingsDialog(std::function<void(TkxPDFSettingsDlg& ADialog)> AConfigure = {});

}  // namespace pdcomps
