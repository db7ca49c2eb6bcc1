// formsdemo's window driven through its own handlers: load, list, fill through the grid,
// save through the settings dialog; the saved file is checked with qpdf.
#include "demos/formsdemo/FormFill.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace formsdemo {
namespace {

namespace fs = std::filesystem;

// Field name -> value as qpdf reports the saved form ("u:" text strings, "/" names),
// one entry per field (a radio group's widgets share theirs).
std::map<std::string, std::string> QpdfFieldValues(const fs::path& AFile, std::vector<std::string>* ANames = nullptr) {
  // --json-key=acroform limits the dump to the form. The exit code is not looked at: output that
  // does not parse as JSON gives an empty document, so the loop has nothing to walk and the caller
  // gets an empty map.
  const auto LRun = testsupport::RunTool({"qpdf", "--json", "--json-key=acroform", AFile.string()});
  const QJsonDocument LJson = QJsonDocument::fromJson(QByteArray::fromStdString(LRun.Output));
  std::map<std::string, std::string> LValues;
  for (const QJsonValue LField : LJson.object()["acroform"].toObject()["fields"].toArray()) {
    const std::string LName = LField["fullname"].toString().toStdString();
    // The first entry of a name wins. ANames keeps the order in which qpdf lists the fields, which
    // the map loses because it sorts by name.
    if (LValues.count(LName) != 0) continue;
    if (ANames != nullptr) ANames->push_back(LName);
    // A value that is not a string, such as null for a field never filled, becomes the empty
    // string. A real empty text would still carry its "u:" prefix.
    LValues[LName] = LField["value"].isString() ? LField["value"].toString().toStdString() : std::string();
  }
  return LValues;
}

// Each test gets its own form, folder and record of what the form asked of the outside world. The
// hooks set in SetUp stand between the form and the desktop, so a test clicks the real buttons and
// then reads FMessages, FOpened and FDialogs.
class FormFillTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The sample the build put beside the program, found as the program finds it.
    FForm.SetSourceFileName(TForm1::FindSampleDocument(QString::fromUtf8(PD_FORMSDEMO_PROGRAM_DIR)));
    FSample = fs::path(FForm.SourceFileName().toStdString());
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a sample
    // from somewhere else.
    ASSERT_EQ(FSample, fs::path(PD_FORMSDEMO_PROGRAM_DIR) / "PDFForm.pdf");
    ASSERT_TRUE(fs::exists(FSample)) << "the build copies the sample form beside the program";
    FOutput = FTemp / "FilledForm.pdf";
    FForm.SetOutputFileName(QString::fromStdString(FOutput.string()));
    FForm.OnShowMessage = [this](const QString& AText) { FMessages.push_back(AText.toStdString()); };
    FForm.OnShellOpen = [this](const std::string& AFileName) { FOpened.push_back(AFileName); };
    // The dialog is answered by clicking one of its own buttons, so nobody has to be there.
    // FCancelDialog is read at the moment of the call, which lets a test set it after SetUp, as
    // long as it does so before clicking fill.
    FForm.OnRunSettingsDialog = [this](legacy::TkxPDFSettingsDlg& ADialog) {
      ++FDialogs;
      (FCancelDialog ? ADialog.btnCancel : ADialog.btnOK)->click();
    };
  }

  std::string Cell(int ARow, int AColumn) const {
    const QTableWidgetItem* LItem = FForm.sgFields->item(ARow, AColumn);
    return LItem == nullptr ? std::string("<none>") : LItem->text().toStdString();
  }
  int RowOf(const std::string& AName) const {
    for (int i = 0; i < FForm.sgFields->rowCount(); ++i)
      if (Cell(i, fcName) == AName) return i;
    return -1;
  }
  // Needs a loaded grid, since rows exist only after a load. The ASSERT leaves only this helper:
  // the test goes on after a failure, but is marked as failed.
  void Type(const std::string& AName, const QString& AValue) {
    const int LRow = RowOf(AName);
    ASSERT_GE(LRow, 0) << AName;
    FForm.sgFields->item(LRow, fcValue)->setText(AValue);
  }
  // Gives a readable document whose load must end with no rows, as opposed to one that fails to
  // load. The cross-reference with its root entry has to be added before the data is taken.
  fs::path WriteDocumentWithoutForm() {
    auto LBuilder = legacytest::SimpleDocument(1);
    LBuilder.XRef("/Root 1 0 R");
    const fs::path LPath = FTemp / "noform.pdf";
    testsupport::WriteFile(LPath, LBuilder.Data());
    return LPath;
  }

  // Declared before the form, so it is destroyed after it: members go in reverse order of
  // declaration.
  testsupport::TempDir FTemp;
  TForm1 FForm;
  fs::path FSample;
  fs::path FOutput;
  std::vector<std::string> FMessages;
  std::vector<std::string> FOpened;
  int FDialogs = 0;
  bool FCancelDialog = false;
};

TEST_F(FormFillTest, StartsNamingTheSample) {
  EXPECT_EQ(FForm.windowTitle(), "Folioworks FormFilling Demo");
  EXPECT_EQ(FForm.stFileName->text(), QFileInfo(FForm.SourceFileName()).absoluteFilePath());
  EXPECT_EQ(FForm.sgFields->columnCount(), 6);
  const std::vector<std::string> LHeaders = {"Field#", "Field Name", "Field Type", "Allowed Values", "Current Value",
                                             "Read Only?"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FForm.sgFields->horizontalHeaderItem(i)->text().toStdString(), LHeaders[i]);
  EXPECT_EQ(FForm.sgFields->rowCount(), 0);
}

TEST_F(FormFillTest, TheSampleIsFoundBesideTheProgramOrAboveIt) {
  // Three levels below the temporary folder, so that the samples folder created there is found
  // only by climbing from build/demos/formsdemo.
  const fs::path LProgram = FTemp / "build/demos/formsdemo";
  fs::create_directories(LProgram);
  fs::create_directories(FTemp / "samples/forms");
  const QString LDir = QString::fromStdString(LProgram.string());
  // With no file anywhere the answer is still a path, the one under the program's own folder,
  // which does not exist. That is what lets a later load name the missing file.
  EXPECT_EQ(TForm1::FindSampleDocument(LDir).toStdString(), (LProgram / "samples/forms/PDFForm.pdf").string());
  testsupport::WriteFile(FTemp / "samples/forms/PDFForm.pdf", "x");
  EXPECT_EQ(fs::path(TForm1::FindSampleDocument(LDir).toStdString()), FTemp / "samples/forms/PDFForm.pdf");
  // Both candidates exist now, and the one beside the program wins. The content "x" is enough
  // because the search does not look inside the file.
  testsupport::WriteFile(LProgram / "PDFForm.pdf", "x");
  EXPECT_EQ(fs::path(TForm1::FindSampleDocument(LDir).toStdString()), LProgram / "PDFForm.pdf");
}

TEST_F(FormFillTest, LoadListsOneRowPerField) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  std::vector<std::string> LNames;
  // qpdf's reading of the same file is the reference for the number of rows, their order and their
  // values, so the test does not depend on a list written by hand.
  const auto LValues = QpdfFieldValues(FSample, &LNames);
  ASSERT_FALSE(LNames.empty());
  FForm.btnLoadFields->click();
  EXPECT_TRUE(FMessages.empty());
  ASSERT_EQ(FForm.sgFields->rowCount(), static_cast<int>(LNames.size()));
  for (int i = 0; i < FForm.sgFields->rowCount(); ++i) {
    EXPECT_EQ(Cell(i, fcIndex), std::to_string(i));
    EXPECT_EQ(Cell(i, fcName), LNames[static_cast<size_t>(i)]);
    std::string LExpected = LValues.at(LNames[static_cast<size_t>(i)]);
    // The grid shows bare values, so qpdf's type mark comes off first: "u:India" loses two
    // characters and "/Male" one.
    if (LExpected.rfind("u:", 0) == 0 || LExpected.rfind("/", 0) == 0) LExpected.erase(0, LExpected[0] == '/' ? 1 : 2);
    EXPECT_EQ(Cell(i, fcValue), LExpected) << LNames[static_cast<size_t>(i)];
    EXPECT_EQ(Cell(i, fcReadOnly), "False");
  }
  // Allowed values are joined by commas, and a value with a space in it is put in quotes: Germany
  // stays bare, "United States" does not.
  const std::map<std::string, std::pair<std::string, std::string>> LKinds = {
      {"name", {"TextField", ""}},
      {"gender", {"Radio", "Male,Female"}},
      {"country", {"Choice", "Germany,India,Japan,\"United States\""}},
      {"department", {"Choice", "Sales,\"Customer Service/Support\",Engineering"}},
      {"subscribe", {"CheckBox", "Off,Yes"}}};
  for (const auto& [LName, LKind] : LKinds) {
    const int LRow = RowOf(LName);
    ASSERT_GE(LRow, 0) << LName;
    EXPECT_EQ(Cell(LRow, fcKind), LKind.first) << LName;
    EXPECT_EQ(Cell(LRow, fcAllowed), LKind.second) << LName;
  }
}

TEST_F(FormFillTest, ReloadingShowsOnlyTheNewDocumentsRows) {
  FForm.btnLoadFields->click();
  // Without rows from the first load, the zero at the end would prove nothing about clearing the
  // grid.
  ASSERT_GT(FForm.sgFields->rowCount(), 0);
  FForm.SetSourceFileName(QString::fromStdString(WriteDocumentWithoutForm().string()));
  FForm.btnLoadFields->click();
  // A document without a form is no error: the grid is just empty.
  EXPECT_TRUE(FMessages.empty());
  EXPECT_EQ(FForm.sgFields->rowCount(), 0);
}

TEST_F(FormFillTest, AMissingSampleIsReported) {
  FForm.btnLoadFields->click();
  ASSERT_GT(FForm.sgFields->rowCount(), 0);
  FForm.SetSourceFileName(QString::fromStdString((FTemp / "missing.pdf").string()));
  FForm.btnLoadFields->click();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_NE(FMessages[0].find("File Not Found"), std::string::npos) << FMessages[0];
  EXPECT_NE(FMessages[0].find("missing.pdf"), std::string::npos) << FMessages[0];
  EXPECT_EQ(FForm.sgFields->rowCount(), 0);

  // The fill needs a loaded document, so it tries the load again, reports a second time and stops
  // before the settings dialog.
  FForm.btnFillFields->click();
  EXPECT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FDialogs, 0);
  EXPECT_FALSE(fs::exists(FOutput));
}

// A sample that loads without being read (it wants a password the demo does not have):
// both buttons say so, list nothing and save nothing.
TEST_F(FormFillTest, ASampleThatDoesNotLoadIsReported) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const fs::path LLocked = FTemp / "locked.pdf";
  // A user password that is not empty is needed to open the copy at all. 128 bits without AES
  // means RC4, which newer qpdf versions write only with --allow-weak-crypto.
  const auto LRun = testsupport::RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "user", "owner", "128",
                                          "--use-aes=n", "--", FSample.string(), LLocked.string()});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Output;
  FForm.btnLoadFields->click();
  // Rows of the good sample must be there first, so that the later zero shows they were removed by
  // the failed load.
  ASSERT_GT(FForm.sgFields->rowCount(), 0);
  FForm.SetSourceFileName(QString::fromStdString(LLocked.string()));
  FForm.btnLoadFields->click();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "The sample document " + LLocked.string() + " could not be loaded.");
  EXPECT_EQ(FForm.sgFields->rowCount(), 0);
  FForm.btnFillFields->click();
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1], FMessages[0]);
  EXPECT_EQ(FDialogs, 0);
  EXPECT_FALSE(fs::exists(FOutput));
}

TEST_F(FormFillTest, FillSavesTheSampleAndTypedValues) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  FForm.btnLoadFields->click();
  // Typed text takes precedence over the demo's own value: without it this field is saved as "Jane
  // Example", as FillBeforeLoadLoadsTheSample shows.
  Type("name", "Ada Lovelace");
  Type("comments", "Notes (first draft)");
  FForm.btnFillFields->click();

  // FMessages[0] is evaluated only when the assertion fails, and then the list has an element.
  ASSERT_TRUE(FMessages.empty()) << FMessages[0];
  EXPECT_EQ(FDialogs, 1);
  ASSERT_TRUE(fs::exists(FOutput));
  EXPECT_EQ(FOpened, std::vector<std::string>{FOutput.string()});
  const auto LCheck = testsupport::RunTool({"qpdf", "--check", FOutput.string()});
  EXPECT_EQ(LCheck.ExitCode, 0) << LCheck.Output;
  const auto LValues = QpdfFieldValues(FOutput);
  // Button fields (gender, subscribe) are saved as names with a slash, text and choice fields as
  // strings. Only name and comments were typed; the other values come from the demo.
  const std::map<std::string, std::string> LExpected = {
      {"name", "u:Ada Lovelace"},
      {"company", "u:Example Widgets Ltd."},
      {"email_id", "u:jane.example@example.com"},
      {"gender", "/Male"},
      {"country", "u:India"},
      {"department", "u:Customer Service/Support"},
      {"subscribe", "/Yes"},
      {"comments", "u:Notes (first draft)"}};
  for (const auto& [LName, LValue] : LExpected) EXPECT_EQ(LValues.at(LName), LValue) << LName;
  // The grid shows what was written.
  EXPECT_EQ(Cell(RowOf("name"), fcValue), "Ada Lovelace");
  EXPECT_EQ(Cell(RowOf("gender"), fcValue), "Male");
  // Checks that the values can be read on the page as well as in the field dictionaries; "-" sends
  // the text to standard output.
  const auto LText = testsupport::RunTool({"pdftotext", FOutput.string(), "-"});
  EXPECT_NE(LText.Output.find("Ada Lovelace"), std::string::npos) << LText.Output;
  EXPECT_NE(LText.Output.find("Example Widgets Ltd."), std::string::npos) << LText.Output;
}

TEST_F(FormFillTest, FillBeforeLoadLoadsTheSample) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  FForm.btnFillFields->click();
  ASSERT_TRUE(FMessages.empty()) << FMessages[0];
  ASSERT_TRUE(fs::exists(FOutput));
  EXPECT_GT(FForm.sgFields->rowCount(), 0);
  // Nothing was typed, so the demo's own value is saved.
  EXPECT_EQ(QpdfFieldValues(FOutput).at("name"), "u:Jane Example");
  // Loading again reads the sample from disk, which the fill did not touch.
  FForm.btnLoadFields->click();
  EXPECT_EQ(Cell(RowOf("name"), fcValue), "");
}

TEST_F(FormFillTest, CancellingTheDialogSavesNothing) {
  FCancelDialog = true;
  FForm.btnFillFields->click();
  // The dialog did come up, so it was the cancel that prevented the save, and it counts neither as
  // an error nor as a reason to open a file.
  EXPECT_EQ(FDialogs, 1);
  EXPECT_TRUE(FMessages.empty());
  EXPECT_FALSE(fs::exists(FOutput));
  EXPECT_TRUE(FOpened.empty());
}

TEST_F(FormFillTest, AValueTheFieldRefusesStopsTheFill) {
  FForm.btnLoadFields->click();
  // The radio group allows only Male and Female. The refusal comes while the values are being set,
  // before the dialog, hence no dialog and no output.
  Type("gender", "Other");
  FForm.btnFillFields->click();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "Invalid value for radio field");
  EXPECT_EQ(FDialogs, 0);
  EXPECT_FALSE(fs::exists(FOutput));
  // The typed text stays for the user to correct.
  EXPECT_EQ(Cell(RowOf("gender"), fcValue), "Other");
}

TEST_F(FormFillTest, OpenSourceHandsTheSampleToTheDesktop) {
  // Works without a load, and hands over the source file, not the filled one.
  FForm.btnOpenDoc->click();
  EXPECT_EQ(FOpened, std::vector<std::string>{FSample.string()});
}

}  // namespace
}  // namespace formsdemo
