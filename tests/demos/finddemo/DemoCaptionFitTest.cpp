// The demos' caption fitting: designed places stay where captions fit; a caption that
// does not fit grows, pushing what stands right of it on its row, and the window grows.
#include "demos/DemoCaptionFit.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "tests/legacy/ui/QtTestApp.h"

namespace {

struct TRow {
  QWidget Form;
  QLabel* Caption;
  QLineEdit* Edit;
  QLineEdit* Far;
  QLineEdit* Below;
  explicit TRow(const QString& ACaption) {
    Form.resize(300, 100);
    Caption = new QLabel(ACaption, &Form);
    Caption->setGeometry(8, 8, 40, 20);
    Edit = new QLineEdit(&Form);
    Edit->setGeometry(50, 8, 100, 20);
    Far = new QLineEdit(&Form);
    Far->setGeometry(250, 8, 40, 20);
    Below = new QLineEdit(&Form);
    Below->setGeometry(50, 40, 100, 20);
  }
};

TEST(DemoCaptionFit, AFittingCaptionLeavesTheDesignAlone) {
  TRow LRow("ab");
  ASSERT_LE(LRow.Caption->sizeHint().width(), 40);
  EXPECT_EQ(demos::FitCaptions(LRow.Form, {LRow.Caption}), QSize(300, 100));
  EXPECT_EQ(LRow.Caption->geometry(), QRect(8, 8, 40, 20));
  EXPECT_EQ(LRow.Edit->geometry(), QRect(50, 8, 100, 20));
}

TEST(DemoCaptionFit, AWideCaptionPushesItsRowAndTheWindow) {
  TRow LRow("a caption far too wide for forty pixels, and then some more");
  const int LHint = LRow.Caption->sizeHint().width();
  ASSERT_GT(LHint, 250);
  const QSize LSize = demos::FitCaptions(LRow.Form, {LRow.Caption});
  EXPECT_EQ(LRow.Caption->width(), LHint);
  // The edit keeps its designed distance; the far one keeps at most 8 pixels.
  EXPECT_EQ(LRow.Edit->x(), LRow.Caption->geometry().right() + 3);
  EXPECT_EQ(LRow.Far->x(), LRow.Edit->geometry().right() + 8);
  EXPECT_EQ(LRow.Below->geometry(), QRect(50, 40, 100, 20));
  // The right margin of 10 pixels stays.
  EXPECT_EQ(LSize, QSize(LRow.Far->geometry().right() + 1 + 10, 100));
}

}  // namespace
