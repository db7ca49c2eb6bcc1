// formsdemo's window on the screen: every caption shows in full with the fonts installed,
// under the headless platform and on an X server (Xvfb), whose screenshot is looked at.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "demos/formsdemo/FormFill.h"
#include "tests/demos/DemoScreenSupport.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace formsdemo {
namespace {

TEST(FormFillScreen, CaptionsShowInFull) {
  TForm1 LForm;
  ASSERT_TRUE(demotest::ShowAndWait(LForm));
  EXPECT_TRUE(demotest::CaptionsFit(LForm, {LForm.Label1, LForm.btnOpenDoc, LForm.btnLoadFields, LForm.btnFillFields}));
  // The file name follows its caption, the buttons stay in their row, the grid below.
  EXPECT_GT(LForm.stFileName->x(), LForm.Label1->geometry().right());
  EXPECT_GT(LForm.btnLoadFields->x(), LForm.btnOpenDoc->geometry().right());
  EXPECT_GT(LForm.btnFillFields->x(), LForm.btnLoadFields->geometry().right());
  EXPECT_GT(LForm.sgFields->y(), LForm.btnFillFields->geometry().bottom());
  demotest::SaveScreenshot(LForm, "formsdemo");
}

TEST(FormFillScreen, CaptionsShowInFullOnAnXServer) {
  demotest::ExpectCaptionsInFullOnAnXServer("FormFillScreen.CaptionsShowInFull", "formsdemo", QSize(600, 400));
}

}  // namespace
}  // namespace formsdemo
