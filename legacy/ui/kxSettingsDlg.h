#pragma once
// "Document Settings and Preferences": the dialog the legacy document component shows
// before a save. It fills its controls from the document when shown and writes them
// back only when the user confirms.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "legacy/kxPDFDoc.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace legacy {

class TkxRadioGroup;
class TkxCheckListBox;

enum TkxMsgDlgType : uint8_t { mtInformation, mtError };

class TkxPDFSettingsDlg : public QDialog, public TkxBaseDlg {
  Q_OBJECT
public:
  explicit TkxPDFSettingsDlg(QWidget* AParent = nullptr);

  // FormShow, then the modal loop (or OnRunModal in its place); mrOk or mrCancel.
  int32_t ShowModal() override;

  // Handlers of the controls.
  void FormCreate();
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

  void SetControlsEnabled(QWidget* AParent, bool AEnabled);
  void EnableEmailAfterSave(bool AEnabled);
  void EnableCompAfterSave(bool AEnabled);
  void Localize();

  // Runs in place of the modal loop when set (a test answering the dialog): the dialog's
  // result when it returns decides, Accepted meaning OK.
  std::function<void(TkxPDFSettingsDlg& ADialog)> OnRunModal;
  // Shows a message in place of a message box when set.
  std::function<void(TkxMsgDlgType AType, const QString& AText)> OnShowMessage;

  // Controls, named as the form names them.
  QTabWidget* pcSettings;
  QWidget* tsDocInfo;
  QWidget* tsSecurity;
  QWidget* tsView;
  QWidget* tsEmailDoc;
  QWidget* tsCompress;

  QGroupBox* gbDocInfo;
  QLabel *lblTitle, *lblDocSubject, *lblAuthor, *lblKeywords, *lblCreator, *lblProducer, *lblVersion, *lblNoPages;
  QLineEdit *edtTitle, *edtDocSubject, *edtAuthor, *edtKeywords;
  QLineEdit *edtCreator, *edtProducer, *edtVersion, *edtNoPages;
  QCheckBox* chkOpenAfterSave;

  QCheckBox* chkEnableEncryption;
  QGroupBox* gbEncryption;
  QLabel *lblOwnerPassword, *lblConfirmOwnerPassword, *lblUserPassword, *lblConfirmUserPassword;
  QLineEdit *edtOwnerPassword, *edtConfirmOwnerPassword, *edtUserPassword, *edtConfirmUserPassword;
  TkxRadioGroup* rgEncryptionLevel;
  QGroupBox* gbUserPermissions;
  TkxCheckListBox* chklstUserPermissions;

  QLabel *lblPageLayout, *lblPageMode;
  QComboBox *cbPageLayout, *cbPageMode;
  QGroupBox* gbPresentationMode;
  QLabel *lblTransitionEffect, *lblTransitionDuration, *lblSecs;
  QComboBox* cbPageTransitionEffect;
  QLineEdit* edtDur;
  QGroupBox* gbPresentationPageRange;
  QRadioButton *rbAllPages, *rbPages;
  QLineEdit* edtPresentationPages;
  QLabel* lblPageRangeHint;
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
  void BuildControls();
  void ShowMessage(TkxMsgDlgType AType, const QString& AText);
  bool DocumentIsOwner() const;
  // Sets "Encrypt Document" from code; the group follows only for the owner.
  void SetEncryptionChecked(bool AChecked);
  // Checks what the OK handler cannot undo once it writes; false keeps the dialog open.
  bool ValidateInput();
  void WriteToDocument(TkxPDFDocument& ADoc);

  bool FEncryptionChecked = false;  // the box's state before the user's last click
};

// Makes every save that shows the built-in settings dialog use this one. AConfigure,
// when set, is given each new dialog before it is shown (parent window, hooks).
void RegisterSettingsDialog(std::function<void(TkxPDFSettingsDlg& ADialog)> AConfigure = {});

}  // namespace legacy
