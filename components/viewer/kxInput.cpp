/*
 * Implements the in-place edit, the self-painted check control and the text measurements behind
 * them. In the edit, typed keys, input-method commits and pastes or drops meet in AdmitReplacing,
 * which applies three limits in a fixed order: line breaks, length, then visible area. The caller
 * compares the result with the normalized input; when they differ, only the admitted start goes in
 * and Refused reports it. The check control keeps one pressed flag for mouse and keyboard, set on
 * press and turned into a toggle on release.
 */
#include "components/viewer/kxInput.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "components/viewer/kxRegions.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

// What a box is short of before it counts as full, in pixels.
constexpr int cFullMargin = 50;

}  // namespace

QFont SymbolFont(int APixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // QFont accepts only pixel sizes above zero, so a control shrunk to nothing still gets a valid
  // font.
  font.setPixelSize(std::max(1, APixelSize));
  return font;
}

// ---- The edit

namespace {

bool IsLineBreak(char32_t ACode) { return ACode == u'\n' || ACode == u'\r' || ACode == 0x2028 || ACode == 0x2029; }

// Line breaks of any kind as one "\n" each (CR LF once).
QString NormalizedBreaks(const QString& AText) {
  QString text = AText;
  // The pair has to go first: replacing the lone CR before it would turn "a\r\nb" into "a\n\nb",
  // two breaks instead of one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QChar(0x2028), u'\n');
  text.replace(QChar(0x2029), u'\n');
  return text;
}

// Text that a key puts in: printable characters and line breaks only (Backspace,
// Escape and control keys bring text too).
bool IsInsertion(const QString& AText) {
  if (AText.isEmpty()) return false;
  // Going through UCS-4 tests a character outside the basic plane as one code point; its two
  // surrogates taken singly would not count as printable.
  for (const char32_t code : AText.toUcs4())
    if (!IsLineBreak(code) && !QChar::isPrint(code)) return false;
  return true;
}

}  // namespace

int CodePointCount(const QString& AText) {
  int count = 0;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    // The bounds check comes before the look at the next unit, so a high surrogate at the very end
    // is counted alone.
    if (AText.at(i).isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

QString LeftCodePoints(const QString& AText, int ACount) {
  qsizetype end = 0;
  // Each round advances by one whole character, two units for a surrogate pair and one otherwise.
  // A count of zero or less gives an empty string, and a count beyond the length gives the whole
  // text.
  for (int taken = 0; taken < ACount && end < AText.size(); ++taken)
    end += AText.at(end).isHighSurrogate() && end + 1 < AText.size() && AText.at(end + 1).isLowSurrogate() ? 2 : 1;
  return AText.left(end);
}

int FittingPixelSize(const QFont& AFont, int AHeight) {
  QFont font(AFont);
  int size = std::max(1, AHeight);
  // Line heights grow with the size: step down from the height itself.
  for (; size > 1; --size) {
    font.setPixelSize(size);
    // Measured as the edit lays a line out: fractional, leading included.
    const QFontMetricsF metrics(font);
    // Stops at the first, and so largest, size that fits. A negative leading is taken as 0 so that
    // it cannot make a line look shorter than its height. If nothing fits, the loop ends at size
    // 1.
    if (metrics.height() + std::max(0.0, metrics.leading()) <= AHeight) break;
  }
  return size;
}

TkxEditInput::TkxEditInput(QWidget* AParent) : TkxInputControl<QPlainTextEdit>(AParent) {
  setTabChangesFocus(false);
  setFrameShape(QFrame::Box);
  // Small fields need their height for the text.
  document()->setDocumentMargin(1);
}

void TkxEditInput::SetAlignment(Qt::Alignment AValue) {
  // The option is read, changed and set back so that its other settings survive. TextFits starts
  // from the same option.
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(AValue);
  document()->setDefaultTextOption(option);
}

int TkxEditInput::CharacterCount() const { return CodePointCount(toPlainText()); }

QString TkxEditInput::Replaced(const QString& AInsert, const QTextCursor& ARange) const {
  const QTextCursor& cursor = ARange;
  // Positions in the document and in its plain text agree: a block break is one "\n".
  QString text = toPlainText();
  text.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), AInsert);
  return text;
}

bool TkxEditInput::TextFits(const QString& AText) const {
  const qreal margin = document()->documentMargin();
  const QRect area = contentsRect();
  // Room for the caret is taken off as well, so that it still shows after the last character of a
  // full line.
  const qreal width = area.width() - 2 * margin - cursorWidth();
  const qreal height = area.height() - 2 * margin;
  const bool wraps = lineWrapMode() != QPlainTextEdit::NoWrap;
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  qreal used = 0;
  // Splitting keeps empty lines, so blank lines and a trailing break use up height too.
  for (const QString& line : AText.split(u'\n')) {
    // Laid out as the edit lays its blocks out.
    QTextLayout layout(line, font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLeadingIncluded(true);
      // Without wrapping, the huge width keeps the line in one row, and its natural width can then
      // be compared with the real one on the next line.
      row.setLineWidth(wraps ? width : 1e6);
      if (!wraps && row.naturalTextWidth() > width) return false;
      used += row.height();
    }
    layout.endLayout();
  }
  return used <= height;
}

QString TkxEditInput::Admit(const QString& AText) const { return AdmitReplacing(AText, textCursor()); }

QString TkxEditInput::AdmitReplacing(const QString& AText, const QTextCursor& ARange) const {
  QString text = NormalizedBreaks(AText);
  if (FSingleLine) text.remove(u'\n');
  if (FMaxLength > 0) {
    // The replaced text gives its room back. With a limit of 10, contents of 8 characters and 3
    // selected, 5 others remain and 5 characters may come in. Contents set by the program may
    // already exceed the limit; the floor of 0 then admits nothing. selectedText marks a block
    // break with one U+2029, which counts one like the "\n" in the plain text.
    const int others = CharacterCount() - CodePointCount(ARange.selectedText());
    text = LeftCodePoints(text, std::max(0, FMaxLength - others));
  }
  if (FDoNotScroll && !TextFits(Replaced(text, ARange))) {
    // The longest start of it that still fits.
    int fits = 0, fails = CodePointCount(text);
    // Bisection: the full count is known to fail, while 0 is the fallback and is never measured.
    // With 5 characters of which 3 fit, the middles 2 and 3 fit and 4 fails, which leaves 3. When
    // the contents overflow already, every middle fails and nothing is admitted.
    while (fails - fits > 1) {
      const int mid = (fits + fails) / 2;
      (TextFits(Replaced(LeftCodePoints(text, mid), ARange)) ? fits : fails) = mid;
    }
    text = LeftCodePoints(text, fits);
  }
  return text;
}

void TkxEditInput::Refused() {
  QApplication::beep();
  if (OnRefused) OnRefused(this);
}

void TkxEditInput::TypedKey(QKeyEvent* AEvent) {
  const QString text = AEvent->text();
  // Keys that insert nothing printable go straight to the edit, so deleting and moving still work
  // when the field is full.
  if (!IsInsertion(text)) {
    TkxInputControl<QPlainTextEdit>::TypedKey(AEvent);
    return;
  }
  const QString kept = Admit(text);
  // The comparison needs the normalized text: Enter may bring "\r", which Admit returns as "\n",
  // and against the raw text it would look refused.
  if (kept == NormalizedBreaks(text)) {
    TkxInputControl<QPlainTextEdit>::TypedKey(AEvent);
    return;
  }
  if (!kept.isEmpty()) {
    // textCursor() returns a copy; inserting through it replaces the selection, and setting it
    // back puts the caret after the new text.
    QTextCursor cursor = textCursor();
    cursor.insertText(kept);
    setTextCursor(cursor);
  }
  Refused();
  AEvent->accept();
}

void TkxEditInput::inputMethodEvent(QInputMethodEvent* AEvent) {
  const QString commit = AEvent->commitString();
  // Without a commit the event only updates the composition, which is not yet part of the
  // contents, so no limit applies.
  if (commit.isEmpty()) {
    TkxInputControl<QPlainTextEdit>::inputMethodEvent(AEvent);
    return;
  }
  // The text the commit replaces around the caret goes first, as the edit removes it.
  QTextCursor replaced = textCursor();
  if (!replaced.hasSelection() && AEvent->replacementLength() > 0) {
    // The start is relative to the caret: at position 5, a start of -2 and a length of 2 select 3
    // to 5. characterCount() includes the final block separator, hence the last valid position is
    // one less.
    const int from = std::clamp(replaced.position() + AEvent->replacementStart(), 0, document()->characterCount() - 1);
    const int to = std::clamp(from + AEvent->replacementLength(), 0, document()->characterCount() - 1);
    replaced.setPosition(from);
    replaced.setPosition(to, QTextCursor::KeepAnchor);
  }
  const QString kept = AdmitReplacing(commit, replaced);
  if (kept == NormalizedBreaks(commit)) {
    TkxInputControl<QPlainTextEdit>::inputMethodEvent(AEvent);
    return;
  }
  // The trimmed event keeps the composition, its attributes and the replacement range, so the edit
  // removes the same text that was measured above.
  QInputMethodEvent trimmed(AEvent->preeditString(), AEvent->attributes());
  trimmed.setCommitString(kept, AEvent->replacementStart(), AEvent->replacementLength());
  TkxInputControl<QPlainTextEdit>::inputMethodEvent(&trimmed);
  Refused();
}

void TkxEditInput::insertFromMimeData(const QMimeData* ASource) {
  if (!ASource || !ASource->hasText()) return;
  const QString text = ASource->text();
  const QString kept = Admit(text);
  // Only what is inserted is cut down; the clipboard keeps whatever it holds.
  if (!kept.isEmpty()) {
    QTextCursor cursor = textCursor();
    cursor.insertText(kept);
    setTextCursor(cursor);
  }
  if (kept != NormalizedBreaks(text)) Refused();
}

// ---- List and drop-down

TkxListInput::TkxListInput(QWidget* AParent) : TkxInputControl<QListWidget>(AParent) {}

TkxComboInput::TkxComboInput(QWidget* AParent) : TkxInputControl<QComboBox>(AParent) { setEditable(false); }

// ---- The check control

TkxCheckInput::TkxCheckInput(QWidget* AParent) : QWidget(AParent) {
  resize(14, 14);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

void TkxCheckInput::SetCheckSymbol(const std::u16string& AValue) {
  if (AValue == FCheckSymbol) return;
  FCheckSymbol = AValue;
  update();
}

void TkxCheckInput::SetChecked(bool AValue) {
  if (AValue == FChecked) return;
  FChecked = AValue;
  update();
}

void TkxCheckInput::Toggle() {
  FChecked = !FChecked;
  update();
  if (OnClick) OnClick(this);
}

bool TkxCheckInput::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    // This control does not derive from TkxInputControl, so it routes Tab itself; QWidget::event
    // would use the key to move the focus and OnKeyDown would not see it.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  // Accelerator characters are ignored.
  if (AEvent->type() == QEvent::Shortcut) return true;
  return QWidget::event(AEvent);
}

void TkxCheckInput::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  const bool enabled = isEnabled();
  painter.fillRect(r, ToQColor(!enabled || FDowned ? 0xC0C0C0 : 0xFFFF00));
  if (enabled) {
    if (FFocused) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = r.adjusted(2, 2, -2, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    painter.setPen(QPen(ToQColor(FActive ? 0xFF0000 : 0x000000), 1));
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setPen(QPen(ToQColor(0x808080), 1));
    painter.setBrush(Qt::white);
  }
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without the
  // adjustment the right and bottom edges would be clipped.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  if (!FChecked) return;
  // The symbol follows the control's width: at the initial 14 pixels, 14 × 0.8 = 11.2 gives a font
  // of 11 pixels.
  painter.setFont(SymbolFont(static_cast<int>(rtl::PascalRound(r.width() * 0.8))));
  painter.setPen(enabled ? palette().color(QPalette::WindowText) : palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(r, Qt::AlignCenter, QString::fromStdU16String(FCheckSymbol));
}

void TkxCheckInput::enterEvent(QEnterEvent*) {
  if (!FActive) {
    FActive = true;
    update();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TkxCheckInput::leaveEvent(QEvent*) {
  if (FActive) {
    FActive = false;
    update();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TkxCheckInput::mousePressEvent(QMouseEvent* AEvent) {
  // A press while the control is already held down, for example by Space, is ignored, so the two
  // do not add up.
  if (AEvent->button() != Qt::LeftButton || FDowned) return;
  FDowned = true;
  if (!hasFocus() && isEnabled()) setFocus(Qt::MouseFocusReason);
  update();
}

void TkxCheckInput::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton || !FDowned) return;
  FDowned = false;
  update();
  Toggle();
}

// Qt sends press, release, double click, release. The first release toggles once and this handler
// once more; the last release finds FDowned false and does nothing. Two quick clicks therefore
// give two toggles.
void TkxCheckInput::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) Toggle();
}

void TkxCheckInput::keyPressEvent(QKeyEvent* AEvent) {
  if (!FDowned && AEvent->key() == Qt::Key_Space && !AEvent->isAutoRepeat()) {
    FDowned = true;
    update();
  }
  int key = AEvent->key();
  // The handler gets a copy of the key code, and the event is accepted whatever it does with it,
  // so keys do not travel on to the parent.
  if (OnKeyDown) OnKeyDown(this, key, AEvent->modifiers());
  AEvent->accept();
}

void TkxCheckInput::keyReleaseEvent(QKeyEvent* AEvent) {
  // A held key produces repeated press and release events; skipping them makes a long press of
  // Space toggle once, at the real release.
  if (AEvent->isAutoRepeat() || !FDowned) return;
  FDowned = false;
  Toggle();
}

void TkxCheckInput::focusInEvent(QFocusEvent*) {
  if (!FFocused) {
    FFocused = true;
    update();
  }
  if (OnEnter) OnEnter(this);
}

void TkxCheckInput::focusOutEvent(QFocusEvent*) {
  if (FFocused) {
    FFocused = false;
    update();
  }
  if (OnExit) OnExit(this);
}

// ---- Measuring

bool CanCharFitInLine(const QPlainTextEdit& AControl) {
  const QTextCursor cursor = AControl.textCursor();
  const QTextBlock block = AControl.document()->findBlock(cursor.selectionStart());
  QString line = block.text();
  // The visual line of a wrapped block, when it is laid out.
  if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
    const QTextLine at = layout->lineForTextPosition(cursor.selectionStart() - block.position());
    if (at.isValid()) line = line.mid(at.textStart(), at.textLength());
  }
  // In a control 200 pixels wide, a line of 149 pixels still passes and one of 150 does not.
  return QFontMetrics(AControl.font()).horizontalAdvance(line) < AControl.width() - cFullMargin;
}

int GetLineHeight(const QPlainTextEdit& AControl) {
  int lines = 0;
  for (QTextBlock block = AControl.document()->begin(); block.isValid(); block = block.next())
    lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
  return lines * QFontMetrics(AControl.font()).boundingRect(QStringLiteral("W")).height();
}

std::u16string InsertLineBreakByWidth(const std::u16string& AText, const QFont& AFont, int AWidth) {
  QFont smaller(AFont);
  // setPointSizeF needs a size above zero, which the lower bound guarantees after the subtraction.
  smaller.setPointSizeF(std::max(1.0, AFont.pointSizeF() - 2));
  const QFontMetrics metrics(smaller);
  std::u16string result, word;
  int sum = 0;
  for (const char16_t c : AText) {
    sum += metrics.horizontalAdvance(QChar(c));
    word += c;
    // A carriage return already ends the line, so the measured width starts again from zero.
    if (c == u'\r') {
      result += word;
      word.clear();
      sum = 0;
    } else if (c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u':' || c == u';') {
      result += word;
      word.clear();
    }
    // Result holds the text up to the last separator, so the break lands before the unfinished
    // word. If the limit is reached at the "w" of "one two", result goes from "one " to "one
    // \r\ntw" and the "o" follows.
    if (sum >= AWidth) {
      result += u"\r\n";
      result += word;
      word.clear();
      sum = 0;
    }
  }
  return result + word;
}

}  // namespace pdcomps
