/*
 * Runs a text search over a PDF file from one small window. Button2Click has LoadDocument load the
 * file named in Edit1 and, only when that succeeds, lets ReportMatches step from hit to hit, with
 * one message per hit and then the total. The password callback set in the constructor shares
 * FPasswordAsked with LoadDocument, which uses it to tell a file that wants a password from one
 * that fails otherwise. The window's messages go through ShowMessage, where a hook can take the
 * place of the message box.
 */
#include "demos/finddemo/Main.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <exception>
#include <initializer_list>
#include <string>

#include "demos/DemoCaptionFit.h"
#include "demos/DemoDocumentSetup.h"
#include "demos/finddemo/FindDemoResStrs.h"
#include "legacy/search/kxPageElements.h"
#include "legacy/search/kxTextSearch.h"
#include "platform/rtl/CodePage.h"

namespace finddemo {

namespace {

QString Text(const char* AText) { return QString::fromUtf8(AText); }

// The template with each %d, %s and %f replaced by the next argument, already as text.
QString FormatText(const char* ATemplate, std::initializer_list<QString> AArgs) {
  // Arguments are taken strictly in order, whatever letter the placeholder has, so callers must
  // convert numbers first. Inserted text is not scanned again: a file name such as "50%d.pdf"
  // comes out unchanged.
  const QString LTemplate = Text(ATemplate);
  QString LResult;
  auto LArg = AArgs.begin();
  for (qsizetype i = 0; i < LTemplate.size(); ++i) {
    const QChar c = LTemplate[i];
    if (c == QLatin1Char('%') && i + 1 < LTemplate.size()) {
      const QChar LKind = LTemplate[i + 1];
      if (LKind == QLatin1Char('%')) {
        LResult += c;
        ++i;
        continue;
      }
      if (LKind == QLatin1Char('d') || LKind == QLatin1Char('s') || LKind == QLatin1Char('f')) {
        // With no arguments left, the placeholder is dropped and nothing takes its place.
        if (LArg != AArgs.end()) LResult += *LArg++;
        ++i;
        continue;
      }
    }
    // Ordinary characters end up here, and so do a lone % at the end and a % before some other
    // letter.
    LResult += c;
  }
  return LResult;
}

// Numbers with two decimals and a point, whatever the locale.
QString TwoDecimals(double AValue) { return QString::number(AValue, 'f', 2); }

std::string FileNameOf(const QString& AFileName) { return QFile::encodeName(AFileName).toStdString(); }

// Exception messages carry file names (UTF-8 here) and PDF names (8-bit code page).
QString MessageText(const char* AMessage) {
  QStringDecoder LDecoder(QStringDecoder::Utf8);
  // Assigning to a QString is what runs the decoder, so hasError() below has a meaning only after
  // this line. With auto here, the error would be asked for before anything was decoded.
  const QString LText = LDecoder(QByteArrayView(AMessage));
  return LDecoder.hasError() ? QString::fromStdU16String(rtl::AnsiToWide(AMessage)) : LText;
}

}  // namespace

QString OccurrenceMessage(int32_t AOccurrence, const QString& ALine, double AX, double AY, int32_t APage) {
  const QString LBreak = Text(resstrs::SLineBreak);
  // The order has to match the placeholders of SOccurrence one for one, the line break included
  // each time it occurs.
  return FormatText(resstrs::SOccurrence, {QString::number(AOccurrence), LBreak, ALine, LBreak, TwoDecimals(AX),
                                           TwoDecimals(AY), LBreak, QString::number(APage)});
}

TForm1::TForm1(QWidget* AParent)
    : QWidget(AParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      kxPDFDocument1(std::make_unique<legacy::TkxPDFDocument>()) {
  setWindowTitle(Text(resstrs::SFormCaption));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  resize(324, 160);
  move(370, 312);

  Label2 = new QLabel(Text(resstrs::SFileNameLabel), this);
  Label2->setGeometry(8, 16, 48, 13);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(80, 8, 187, 21);
  Button1 = new QPushButton(Text(resstrs::SBrowse), this);
  Button1->setGeometry(271, 8, 20, 21);
  Label1 = new QLabel(Text(resstrs::SEnterText), this);
  Label1->setGeometry(8, 40, 69, 13);
  Edit2 = new QLineEdit(this);
  Edit2->setGeometry(80, 32, 129, 21);
  cbCaseSensitive = new QCheckBox(Text(resstrs::SCaseSensitive), this);
  cbCaseSensitive->setGeometry(8, 64, 97, 17);
  cbWholeWord = new QCheckBox(Text(resstrs::SWholeWord), this);
  cbWholeWord->setGeometry(8, 88, 129, 17);
  Button2 = new QPushButton(Text(resstrs::SSearch), this);
  Button2->setGeometry(216, 75, 75, 25);
  // Must come after the children exist and the designed size is set, since the margins are
  // measured from both. As designed, the rightmost control ends at 290, so a right margin of 324 -
  // 1 - 290 = 33 is kept. The edits are not listed: they may be moved but do not grow.
  resize(demos::FitCaptions(*this, {Label2, Button1, Label1, cbCaseSensitive, cbWholeWord, Button2}));

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  legacy::TkxPDFDocument& LDoc = *kxPDFDocument1;
  demos::ApplyDemoDocumentSettings(LDoc, false);
  // The empty user password is tried first; a file that wants another one is reported
  // rather than searched.
  LDoc.OnPassword = [this](legacy::TkxCustomPDFDocument*, std::string& APassword, bool& AContinue, int32_t ATries) {
    // With ATries 0 the empty password goes back and AContinue is left alone. A further call means
    // that it was refused, so the flag is set and the asking ends.
    APassword.clear();
    if (ATries > 0) {
      FPasswordAsked = true;
      AContinue = false;
    }
  };
}

TForm1::~TForm1() = default;

void TForm1::ShowMessage(const QString& AText) {
  if (OnShowMessage) {
    OnShowMessage(AText);
    return;
  }
  QMessageBox::information(this, QCoreApplication::applicationName(), AText);
}

void TForm1::Button1Click() {
  if (OnRunOpenDialog) {
    QString LName = FDialogFileName;
    // The hook gets the last chosen name as its start value, and its change counts only when it
    // returns true.
    if (OnRunOpenDialog(LName)) FDialogFileName = LName;
  } else {
    // The first time, the dialog opens where the bundled sample lies, beside the program.
    const QString LStart = FDialogFileName.isEmpty() ? QCoreApplication::applicationDirPath() : FDialogFileName;
    const QString LName = QFileDialog::getOpenFileName(this, QString(), LStart, Text(resstrs::SOpenFilter));
    // A cancelled dialog returns an empty name, which must not wipe out the remembered one.
    if (!LName.isEmpty()) FDialogFileName = LName;
  }
  Edit1->setText(FDialogFileName);
}

bool TForm1::LoadDocument() {
  const QString LName = Edit1->text();
  const std::string LFileName = FileNameOf(LName);
  // Cleared before each load, or a password asked for by an earlier file would give this one the
  // wrong message.
  FPasswordAsked = false;
  try {
    if (kxPDFDocument1->LoadFromFile(LFileName)) return true;
    ShowMessage(FormatText(FPasswordAsked ? resstrs::SNeedsPassword : resstrs::SNotLoaded, {LName}));
  } catch (const legacy::EFileNotFound&) {
    ShowMessage(FormatText(resstrs::SFileNotFound, {LName}));
  } catch (const std::exception& e) {
    ShowMessage(FormatText(resstrs::SCannotLoad, {LName, MessageText(e.what())}));
  }
  return false;
}

void TForm1::ReportMatches() {
  legacy::TkxTextSearch LSearch(*kxPDFDocument1);
  legacy::TkxPDFTextElement LResult;
  uint8_t LOptions = 0;
  if (cbCaseSensitive->isChecked()) LOptions |= legacy::cSearchCaseSensitive;
  if (cbWholeWord->isChecked()) LOptions |= legacy::cSearchWholeWord;
  // The search takes its text as bytes in the 8-bit code page, whereas a hit's text comes back as
  // UTF-16.
  const std::string LText = rtl::WideToAnsi(Edit2->text().toStdU16String());
  int32_t r = LSearch.SearchFirst(LText, LResult, LOptions);
  if (r == 0) {
    ShowMessage(Text(resstrs::SNoMatchFound));
    return;
  }
  int32_t n = 0;
  do {
    // Shown before SearchNext, which reuses LResult for the next hit. n counts the hits already
    // reported: the first shows as 1, and after two hits n is 2, the total given below.
    ShowMessage(OccurrenceMessage(n + 1, QString::fromStdU16String(LResult.Text), LResult.X, LResult.Y,
                                  LResult.PageNumber));
    r = LSearch.SearchNext(LResult);
    ++n;
  } while (r != 0);
  ShowMessage(QString::number(n) + Text(resstrs::SMatchesFound));
}

void TForm1::Button2Click() {
  if (!LoadDocument()) return;
  // What the class library's default handler would show for a page that cannot be read.
  try {
    // An exception part way leaves the messages already shown as they were and skips the total.
    ReportMatches();
  } catch (const std::exception& e) {
    ShowMessage(MessageText(e.what()));
  }
}

}  // namespace finddemo
