// A form made in Designer with the viewer, the outline viewer and the search panel,
// compiled by uic, shows a document.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "components/document/kxPDFDoc.h"
#include "tests/components/design/ui_kxDesignerForm.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

TEST(DesignerForm, TheFormUicBuiltShowsADocument) {
  QStandardPaths::setTestModeEnabled(true);
  QWidget form;
  Ui::kxDesignerForm ui;
  ui.setupUi(&form);
  form.show();
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile((testsupport::SourceDir() / "samples/sample.pdf").u16string(), std::u16string()));
  ui.kxPDFViewer->SetPDFDocument(&document);
  ui.kxPDFViewer->SetActive(true);
  ui.kxPDFOutlineViewer->SetPDFDocument(&document);
  ui.kxPDFOutlineViewer->SetPDFViewer(ui.kxPDFViewer);
  ui.kxPDFSearchPanel->SetPDFViewer(ui.kxPDFViewer);
  ui.kxPDFViewer->Last();
  EXPECT_EQ(ui.kxPDFViewer->GetCurrentPageIndex(), 2);
  EXPECT_EQ(ui.kxPDFViewer->parentWidget(), &form);
}

}  // namespace
}  // namespace pdcomps
