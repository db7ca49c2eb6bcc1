// The in-place inputs on their own: the self-painted check control's toggling and
// painting, Tab delivered to every input's key events, and line breaking by width.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <string>

#include "components/viewer/kxInput.h"
#include "tests/legacy/ui/QtTestApp.h"

using namespace pdcomps;

namespace {

TEST(CheckInput, TogglesOncePerClickAndOnSpaceReleased) {
  TkxCheckInput check;
  EXPECT_EQ(check.size(), QSize(14, 14));
  int clicks = 0;
  check.OnClick = [&](QObject*) { ++clicks; };
  check.show();
  QTest::mouseClick(&check, Qt::LeftButton);
  EXPECT_TRUE(check.GetChecked());
  EXPECT_EQ(clicks, 1);
  QTest::mouseDClick(&check, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(check.GetChecked());
  // Set by code: repainted, no click.
  check.SetChecked(true);
  EXPECT_EQ(clicks, 2);
  QTest::keyPress(&check, Qt::Key_Space);
  EXPECT_TRUE(check.GetDowned());
  QTest::keyRelease(&check, Qt::Key_Space);
  EXPECT_FALSE(check.GetDowned());
  EXPECT_FALSE(check.GetChecked());
  EXPECT_EQ(clicks, 3);
  // A key-up of any key while pressed toggles.
  QTest::keyPress(&check, Qt::Key_Space);
  QTest::keyRelease(&check, Qt::Key_A);
  EXPECT_TRUE(check.GetChecked());
}

TEST(CheckInput, ADisabledControlPaintsGreyOnWhite) {
  TkxCheckInput check;
  check.resize(40, 40);
  check.SetCheckSymbol(u"\u2713");
  check.SetChecked(true);
  check.setEnabled(false);
  const QImage image = check.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(Qt::white));
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 2; x < image.width() - 2; ++x)
      if (qGray(image.pixel(x, y)) < 0xB0) ++dark;
  EXPECT_GT(dark, 0);
}

TEST(Inputs, TabReachesTheKeyEventsOfEveryInput) {
  TkxEditInput edit;
  TkxListInput list;
  TkxComboInput combo;
  TkxCheckInput check;
  int tabs = 0;
  auto count = [&](QObject*, int& AKey, Qt::KeyboardModifiers) {
    if (AKey == Qt::Key_Tab || AKey == Qt::Key_Backtab) ++tabs;
  };
  edit.OnKeyDown = list.OnKeyDown = combo.OnKeyDown = check.OnKeyDown = count;
  for (QWidget* input : std::initializer_list<QWidget*>{&edit, &list, &combo, &check}) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(input, &tab);
  }
  EXPECT_EQ(tabs, 4);
  // A consumed key types nothing.
  edit.clear();
  edit.OnKeyDown = [](QObject*, int& AKey, Qt::KeyboardModifiers) {
    if (AKey == Qt::Key_Tab) AKey = 0;
  };
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(edit.toPlainText(), "");
}

TEST(Inputs, MaximumLengthOfTheEdit) {
  TkxEditInput edit;
  edit.SetMaxLength(3);
  QTest::keyClicks(&edit, "abcdef");
  EXPECT_EQ(edit.toPlainText(), "abc");
}

TEST(Inputs, LineBreaksByWidth) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  QFont smaller(font);
  smaller.setPointSize(10);
  const QFontMetrics metrics(smaller);
  int five = 0, nine = 0;
  const std::u16string text = u"aaaa bbbb";
  for (size_t i = 0; i < text.size(); ++i) {
    const int w = metrics.horizontalAdvance(QChar(text[i]));
    if (i < 5) five += w;
    nine += w;
  }
  EXPECT_EQ(InsertLineBreakByWidth(u"", font, 100), u"");
  EXPECT_EQ(InsertLineBreakByWidth(text, font, nine + 1), text);
  EXPECT_EQ(InsertLineBreakByWidth(text, font, five + 1), u"aaaa \r\nbbbb");
  // Breaks already in the text stay.
  EXPECT_EQ(InsertLineBreakByWidth(u"ab\r\ncd", font, 1000), u"ab\r\ncd");
}

TEST(Inputs, LineHeightAndRoomOnTheCaretLine) {
  TkxEditInput edit;
  edit.resize(300, 200);
  edit.show();
  edit.setPlainText("one\ntwo\nthree");
  const int w = QFontMetrics(edit.font()).boundingRect("W").height();
  EXPECT_EQ(GetLineHeight(edit), 3 * w);
  edit.moveCursor(QTextCursor::End);
  EXPECT_TRUE(CanCharFitInLine(edit));
  edit.setPlainText(QString(200, 'W'));
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  edit.moveCursor(QTextCursor::End);
  EXPECT_FALSE(CanCharFitInLine(edit));
}

}  // namespace
