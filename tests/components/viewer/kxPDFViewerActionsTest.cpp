// The viewer actions: the standard set, which viewer an action takes (the bound one,
// else the focused one with a document component), and what each does to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPDFViewerActions.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

namespace fs = std::filesystem;

// The path is built on the first call and the same object is handed out afterwards, so callers may
// keep the reference.
const fs::path& SamplePdf() {
  static const fs::path sample = testsupport::SourceDir() / "samples/sample.pdf";
  return sample;
}

// Two viewers in one window; A has a loaded document, B a document component only
// where asked.
class ViewerActionsTest : public ::testing::Test {
protected:
  // The order counts: the window is shown and made active before a test calls Focus(), because Qt
  // gives keyboard focus only to widgets of the active window. A failed load here is fatal, so
  // gtest skips the test body instead of running it on an empty document.
  void SetUp() override {
    // Test mode points QStandardPaths at separate test locations, away from the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    auto* layout = new QVBoxLayout(&Window);
    // Both viewers are children of Window, which deletes them; no test may delete A or B.
    A = new TkxPDFViewer(&Window);
    B = new TkxPDFViewer(&Window);
    layout->addWidget(A);
    layout->addWidget(B);
    Window.resize(500, 800);
    Window.show();
    QApplication::setActiveWindow(&Window);
    ASSERT_TRUE(DocA.LoadFromFile(SamplePdf().u16string(), std::u16string()));
    A->SetPDFDocument(&DocA);
    A->SetActive(true);
  }
  // The tests install lambdas that capture their locals by reference. Clearing both hooks here,
  // which also happens after a failed assertion, keeps a dead capture from being called by the
  // next test.
  void TearDown() override {
    SetViewerFileDialogHook(nullptr);
    SetViewerPrintHook(nullptr);
  }
  // Events are processed before returning, so focus changes still queued have been delivered when
  // the caller looks at an action.
  void Focus(QWidget* AWidget) {
    AWidget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }

  // Members are destroyed in reverse order: the actions and DocA go first, while viewer A still
  // exists and is linked to DocA, and Window takes the viewers with it last.
  QWidget Window;
  TkxPDFViewer* A = nullptr;
  TkxPDFViewer* B = nullptr;
  TkxPDFDocument DocA;
  TkxStandardPDFViewerActions Standard;
};

TEST_F(ViewerActionsTest, TheStandardSetHasNineteenActionsInOrder) {
  const std::vector<TkxPDFVieweractions*>& actions = Standard.Actions();
  // Fatal on a mismatch, since the checks below index the vector directly.
  ASSERT_EQ(actions.size(), 19u);
  EXPECT_EQ(actions.front()->objectName(), "kxPDFViewerFileOpen1");
  EXPECT_EQ(actions.front()->text(), "Open");
  EXPECT_NE(dynamic_cast<TkxPDFViewerSnapshotMode*>(actions[17]), nullptr);
  EXPECT_EQ(actions[17]->text(), "ViewerSnapshotMode");
  EXPECT_EQ(actions.back()->objectName(), "kxPDFViewerHighlightMode1");
  for (const TkxPDFVieweractions* action : actions) {
    EXPECT_EQ(action->property("category").toString(), kxViewerActionsCategory);
    EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_TRUE(action->toolTip() == action->text());
  }
}

// Being the target and being enabled are separate things. With B focused and no document
// component, zoom in already targets B but is disabled, while open stays enabled because it can
// supply the component itself.
TEST_F(ViewerActionsTest, UnboundActionsFollowTheFocusedViewerWithADocument) {
  TkxPDFViewerZoomIn zoomIn;
  TkxPDFViewerFileOpen open;
  Focus(B);  // B has no document component
  EXPECT_EQ(zoomIn.CurrentTarget(), B);
  EXPECT_FALSE(zoomIn.isEnabled());
  EXPECT_TRUE(open.isEnabled());
  Focus(A);
  EXPECT_TRUE(zoomIn.isEnabled());
  const double before = A->GetZoom();
  zoomIn.trigger();
  EXPECT_GT(A->GetZoom(), before);
  // A document component that holds nothing is still a target.
  TkxPDFDocument empty;
  B->SetPDFDocument(&empty);
  Focus(B);
  EXPECT_TRUE(zoomIn.isEnabled());
  // No expectation follows the trigger: going to the next page of a document without pages only
  // has to return normally.
  TkxPDFViewerNext next;
  next.trigger();
}

TEST_F(ViewerActionsTest, ABoundActionIgnoresOtherViewersUntilItsViewerGoes) {
  TkxPDFDocument docB;
  B->SetPDFDocument(&docB);
  auto* third = new TkxPDFViewer(&Window);
  TkxPDFViewerHandMode hand;
  // The binding is made while the viewer has neither focus nor a document, so the target checked
  // below can only come from the binding.
  hand.SetViewer(third);
  Focus(A);
  EXPECT_EQ(hand.CurrentTarget(), third);
  third->SetPDFDocument(&docB);
  testing::RunIdle();  // the next update enables it
  hand.trigger();
  EXPECT_EQ(third->GetViewerMode(), vmHand);
  // Hand is the mode a new viewer starts in, so A is moved to select first; otherwise the last
  // check would hold even if the action did nothing.
  A->SetViewerMode(vmSelect);
  EXPECT_EQ(A->GetViewerMode(), vmSelect);
  // Deleting the bound viewer must clear the action's pointer to it. The action then falls back to
  // the focused viewer, which is A since the Focus call above.
  delete third;
  EXPECT_EQ(hand.GetPDFViewer(), nullptr);
  EXPECT_EQ(hand.CurrentTarget(), A);
  hand.trigger();
  EXPECT_EQ(A->GetViewerMode(), vmHand);
}

// Make returns a new action that the caller owns; Done looks at the viewer after the trigger and
// tells whether the command took effect.
struct TCommandCase {
  const char* Name;
  std::function<TkxPDFVieweractions*()> Make;
  std::function<bool(TkxPDFViewer&)> Done;
};

TEST_F(ViewerActionsTest, EachCommandDoesItsJob) {
  // The cases share viewer A and run in order, each starting from the state the one before left.
  // On the two-page sample, last goes to 2, prior to 1, next to 2 and first to 1; anticlockwise
  // undoes clockwise and ends at ra0. Reordering or removing a case can break those after it.
  const std::vector<TCommandCase> cases = {
      {"fit page", [] { return new TkxPDFViewerFitPage; }, [](TkxPDFViewer& v) { return v.GetZoomType() == sztFitPage; }},
      {"fit width", [] { return new TkxPDFViewerFitWidth; }, [](TkxPDFViewer& v) { return v.GetZoomType() == sztFitWidth; }},
      {"actual size", [] { return new TkxPDFViewerActualSize; },
       [](TkxPDFViewer& v) { return v.GetZoomType() == sztActualSize; }},
      {"last", [] { return new TkxPDFViewerLast; }, [](TkxPDFViewer& v) { return v.GetCurrentPageIndex() == 2; }},
      {"prior", [] { return new TkxPDFViewerPrior; }, [](TkxPDFViewer& v) { return v.GetCurrentPageIndex() == 1; }},
      {"next", [] { return new TkxPDFViewerNext; }, [](TkxPDFViewer& v) { return v.GetCurrentPageIndex() == 2; }},
      {"first", [] { return new TkxPDFViewerFirst; }, [](TkxPDFViewer& v) { return v.GetCurrentPageIndex() == 1; }},
      {"clockwise", [] { return new TkxPDFViewerRotateClockwise90; },
       [](TkxPDFViewer& v) { return v.GetRotationAngle() == raCW90; }},
      {"anticlockwise", [] { return new TkxPDFViewerRotateAntiClockwise90; },
       [](TkxPDFViewer& v) { return v.GetRotationAngle() == ra0; }},
      {"select", [] { return new TkxPDFViewerSelectMode; }, [](TkxPDFViewer& v) { return v.GetViewerMode() == vmSelect; }},
      {"zoom", [] { return new TkxPDFViewerZoomMode; }, [](TkxPDFViewer& v) { return v.GetViewerMode() == vmZoom; }},
      {"snapshot", [] { return new TkxPDFViewerSnapshotMode; },
       [](TkxPDFViewer& v) { return v.GetViewerMode() == vmSnapshot; }},
      {"highlight", [] { return new TkxPDFViewerHighlightMode; },
       [](TkxPDFViewer& v) { return v.GetViewerMode() == vmHighlight; }},
      {"hand", [] { return new TkxPDFViewerHandMode; }, [](TkxPDFViewer& v) { return v.GetViewerMode() == vmHand; }},
  };
  for (const TCommandCase& c : cases) {
    std::unique_ptr<TkxPDFVieweractions> action(c.Make());
    action->SetViewer(A);
    EXPECT_TRUE(action->isEnabled()) << c.Name;
    action->trigger();
    EXPECT_TRUE(c.Done(*A)) << c.Name;
  }
}

TEST_F(ViewerActionsTest, OpenSaveAndPrintGoThroughTheirDialogs) {
  testsupport::TempDir dir;
  QString answer;
  bool askedSave = false;
  // The hook answers in place of the file dialog. It captures answer by reference, so assigning
  // answer before a trigger decides which file that trigger gets.
  SetViewerFileDialogHook([&](bool ASave, const QString& AFilter) {
    askedSave = ASave;
    EXPECT_EQ(AFilter, "Adobe PDF Files (*.pdf)");
    return answer;
  });
  TkxPDFViewerFileOpen open;
  open.SetViewer(B);
  open.trigger();  // cancelled
  EXPECT_EQ(B->GetPDFDocument(), nullptr);
  answer = QString::fromStdString(SamplePdf().string());
  open.trigger();
  // B started without a document component, so the one found here was made by the open action.
  TkxCustomPDFDocument* created = B->GetPDFDocument();
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->GetIsLoaded());
  open.trigger();
  EXPECT_EQ(B->GetPDFDocument(), created) << "opening again loads into the same component";

  TkxPDFViewerFileSaveAs save;
  save.SetViewer(B);
  answer = QString::fromStdString((dir / "saved.pdf").string());
  save.trigger();
  EXPECT_TRUE(askedSave);
  // The saved file is judged by an outside tool: qpdf exits with 0 only when its check finds
  // neither errors nor warnings.
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", (dir / "saved.pdf").string()}).ExitCode, 0);

  TkxPDFViewer* printed = nullptr;
  // The hook receives the viewer instead of a print job being started, so the test can compare it
  // with the bound one.
  SetViewerPrintHook([&](TkxPDFViewer& AViewer) { printed = &AViewer; });
  TkxPDFViewerPrintDoc print;
  print.SetViewer(A);
  print.trigger();
  EXPECT_EQ(printed, A);
}

TEST_F(ViewerActionsTest, OpenStartsANewDocumentAtPageOneOrWhereItsOpenActionPoints) {
  PD_SKIP_WITHOUT_TOOL("python3");
  testsupport::TempDir dir;
  const fs::path named = dir / "named.pdf";
  std::string problem;
  ASSERT_TRUE(testing::MakeFixture("make_named_outline.py", {named.string()}, problem)) << problem;
  QString answer;
  SetViewerFileDialogHook([&](bool, const QString&) { return answer; });
  TkxPDFViewerFileOpen open;
  open.SetViewer(A);
  // Actual size makes the scroll arithmetic below plain: one point is 96/72 of a pixel.
  A->SetZoomType(sztActualSize);
  // Left on page 2 of the sample, the sample opened again starts at its top.
  A->Last();
  ASSERT_EQ(A->GetCurrentPageIndex(), 2);
  answer = QString::fromStdString(SamplePdf().string());
  open.trigger();
  EXPECT_EQ(A->GetCurrentPageIndex(), 1);
  EXPECT_EQ(A->GetVScrollPos(), 0);
  // A file whose /OpenAction names "section.2" (XYZ 100 600 on page 2, 132 points below
  // its crop box's top) opens there.
  answer = QString::fromStdString(named.string());
  open.trigger();
  EXPECT_EQ(A->GetCurrentPageIndex(), 2);
  // 132 points are 176 pixels at 96 DPI, added to the scroll position of page 2. The minimum
  // covers a view too tall to scroll that far, where the position stops at the end of the range.
  const int expected = std::min(A->GetScrollPosFromPageIndex(2) + static_cast<int>(std::lround(132 * 96.0 / 72)),
                                A->GetVertScrollBar().GetCalcRange());
  EXPECT_NEAR(A->GetVScrollPos(), expected, 1);
  // From there, the sample again starts at page 1; so does a viewer opening its first.
  answer = QString::fromStdString(SamplePdf().string());
  open.trigger();
  EXPECT_EQ(A->GetCurrentPageIndex(), 1);
  // B has no document yet, so 7 is beyond anything it can show. Merely limiting it to the two-page
  // sample would give 2; reaching 1 shows that opening resets the page.
  B->SetCurrentPageIndex(7);
  open.SetViewer(B);
  open.trigger();
  EXPECT_EQ(B->GetCurrentPageIndex(), 1);
}

}  // namespace
}  // namespace pdcomps
