/*
 * Lists the fields of a PDF form in a grid, fills them with sample and typed values and saves the
 * result under FOutputFileName. ListFields rebuilds the grid from the document and stores each
 * value beside its cell; EditedValues later compares the two to find what the user typed.
 * FillFields therefore has to collect the edits before it lists the fields again. The constructor
 * also hands the library callbacks that point to this window, and the destructor takes them back.
 */
#include "demos/formsdemo/FormFill.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QUrl>
#include <array>
#include <map>

#include "demos/DemoCaptionFit.h"
#include "demos/DemoDocumentSetup.h"
#include "demos/formsdemo/FormFillResStrs.h"
#include "legacy/kxCommaText.h"
#include "legacy/kxPDFWriter.h"
#include "legacy/ui/kxQtStrings.h"
#include "platform/rtl/Format.h"

namespace formsdemo {

namespace {

// How many folders above the program the sample is looked for (a build folder sits a
// few levels below the source tree).
constexpr int cMaxSampleSearchDepth = 8;

// In the order of TFieldColumn. A column added there needs its width here too, as an entry left
// out would be 0.
constexpr std::array<int, fcColumnCount> cColumnWidths = {34, 72, 77, 231, 128, 114};

// One value to fill in. Index counts only when Name is null; the named entries carry -1 there.
struct TSampleValue {
  const char* Name;  // nil: the field is addressed by Index
  int32_t Index;
  const char* Value;
};
// The two entries without a name go by position, 4 and 5, so they depend on the order of the
// fields in the form.
constexpr std::array<TSampleValue, 7> cSampleValues = {{
    {"name", -1, resstrs::cSampleName},
    {"company", -1, resstrs::cSampleCompany},
    {"email_id", -1, resstrs::cSampleEmail},
    {"gender", -1, resstrs::cSampleGender},
    {nullptr, 4, resstrs::cSampleCountry},
    {nullptr, 5, resstrs::cSampleDepartment},
    {"subscribe", -1, resstrs::cSampleSubscribe},
}};

std::string FileNameOf(const QString& AFileName) { return QFile::encodeName(AFileName).toStdString(); }

// Messages carry file names (UTF-8 on this platform) and field names (8-bit code page).
QString MessageText(const std::string& AMessage) {
  QStringDecoder LDecoder(QStringDecoder::Utf8);
  // Pointer and length are passed together, so a zero byte inside the message does not cut it
  // short.
  QString LText = LDecoder(QByteArrayView(AMessage.data(), static_cast<qsizetype>(AMessage.size())));
  return LDecoder.hasError() ? legacy::AnsiToQString(AMessage) : LText;
}

// The flags replace the item's defaults, which would let the user edit every cell. The caller owns
// the item until setItem hands it to the table.
QTableWidgetItem* NewCell(const QString& AText, bool AEditable) {
  auto* LItem = new QTableWidgetItem(AText);
  Qt::ItemFlags LFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (AEditable) LFlags |= Qt::ItemIsEditable;
  LItem->setFlags(LFlags);
  return LItem;
}

}  // namespace

TForm1::TForm1(QWidget* AParent) : QWidget(AParent), kxPDFDocument1(std::make_unique<legacy::TkxPDFDocument>()) {
  setWindowTitle(QString::fromUtf8(resstrs::SFormCaption));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(657, 428);
  move(261, 116);

  Label1 = new QLabel(QString::fromUtf8(resstrs::SSourcePDF), this);
  Label1->setGeometry(72, 16, 61, 13);
  stFileName = new QLabel(this);
  stFileName->setGeometry(142, 14, 433, 17);
  stFileName->setFrameStyle(QFrame::Box | QFrame::Plain);
  btnOpenDoc = new QPushButton(QString::fromUtf8(resstrs::SOpenSourcePDF), this);
  btnOpenDoc->setGeometry(72, 40, 153, 25);
  btnLoadFields = new QPushButton(QString::fromUtf8(resstrs::SLoadFormFields), this);
  btnLoadFields->setGeometry(248, 40, 153, 25);
  btnFillFields = new QPushButton(QString::fromUtf8(resstrs::SFillFormFields), this);
  btnFillFields->setGeometry(424, 40, 153, 25);
  sgFields = new QTableWidget(0, fcColumnCount, this);
  sgFields->setGeometry(8, 80, 641, 337);
  sgFields->verticalHeader()->setVisible(false);
  sgFields->verticalHeader()->setDefaultSectionSize(16);
  sgFields->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sgFields->setShowGrid(true);
  for (int i = 0; i < fcColumnCount; ++i) sgFields->setColumnWidth(i, cColumnWidths[static_cast<size_t>(i)]);
  // Replaces the fixed size set above, which FitCaptions needs for its margins. If btnOpenDoc grew
  // from 153 to 200 wide, it would end at 271; btnLoadFields would move from 248 to 279 and
  // btnFillFields from 424 to 439, and the window would keep its width. stFileName is left out, so
  // a long path does not widen the window.
  setFixedSize(demos::FitCaptions(*this, {Label1, btnOpenDoc, btnLoadFields, btnFillFields}));

  connect(btnOpenDoc, &QPushButton::clicked, this, [this] { btnOpenDocClick(); });
  connect(btnLoadFields, &QPushButton::clicked, this, [this] { btnLoadFieldsClick(); });
  connect(btnFillFields, &QPushButton::clicked, this, [this] { btnFillFieldsClick(); });

  legacy::TkxPDFDocument& LDoc = *kxPDFDocument1;
  demos::ApplyDemoDocumentSettings(LDoc, true);

  // The save's settings dialog and the opening of the saved file go through this window.
  legacy::RegisterSettingsDialog([this](legacy::TkxPDFSettingsDlg& ADialog) {
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child widget inside this window.
    ADialog.setParent(this, ADialog.windowFlags());
    // The hooks are looked at when the callback runs, not when it is registered, so those set
    // after construction still take effect.
    if (OnShowMessage) ADialog.OnShowMessage = [this](legacy::TkxMsgDlgType, const QString& AText) { ShowMessage(AText); };
    if (OnRunSettingsDialog) ADialog.OnRunModal = OnRunSettingsDialog;
  });
  legacy::SetShellOpenHandler([this](const std::string& AFileName) { ShellOpen(AFileName); });

  // Comes last because it writes to stFileName and sgFields, which must exist by then.
  FormCreate();
}

TForm1::~TForm1() {
  // Both callbacks capture this window, so they must not outlive it: a later call would reach a
  // destroyed object.
  legacy::SetSettingsDialogFactory(nullptr);
  legacy::SetShellOpenHandler(nullptr);
}

QString TForm1::FindSampleDocument(const QString& AProgramDir) {
  const QString LSample = QString::fromUtf8(resstrs::cSampleFileName);
  const QString LRelative = QString::fromUtf8(resstrs::cSampleFolder) + QLatin1Char('/') + LSample;
  QDir LDir(AProgramDir);
  if (LDir.exists(LSample)) return LDir.filePath(LSample);
  // Starts with the program's own folder at i = 0, so nine folders are tried at most; cdUp fails
  // at the root and ends the search sooner.
  for (int i = 0; i <= cMaxSampleSearchDepth; ++i) {
    if (LDir.exists(LRelative)) return LDir.filePath(LRelative);
    if (!LDir.cdUp()) break;
  }
  // LDir has climbed by now, hence a fresh QDir. This path is not checked for existence, so a
  // missing sample shows up only when it is opened or loaded.
  return QDir(AProgramDir).filePath(LRelative);
}

void TForm1::FormCreate() {
  SetSourceFileName(FindSampleDocument(QCoreApplication::applicationDirPath()));
  FOutputFileName = QString::fromUtf8(resstrs::cOutputFileName);
  QStringList LHeaders;
  for (const char* LHeader : resstrs::SGridHeaders) LHeaders << QString::fromUtf8(LHeader);
  sgFields->setHorizontalHeaderLabels(LHeaders);
}

void TForm1::SetSourceFileName(const QString& AFileName) {
  FSourceFileName = AFileName;
  // The label shows the full path, while FSourceFileName keeps the name as it was given.
  stFileName->setText(QFileInfo(AFileName).absoluteFilePath());
}

void TForm1::ShowMessage(const QString& AText) {
  if (OnShowMessage) {
    OnShowMessage(AText);
    return;
  }
  QMessageBox::information(this, windowTitle(), AText);
}

void TForm1::ShellOpen(const std::string& AFileName) {
  if (OnShellOpen) {
    OnShellOpen(AFileName);
    return;
  }
  // Undoes the encoding of FileNameOf and makes the path absolute, as a file URL has to name the
  // file without regard to the current folder.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QFile::decodeName(AFileName.c_str())).absoluteFilePath()));
}

void TForm1::btnOpenDocClick() { ShellOpen(FileNameOf(FSourceFileName)); }

bool TForm1::LoadDocument() {
  try {
    if (kxPDFDocument1->LoadFromFile(FileNameOf(FSourceFileName))) return true;
    ShowMessage(MessageText(rtl::FormatMessage(resstrs::SCannotLoad, {FileNameOf(FSourceFileName)})));
  } catch (const std::exception& e) {
    ShowMessage(MessageText(e.what()));
  }
  // Reached by both kinds of failure, a false result and an exception. Rows of an earlier listing
  // go away, so that they do not pass for the fields of this file.
  sgFields->setRowCount(0);
  return false;
}

void TForm1::ListFields() {
  const legacy::TkxPDFDocument& LDoc = *kxPDFDocument1;
  const int32_t LCount = LDoc.GetFormFieldCount();
  // Going through zero rows drops the old cells, along with any text typed into them.
  sgFields->setRowCount(0);
  sgFields->setRowCount(LCount);
  for (int32_t i = 0; i < LCount; ++i) {
    // The top bit is masked off before the kind is looked up, so 0x82 and 0x02 both give 2. A kind
    // beyond the table is shown as its number.
    const auto LKind = static_cast<size_t>(LDoc.GetFormFieldType(i) & 0x7F);
    const QString LValue = legacy::AnsiToQString(LDoc.GetFormFieldValue(i));
    const bool LReadOnly = LDoc.IsFormFieldReadOnly(i);
    sgFields->setItem(i, fcIndex, NewCell(QString::number(i), false));
    sgFields->setItem(i, fcName, NewCell(legacy::AnsiToQString(LDoc.GetFormFieldName(i)), false));
    sgFields->setItem(i, fcKind,
                      NewCell(LKind < resstrs::SFieldKinds.size() ? QString::fromUtf8(resstrs::SFieldKinds[LKind])
                                                                  : QString::number(LKind),
                              false));
    sgFields->setItem(i, fcAllowed,
                      NewCell(legacy::AnsiToQString(legacy::JoinCommaText(LDoc.GetFormFieldAllowedValues(i))), false));
    // The value is where the user types a new one; the listed value is kept beside it.
    QTableWidgetItem* LValueCell = NewCell(LValue, !LReadOnly);
    // Typing changes the cell's text but not this role, which is what lets EditedValues spot the
    // change.
    LValueCell->setData(Qt::UserRole, LValue);
    sgFields->setItem(i, fcValue, LValueCell);
    sgFields->setItem(i, fcReadOnly, NewCell(QString::fromUtf8(LReadOnly ? resstrs::STrue : resstrs::SFalse), false));
  }
}

void TForm1::btnLoadFieldsClick() {
  if (LoadDocument()) ListFields();
}

std::vector<std::pair<int32_t, QString>> TForm1::EditedValues() const {
  std::vector<std::pair<int32_t, QString>> LEdited;
  // The row number serves as the field index, which holds because ListFields puts field i in row i
  // and the grid is not sorted.
  for (int i = 0; i < sgFields->rowCount(); ++i) {
    const QTableWidgetItem* LCell = sgFields->item(i, fcValue);
    // Clearing a value counts as an edit and yields an empty text; typing the listed value again
    // does not.
    if (LCell != nullptr && LCell->text() != LCell->data(Qt::UserRole).toString()) LEdited.emplace_back(i, LCell->text());
  }
  return LEdited;
}

void TForm1::FillFields() {
  legacy::TkxPDFDocument& LDoc = *kxPDFDocument1;
  // What the user typed wins over the sample value of the same field.
  std::map<int32_t, QString> LEdited;
  // Collected first, since ListFields below throws away the typed text.
  for (auto& [LIndex, LText] : EditedValues()) LEdited.emplace(LIndex, std::move(LText));
  for (const TSampleValue& LSample : cSampleValues) {
    const int32_t LIndex = LSample.Name != nullptr ? LDoc.GetFormFieldIndex(LSample.Name) : LSample.Index;
    rtl::WideString LValue = rtl::Utf8ToWide(LSample.Value);
    if (auto LTyped = LEdited.find(LIndex); LTyped != LEdited.end()) {
      LValue = legacy::QStringToWide(LTyped->second);
      // Taken out once used, so that the loop over the remaining edits does not write the field a
      // second time. Text typed for field 4, say, replaces its sample value here, while an edit of
      // field 9 waits for that loop.
      LEdited.erase(LTyped);
    }
    if (LSample.Name != nullptr)
      LDoc.SetFormFieldValue(std::string(LSample.Name), LValue);
    else
      LDoc.SetFormFieldValue(LSample.Index, LValue);
  }
  // What remains are edits of fields that have no sample value.
  for (const auto& [LIndex, LText] : LEdited) LDoc.SetFormFieldValue(LIndex, legacy::QStringToWide(LText));
  // Reads the values back from the document, so the grid shows what it now holds and these edits
  // no longer count as new. If setting a value throws, this is not reached and the typed text
  // stays in the grid.
  ListFields();
  LDoc.SaveToFile(FileNameOf(FOutputFileName), legacy::nasLeave);
}

void TForm1::btnFillFieldsClick() {
  // A document that is already loaded is filled as it stands, since listing it again would lose
  // the typed values. After a first load here the grid has no edits yet, so just the sample values
  // are written.
  if (!kxPDFDocument1->GetIsLoaded()) {
    if (!LoadDocument()) return;
    ListFields();
  }
  try {
    FillFields();
  } catch (const std::exception& e) {
    ShowMessage(MessageText(e.what()));
  }
}

}  // namespace formsdemo
