#pragma once
// The demo's one window: names the sample form, lists its fields in a grid, fills them
// and saves the filled copy.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "legacy/kxPDFDoc.h"
#include "legacy/ui/kxSettingsDlg.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace formsdemo {

// Grid columns.
enum TFieldColumn : int { fcIndex, fcName, fcKind, fcAllowed, fcValue, fcReadOnly, fcColumnCount };

class TForm1 : public QWidget {
  Q_OBJECT
public:
  explicit TForm1(QWidget* AParent = nullptr);
  ~TForm1() override;

  void FormCreate();
  void btnOpenDocClick();
  void btnLoadFieldsClick();
  void btnFillFieldsClick();

  // The sample form for a program in AProgramDir: AProgramDir/PDFForm.pdf when it is
  // there, else samples/forms/PDFForm.pdf in AProgramDir or the nearest folder above
  // it that has one; when none has, AProgramDir/samples/forms/PDFForm.pdf.
  static QString FindSampleDocument(const QString& AProgramDir);

  const QString& SourceFileName() const { return FSourceFileName; }
  void SetSourceFileName(const QString& AFileName);
  const QString& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const QString& AFileName) { FOutputFileName = AFileName; }

  // Hooks in place of the desktop when set (tests): messages, the settings dialog's
  // modal loop, and opening a file with its registered application.
  std::function<void(const QString& AText)> OnShowMessage;
  std::function<void(legacy::TkxPDFSettingsDlg& ADialog)> OnRunSettingsDialog;
  std::function<void(const std::string& AFileName)> OnShellOpen;

  QLabel* Label1;
  QLabel* stFileName;
  QPushButton* btnOpenDoc;
  QPushButton* btnLoadFields;
  QPushButton* btnFillFields;
  QTableWidget* sgFields;
  std::unique_ptr<legacy::TkxPDFDocument> kxPDFDocument1;

private:
  void ShowMessage(const QString& AText);
  void ShellOpen(const std::string& AFileName);
  // Loads the source file; false (after saying why) when it cannot be loaded.
  bool LoadDocument();
  // One row per field of the loaded document.
  void ListFields();
  // The values typed into the grid since it was listed, by field index.
  std::vector<std::pair<int32_t, QString>> EditedValues() const;
  void FillFields();

  QString FSourceFileName;
  QString FOutputFileName;
};

}  // namespace formsdemo
