// The settings dialog's form: its controls, captions and lists.
#include "components/document/ui/kxSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "components/document/kxColors.h"
#include "components/document/ui/kxDlgLists.h"

namespace pdcomps {

namespace {

// The client size of the form design; the layouts may ask for more.
constexpr int kClientWidth = 364;
constexpr int kClientHeight = 449;
constexpr const char* kFontName = "Verdana";
// The one caption that the form design holds itself.
constexpr const char* kEncryptionLevelCaption = " Encryption Level ";

QString Text(const char* AText) { return QString::fromUtf8(AText); }

// The value is resolved through ColorToRGB first, so that the three channels are taken from a
// plain RGB value and not from a system colour constant.
QColor SystemColor(TColor AColor) {
  const TColor rgb = ColorToRGB(AColor);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

template <size_t N>
void FillCombo(QComboBox* ACombo, const std::array<const char*, N>& ATexts) {
  // Position and item data are both i. The handlers and the OK code work with currentIndex(), so
  // the order of ATexts decides which value a choice stands for.
  for (size_t i = 0; i < N; ++i) ACombo->addItem(Text(ATexts[i]), static_cast<int>(i));
}

template <size_t N>
void FillCheckList(TkxCheckListBox* AList, const std::array<const char*, N>& ATexts) {
  // Items are appended in array order, so item i matches entry i only when the list starts empty.
  // The tables that FormShow and the OK code walk rely on that match.
  for (const char* text : ATexts) AList->AddItem(Text(text));
}

QLineEdit* PasswordEdit(QWidget* AParent) {
  auto* edit = new QLineEdit(AParent);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// A label and its edit as one row of AForm.
QLineEdit* AddRow(QFormLayout* AForm, QLabel*& ALabel, const char* ACaption, QLineEdit* AEdit) {
  // The label and most of the edits are created without a parent; the form layout gives them one,
  // which then owns them. ALabel is a reference to the dialog's member, so the caller's pointer is
  // set here.
  ALabel = new QLabel(Text(ACaption));
  AForm->addRow(ALabel, AEdit);
  return AEdit;
}

}  // namespace

// Walks the tree one level at a time and recurses into each child that has widgets of its own.
// AContainer itself is left as it is: a caller that also needs the container switched must do so
// separately, as SetSecurityEnabled does. Inner group boxes are switched, being children of the
// level above.
void SetControlsEnabled(QWidget* AContainer, bool AEnabled) {
  const QColor colour = SystemColor(AEnabled ? clWindow : clInactiveBorder);
  for (QWidget* child : AContainer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) SetControlsEnabled(child, AEnabled);
    if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)) {
      // Works on a copy of the child's palette and replaces the Base role alone, so its other
      // colours stay as they were.
      QPalette palette = child->palette();
      palette.setColor(QPalette::Base, colour);
      child->setPalette(palette);
    }
    child->setEnabled(AEnabled);
  }
}

// The order matters: the Build methods create the controls, FormCreate then fills in captions and
// lists through those pointers, and the size is fixed last because the size hint depends on those
// texts. The Build calls also set the tab order that FormCreate counts on.
TkxPDFSettingsDlg::TkxPDFSettingsDlg(QWidget* AParent) : TkxBaseDlg(AParent) {
  setFont(QFont(Text(kFontName)));
  // The list holds no close or maximize button hint. Esc still ends the dialog through QDialog,
  // and ShowModal reports that as a cancel.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  pcSettings = new QTabWidget(this);
  layout->addWidget(pcSettings);
  BuildGeneralTab();
  BuildSecurityTab();
  BuildViewTab();
  BuildEmailTab();
  BuildCompressTab();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(this);
  // As the default button, OK is also triggered by Enter, so ValidateInput runs on that path too.
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // The click does not close the dialog by itself: btnOKClick calls done() after the input has
  // passed, whereas Cancel calls it at once and writes nothing.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(kxModalResultCancel); });

  FormCreate();
  // Takes the larger value in each direction. A hint of 420 by 400 gives 420 by 449, so long
  // captions widen the dialog but short ones do not shrink it below the design size.
  setFixedSize(sizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));
}

void TkxPDFSettingsDlg::BuildGeneralTab() {
  tsDocInfo = new QWidget;
  // The tab is added without a caption; FormCreate sets it later by tab position.
  pcSettings->addTab(tsDocInfo, QString());
  auto* layout = new QVBoxLayout(tsDocInfo);
  chkOpenAfterSave = new QCheckBox(tsDocInfo);
  chkOpenAfterSave->setChecked(true);
  layout->addWidget(chkOpenAfterSave);
  gbDocInfo = new QGroupBox(tsDocInfo);
  auto* form = new QFormLayout(gbDocInfo);
  edtTitle = AddRow(form, lblTitle, rs::SlblTitle, new QLineEdit);
  edtDocSubject = AddRow(form, lblDocSubject, rs::SlblDocSubject, new QLineEdit);
  edtAuthor = AddRow(form, lblAuthor, rs::SlblAuthor, new QLineEdit);
  edtKeywords = AddRow(form, lblKeywords, rs::SlblKeywords, new QLineEdit);
  edtCreator = AddRow(form, lblCreator, rs::SlblCreator, new QLineEdit);
  edtProducer = AddRow(form, lblProducer, rs::SlblProducer, new QLineEdit);
  edtPDFVer = AddRow(form, lblPDFVer, rs::SlblPDFVer, new QLineEdit);
  edtNoOfPages = AddRow(form, lblNoOfPages, rs::SlblNoOfPages, new QLineEdit);
  // These four are for display. FormShow fills them, and ApplyDocumentSettings does not write them
  // back.
  for (QLineEdit* shown : {edtCreator, edtProducer, edtPDFVer, edtNoOfPages}) shown->setReadOnly(true);
  layout->addWidget(gbDocInfo);
  layout->addStretch();
}

void TkxPDFSettingsDlg::BuildSecurityTab() {
  tsSecurity = new QWidget;
  pcSettings->addTab(tsSecurity, QString());
  auto* layout = new QVBoxLayout(tsSecurity);
  // The box is a child of the tab and not of pnlSecurity, so it can still be clicked while the
  // panel is disabled.
  chkEnableEncryption = new QCheckBox(tsSecurity);
  layout->addWidget(chkEnableEncryption);
  // clicked, unlike toggled, is not emitted by setChecked. FormShow can therefore load the box,
  // and the handler can put it back, without the handler running again.
  connect(chkEnableEncryption, &QCheckBox::clicked, this, [this] { chkEnableEncryptionClick(); });
  // Everything the box enables sits on one panel.
  pnlSecurity = new QWidget(tsSecurity);
  auto* panel = new QVBoxLayout(pnlSecurity);
  panel->setContentsMargins(0, 0, 0, 0);
  // The form has no parent widget yet, so its labels stay without one until panel->addLayout(form)
  // hands them to pnlSecurity. SetControlsEnabled finds them as children of the panel only after
  // that.
  auto* form = new QFormLayout;
  edtOwnerPswd = AddRow(form, lblOwnerPswd, rs::SlblOwnerPswd, PasswordEdit(pnlSecurity));
  edtConfirmOwnerPswd = AddRow(form, lblConfirmOwnerPswd, rs::SlblConfirmOwnerPswd, PasswordEdit(pnlSecurity));
  edtUserPswd = AddRow(form, lblUserPswd, rs::SlblUserPswd, PasswordEdit(pnlSecurity));
  edtConfirmUserPswd = AddRow(form, lblConfirmUserPswd, rs::SlblConfirmUserPswd, PasswordEdit(pnlSecurity));
  panel->addLayout(form);
  // With two columns, the two levels stand side by side in row 0: index 0 on the left, index 1 on
  // the right.
  rgEncryptionLevel = new TkxRadioGroup(Text(kEncryptionLevelCaption), 2, pnlSecurity);
  panel->addWidget(rgEncryptionLevel);
  gbUserPermissions = new QGroupBox(pnlSecurity);
  chklstUserPermissions = new TkxCheckListBox(gbUserPermissions);
  (new QVBoxLayout(gbUserPermissions))->addWidget(chklstUserPermissions);
  panel->addWidget(gbUserPermissions);
  layout->addWidget(pnlSecurity);
}

void TkxPDFSettingsDlg::BuildViewTab() {
  tsView = new QWidget;
  pcSettings->addTab(tsView, QString());
  auto* layout = new QVBoxLayout(tsView);
  auto* modes = new QFormLayout;
  lblPageLayout = new QLabel(tsView);
  cbPageLayout = new QComboBox(tsView);
  lblPageMode = new QLabel(tsView);
  cbPageMode = new QComboBox(tsView);
  modes->addRow(lblPageLayout, cbPageLayout);
  modes->addRow(lblPageMode, cbPageMode);
  layout->addLayout(modes);
  // activated is emitted for a choice by the user and not for setCurrentIndex. The handler itself
  // may set this combo box back to the single-page layout, which with currentIndexChanged would
  // call it again.
  connect(cbPageLayout, &QComboBox::activated, this, [this] { cbPageLayoutChange(); });

  gbPresentationMode = new QGroupBox(tsView);
  auto* presentation = new QFormLayout(gbPresentationMode);
  lblPageTransitionEffect = new QLabel(gbPresentationMode);
  cbPageTransitionEffect = new QComboBox(gbPresentationMode);
  presentation->addRow(lblPageTransitionEffect, cbPageTransitionEffect);
  connect(cbPageTransitionEffect, &QComboBox::activated, this, [this] { cbPageTransitionEffectChange(); });
  lblPageTransitionDur = new QLabel(gbPresentationMode);
  auto* duration = new QHBoxLayout;
  edtDur = new QLineEdit(gbPresentationMode);
  // The key filter decides what typing does; the validator also keeps pasted text to
  // digits.
  edtDur->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtDur));
  // The dialog sees the edit's key presses before the edit does; eventFilter tells the two
  // filtered edits apart by pointer.
  edtDur->installEventFilter(this);
  lblSecs = new QLabel(gbPresentationMode);
  duration->addWidget(edtDur);
  duration->addWidget(lblSecs);
  presentation->addRow(lblPageTransitionDur, duration);
  gbPresentationPageRange = new QGroupBox(gbPresentationMode);
  auto* range = new QVBoxLayout(gbPresentationPageRange);
  rbAllPages = new QRadioButton(gbPresentationPageRange);
  // Both radio buttons have the same parent, which makes them exclusive without a button group.
  // The nested row layout below places rbPages but does not change its parent.
  rbAllPages->setChecked(true);
  rbPages = new QRadioButton(gbPresentationPageRange);
  edtPresentationPages = new QLineEdit(gbPresentationPageRange);
  // The pattern limits the characters, not the order: "3-,,1" passes here. Whether the text is a
  // usable page range is checked by GetPages in ValidateInput.
  edtPresentationPages->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,-]*")), edtPresentationPages));
  edtPresentationPages->installEventFilter(this);
  lblPageExample = new QLabel(gbPresentationPageRange);
  lblPageExample->setWordWrap(true);
  auto* pages = new QHBoxLayout;
  pages->addWidget(rbPages);
  pages->addWidget(edtPresentationPages);
  range->addWidget(rbAllPages);
  range->addLayout(pages);
  range->addWidget(lblPageExample);
  presentation->addRow(gbPresentationPageRange);
  connect(rbAllPages, &QRadioButton::clicked, this, [this] { rbAllPagesClick(); });
  connect(rbPages, &QRadioButton::clicked, this, [this] { rbPagesClick(); });
  layout->addWidget(gbPresentationMode);

  gbViewerPreferences = new QGroupBox(tsView);
  chklstViewerPreferences = new TkxCheckListBox(gbViewerPreferences);
  (new QVBoxLayout(gbViewerPreferences))->addWidget(chklstViewerPreferences);
  layout->addWidget(gbViewerPreferences);
}

void TkxPDFSettingsDlg::BuildEmailTab() {
  tsEmailDoc = new QWidget;
  pcSettings->addTab(tsEmailDoc, QString());
  auto* layout = new QVBoxLayout(tsEmailDoc);
  chkEmailAfterSave = new QCheckBox(tsEmailDoc);
  layout->addWidget(chkEmailAfterSave);
  // The box lies outside the three groups that its handler switches, so turning them off leaves it
  // usable.
  connect(chkEmailAfterSave, &QCheckBox::clicked, this, [this] { chkEmailAfterSaveClick(); });

  gbConnection = new QGroupBox(tsEmailDoc);
  auto* connection = new QFormLayout(gbConnection);
  edtHost = AddRow(connection, lblHost, rs::SlblHost, new QLineEdit);
  edtUserID = AddRow(connection, lblUserID, rs::SlblUserID, new QLineEdit);
  edtPassword = AddRow(connection, lblPassword, rs::SlblPassword, PasswordEdit(gbConnection));
  layout->addWidget(gbConnection);

  gbAddresses = new QGroupBox(tsEmailDoc);
  auto* addresses = new QFormLayout(gbAddresses);
  edtFrom = AddRow(addresses, lblFrom, rs::SlblFrom, new QLineEdit);
  edtTo = AddRow(addresses, lblTo, rs::SlblTo, new QLineEdit);
  edtCC = AddRow(addresses, lblCC, rs::SlblCC, new QLineEdit);
  edtBCC = AddRow(addresses, lblBCC, rs::SlblBCC, new QLineEdit);
  layout->addWidget(gbAddresses);

  gbMessage = new QGroupBox(tsEmailDoc);
  auto* message = new QFormLayout(gbMessage);
  edtSubject = AddRow(message, lblSubject, rs::SlblSubject, new QLineEdit);
  lblMessage = new QLabel(Text(rs::SlblMessage));
  // Created without a parent; addRow places it in gbMessage, where SetControlsEnabled reaches it.
  // Being neither a line edit nor a combo box, it is enabled and disabled but not recoloured.
  memoBody = new QPlainTextEdit;
  message->addRow(lblMessage, memoBody);
  layout->addWidget(gbMessage);
}

void TkxPDFSettingsDlg::BuildCompressTab() {
  tsCompress = new QWidget;
  pcSettings->addTab(tsCompress, QString());
  auto* layout = new QVBoxLayout(tsCompress);
  chkCompressDoc = new QCheckBox(tsCompress);
  chkCompressDoc->setChecked(true);
  layout->addWidget(chkCompressDoc);
  connect(chkCompressDoc, &QCheckBox::clicked, this, [this] { chkCompressDocClick(); });
  gbCompType = new QGroupBox(tsCompress);
  auto* form = new QFormLayout(gbCompType);
  lblCompType = new QLabel(gbCompType);
  cbCompType = new QComboBox(gbCompType);
  lblCompLevel = new QLabel(gbCompType);
  cbCompLevel = new QComboBox(gbCompType);
  form->addRow(lblCompType, cbCompType);
  form->addRow(lblCompLevel, cbCompLevel);
  // Only a choice by the user runs the handler, so the type and level that FormShow sets are not
  // changed by it.
  connect(cbCompType, &QComboBox::activated, this, [this] { cbCompTypeChange(); });
  layout->addWidget(gbCompType);
  layout->addStretch();
}

void TkxPDFSettingsDlg::FormCreate() {
  setWindowTitle(Text(rs::SPDFSettingsDlg));
  btnOK->setText(Text(rs::SbtnOK));
  btnCancel->setText(Text(rs::SbtnCancel));
  // Must follow the order of the Build calls in the constructor, since the captions are assigned
  // by position: entry 1 goes to the second tab added, the security tab.
  const std::array<const char*, 5> tabs = {rs::StsDocInfo, rs::StsSecurity, rs::StsView, rs::StsEmailDoc,
                                           rs::StsCompress};
  for (size_t i = 0; i < tabs.size(); ++i) pcSettings->setTabText(static_cast<int>(i), Text(tabs[i]));

  chkOpenAfterSave->setText(Text(rs::SchkOpenAfterSave));
  gbDocInfo->setTitle(Text(rs::SgbDocInfo));
  chkEnableEncryption->setText(Text(rs::SchkEnableEncryption));
  gbUserPermissions->setTitle(Text(rs::SgbUserPermissions));
  lblPageLayout->setText(Text(rs::SlblPageLayout));
  lblPageMode->setText(Text(rs::SlblPageMode));
  gbPresentationMode->setTitle(Text(rs::SgbPresentationMode));
  lblPageTransitionEffect->setText(Text(rs::SlblPageTransitionEffect));
  lblPageTransitionDur->setText(Text(rs::SlblPageTransitionDur));
  lblSecs->setText(Text(rs::SlblSecs));
  gbPresentationPageRange->setTitle(Text(rs::SgbPresentationPageRange));
  lblPageExample->setText(Text(rs::SlblPageExample));
  rbAllPages->setText(Text(rs::SrbAllPages));
  rbPages->setText(Text(rs::SrbPages));
  gbViewerPreferences->setTitle(Text(rs::SgbViewerPreferences));
  chkEmailAfterSave->setText(Text(rs::SchkEmailAfterSave));
  lblCompType->setText(Text(rs::SlblCompType));
  lblCompLevel->setText(Text(rs::SlblCompLevel));
  chkCompressDoc->setText(Text(rs::SchkCompressDoc));

  // The page layout, page mode and transition indexes are later cast straight to their enums, so
  // reordering one of these arrays changes which value OK applies.
  FillCombo(cbPageLayout, PDFPageLayout);
  FillCombo(cbPageMode, PDFPageMode);
  FillCombo(cbPageTransitionEffect, PDFTransitionEffects);
  FillCombo(cbCompLevel, CompressionLevels);
  FillCombo(cbCompType, CompressionFilter);
  FillCheckList(chklstViewerPreferences, ViewerPreferences);
  FillCheckList(chklstUserPermissions, UserPermissions);
  for (const char* level : PDFEncryptionLevel) rgEncryptionLevel->AddItem(Text(level));
  // Works only after the loop above: with no items, index 0 would be out of range and SetItemIndex
  // would clear the choice instead.
  rgEncryptionLevel->SetItemIndex(0);
  cbPageLayout->setCurrentIndex(0);
  cbPageMode->setCurrentIndex(0);
  cbPageTransitionEffect->setCurrentIndex(0);

  // The dependent controls start disabled, matching the unchecked encryption and e-mail boxes.
  // Without a document FormShow returns before it reaches the e-mail tab, so its groups then keep
  // this state.
  SetSecurityEnabled(false);
  for (QWidget* group : {gbConnection, gbAddresses, gbMessage, gbCompType}) SetControlsEnabled(group, false);
}

}  // namespace pdcomps
