#pragma once
// In-place inputs: the real controls that form widgets place over a field to edit it (a
// multi-line edit, a list, a drop-down), a self-painted check control for applications,
// and the text measurements that let a field that must not scroll refuse input once it
// is full. The inputs know nothing of PDF fields; the widgets wire their events.
//
// Every input takes the Tab key into its own key events (instead of moving the dialog
// focus), so that the form widget's key handler moves between fields itself.
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <functional>
#include <string>

namespace pdcomps {

using TkxInputNotifyEvent = std::function<void(QObject* Sender)>;
// Setting AKey to 0 consumes the key.
using TkxInputKeyDownEvent = std::function<void(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift)>;
// Setting AKey to 0 refuses the character.
using TkxInputKeyPressEvent = std::function<void(QObject* Sender, QChar& AKey)>;
using TkxInputMouseDownEvent =
    std::function<void(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY)>;

// The events an input reports, over any Qt control.
template <typename TBase>
class TkxInputControl : public TBase {
public:
  using TBase::TBase;

  TkxInputNotifyEvent OnEnter;
  TkxInputNotifyEvent OnExit;
  TkxInputNotifyEvent OnMouseEnter;
  TkxInputNotifyEvent OnMouseLeave;
  TkxInputNotifyEvent OnClick;
  TkxInputMouseDownEvent OnMouseDown;
  TkxInputKeyDownEvent OnKeyDown;
  TkxInputKeyPressEvent OnKeyPress;

  // The colour behind the text (inputs take their field's, not the viewer's grey).
  void SetBackgroundColor(const QColor& AColor) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, AColor);
    palette.setColor(QPalette::Window, AColor);
    this->setPalette(palette);
  }

protected:
  bool event(QEvent* AEvent) override {
    // Tab reaches the key events rather than the focus chain.
    if (AEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(AEvent);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyPressEvent(key);
        return true;
      }
    }
    return TBase::event(AEvent);
  }
  void keyPressEvent(QKeyEvent* AEvent) override {
    int key = AEvent->key();
    if (OnKeyDown) OnKeyDown(this, key, AEvent->modifiers());
    if (key == 0) {
      AEvent->accept();
      return;
    }
    const QString text = AEvent->text();
    if (OnKeyPress && text.size() == 1) {
      QChar c = text.at(0);
      OnKeyPress(this, c);
      if (c.isNull()) {
        AEvent->accept();
        return;
      }
      if (c != text.at(0)) {
        QKeyEvent replaced(AEvent->type(), AEvent->key(), AEvent->modifiers(), QString(c));
        TypedKey(&replaced);
        return;
      }
    }
    TypedKey(AEvent);
  }
  // A key that passed the events, for the control to take.
  virtual void TypedKey(QKeyEvent* AEvent) { TBase::keyPressEvent(AEvent); }
  void keyReleaseEvent(QKeyEvent* AEvent) override {
    TBase::keyReleaseEvent(AEvent);
    // Keys typed into an input are its own: the page beneath acts on none of them.
    AEvent->accept();
  }
  void focusInEvent(QFocusEvent* AEvent) override {
    TBase::focusInEvent(AEvent);
    if (OnEnter) OnEnter(this);
  }
  void focusOutEvent(QFocusEvent* AEvent) override {
    TBase::focusOutEvent(AEvent);
    // A popup of the control's own (a combo's list) is no exit.
    if (AEvent->reason() != Qt::PopupFocusReason && OnExit) OnExit(this);
  }
  void enterEvent(QEnterEvent* AEvent) override {
    TBase::enterEvent(AEvent);
    if (OnMouseEnter) OnMouseEnter(this);
  }
  void leaveEvent(QEvent* AEvent) override {
    TBase::leaveEvent(AEvent);
    if (OnMouseLeave) OnMouseLeave(this);
  }
  void mousePressEvent(QMouseEvent* AEvent) override {
    TBase::mousePressEvent(AEvent);
    const QPoint at = AEvent->position().toPoint();
    if (OnMouseDown) OnMouseDown(this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
  }
  void mouseReleaseEvent(QMouseEvent* AEvent) override {
    TBase::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && this->rect().contains(AEvent->position().toPoint()) && OnClick)
      OnClick(this);
  }
};

// The multi-line edit of text fields. What the user puts in (typed keys, also those
// that bring several characters, input-method commits, pastes and drops) goes through
// one admission, which keeps the contents within the limits: at most MaxLength
// characters (code points: a pair of surrogates is one character and is never split),
// no line breaks in a single-line input, and, when DoNotScroll is set, no more text than
// the text area shows. What does not fit is cut off the end of what comes in; refused
// input beeps and reports OnRefused. Text set by the program (SetText) is taken as it
// is.
class TkxEditInput : public TkxInputControl<QPlainTextEdit> {
public:
  explicit TkxEditInput(QWidget* AParent = nullptr);
  bool GetDoNotScroll() const { return FDoNotScroll; }
  void SetScroll(bool AValue) { FDoNotScroll = AValue; }
  // 0 or less: no limit.
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValue) { FMaxLength = AValue; }
  bool GetSingleLine() const { return FSingleLine; }
  void SetSingleLine(bool AValue) { FSingleLine = AValue; }
  void SetAlignment(Qt::Alignment AValue);
  void SetText(const QString& AText) { setPlainText(AText); }
  // The contents in characters (code points), line breaks counting one each.
  int CharacterCount() const;
  // What of AText may replace the selection now: line breaks dropped from a single-line
  // input, then cut to MaxLength and to the text area (DoNotScroll), whole characters
  // only.
  QString Admit(const QString& AText) const;
  // Whether AText, in the input's font, fits its text area (the viewport less the
  // document margins): every line within the width unless lines wrap, and all lines
  // within the height.
  bool TextFits(const QString& AText) const;

  // Part of what came in was not taken.
  TkxInputNotifyEvent OnRefused;

protected:
  void insertFromMimeData(const QMimeData* ASource) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  void TypedKey(QKeyEvent* AEvent) override;

private:
  // Admit for text that replaces ARange (a selection, or nothing at the caret).
  QString AdmitReplacing(const QString& AText, const QTextCursor& ARange) const;
  // The text with ARange replaced by AInsert.
  QString Replaced(const QString& AInsert, const QTextCursor& ARange) const;
  void Refused();

  bool FDoNotScroll = false;
  bool FSingleLine = false;
  int FMaxLength = 0;
};

// The characters (code points) of AText; a lone surrogate counts as one.
int CodePointCount(const QString& AText);
// The first ACount characters of AText, never half of a surrogate pair.
QString LeftCodePoints(const QString& AText, int ACount);

class TkxListInput : public TkxInputControl<QListWidget> {
public:
  explicit TkxListInput(QWidget* AParent = nullptr);
};

// A drop-down list: the user picks from the options and cannot type.
class TkxComboInput : public TkxInputControl<QComboBox> {
public:
  explicit TkxComboInput(QWidget* AParent = nullptr);
};

// A self-painted check control: toggles once per click, or on Space released.
class TkxCheckInput : public QWidget {
public:
  explicit TkxCheckInput(QWidget* AParent = nullptr);
  const std::u16string& GetCheckSymbol() const { return FCheckSymbol; }
  void SetCheckSymbol(const std::u16string& AValue);
  bool GetChecked() const { return FChecked; }
  // Repaints; fires no OnClick.
  void SetChecked(bool AValue);
  // Flips the state and fires OnClick.
  void Toggle();
  bool GetActive() const { return FActive; }
  bool GetDowned() const { return FDowned; }
  bool GetFocused() const { return FFocused; }

  TkxInputNotifyEvent OnClick;
  TkxInputNotifyEvent OnEnter;
  TkxInputNotifyEvent OnExit;
  TkxInputNotifyEvent OnMouseEnter;
  TkxInputNotifyEvent OnMouseLeave;
  TkxInputKeyDownEvent OnKeyDown;

protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  bool FActive = false;
  bool FChecked = false;
  bool FDowned = false;
  bool FFocused = false;
  std::u16string FCheckSymbol;
};

// The largest pixel size at which a line of AFont (its height, leading included) fits
// into AHeight pixels, at least 1.
int FittingPixelSize(const QFont& AFont, int AHeight);

// The symbol font: what the shipped look draws in Wingdings comes from DejaVu Sans.
QFont SymbolFont(int APixelSize);

// The caret's line, measured in the control's font, is narrower than the control less
// 50 pixels.
bool CanCharFitInLine(const QPlainTextEdit& AControl);
// The edit's line count × the height of "W" in its font.
int GetLineHeight(const QPlainTextEdit& AControl);
// AText with CR LF inserted so that no line is wider than AWidth, measured per character
// in AFont made 2 points smaller; words move to the next line whole unless longer.
std::u16string InsertLineBreakByWidth(const std::u16string& AText, const QFont& AFont, int AWidth);

}  // namespace pdcomps
