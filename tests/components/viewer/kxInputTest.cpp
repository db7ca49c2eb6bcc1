// The in-place inputs on their own: the self-painted check control's toggling and
// painting, Tab delivered to every input's key events, line breaking by width, the
// edit's limits (MaxLength in code points, single lines) met by typed keys, input-method
// commits and pastes alike, and font sizes that fit a height.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QImage>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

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
  // The double click adds one to the count, from 1 to 2, and flips the box once, back to
  // unchecked.
  QTest::mouseDClick(&check, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(check.GetChecked());
  // Set by code: repainted, no click.
  check.SetChecked(true);
  EXPECT_EQ(clicks, 2);
  // Pressing Space only sets the pressed state. The toggle and the third click come with the
  // release, so the box set by code above ends unchecked.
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
  // grab() renders the widget into a pixmap without it being shown. The corner pixel samples the
  // grey frame, and (3, 3) the white ground inside it.
  const QImage image = check.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(Qt::white));
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 2; x < image.width() - 2; ++x)
      if (qGray(image.pixel(x, y)) < 0xB0) ++dark;
  EXPECT_GT(dark, 0);
}

// QWidget::event normally spends Tab on moving the focus before keyPressEvent runs, so an input
// has to let the key through for OnKeyDown to see it. One shared counter serves the four inputs,
// and a total of 4 means one call for each.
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
  // The key arrives by reference, and a handler consumes it by writing 0. The edit is cleared
  // first because the Tab sent above was not consumed and may have left text.
  edit.OnKeyDown = [](QObject*, int& AKey, Qt::KeyboardModifiers) {
    if (AKey == Qt::Key_Tab) AKey = 0;
  };
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(edit.toPlainText(), "");
}

TEST(Inputs, MaximumLengthOfTheEdit) {
  TkxEditInput edit;
  edit.SetMaxLength(3);
  // keyClicks sends one key event per character, so a, b and c fill the limit and the other three
  // are turned away one at a time.
  QTest::keyClicks(&edit, "abcdef");
  EXPECT_EQ(edit.toPlainText(), "abc");
}

// Every way text comes in meets the same limit, counted in characters (code points).
TEST(Inputs, NothingComesInPastTheMaximumLength) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  struct TCase {
    const char* Name;
    // 0 means no limit, as the cases with long pastes and a zero here show.
    int MaxLength;
    bool SingleLine;
    QString Before;
    std::function<void(TkxEditInput&)> Put;
    QString After;
    // Whether OnRefused fires at least once while Put runs; how often is not checked.
    bool Refused;
  };
  // The returned function copies the text, since it runs long after the temporary passed in is
  // gone. The helpers below do the same.
  auto commit = [](const QString& AText) {
    return [AText](TkxEditInput& AEdit) {
      QInputMethodEvent event;
      event.setCommitString(AText);
      QApplication::sendEvent(&AEdit, &event);
    };
  };
  // The whole string travels in a single key event, which keyClicks would split, so the edit has
  // to cut inside one event: "xyz" after "ab" with a limit of 4 keeps "xy".
  auto key = [](const QString& AText, int AKey = Qt::Key_unknown) {
    return [AText, AKey](TkxEditInput& AEdit) {
      QKeyEvent event(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
      QApplication::sendEvent(&AEdit, &event);
    };
  };
  auto paste = [](const QString& AText) {
    return [AText](TkxEditInput& AEdit) {
      QApplication::clipboard()->setText(AText);
      AEdit.paste();
    };
  };
  // The room left is MaxLength less the characters already there. In "a commit never splits a
  // pair" it is 3 - 2 = 1, so the two-unit face goes in whole and "x" is refused. A pasted "\r\n"
  // becomes one "\n" in a multi-line input, so "ab", "c" and the break make 4. Breaks dropped from
  // a single-line input count as a refusal even with no limit.
  const std::vector<TCase> cases = {
      {"a commit within the limit", 5, true, "ab", commit("cd"), "abcd", false},
      {"an input-method commit", 5, true, "abc", commit("defgh"), "abcde", true},
      {"a commit at the limit", 3, true, "abc", commit("d"), "abc", true},
      {"a key event of several characters", 4, true, "ab", key("xyz"), "abxy", true},
      {"a paste of pairs counts characters", 3, true, "a", paste(face + face + face), "a" + face + face, true},
      {"a paste never splits a pair", 2, true, "", paste(face + face + face), face + face, true},
      {"a commit never splits a pair", 3, true, "ab", commit(face + "x"), "ab" + face, true},
      {"Enter in a single-line input", 0, true, "ab", key("\r", Qt::Key_Return), "ab", true},
      {"line breaks pasted into a single-line input", 0, true, "", paste("one\ntwo\r\nthree"), "onetwothree", true},
      {"a paste of lines into a multi-line input", 0, false, "a", paste("b\r\nc"), "ab\nc", false},
      {"a line break counts one in a multi-line input", 4, false, "ab", paste("c\r\nde"), "abc\n", true},
      {"Enter at the limit", 2, false, "ab", key("\r", Qt::Key_Return), "ab", true},
  };
  for (const TCase& c : cases) {
    TkxEditInput edit;
    edit.resize(400, 100);
    edit.SetMaxLength(c.MaxLength);
    edit.SetSingleLine(c.SingleLine);
    edit.SetText(c.Before);
    // Text goes in at the cursor, and the expected results all have it after Before.
    edit.moveCursor(QTextCursor::End);
    int refused = 0;
    // Hooked up only after SetText, so that only what Put brings in is counted.
    edit.OnRefused = [&](QObject*) { ++refused; };
    c.Put(edit);
    EXPECT_EQ(edit.toPlainText(), c.After) << c.Name;
    EXPECT_EQ(refused > 0, c.Refused) << c.Name;
    // Never half a pair.
    const QString text = edit.toPlainText();
    // A high surrogate must be followed by its low one, which the extra step then skips. A low
    // surrogate met by the loop itself has therefore lost its partner.
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text.at(i).isHighSurrogate()) {
        ASSERT_TRUE(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) << c.Name;
        ++i;
      } else {
        EXPECT_FALSE(text.at(i).isLowSurrogate()) << c.Name;
      }
  }
}

TEST(Inputs, CharactersAreCodePoints) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  EXPECT_EQ(CodePointCount(""), 0);
  EXPECT_EQ(CodePointCount("abc"), 3);
  // Five UTF-16 units but three characters.
  EXPECT_EQ(CodePointCount(face + "a" + face), 3);
  // A lone surrogate counts as one.
  EXPECT_EQ(CodePointCount(face.left(1) + "a"), 2);
  EXPECT_EQ(LeftCodePoints(face + face, 1), face);
  EXPECT_EQ(LeftCodePoints("a" + face, 1), "a");
  // A count beyond the end gives the whole text.
  EXPECT_EQ(LeftCodePoints("abc", 9), "abc");
  EXPECT_EQ(LeftCodePoints("abc", 0), "");
}

TEST(Inputs, AFontSizeFitsItsHeight) {
  const QFont font(QStringLiteral("DejaVu Sans"));
  for (int height : {6, 15, 23, 60}) {
    // The result must be the largest whole pixel size whose line height still fits: it fits
    // itself, and one pixel more does not.
    const int size = FittingPixelSize(font, height);
    QFont fitted(font);
    fitted.setPixelSize(size);
    EXPECT_LE(QFontMetricsF(fitted).height(), height) << height;
    fitted.setPixelSize(size + 1);
    EXPECT_GT(QFontMetricsF(fitted).height(), height) << height;
  }
  // With no height at all the size stays at 1, as QFont accepts only pixel sizes above zero.
  EXPECT_EQ(FittingPixelSize(font, 0), 1);
}

TEST(Inputs, LineBreaksByWidth) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  QFont smaller(font);
  smaller.setPointSize(10);
  // The expected widths are measured at 10 points although the 12-point font is passed below: the
  // breaks fall where the text two points smaller needs them.
  const QFontMetrics metrics(smaller);
  int five = 0, nine = 0;
  const std::u16string text = u"aaaa bbbb";
  // Advances are summed character by character, not taken for the whole string, where kerning
  // could change the total. five covers "aaaa " with its space, nine the whole text.
  for (size_t i = 0; i < text.size(); ++i) {
    const int w = metrics.horizontalAdvance(QChar(text[i]));
    if (i < 5) five += w;
    nine += w;
  }
  EXPECT_EQ(InsertLineBreakByWidth(u"", font, 100), u"");
  EXPECT_EQ(InsertLineBreakByWidth(text, font, nine + 1), text);
  // One pixel over five holds "aaaa " but no "b", so the break goes in after the space, which
  // stays on the first line.
  EXPECT_EQ(InsertLineBreakByWidth(text, font, five + 1), u"aaaa \r\nbbbb");
  // Breaks already in the text stay.
  EXPECT_EQ(InsertLineBreakByWidth(u"ab\r\ncd", font, 1000), u"ab\r\ncd");
}

TEST(Inputs, LineHeightAndRoomOnTheCaretLine) {
  TkxEditInput edit;
  edit.resize(300, 200);
  edit.show();
  edit.setPlainText("one\ntwo\nthree");
  // The unit is the height of the drawn "W", not the font's line spacing, and three lines give
  // three of them.
  const int w = QFontMetrics(edit.font()).boundingRect("W").height();
  EXPECT_EQ(GetLineHeight(edit), 3 * w);
  edit.moveCursor(QTextCursor::End);
  EXPECT_TRUE(CanCharFitInLine(edit));
  edit.setPlainText(QString(200, 'W'));
  // Without wrapping, the 200 letters stay on one line far wider than the 300-pixel edit. Wrapped,
  // the caret could stand on a short last line with room left.
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  // setPlainText puts the cursor back at the start, so it is moved to the end again before the
  // check.
  edit.moveCursor(QTextCursor::End);
  EXPECT_FALSE(CanCharFitInLine(edit));
}

}  // namespace
