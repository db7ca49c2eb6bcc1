/*
 * Runs the tabbed dialog in which a user edits a PDF document's information, encryption, view,
 * mail and compression settings. The constructor builds the widgets and then fills their captions
 * and lists; ShowModal loads the document into them through FormShow and runs the dialog; OK
 * checks the input in ValidateInput and only then copies it back in WriteToDocument. List
 * positions double as codes or as indexes into small tables, so loading and writing depend on the
 * item order set in FormCreate. The document may be null: defaults are shown then, and OK just
 * closes the dialog.
 */
#include "legacy/ui/kxSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <utility>

#include "legacy/kxCommaText.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFWriter.h"
#include "legacy/kxPageRanges.h"
#include "legacy/kxUtils.h"
#include "legacy/ui/kxDlgControls.h"
#include "legacy/ui/kxQtStrings.h"
#include "legacy/ui/kxUIResStrs.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// The compression the user chose last, kept for the next dialog of the process.
uint8_t GLastCompressionMethod = 0;
// Both values change only in WriteToDocument, and only where the matching list has a selection;
// otherwise the remembered value is what goes to CompressDocument.
uint8_t GLastCompressionLevel = clNone;

// cbCompLevel's items in the writer's level codes.
constexpr std::array<TkxCompressionLevel, 4> CompressionLevels = {clNone, clFastest, clNormal, clMaximum};

// chklstUserPermissions' items.
constexpr std::array<TkxUserPermissionsType, 8> PermissionItems = {
    AllowPrint,    AllowModify,        AllowCopy,        AllowAnnotation,
    AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint};

// The classic scheme's colours the form uses for its edits.
const QColor clWindow(0xFF, 0xFF, 0xFF);
// The fill of disabled edits; clInactiveCaptionText, the same shade, marks the read-only ones.
const QColor clInactiveBorder(0xD4, 0xD0, 0xC8);
const QColor clInactiveCaptionText(0xD4, 0xD0, 0xC8);

void SetBaseColor(QWidget* AWidget, const QColor& AColor) {
  QPalette LPalette = AWidget->palette();
  LPalette.setColor(QPalette::Base, AColor);
  AWidget->setPalette(LPalette);
}

// Picks the controls that SetControlsEnabled recolours. Check boxes, radio buttons and check lists
// are left out and only change their enabled state.
bool IsEditControl(const QWidget* AWidget) {
  return qobject_cast<const QLineEdit*>(AWidget) != nullptr || qobject_cast<const QComboBox*>(AWidget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(AWidget) != nullptr;
}

// Controls that only hold other controls; composite inputs (lists, combo boxes) are
// enabled as a whole.
bool IsContainer(const QWidget* AWidget) {
  // The plain classes are compared by exact meta-object, because qobject_cast would also accept
  // derived ones: QLabel and the check lists descend from QFrame and would be taken for
  // containers. TkxRadioGroup is a QGroupBox and does count as one.
  return qobject_cast<const QGroupBox*>(AWidget) != nullptr || AWidget->metaObject() == &QWidget::staticMetaObject ||
         AWidget->metaObject() == &QFrame::staticMetaObject;
}

QLineEdit* NewEdit(QWidget* AParent, bool APassword = false) {
  auto* LEdit = new QLineEdit(AParent);
  if (APassword) LEdit->setEchoMode(QLineEdit::Password);
  return LEdit;
}

// SetControlsEnabled is not run on the group that holds these edits, so the grey set here is not
// replaced by the colours it hands out.
QLineEdit* NewReadOnlyEdit(QWidget* AParent) {
  auto* LEdit = new QLineEdit(AParent);
  LEdit->setReadOnly(true);
  SetBaseColor(LEdit, clInactiveCaptionText);
  return LEdit;
}

// Adds a caption and its control as the next row of a two-column grid.
void AddRow(QGridLayout* AGrid, QLabel* ALabel, QWidget* AControl) {
  // An empty QGridLayout already reports one row, so the first pair lands in row 1, the second in
  // row 2, and row 0 stays empty.
  const int LRow = AGrid->rowCount();
  AGrid->addWidget(ALabel, LRow, 0);
  AGrid->addWidget(AControl, LRow, 1);
}

QString Text(const char* AText) { return QString::fromUtf8(AText); }

}  // namespace

TkxPDFSettingsDlg::TkxPDFSettingsDlg(QWidget* AParent) : QDialog(AParent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont LFont(QStringLiteral("Verdana"));
  LFont.setPixelSize(14);
  setFont(LFont);
  // BuildControls must come first, since FormCreate works on the widgets it makes. Neither reads
  // the document; that waits until FormShow.
  BuildControls();
  FormCreate();
  resize(476, 587);
  btnOK->setFocus();
}

// Creates the widgets without captions and connects the signals last, so the initial setChecked
// calls here run no handler. The raw pointers need no delete: each widget is owned by its Qt
// parent or by the layout's or tab's widget that adopts it.
void TkxPDFSettingsDlg::BuildControls() {
  auto* LMain = new QVBoxLayout(this);
  pcSettings = new QTabWidget(this);
  LMain->addWidget(pcSettings);

  // General
  tsDocInfo = new QWidget;
  auto* LGeneral = new QVBoxLayout(tsDocInfo);
  gbDocInfo = new QGroupBox(tsDocInfo);
  auto* LInfo = new QGridLayout(gbDocInfo);
  AddRow(LInfo, lblTitle = new QLabel(gbDocInfo), edtTitle = NewEdit(gbDocInfo));
  AddRow(LInfo, lblDocSubject = new QLabel(gbDocInfo), edtDocSubject = NewEdit(gbDocInfo));
  AddRow(LInfo, lblAuthor = new QLabel(gbDocInfo), edtAuthor = NewEdit(gbDocInfo));
  AddRow(LInfo, lblKeywords = new QLabel(gbDocInfo), edtKeywords = NewEdit(gbDocInfo));
  AddRow(LInfo, lblCreator = new QLabel(gbDocInfo), edtCreator = NewReadOnlyEdit(gbDocInfo));
  AddRow(LInfo, lblProducer = new QLabel(gbDocInfo), edtProducer = NewReadOnlyEdit(gbDocInfo));
  AddRow(LInfo, lblVersion = new QLabel(gbDocInfo), edtVersion = NewReadOnlyEdit(gbDocInfo));
  AddRow(LInfo, lblNoPages = new QLabel(gbDocInfo), edtNoPages = NewReadOnlyEdit(gbDocInfo));
  LGeneral->addWidget(gbDocInfo);
  chkOpenAfterSave = new QCheckBox(tsDocInfo);
  chkOpenAfterSave->setChecked(true);
  LGeneral->addWidget(chkOpenAfterSave);
  LGeneral->addStretch();
  // The page was created without a parent and is adopted by the tab widget here. Tabs get no title
  // yet; Localize names them by position, so the order of the addTab calls must match its indexes
  // 0 to 4.
  pcSettings->addTab(tsDocInfo, QString());

  // Security: the check box heads the group from outside it, so that disabling the
  // group leaves the box usable.
  tsSecurity = new QWidget;
  auto* LSecurity = new QVBoxLayout(tsSecurity);
  chkEnableEncryption = new QCheckBox(tsSecurity);
  LSecurity->addWidget(chkEnableEncryption);
  gbEncryption = new QGroupBox(tsSecurity);
  auto* LEncryption = new QVBoxLayout(gbEncryption);
  auto* LPasswords = new QGridLayout;
  AddRow(LPasswords, lblOwnerPassword = new QLabel(gbEncryption), edtOwnerPassword = NewEdit(gbEncryption, true));
  AddRow(LPasswords, lblConfirmOwnerPassword = new QLabel(gbEncryption),
         edtConfirmOwnerPassword = NewEdit(gbEncryption, true));
  AddRow(LPasswords, lblUserPassword = new QLabel(gbEncryption), edtUserPassword = NewEdit(gbEncryption, true));
  AddRow(LPasswords, lblConfirmUserPassword = new QLabel(gbEncryption),
         edtConfirmUserPassword = NewEdit(gbEncryption, true));
  LEncryption->addLayout(LPasswords);
  rgEncryptionLevel = new TkxRadioGroup(QString(), 2, gbEncryption);
  LEncryption->addWidget(rgEncryptionLevel);
  gbUserPermissions = new QGroupBox(gbEncryption);
  auto* LPermissions = new QVBoxLayout(gbUserPermissions);
  chklstUserPermissions = new TkxCheckListBox(gbUserPermissions);
  LPermissions->addWidget(chklstUserPermissions);
  LEncryption->addWidget(gbUserPermissions);
  LSecurity->addWidget(gbEncryption);
  pcSettings->addTab(tsSecurity, QString());

  // View
  tsView = new QWidget;
  auto* LView = new QVBoxLayout(tsView);
  auto* LLayoutMode = new QGridLayout;
  AddRow(LLayoutMode, lblPageLayout = new QLabel(tsView), cbPageLayout = new QComboBox(tsView));
  AddRow(LLayoutMode, lblPageMode = new QLabel(tsView), cbPageMode = new QComboBox(tsView));
  LView->addLayout(LLayoutMode);
  gbPresentationMode = new QGroupBox(tsView);
  auto* LPresentation = new QGridLayout(gbPresentationMode);
  AddRow(LPresentation, lblTransitionEffect = new QLabel(gbPresentationMode),
         cbPageTransitionEffect = new QComboBox(gbPresentationMode));
  auto* LDuration = new QWidget(gbPresentationMode);
  auto* LDurationRow = new QHBoxLayout(LDuration);
  LDurationRow->setContentsMargins(0, 0, 0, 0);
  edtDur = NewEdit(LDuration);
  // The validator also covers pasted text, which the key filter does not see. The pattern accepts
  // an empty field, and ValidateInput later turns that into 1.
  edtDur->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtDur));
  lblSecs = new QLabel(LDuration);
  LDurationRow->addWidget(edtDur);
  LDurationRow->addWidget(lblSecs);
  AddRow(LPresentation, lblTransitionDuration = new QLabel(gbPresentationMode), LDuration);
  gbPresentationPageRange = new QGroupBox(gbPresentationMode);
  auto* LRange = new QGridLayout(gbPresentationPageRange);
  rbAllPages = new QRadioButton(gbPresentationPageRange);
  // The two buttons exclude each other because they share this group box as parent; moving one to
  // another parent would let both be checked.
  rbAllPages->setChecked(true);
  rbPages = new QRadioButton(gbPresentationPageRange);
  edtPresentationPages = NewEdit(gbPresentationPageRange);
  // Only the characters are limited here. Whether they form a valid range, as in 1-3,7, is decided
  // by ParsePageRange when OK is pressed.
  edtPresentationPages->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), edtPresentationPages));
  lblPageRangeHint = new QLabel(gbPresentationPageRange);
  lblPageRangeHint->setWordWrap(true);
  LRange->addWidget(rbAllPages, 0, 0, 1, 2);
  LRange->addWidget(rbPages, 1, 0);
  LRange->addWidget(edtPresentationPages, 1, 1);
  LRange->addWidget(lblPageRangeHint, 2, 0, 1, 2);
  LPresentation->addWidget(gbPresentationPageRange, LPresentation->rowCount(), 0, 1, 2);
  LView->addWidget(gbPresentationMode);
  gbViewerPreferences = new QGroupBox(tsView);
  auto* LPreferences = new QVBoxLayout(gbViewerPreferences);
  chklstViewerPreferences = new TkxCheckListBox(gbViewerPreferences);
  LPreferences->addWidget(chklstViewerPreferences);
  LView->addWidget(gbViewerPreferences);
  pcSettings->addTab(tsView, QString());

  // Email
  tsEmailDoc = new QWidget;
  auto* LEmail = new QVBoxLayout(tsEmailDoc);
  chkEmailAfterSave = new QCheckBox(tsEmailDoc);
  LEmail->addWidget(chkEmailAfterSave);
  gbConnection = new QGroupBox(tsEmailDoc);
  auto* LConnection = new QGridLayout(gbConnection);
  AddRow(LConnection, lblHost = new QLabel(gbConnection), edtHost = NewEdit(gbConnection));
  AddRow(LConnection, lblUserID = new QLabel(gbConnection), edtUserID = NewEdit(gbConnection));
  AddRow(LConnection, lblPassword = new QLabel(gbConnection), edtPassword = NewEdit(gbConnection, true));
  LEmail->addWidget(gbConnection);
  gbAddresses = new QGroupBox(tsEmailDoc);
  auto* LAddresses = new QGridLayout(gbAddresses);
  AddRow(LAddresses, lblFrom = new QLabel(gbAddresses), edtFrom = NewEdit(gbAddresses));
  AddRow(LAddresses, lblTo = new QLabel(gbAddresses), edtTo = NewEdit(gbAddresses));
  AddRow(LAddresses, lblCC = new QLabel(gbAddresses), edtCC = NewEdit(gbAddresses));
  AddRow(LAddresses, lblBCC = new QLabel(gbAddresses), edtBCC = NewEdit(gbAddresses));
  LEmail->addWidget(gbAddresses);
  gbMessage = new QGroupBox(tsEmailDoc);
  auto* LMessage = new QGridLayout(gbMessage);
  AddRow(LMessage, lblSubject = new QLabel(gbMessage), edtSubject = NewEdit(gbMessage));
  AddRow(LMessage, lblMessage = new QLabel(gbMessage), memoBody = new QPlainTextEdit(gbMessage));
  LEmail->addWidget(gbMessage);
  pcSettings->addTab(tsEmailDoc, QString());

  // Compress
  tsCompress = new QWidget;
  auto* LCompress = new QVBoxLayout(tsCompress);
  chkCompressDoc = new QCheckBox(tsCompress);
  chkCompressDoc->setChecked(true);
  LCompress->addWidget(chkCompressDoc);
  gbCompType = new QGroupBox(tsCompress);
  auto* LCompType = new QGridLayout(gbCompType);
  AddRow(LCompType, lblCompType = new QLabel(gbCompType), cbCompType = new QComboBox(gbCompType));
  AddRow(LCompType, lblCompLevel = new QLabel(gbCompType), cbCompLevel = new QComboBox(gbCompType));
  LCompress->addWidget(gbCompType);
  LCompress->addStretch();
  pcSettings->addTab(tsCompress, QString());

  auto* LButtons = new QHBoxLayout;
  LButtons->addStretch();
  btnOK = new QPushButton(this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  LButtons->addWidget(btnOK);
  LButtons->addWidget(btnCancel);
  LMain->addLayout(LButtons);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Cancel closes without touching the document, as the settings are written only from btnOKClick.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // Only the user's clicks: settings from code must not raise the owner message.
  connect(chkEnableEncryption, &QCheckBox::clicked, this, [this] { chkEnableEncryptionClick(); });
  // toggled, unlike clicked, also fires when code changes the box, so FormShow's setChecked keeps
  // the fields below in step. It stays silent when the state does not change.
  connect(chkEmailAfterSave, &QCheckBox::toggled, this, [this] { chkEmailAfterSaveClick(); });
  connect(chkCompressDoc, &QCheckBox::toggled, this, [this] { chkCompressDocClick(); });
  // activated fires for the user's choice only, not for setCurrentIndex. The handlers can
  // therefore set other lists, or their own, without being called again.
  connect(cbCompType, &QComboBox::activated, this, [this] { cbCompTypeChange(); });
  connect(cbPageTransitionEffect, &QComboBox::activated, this, [this] { cbPageTransitionEffectChange(); });
  connect(cbPageLayout, &QComboBox::activated, this, [this] { cbPageLayoutChange(); });
  connect(rbAllPages, &QRadioButton::clicked, this, [this] { rbAllPagesClick(); });
  connect(rbPages, &QRadioButton::clicked, this, [this] { rbPagesClick(); });
  // The filter sends the key presses of these two edits through eventFilter before the edits see
  // them.
  edtDur->installEventFilter(this);
  edtPresentationPages->installEventFilter(this);
}

// Sets the captions of fixed controls only; the items of the lists are filled in FormCreate, which
// calls this first.
void TkxPDFSettingsDlg::Localize() {
  using namespace resstrs;
  setWindowTitle(Text(SDlgCaption));
  pcSettings->setTabText(0, Text(SDlgGeneral));
  pcSettings->setTabText(1, Text(SDlgSecurity));
  pcSettings->setTabText(2, Text(SDlgView));
  pcSettings->setTabText(3, Text(SDlgEmail));
  pcSettings->setTabText(4, Text(SDlgCompress));
  gbDocInfo->setTitle(Text(SDlgDocumentInformation));
  lblTitle->setText(Text(SDlgTitle));
  lblDocSubject->setText(Text(SDlgSubject));
  lblAuthor->setText(Text(SDlgAuthor));
  lblKeywords->setText(Text(SDlgKeywords));
  lblCreator->setText(Text(SDlgCreator));
  lblProducer->setText(Text(SDlgProducer));
  lblVersion->setText(Text(SDlgPDFVersion));
  lblNoPages->setText(Text(SDlgNoOfPages));
  chkOpenAfterSave->setText(Text(SDlgOpenAfterSave));
  chkEnableEncryption->setText(Text(SDlgEncryptDocument));
  lblOwnerPassword->setText(Text(SDlgOwnerPassword));
  lblConfirmOwnerPassword->setText(Text(SDlgConfirmOwnerPassword));
  lblUserPassword->setText(Text(SDlgUserPassword));
  lblConfirmUserPassword->setText(Text(SDlgConfirmUserPassword));
  rgEncryptionLevel->setTitle(Text(uiresstrs::SEncryptionLevel));
  gbUserPermissions->setTitle(Text(SDlgUserPermissions));
  lblPageLayout->setText(Text(SDlgPageLayout));
  lblPageMode->setText(Text(SDlgPageMode));
  gbPresentationMode->setTitle(Text(SDlgPresentationMode));
  lblTransitionEffect->setText(Text(SDlgTransitionEffect));
  lblTransitionDuration->setText(Text(SDlgTransitionDuration));
  lblSecs->setText(Text(SDlgSecs));
  gbPresentationPageRange->setTitle(Text(SDlgPresentationPageRange));
  rbAllPages->setText(Text(SDlgAllPages));
  rbPages->setText(Text(SDlgPages));
  lblPageRangeHint->setText(Text(SDlgPageRangeHint));
  gbViewerPreferences->setTitle(Text(SDlgViewerPreferences));
  chkEmailAfterSave->setText(Text(SDlgEmailAfterSave));
  lblHost->setText(Text(SDlgHost));
  lblUserID->setText(Text(SDlgUserID));
  lblPassword->setText(Text(SDlgPassword));
  lblFrom->setText(Text(SDlgFrom));
  lblTo->setText(Text(SDlgTo));
  lblCC->setText(Text(SDlgCC));
  lblBCC->setText(Text(SDlgBCC));
  lblSubject->setText(Text(SDlgMailSubject));
  lblMessage->setText(Text(SDlgMessage));
  chkCompressDoc->setText(Text(SDlgCompressDocument));
  lblCompType->setText(Text(SDlgCompressionType));
  lblCompLevel->setText(Text(SDlgCompressionLevel));
  btnOK->setText(Text(SDlgOK));
  btnCancel->setText(Text(SDlgCancel));
}

// Fills the lists and puts the controls in their neutral state before a document is known. It must
// run once per dialog, because AddItem appends to the radio group and check lists without clearing
// them.
void TkxPDFSettingsDlg::FormCreate() {
  using namespace resstrs;
  Localize();
  auto Fill = [](QComboBox* AList, std::initializer_list<const char*> AItems) {
    AList->clear();
    int LIndex = 0;
    // The row number is also stored as the item's data, counting from 0.
    for (const char* LItem : AItems) AList->addItem(Text(LItem), LIndex++);
  };
  // WriteToDocument casts the row of this list and the next to TkxPageLayout and TkxPageMode, so
  // the items must stay in the order of those enumerations, with the "none" entry at 0.
  Fill(cbPageLayout, {uiresstrs::SListNone, SSinglePage, SOneColumn, STwoColumnLeft, STwoColumnRight});
  Fill(cbPageMode, {uiresstrs::SListNone, SUseOutlines, SUseThumbs, SFullScreen, SUseAttachments});
  // The row is cast to TkxTransitionEffect when written, and row 0 means that no effect is set. A
  // new effect has to be added at the position its enumeration value demands.
  Fill(cbPageTransitionEffect,
       {uiresstrs::SListNone, SSplitHorizontalInward, SSplitHorizontalOutward, SSplitVerticalInward,
        SSplitVerticalOutward, SBlindsHorizontal, SBlindsVertical, SBoxInward, SBoxOutward, SWipeLeftToRight,
        SWipeBottomToTop, SWipeRightToLeft, SWipeTopToBottom, SDissolve, SGlitterLeftToRight, SGlitterTopToBottom,
        SGlitterTopLeftToBottomRight});
  // The row indexes CompressionLevels: row 0 stands for clNone, row 3 for clMaximum.
  Fill(cbCompLevel, {SCompressionNone, SCompressionFastest, SCompressionNormal, SCompressionMaximum});
  // The row itself is the method code passed to CompressDocument, and cbCompTypeChange relies on
  // run length being row 1.
  Fill(cbCompType, {SCompressionFlate, SCompressionRunlength});
  // QComboBox selects its first item as soon as it is filled, so both lists are set back to no
  // selection until FormShow chooses one.
  cbCompLevel->setCurrentIndex(-1);
  cbCompType->setCurrentIndex(-1);
  rgEncryptionLevel->AddItem(Text(SLevel40Bit));
  rgEncryptionLevel->AddItem(Text(SLevel128Bit));
  // This order is shared with LFlags in FormShow and PreferenceSetters in WriteToDocument; a
  // change here must be made in both, or ticks would go to the wrong preference.
  for (const char* LItem : {SHideToolbars, SHideMenuBar, SHideWindowUI, SFitWindow, SCenterWindow,
                            SDisplayDocumentTitle})
    chklstViewerPreferences->AddItem(Text(LItem));
  // The order must match PermissionItems, through which ticks are read and written by row.
  for (const char* LItem : {SPermPrint, SPermModify, SPermCopy, SPermAnnotation, SPermFormFill, SPermAccessibility,
                            SPermDocumentAssembly, SPermHighResPrinting})
    chklstUserPermissions->AddItem(Text(LItem));

  rgEncryptionLevel->SetItemIndex(0);
  cbPageLayout->setCurrentIndex(0);
  cbPageMode->setCurrentIndex(0);
  cbPageTransitionEffect->setCurrentIndex(0);
  // The three option groups start disabled, in line with FormShow, which later enables those whose
  // check box is ticked.
  SetControlsEnabled(gbEncryption, false);
  EnableEmailAfterSave(false);
  EnableCompAfterSave(false);
}

// Loads the document's current settings, or the defaults where it has none to offer. It runs at
// each ShowModal, so a dialog shown again drops earlier entries in the fields it sets. The
// defaults come first because the method returns early without a document.
void TkxPDFSettingsDlg::FormShow() {
  pcSettings->setCurrentIndex(0);
  TkxPDFDocument* LDoc = GetDocument();
  if (LDoc != nullptr) {
    const TkxPDFInfo& LInfo = *LDoc->DocumentInfo;
    edtTitle->setText(WideToQString(LInfo.GetTitle()));
    edtDocSubject->setText(WideToQString(LInfo.GetSubject()));
    edtAuthor->setText(WideToQString(LInfo.GetAuthor()));
    edtCreator->setText(WideToQString(LInfo.GetCreator()));
    edtKeywords->setText(WideToQString(LInfo.GetKeywords()));
  }
  // The producer is the library's own constant, not a value taken from the document.
  edtProducer->setText(Text(cProducerName));

  chkCompressDoc->setChecked(true);
  // The box is normally ticked already, so setChecked emits no toggled signal and the handler does
  // not run. Without this call the group would stay as FormCreate left it, disabled.
  EnableCompAfterSave(true);
  cbCompType->setCurrentIndex(0);
  // Row 1 is clFastest in CompressionLevels.
  cbCompLevel->setCurrentIndex(1);
  chkEmailAfterSave->setChecked(false);
  // Clears the box and disables the group first; a document with encryption overrides this below.
  SetEncryptionChecked(false);
  if (LDoc == nullptr) return;

  const TkxPDFEncryptionSettings& LEncryption = *LDoc->Encryption;
  if (LEncryption.GetEnabled() || LDoc->GetIsEncrypted()) {
    const QString LOwner = AnsiToQString(LEncryption.GetOwnerPassword());
    const QString LUser = AnsiToQString(LEncryption.GetUserPassword());
    // The box is ticked only when there is an owner password. The passwords, the level and the
    // permissions are filled in either way.
    SetEncryptionChecked(!LOwner.isEmpty());
    // Both the field and its confirmation get the password, so that ValidateInput finds them equal
    // if the user leaves them alone.
    edtOwnerPassword->setText(LOwner);
    edtConfirmOwnerPassword->setText(LOwner);
    edtUserPassword->setText(LUser);
    edtConfirmUserPassword->setText(LUser);
    rgEncryptionLevel->SetItemIndex(LEncryption.GetLevel() == el128bit ? 1 : 0);
    const TkxUserPermissions LPermissions = LEncryption.GetUserPermissions();
    for (size_t i = 0; i < PermissionItems.size(); ++i)
      chklstUserPermissions->SetChecked(static_cast<int>(i), LPermissions.Contains(PermissionItems[i]));
  }

  static constexpr std::array<const char*, 6> VersionTexts = {uiresstrs::SVersion10, uiresstrs::SVersion11,
                                                              uiresstrs::SVersion12, uiresstrs::SVersion13,
                                                              uiresstrs::SVersion14, uiresstrs::SVersion15};
  // The version is used as a position: 4 shows SVersion14. A value of 6 or more has no text, and
  // the field is left as it is.
  if (LDoc->PDFVersion < VersionTexts.size()) edtVersion->setText(Text(VersionTexts[LDoc->PDFVersion]));

  edtNoPages->setText(QString::number(LDoc->GetPageCount()));
  edtDur->setText(QStringLiteral("1"));
  cbPageLayout->setCurrentIndex(0);
  cbPageMode->setCurrentIndex(0);

  const TkxPDFViewerPreferences& LPrefs = *LDoc->GetViewerPreferences();
  // The flags are listed in the order of the items FormCreate added to chklstViewerPreferences,
  // since the loop pairs them by index.
  const std::array<bool, 6> LFlags = {LPrefs.GetHideToolbar(), LPrefs.GetHideMenubar(),  LPrefs.GetHideWindowUI(),
                                      LPrefs.GetFitWindow(),   LPrefs.GetCenterWindow(), LPrefs.GetDisplayDocTitle()};
  for (size_t i = 0; i < LFlags.size(); ++i) chklstViewerPreferences->SetChecked(static_cast<int>(i), LFlags[i]);
}

// Loads the fields, runs the dialog and translates Qt's result into mrOk or mrCancel. A caller can
// set OnRunModal to drive the dialog itself in place of exec.
int32_t TkxPDFSettingsDlg::ShowModal() {
  FormShow();
  // If an OnRunModal handler returns without closing the dialog through done, the result stays
  // Rejected and the caller gets mrCancel, even when the previous run was accepted.
  setResult(QDialog::Rejected);
  if (OnRunModal)
    OnRunModal(*this);
  else
    exec();
  return result() == QDialog::Accepted ? mrOk : mrCancel;
}

// An OnShowMessage handler replaces the message box entirely and receives the text unchanged,
// including any CR LF pairs; only the box gets plain line feeds.
void TkxPDFSettingsDlg::ShowMessage(TkxMsgDlgType AType, const QString& AText) {
  if (OnShowMessage) {
    OnShowMessage(AType, AText);
    return;
  }
  QString LText = AText;
  LText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (AType == mtError)
    QMessageBox::critical(this, windowTitle(), LText);
  else
    QMessageBox::information(this, windowTitle(), LText);
}

// No document counts as owned, so the encryption controls can be used without one.
bool TkxPDFSettingsDlg::DocumentIsOwner() const {
  const TkxPDFDocument* LDoc = GetDocument();
  return LDoc == nullptr || LDoc->GetIsOwner();
}

// Sets the box, the remembered state and the group together. FEncryptionChecked has to follow the
// box, because chkEnableEncryptionClick restores it after a refused click. For a user who is not
// the owner, the box can be ticked while the group stays disabled.
void TkxPDFSettingsDlg::SetEncryptionChecked(bool AChecked) {
  chkEnableEncryption->setChecked(AChecked);
  FEncryptionChecked = AChecked;
  SetControlsEnabled(gbEncryption, AChecked && DocumentIsOwner());
}

// Enables or disables everything inside AParent, but not AParent itself. Disabling the parent
// alone would grey the children in Qt, but it would not change the background colours of the
// edits, hence the walk. Layouts are not widgets, so controls in a nested layout still count as
// direct children of the group box.
void TkxPDFSettingsDlg::SetControlsEnabled(QWidget* AParent, bool AEnabled) {
  for (QWidget* LChild : AParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Containers are descended into before their own state is set: gbUserPermissions leads to its
    // check list, which is then switched as a whole. One without children is treated like a plain
    // control.
    if (IsContainer(LChild) && !LChild->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
      SetControlsEnabled(LChild, AEnabled);
    if (IsEditControl(LChild)) SetBaseColor(LChild, AEnabled ? clWindow : clInactiveBorder);
    LChild->setEnabled(AEnabled);
  }
}

// chkEmailAfterSave sits outside these three groups and so stays usable to turn them back on.
void TkxPDFSettingsDlg::EnableEmailAfterSave(bool AEnabled) {
  SetControlsEnabled(gbConnection, AEnabled);
  SetControlsEnabled(gbAddresses, AEnabled);
  SetControlsEnabled(gbMessage, AEnabled);
}

void TkxPDFSettingsDlg::EnableCompAfterSave(bool AEnabled) { SetControlsEnabled(gbCompType, AEnabled); }

// When clicked arrives, Qt has already flipped the box. An owner's click is recorded and applied
// to the group; any other is answered with a message and undone from FEncryptionChecked.
void TkxPDFSettingsDlg::chkEnableEncryptionClick() {
  if (DocumentIsOwner()) {
    FEncryptionChecked = chkEnableEncryption->isChecked();
    SetControlsEnabled(gbEncryption, FEncryptionChecked);
    return;
  }
  ShowMessage(mtInformation, Text(resstrs::SOnlyOwnerCanChangeEncryption));
  // Whoever opened the file with the user password changes nothing: the box goes back.
  const QSignalBlocker LBlock(chkEnableEncryption);
  chkEnableEncryption->setChecked(FEncryptionChecked);
}

void TkxPDFSettingsDlg::chkEmailAfterSaveClick() { EnableEmailAfterSave(chkEmailAfterSave->isChecked()); }

void TkxPDFSettingsDlg::chkCompressDocClick() { EnableCompAfterSave(chkCompressDoc->isChecked()); }

// Run length takes no level, so its choice locks the level list at row 0, clNone. Choosing Flate
// unlocks the list and proposes row 3, clMaximum, replacing whatever level was selected before.
void TkxPDFSettingsDlg::cbCompTypeChange() {
  const bool LRunLength = cbCompType->currentIndex() == 1;
  cbCompLevel->setEnabled(!LRunLength);
  cbCompLevel->setCurrentIndex(LRunLength ? 0 : 3);
}

// Any effect forces the single page layout, with plSinglePage used directly as the row. Going back
// to no effect leaves the layout alone.
void TkxPDFSettingsDlg::cbPageTransitionEffectChange() {
  if (cbPageTransitionEffect->currentIndex() > 0) cbPageLayout->setCurrentIndex(plSinglePage);
}

// While an effect is chosen, picking another layout is undone at once: two columns snap back to
// single page.
void TkxPDFSettingsDlg::cbPageLayoutChange() { cbPageTransitionEffectChange(); }

// The page list is emptied, since it has no meaning while all pages are chosen.
void TkxPDFSettingsDlg::rbAllPagesClick() {
  if (rbAllPages->isChecked()) edtPresentationPages->clear();
}

void TkxPDFSettingsDlg::rbPagesClick() {
  edtPresentationPages->setEnabled(true);
  SetBaseColor(edtPresentationPages, clWindow);
}

bool TkxPDFSettingsDlg::edtDurKeyPress(QChar AKey) { return AKey == QChar('\b') || (AKey >= '0' && AKey <= '9'); }

// Besides testing the key, an accepted one switches the choice from all pages to the listed pages.
// setChecked emits no clicked signal, so rbAllPagesClick does not run and the text typed so far is
// kept.
bool TkxPDFSettingsDlg::edtPresentationPagesKeyPress(QChar AKey) {
  const bool LAccepted = AKey == QChar('\b') || (AKey >= '0' && AKey <= '9') || AKey == ',' || AKey == '-';
  if (LAccepted) {
    rbPages->setChecked(true);
    rbAllPages->setChecked(false);
  }
  return LAccepted;
}

// Offers each typed character to the edit's key handler and swallows it when refused: "a" reaches
// neither edit, and "-" reaches only the page list.
bool TkxPDFSettingsDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress && (AWatched == edtDur || AWatched == edtPresentationPages)) {
    const auto* LKey = static_cast<const QKeyEvent*>(AEvent);
    QChar LChar;
    // Backspace is matched by key code, because its text is not printable and would fall to the
    // last branch.
    if (LKey->key() == Qt::Key_Backspace)
      LChar = QChar('\b');
    else if (LKey->text().size() == 1 && LKey->text().at(0).isPrint())
      LChar = LKey->text().at(0);
    else
      return QDialog::eventFilter(AWatched, AEvent);  // keys without a character: moving, shortcuts
    const bool LAccepted = AWatched == edtDur ? edtDurKeyPress(LChar) : edtPresentationPagesKeyPress(LChar);
    // Returning true ends the event here, so the edit does not receive the key.
    if (!LAccepted) return true;
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

// Checks the entries without writing to the document, and reports the first problem, focuses its
// field and returns false. The caller must have made sure that a document exists, as the page
// count is read from it without a null test.
bool TkxPDFSettingsDlg::ValidateInput() {
  using namespace resstrs;
  // The password fields matter only when encryption is on, so differences in them are ignored
  // otherwise.
  if (chkEnableEncryption->isChecked()) {
    const std::array<std::pair<QLineEdit*, QLineEdit*>, 2> LPairs = {
        std::pair{edtOwnerPassword, edtConfirmOwnerPassword}, std::pair{edtUserPassword, edtConfirmUserPassword}};
    const std::array<const char*, 2> LWhich = {uiresstrs::SOwner, uiresstrs::SUser};
    for (size_t i = 0; i < LPairs.size(); ++i) {
      if (LPairs[i].first->text() != LPairs[i].second->text()) {
        ShowMessage(mtError, QString::fromStdString(rtl::FormatMessage(SPasswordsDoNotMatch, {LWhich[i]})));
        LPairs[i].first->setFocus();
        return false;
      }
    }
  }
  if (edtDur->text().isEmpty()) edtDur->setText(QStringLiteral("1"));
  // The duration and page range are used only with an effect, so they are checked only then.
  if (cbPageTransitionEffect->currentIndex() > 0) {
    // Checked before anything is written, so that a bad entry leaves the document as it was.
    double LDuration = 0;
    const std::string LDurationText = QStringToAnsi(edtDur->text());
    if (!TryStrToFloatDot(LDurationText, LDuration)) {
      ShowMessage(mtError, AnsiToQString(rtl::FormatMessage(SInvalidFloatValue, {LDurationText})));
      edtDur->setFocus();
      return false;
    }
    if (!rbAllPages->isChecked()) {
      try {
        // The parsed pages are discarded; the call is made for the exception that a bad range
        // raises. All pages needs no check, since that range is built from the page count.
        ParsePageRange(QStringToAnsi(edtPresentationPages->text()), GetDocument()->GetPageCount());
      } catch (const rtl::Exception& e) {
        ShowMessage(mtError, AnsiToQString(e.GetMessage()));
        edtPresentationPages->setFocus();
        return false;
      }
    }
  }
  return true;
}

// Closes the dialog as accepted only after the checks and the write succeed. If either fails, the
// dialog stays open with the user's entries. Without a document there is nothing to check or
// write.
void TkxPDFSettingsDlg::btnOKClick() {
  TkxPDFDocument* LDoc = GetDocument();
  if (LDoc != nullptr) {
    if (!ValidateInput()) return;
    try {
      WriteToDocument(*LDoc);
    } catch (const rtl::Exception& e) {
      ShowMessage(mtError, AnsiToQString(e.GetMessage()));
      return;
    }
  }
  done(QDialog::Accepted);
}

// Copies the fields into the document, and expects ValidateInput to have passed. Encryption,
// transition effect and compression are touched only when they are switched on.
void TkxPDFSettingsDlg::WriteToDocument(TkxPDFDocument& ADoc) {
  if (chkEnableEncryption->isChecked()) {
    TkxPDFEncryptionSettings& LEncryption = *ADoc.Encryption;
    LEncryption.SetEnabled(true);
    // Any row but 1, including no selection, gives 40 bits.
    LEncryption.SetLevel(rgEncryptionLevel->ItemIndex() == 1 ? el128bit : el40bit);
    // An empty owner field is not passed on, whereas an empty user password is set as such.
    if (!edtOwnerPassword->text().isEmpty()) LEncryption.SetOwnerPassword(QStringToAnsi(edtOwnerPassword->text()));
    LEncryption.SetUserPassword(QStringToAnsi(edtUserPassword->text()));
    // Starts from the full set and takes away what is not ticked: with only row 0 ticked, the
    // other seven items are excluded and AllowPrint remains.
    TkxUserPermissions LPermissions = AllUserPermissions;
    for (size_t i = 0; i < PermissionItems.size(); ++i)
      if (!chklstUserPermissions->Checked(static_cast<int>(i))) LPermissions.Exclude(PermissionItems[i]);
    LEncryption.SetUserPermissions(LPermissions);
  }

  TkxPDFInfo& LInfo = *ADoc.DocumentInfo;
  LInfo.SetTitle(QStringToWide(edtTitle->text()));
  LInfo.SetSubject(QStringToWide(edtDocSubject->text()));
  LInfo.SetAuthor(QStringToWide(edtAuthor->text()));
  LInfo.SetKeywords(QStringToWide(edtKeywords->text()));
  LInfo.SetCreator(QStringToWide(edtCreator->text()));

  ADoc.OpenAfterSave = chkOpenAfterSave->isChecked();

  if (const int LEffect = cbPageTransitionEffect->currentIndex(); LEffect > 0) {
    // All pages is written as an explicit range: a document of 12 pages gives "1-12".
    const std::string LRange = rbAllPages->isChecked() ? "1-" + std::to_string(ADoc.GetPageCount())
                                                       : QStringToAnsi(edtPresentationPages->text());
    // ValidateInput has already parsed this same text while an effect was chosen, so the
    // conversion is expected to succeed.
    const double LDuration = StrToFloatDot(QStringToAnsi(edtDur->text()));
    ADoc.SetPageTransitionEffect(LRange, static_cast<float>(LDuration), static_cast<TkxTransitionEffect>(LEffect));
  }

  // A list without a selection has row -1, which must not be cast to an enumeration value.
  if (cbPageLayout->currentIndex() >= 0) ADoc.PageLayout = static_cast<TkxPageLayout>(cbPageLayout->currentIndex());
  if (cbPageMode->currentIndex() >= 0) ADoc.PageMode = static_cast<TkxPageMode>(cbPageMode->currentIndex());

  TkxPDFViewerPreferences& LPrefs = *ADoc.GetViewerPreferences();
  using TSetter = void (TkxPDFViewerPreferences::*)(bool);
  // The setters stand in the order of the check list's items, so that the row picks the method to
  // call.
  static constexpr std::array<TSetter, 6> PreferenceSetters = {
      &TkxPDFViewerPreferences::SetHideToolbar, &TkxPDFViewerPreferences::SetHideMenubar,
      &TkxPDFViewerPreferences::SetHideWindowUI, &TkxPDFViewerPreferences::SetFitWindow,
      &TkxPDFViewerPreferences::SetCenterWindow, &TkxPDFViewerPreferences::SetDisplayDocTitle};
  for (size_t i = 0; i < PreferenceSetters.size(); ++i)
    if (chklstViewerPreferences->Checked(static_cast<int>(i))) (LPrefs.*PreferenceSetters[i])(true);

  if (chkEmailAfterSave->isChecked()) {
    ADoc.EMailAfterSave = true;
    TkxEMailInfo& LMail = *ADoc.GetEMailInfo();
    LMail.Host = QStringToAnsi(edtHost->text());
    LMail.UserID = QStringToAnsi(edtUserID->text());
    LMail.Password = QStringToAnsi(edtPassword->text());
    LMail.FromAddress = QStringToAnsi(edtFrom->text());
    LMail.Subject = QStringToAnsi(edtSubject->text());
    QString LBody = memoBody->toPlainText();
    // QPlainTextEdit separates lines with a single line feed, while the mail body gets CR LF:
    // "a\nb" becomes "a\r\nb".
    LBody.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    LMail.Body.push_back(QStringToAnsi(LBody));
    // Each address field holds a list in one line of text, which SplitCommaText turns into the
    // entries of the recipient list.
    LMail.RecipientList = SplitCommaText(QStringToAnsi(edtTo->text()));
    LMail.CCList = SplitCommaText(QStringToAnsi(edtCC->text()));
    LMail.BCCList = SplitCommaText(QStringToAnsi(edtBCC->text()));
  } else {
    ADoc.EMailAfterSave = false;
  }

  if (chkCompressDoc->isChecked()) {
    // The choices are stored before CompressDocument reads them: Flate with row 2 passes method 0
    // and clNormal. A row of -1 keeps the remembered value.
    if (const int LType = cbCompType->currentIndex(); LType >= 0) GLastCompressionMethod = static_cast<uint8_t>(LType);
    if (const int LLevel = cbCompLevel->currentIndex(); LLevel >= 0 && LLevel < static_cast<int>(CompressionLevels.size()))
      GLastCompressionLevel = CompressionLevels[static_cast<size_t>(LLevel)];
    ADoc.CompressDocument(GLastCompressionMethod, GLastCompressionLevel);
  }
}

// Installs a factory that makes a new dialog at each call and hands its ownership to the caller.
// AConfigure may be empty; if set, it is kept for the factory's lifetime and runs on each dialog
// before it is returned, which is the place to set OnRunModal or OnShowMessage.
void RegisterSettingsDialog(std::function<void(TkxPDFSettingsDlg& ADialog)> AConfigure) {
  SetSettingsDialogFactory([LConfigure = std::move(AConfigure)]() -> std::unique_ptr<TkxBaseDlg> {
    auto LDialog = std::make_unique<TkxPDFSettingsDlg>();
    if (LConfigure) LConfigure(*LDialog);
    return LDialog;
  });
}

}  // namespace legacy
