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

bool IsFull(const QPlainTextEdit& AControl) { return GetLineHeight(AControl) > AControl.height() - cFullMargin; }

}  // namespace

QFont SymbolFont(int APixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(std::max(1, APixelSize));
  return font;
}

// ---- The edit

TkxEditInput::TkxEditInput(QWidget* AParent) : TkxInputControl<QPlainTextEdit>(AParent) {
  setTabChangesFocus(false);
  setFrameShape(QFrame::Box);
}

void TkxEditInput::SetAlignment(Qt::Alignment AValue) {
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(AValue);
  document()->setDefaultTextOption(option);
}

void TkxEditInput::keyPressEvent(QKeyEvent* AEvent) {
  const QString text = AEvent->text();
  const bool printable = text.size() == 1 && text.at(0).isPrint();
  if (printable && FMaxLength > 0 && !textCursor().hasSelection() && document()->characterCount() - 1 >= FMaxLength) {
    AEvent->accept();
    return;
  }
  TkxInputControl<QPlainTextEdit>::keyPressEvent(AEvent);
}

void TkxEditInput::insertFromMimeData(const QMimeData* ASource) {
  if (!ASource || !ASource->hasText()) return;
  QString text = ASource->text();
  QTextCursor cursor = textCursor();
  const int selected = cursor.selectionEnd() - cursor.selectionStart();
  if (FDoNotScroll && IsFull(*this)) text = text.left(std::min<int>(selected, static_cast<int>(text.size())));
  if (FMaxLength > 0) {
    const int room = FMaxLength - (document()->characterCount() - 1 - selected);
    text = text.left(std::max(0, room));
  }
  // Only what is inserted is cut down; the clipboard keeps whatever it holds.
  cursor.insertText(text);
  setTextCursor(cursor);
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
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  if (!FChecked) return;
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

void TkxCheckInput::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) Toggle();
}

void TkxCheckInput::keyPressEvent(QKeyEvent* AEvent) {
  if (!FDowned && AEvent->key() == Qt::Key_Space && !AEvent->isAutoRepeat()) {
    FDowned = true;
    update();
  }
  int key = AEvent->key();
  if (OnKeyDown) OnKeyDown(this, key, AEvent->modifiers());
  AEvent->accept();
}

void TkxCheckInput::keyReleaseEvent(QKeyEvent* AEvent) {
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
  smaller.setPointSizeF(std::max(1.0, AFont.pointSizeF() - 2));
  const QFontMetrics metrics(smaller);
  std::u16string result, word;
  int sum = 0;
  for (const char16_t c : AText) {
    sum += metrics.horizontalAdvance(QChar(c));
    word += c;
    if (c == u'\r') {
      result += word;
      word.clear();
      sum = 0;
    } else if (c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u':' || c == u';') {
      result += word;
      word.clear();
    }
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
