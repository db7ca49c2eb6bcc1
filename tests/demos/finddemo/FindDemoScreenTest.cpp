// finddemo's window on the screen: every caption shows in full with the fonts installed,
// under the headless platform and on an X server (Xvfb), whose screenshot is looked at.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "demos/finddemo/Main.h"
#include "tests/demos/DemoScreenSupport.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace finddemo {
namespace {

TEST(FindDemoScreen, CaptionsShowInFull) {
  TForm1 LForm;
  ASSERT_TRUE(demotest::ShowAndWait(LForm));
  EXPECT_TRUE(demotest::CaptionsFit(LForm, {LForm.Label2, LForm.Button1, LForm.Label1, LForm.cbCaseSensitive,
                                            LForm.cbWholeWord, LForm.Button2}));
  // The edits still follow their captions on their rows, and the search button stays
  // right of the option boxes.
  EXPECT_GT(LForm.Edit1->x(), LForm.Label2->geometry().right());
  EXPECT_GT(LForm.Edit2->x(), LForm.Label1->geometry().right());
  EXPECT_GT(LForm.Button1->x(), LForm.Edit1->geometry().right());
  EXPECT_GT(LForm.Button2->x(), LForm.cbCaseSensitive->geometry().right());
  demotest::SaveScreenshot(LForm, "finddemo");
}

TEST(FindDemoScreen, CaptionsShowInFullOnAnXServer) {
  demotest::ExpectCaptionsInFullOnAnXServer("FindDemoScreen.CaptionsShowInFull", "finddemo", QSize(300, 120));
}

}  // namespace
}  // namespace finddemo
