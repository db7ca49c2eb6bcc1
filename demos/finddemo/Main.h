#pragma once
// The demo's one window: takes a PDF file name and a text, searches the file with the
// case and whole-word options, and reports every match with its line, position and page.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "legacy/kxPDFDoc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace finddemo {

class TForm1 : public QWidget {
  Q_OBJECT
public:
  explicit TForm1(QWidget* AParent = nullptr);
  ~TForm1() override;

  // "...": the chosen file's name into Edit1.
  void Button1Click();
  // "Search": loads Edit1's file and reports every match of Edit2's text.
  void Button2Click();

  // Hooks in place of the desktop when set (tests): the modal message box, and the open
  // dialog (true when a file was chosen, with its name in AFileName).
  std::function<void(const QString& AText)> OnShowMessage;
  std::function<bool(QString& AFileName)> OnRunOpenDialog;

  QLabel* Label2;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QLabel* Label1;
  QLineEdit* Edit2;
  QCheckBox* cbCaseSensitive;
  QCheckBox* cbWholeWord;
  QPushButton* Button2;
  std::unique_ptr<legacy::TkxPDFDocument> kxPDFDocument1;

private:
  void ShowMessage(const QString& AText);
  // Loads Edit1's file; false (after saying why) when it cannot be searched.
  bool LoadDocument();
  void ReportMatches();

  // The open dialog's file name, kept between its runs.
  QString FDialogFileName;
  bool FPasswordAsked = false;
};

// The occurrence message of a hit.
QString OccurrenceMessage(int32_t AOccurrence, const QString& ALine, double AX, double AY, int32_t APage);

}  // namespace finddemo
