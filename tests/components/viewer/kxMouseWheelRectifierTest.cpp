// A real wheel turn under Xvfb (xdotool) over a viewer that does not have the focus
// scrolls that viewer, and a turn over another widget reaches that widget as usual. The
// test runs itself again under Xvfb on Qt's X11 platform.
#include "components/viewer/kxMouseWheelRectifier.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

constexpr char kChildVariable[] = "PD_VIEWER_WHEEL_CHILD";

bool Xdotool(const QStringList& AArgs) { return QProcess::execute("xdotool", AArgs) == 0; }

TEST(MouseWheelRectifier, ARealWheelTurnScrollsTheViewerUnderTheMouse) {
  if (!std::getenv(kChildVariable)) {
    PD_SKIP_WITHOUT_TOOL("xvfb-run");
    PD_SKIP_WITHOUT_TOOL("xdotool");
    testing::RunUnderXvfb(kChildVariable, "MouseWheelRectifier.ARealWheelTurnScrollsTheViewerUnderTheMouse");
    return;
  }
  QStandardPaths::setTestModeEnabled(true);
  testing::TkxFakeViewerDocument document(testing::TkxFakeViewerDocument::Letter(10));
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* edit = new QLineEdit;
  auto* text = new QPlainTextEdit;
  for (int i = 0; i < 200; ++i) text->appendPlainText(QString("line %1").arg(i));
  auto* viewer = new TkxPDFViewer;
  layout->addWidget(edit);
  layout->addWidget(text);
  layout->addWidget(viewer, 1);
  window.resize(1200, 800);
  window.move(0, 0);
  window.show();
  viewer->SetViewerDocument(&document);
  viewer->SetZoomType(sztActualSize);
  viewer->SetActive(true);
  ASSERT_TRUE(testing::WaitFor([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
  window.activateWindow();
  edit->setFocus();
  ASSERT_TRUE(MouseWheelHookInstalled());
  testing::WaitFor([&] { return edit->hasFocus(); }, 2000);
  // Over the viewer: it scrolls without the focus.
  const QPoint overViewer = viewer->mapToGlobal(viewer->rect().center());
  ASSERT_TRUE(Xdotool({"mousemove", QString::number(overViewer.x()), QString::number(overViewer.y())}));
  testing::WaitFor([] { return false; }, 200);
  ASSERT_TRUE(Xdotool({"click", "5"}));
  EXPECT_TRUE(testing::WaitFor([&] { return viewer->GetVScrollPos() > 0; }, 3000));
  EXPECT_FALSE(viewer->hasFocus());
  // Over the text: the text scrolls, the viewer stays.
  const int before = viewer->GetVScrollPos();
  const QPoint overText = text->mapToGlobal(text->rect().center());
  ASSERT_TRUE(Xdotool({"mousemove", QString::number(overText.x()), QString::number(overText.y())}));
  testing::WaitFor([] { return false; }, 200);
  ASSERT_TRUE(Xdotool({"click", "5"}));
  EXPECT_TRUE(testing::WaitFor([&] { return text->verticalScrollBar()->value() > 0; }, 3000));
  EXPECT_EQ(viewer->GetVScrollPos(), before);
}

}  // namespace
}  // namespace pdcomps
