// The keyboard focus stays with the viewer while its page surfaces come and go: key
// navigation keeps working page after page, an input on a page that goes gives the
// focus back to the viewer, Tab from the viewer goes into the page's first text field,
// and the actions that follow the focus keep their target after Last and Save As.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPDFViewerActions.h"
#include "components/viewer/kxPageSurface.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"

namespace pdcomps {
namespace {

namespace fs = std::filesystem;

void Press(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr) << "nothing has the keyboard focus";
  QTest::keyClick(focused, static_cast<Qt::Key>(AKey), AModifiers);
}

TEST(ViewerFocus, TwentyPageDownsAfterAClickMoveTwentyPages) {
  testing::TViewerFixture f(testing::TkxFakeViewerDocument::Letter(40), 800, 600);
  TkxPDFViewer& v = *f.Viewer;
  QApplication::setActiveWindow(&v);
  v.SetZoomType(sztActualSize);
  f.Open();
  TkxPageSurface* first = v.GetPageSurfaceOf(1);
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_TRUE(testing::WaitFor([&] { return QApplication::focusWidget() == &v; }));
  for (int i = 1; i <= 20; ++i) {
    Press(Qt::Key_PageDown);
    ASSERT_EQ(v.GetCurrentPageIndex(), 1 + i) << "Page Down " << i;
    // The surface clicked on is long gone; the focus is not.
    EXPECT_EQ(QApplication::focusWidget(), &v) << "Page Down " << i;
  }
  Press(Qt::Key_End);
  EXPECT_EQ(v.GetCurrentPageIndex(), 40);
  Press(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(v.GetCurrentPageIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), &v);
}

// The reportlab form (a text field "name", ..., "notes" on both pages) in a viewer
// among other widgets, as an application has it.
class FocusAndActions : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("python3");
    QStandardPaths::setTestModeEnabled(true);
    auto* layout = new QVBoxLayout(&Window);
    Viewer = new TkxPDFViewer;
    layout->addWidget(Viewer);
    Window.resize(900, 800);
    Window.show();
    QApplication::setActiveWindow(&Window);
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(formtest::IndependentForm(Dir, false)), u""));
    Viewer->SetPDFDocument(&Doc);
    Viewer->SetZoomType(sztActualSize);
    Viewer->SetActive(true);
    ASSERT_TRUE(testing::WaitFor([&] { return Viewer->GetPageSurfaceOf(1) != nullptr; }));
  }
  void TearDown() override { SetViewerFileDialogHook(nullptr); }
  TkxEdit* Edit(int APage, const char* AName) {
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(APage);
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* edit = dynamic_cast<TkxEdit*>(surface->GetWidgetList().GetItem(i));
          edit && edit->GetFormField()->GetFieldName() == QString(AName).toStdU16String())
        return edit;
    return nullptr;
  }

  testsupport::TempDir Dir;
  QWidget Window;
  TkxPDFViewer* Viewer = nullptr;
  TkxPDFDocument Doc;
};

TEST_F(FocusAndActions, AnInputOnAPageThatGoesGivesTheFocusBackToTheViewer) {
  TkxEdit* name = Edit(1, "name");
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
  ASSERT_TRUE(name->GetInput() && name->GetInput()->hasFocus());
  QTest::keyClicks(name->GetInput(), "X");
  const std::u16string typed = name->GetInput()->toPlainText().toStdU16String();
  // The input's keys are its own: Page Down moves its caret, not the view.
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 1);
  // Its page goes (the viewer lays out anew): the text reaches the field, the focus
  // comes back to the viewer.
  Viewer->SetActive(false);
  EXPECT_EQ(QApplication::focusWidget(), Viewer);
  bool found = false;
  for (int32_t n = 1; n <= Doc.GetFormFieldCount(); ++n)
    if (std::unique_ptr<TkxPDFFormField> field = Doc.GetPDFFormField(n); field->GetFieldName() == u"name") {
      EXPECT_EQ(field->GetValue(), typed);
      found = true;
    }
  EXPECT_TRUE(found);
  Viewer->SetActive(true);
  ASSERT_TRUE(testing::WaitFor([&] { return Viewer->GetPageSurfaceOf(1) != nullptr; }));
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 2);
}

TEST_F(FocusAndActions, AfterADialogOverAnOpenInputTheViewerHasTheKeys) {
  TkxEdit* name = Edit(1, "name");
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
  ASSERT_TRUE(name->GetInput()->hasFocus());
  QTest::keyClicks(name->GetInput(), "Z");
  // Another window comes up (a file dialog) and goes again.
  QWidget dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // The platform hands windows the focus in events of its own: each change is awaited,
  // so that a late one cannot undo the next.
  ASSERT_TRUE(testing::WaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
  ASSERT_TRUE(testing::WaitFor([&] { return !name->GetInput()->hasFocus(); }));
  dialog.hide();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(testing::WaitFor([&] { return QGuiApplication::focusWindow() == Window.windowHandle(); }));
  ASSERT_TRUE(testing::WaitFor([&] { return QApplication::focusWidget() == Viewer; }));
  EXPECT_EQ(name->GetFormField()->GetValue(), name->GetInput()->toPlainText().toStdU16String());
  TkxPDFViewerLast last;
  testing::RunIdle();
  EXPECT_EQ(last.CurrentTarget(), Viewer);
  EXPECT_TRUE(last.isEnabled());
}

TEST_F(FocusAndActions, TabFromTheViewerGoesIntoTheFirstTextField) {
  QTest::mouseClick(Viewer->GetPageSurfaceOf(1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), Viewer);
  Press(Qt::Key_Tab);
  TkxEdit* name = Edit(1, "name");
  ASSERT_TRUE(name && name->GetInput());
  EXPECT_TRUE(name->GetInput()->hasFocus());
  // Reached by Tab, the prefilled value is selected whole: typing replaces it.
  EXPECT_EQ(name->GetInput()->textCursor().selectedText(), "Ann");
  QTest::keyClicks(name->GetInput(), "Bo");
  EXPECT_EQ(name->GetInput()->toPlainText(), "Bo");
  // Tab again: on to the next text field, its value selected too.
  Press(Qt::Key_Tab);
  TkxEdit* notes = Edit(1, "notes");
  ASSERT_TRUE(notes && notes->GetInput() && notes->GetInput()->hasFocus());
  EXPECT_EQ(notes->GetInput()->textCursor().selectedText(), notes->GetInput()->toPlainText());
}

TEST_F(FocusAndActions, UnboundActionsKeepTheirTargetAfterLastAndSaveAs) {
  TkxPDFViewerLast last;
  TkxPDFViewerFirst first;
  TkxPDFViewerNext next;
  TkxPDFViewerFileSaveAs saveAs;
  int saves = 0;
  auto saved = [&](int ANumber) { return Dir / ("as" + std::to_string(ANumber) + ".pdf"); };
  SetViewerFileDialogHook([&](bool, const QString&) { return QString::fromStdString(saved(++saves).string()); });
  QTest::mouseClick(Viewer->GetPageSurfaceOf(1), Qt::LeftButton, {}, QPoint(5, 5));
  testing::RunIdle();
  ASSERT_EQ(last.CurrentTarget(), Viewer);
  ASSERT_TRUE(last.isEnabled());
  last.trigger();
  testing::RunIdle();
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 2);
  EXPECT_EQ(first.CurrentTarget(), Viewer);
  EXPECT_TRUE(first.isEnabled());
  first.trigger();
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 1);
  saveAs.trigger();
  testing::RunIdle();
  EXPECT_TRUE(fs::exists(saved(1)));
  EXPECT_EQ(next.CurrentTarget(), Viewer);
  EXPECT_TRUE(next.isEnabled());
  next.trigger();
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 2);
  // An input had the focus when the page went: the actions still find the viewer.
  first.trigger();
  TkxEdit* name = Edit(1, "name");
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
  ASSERT_TRUE(name->GetInput()->hasFocus());
  EXPECT_EQ(last.CurrentTarget(), Viewer);
  QTest::keyClicks(name->GetInput(), "Q");
  const std::u16string typed = name->GetInput()->toPlainText().toStdU16String();
  saveAs.trigger();
  testing::RunIdle();
  EXPECT_EQ(last.CurrentTarget(), Viewer);
  EXPECT_TRUE(last.isEnabled());
  last.trigger();
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 2);
  // What the input showed is in the saved file.
  const formtest::TOracleForm oracle = formtest::ReadForm(saved(2));
  EXPECT_EQ(oracle.Pypdf.at("name"), QString::fromStdU16String(typed).toStdString()) << oracle.Output;
}

}  // namespace
}  // namespace pdcomps
