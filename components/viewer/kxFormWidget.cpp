/*
 * Puts interactive widgets over the form fields of a page and carries values between them and the
 * document. Text fields, lists and drop-downs edit through a separate Qt input laid over the
 * widget, whose exit callback stores the value; check boxes and radio items write on the mouse
 * press. Document writes go through WriteField, and the viewer's value handler is told once the
 * document has taken the value. Check boxes and radio items then re-read the state from the
 * document, so that widgets sharing a field agree. Positions and font sizes come from the page
 * surface and the viewer, and UpdateWidget applies them again.
 */
#include "components/viewer/kxFormWidget.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxPDFFormField.h"
#include "components/viewer/kxFieldLook.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxPushButton.h"
#include "components/viewer/kxRegions.h"
#include "components/viewer/kxWidgetManager.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {


// The numeric value of the symbol style is the index, so the order here must follow the
// enumerators of TkxPDFFormCheckboxSymbol.
const std::u16string cCheckBoxSymbols[] = {u"\u2713", u"\u25CF", u"\u2717", u"\u25C6", u"\u25A0", u"\u2605"};

// Writes into the field; a value the document refuses leaves the field as it was, and
// AReason (when given) gets the document's message.
bool WriteField(const std::function<void()>& AWrite, std::u16string* AReason = nullptr) {
  // Only rtl::Exception counts as a refusal; other exceptions pass through to the caller. AReason
  // is left untouched when the write succeeds.
  try {
    AWrite();
    return true;
  } catch (const rtl::Exception& AError) {
    if (AReason) *AReason = QString::fromStdString(AError.GetMessage()).toStdU16String();
    return false;
  }
}

}  // namespace

const std::u16string& CheckBoxSymbol(TkxPDFFormCheckboxSymbol AStyle) { return cCheckBoxSymbols[AStyle]; }
const std::u16string& RadioSymbol(TkxPDFFormCheckboxSymbol AStyle) { return cCheckBoxSymbols[AStyle]; }

// The first appearance state other than Off. An empty result means that the widget has no on state
// to name, and the mouse handlers then write by checked flag or by index instead.
std::string OnStateOf(const pdcore::TkxPDDictionary* AWidget) {
  if (!AWidget) return {};
  for (const std::string& state : pdcore::AppearanceStates(*AWidget))
    if (state != pdcore::kxOffState) return state;
  return {};
}

// AKnown tells a widget that is off from one whose /AS is missing: when it is false the returned
// false means nothing, and the caller has to ask the field instead.
bool ShowsOn(const pdcore::TkxPDDictionary* AWidget, bool& AKnown) {
  std::string shown;
  AKnown = AWidget && pdcore::ReadNameEntry(AWidget, "AS", shown);
  return AKnown && !shown.empty() && shown != pdcore::kxOffState;
}

// ---- The common base

TkxViewerFormWidget::TkxViewerFormWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxPDFViewerWidget(APageElement, AOwner, AViewer),
      FViewer(AViewer),
      FPageSurface(dynamic_cast<TkxPageSurface*>(AOwner)) {
  // FPageSurface is null when the owner is not a page surface, so code using it has to test it
  // first. The text cursor is the default here; check boxes and radio items replace it with an
  // arrow.
  setCursor(Qt::IBeamCursor);
  setMouseTracking(true);
}

void TkxViewerFormWidget::enterEvent(QEnterEvent* AEvent) {
  TkxPDFViewerWidget::enterEvent(AEvent);
  DoOnMouseEnter(this);
}

void TkxViewerFormWidget::leaveEvent(QEvent* AEvent) {
  TkxPDFViewerWidget::leaveEvent(AEvent);
  DoOnMouseLeave(this);
}

// The press is accepted so that Qt does not pass it on to the parent widget; the release below is
// accepted for the same reason.
void TkxViewerFormWidget::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint at = AEvent->position().toPoint();
  DoOnMouseDown(this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
  AEvent->accept();
}

void TkxViewerFormWidget::mouseReleaseEvent(QMouseEvent* AEvent) { AEvent->accept(); }

// The sender is ignored because the same handler serves the widget's own events and the callbacks
// of an input lying over it.
void TkxViewerFormWidget::DoOnMouseEnter(QObject*) {
  Pen().setWidth(1);
  update();
}

void TkxViewerFormWidget::DoOnMouseLeave(QObject*) {
  Pen().setWidth(0);
  update();
}

// The viewer's highlights and selection are cleared before the handlers run, so a handler may set
// new ones without losing them. The button is not looked at: a press of any of them counts as a
// click.
void TkxViewerFormWidget::DoOnMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers AShift, int, int) {
  if (FViewer) {
    FViewer->ClearInternalHighlightRegions();
    FViewer->ClearHighlightRegions();
    FViewer->ClearSelectedRegions();
  }
  DoFocusChange();
  DoViewerMouseActivity(AShift, fmaClick);
}

// Tab moves the focus through the surface's own order, not Qt's. Shift+Tab is recognised both as
// Key_Backtab and as Key_Tab with Shift. The key is set to 0 even when there is no surface to move
// the focus on.
void TkxViewerFormWidget::DoKeyDown(QObject*, int& AKey, Qt::KeyboardModifiers AShift) {
  if (AKey != Qt::Key_Tab && AKey != Qt::Key_Backtab) return;
  const bool back = AKey == Qt::Key_Backtab || (AShift & Qt::ShiftModifier);
  AKey = 0;
  if (!FPageSurface) return;
  if (back)
    FPageSurface->FocusPrior(this);
  else
    FPageSurface->FocusNext(this);
}

// A null character marks the key as used up; CalcLinesOnKeyPressEvent relies on that after calling
// this.
void TkxViewerFormWidget::DoKeyPress(QObject*, QChar& AKey) {
  if (AKey == u'\t') AKey = QChar();
}

// The handler gets the cursor's position in screen coordinates, not in those of the widget or the
// page, and page 0 when there is no surface.
void TkxViewerFormWidget::DoViewerMouseActivity(Qt::KeyboardModifiers AShift, TkxFormMouseActivity AActivity) {
  if (!FViewer || !FViewer->OnFormMouseActivity) return;
  const QPoint at = QCursor::pos();
  FViewer->OnFormMouseActivity(FViewer, AShift, AActivity, FPageSurface ? FPageSurface->GetConnectedPage() : 0, at.x(),
                               at.y(), GetFormField());
}

void TkxViewerFormWidget::DoFocusChange() {
  if (FViewer && FViewer->OnFormFieldFocus) FViewer->OnFormFieldFocus(FViewer, GetFormField());
}

void TkxViewerFormWidget::DoValueChange() {
  if (FViewer && FViewer->OnFormFieldValueChanged) FViewer->OnFormFieldValueChanged(FViewer, GetFormField());
}

// A widget without a field answers false, so code about to write must test the field as well.
bool TkxViewerFormWidget::IsReadOnly() const {
  const TkxPDFFormField* field = GetFormField();
  return field && field->GetReadOnly();
}

TColor TkxViewerFormWidget::HighlightColor() const { return FViewer ? FViewer->GetFormHighlightColor() : clSkyBlue; }
TColor TkxViewerFormWidget::TextColor() const { return FViewer ? FViewer->GetFormTextColor() : clBlack; }

// Three sources in order: the annotation set on this widget, the first widget the field has on
// this page, and the field's own dictionary. The result is null when there is no field, or no
// engine field behind it.
pdcore::TkxPDDictionary* TkxViewerFormWidget::GetWidgetAnnot() const {
  if (FWidgetAnnot) return FWidgetAnnot;
  TkxPDFFormField* field = GetFormField();
  if (!field) return nullptr;
  if (FPageSurface) {
    const std::vector<pdcore::TkxPDDictionary*>& widgets = FPageSurface->GetFieldWidgets(*field);
    if (!widgets.empty()) return widgets.front();
  }
  pdcore::TkxPDFormField* engine = field->GetPDFormField();
  return engine ? engine->GetDict() : nullptr;
}

TkxRect TkxViewerFormWidget::PlacedRect() const {
  // Through the transform the surface draws the page with: its visible box, the page's
  // own turn, the view's turn and zoom, whatever the field's /MK /R says about its
  // appearance inside the box.
  if (FPageSurface)
    if (const std::optional<TkxRect> placed = FPageSurface->PlaceAnnotRect(GetWidgetAnnot())) return *placed;
  // Without a surface, or when the surface cannot place the annotation, the widget keeps the
  // rectangle it has.
  return GetRect();
}

int TkxViewerFormWidget::FieldFontPixelSize() const {
  TkxPDFFormField* field = GetFormField();
  const double zoom = FViewer ? FViewer->GetZoom() / 100.0 : 1.0;
  const double dpi = FViewer ? FViewer->GetDisplaySettings().GetResDPIEffective() : CPixelsPerInch;
  // The size the page's appearance is drawn with: its default appearance's, else the
  // field's font; an automatic size (0) as the appearance takes it for the box.
  double points = field ? field->GetFont().Size : 0;
  if (field)
    if (const std::optional<double> size = FieldAppearanceFontSize(*field)) points = *size;
  // In a field turned by 90 or 270 degrees the text height runs along the box's width, so the
  // horizontal side is measured. The field's rectangle is in units of CPixelsPerInch and is
  // brought to points before AutoFontSize sees it.
  if (points <= 0 && field) {
    const TkxRect r = field->GetRect();
    const bool turned = field->GetRotationAngle() == 90 || field->GetRotationAngle() == 270;
    points = AutoFontSize(std::abs(turned ? r.Right - r.Left : r.Bottom - r.Top) * 72.0 / CPixelsPerInch);
  }
  // 12 points at 96 dpi and 150 % zoom give 12 * 96 / 72 * 1.5 = 24 pixels. The fraction is cut
  // off, and the lower limit of 1 is needed because QFont takes no pixel size of 0, which a
  // missing field or a tiny zoom would give.
  return std::max(1, static_cast<int>(points * dpi / 72.0 * std::max(0.0, zoom)));
}

// The rectangle is set first, since the overrides that call this place their inputs by it
// afterwards.
void TkxViewerFormWidget::UpdateWidget() {
  SetRect(PlacedRect());
  update();
}

void TkxViewerFormWidget::SetFormValue(QObject*) {}

// ---- Text fields

TkxEdit::TkxEdit(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxViewerFormWidget(APageElement, AOwner, AViewer) {
  Brush().setColor(ToQColor(HighlightColor()));
}

TkxEdit::~TkxEdit() {
  // An input still open when its page goes keeps what the user typed: its focus-out
  // comes too late, from a control already half destroyed.
  if (Input && Input->isVisible()) SetFormValue(Input);
  // The input is a child of this widget's parent, not of this widget, so Qt would leave it behind,
  // with callbacks that still point here.
  delete Input.data();
}

void TkxEdit::DoOnMouseEnter(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseEnter(ASender);
  // The modifier sent with enter and exit is fixed and says nothing about the keys held down.
  DoViewerMouseActivity(Qt::ShiftModifier, fmaEnter);
  Pen().setStyle(Qt::SolidLine);
}

void TkxEdit::DoOnMouseLeave(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseLeave(ASender);
  DoViewerMouseActivity(Qt::ShiftModifier, fmaExit);
  Pen().setStyle(Qt::NoPen);
}

void TkxEdit::DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY) {
  TkxViewerFormWidget::DoOnMouseDown(ASender, AButton, AShift, AX, AY);
  // The flag is set just around the call: ActivateInput reads it to tell a click, which keeps the
  // caret, from an arrival by keyboard, which selects the value.
  FMouseActivation = true;
  ActivateInput();
  FMouseActivation = false;
}

void TkxEdit::PlaceInput() {
  // The input sits 2 pixels inside the widget on every side.
  const TkxRect& r = GetRect();
  // The edges may come in either order, hence the minimum and the absolute difference. Left 100
  // and right 220 give x = 102 and a width of 116, which leaves 2 pixels free on both sides.
  Input->setGeometry(RoundPixel(std::min(r.Left, r.Right)) + 2, RoundPixel(std::min(r.Top, r.Bottom)) + 2,
                     RoundPixel(std::abs(r.Right - r.Left)) - 4, RoundPixel(std::abs(r.Top - r.Bottom)) - 4);
}

// The input must already be placed and framed, because the room for the text is measured from its
// contents rectangle. Callers therefore run PlaceInput before the first ApplyFont, and again
// before this one when the zoom changes.
void TkxEdit::ApplyFont() {
  TkxPDFFormField* field = GetFormField();
  QFont font = Input->font();
  if (field) font.setFamily(QString::fromStdU16String(field->GetFont().Name));
  font.setPixelSize(FieldFontPixelSize());
  // Never taller than the text area: a line cut through its letters shows no text.
  const int area = Input->contentsRect().height() - 2 * static_cast<int>(Input->document()->documentMargin());
  // The height left is the contents height less the document margin at top and bottom: 20 pixels
  // with a margin of 4 leave 12. The smaller of the wanted and the fitting size wins, so this
  // never enlarges the text.
  font.setPixelSize(std::min(font.pixelSize(), FittingPixelSize(font, area)));
  Input->setFont(font);
  // The field's own background, not the grey of the viewer around the pages.
  Input->SetBackgroundColor(field ? FieldBackground(*field) : QColor(Qt::white));
  QPalette palette = Input->palette();
  palette.setColor(QPalette::Text, ToQColor(TextColor()));
  Input->setPalette(palette);
}

void TkxEdit::ActivateInput() {
  auto* field = dynamic_cast<TkxPDFFormTextField*>(GetFormField());
  // The field being left writes its value first: the same field may show on another
  // page, and this input must start from what the user just typed there.
  if (QWidget* focused = QApplication::focusWidget(); focused && dynamic_cast<TkxEditInput*>(focused))
    focused->clearFocus();
  // The input is made at the first activation and reused later. It is a sibling of this widget,
  // laid over it, and stays hidden until its limits, text and handlers are set.
  if (!Input) {
    Input = new TkxEditInput(parentWidget());
    Input->hide();
    PlaceInput();
    if (field) {
      // The input keeps its contents within what the field takes.
      Input->SetMaxLength(field->GetMaxLength());
      const bool multiline = field->GetIsMultiline();
      Input->SetSingleLine(!multiline);
      Input->SetScroll(field->GetIsDoNotScroll());
      std::u16string value = field->GetValue();
      // An empty field offers its default value. Leaving the input then writes that text into the
      // field, because it differs from the empty value stored there.
      if (value.empty() && !field->GetDefaultValue().empty()) value = field->GetDefaultValue();
      Input->SetText(QString::fromStdU16String(value));
      Input->setLineWrapMode(multiline ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      // A multi-line field that may scroll shows its bar once the text runs past the box.
      Input->setVerticalScrollBarPolicy(multiline && !field->GetIsDoNotScroll() ? Qt::ScrollBarAsNeeded
                                                                                 : Qt::ScrollBarAlwaysOff);
      Input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      const TkxPDFFieldJustification justification = field->GetJustification();
      // A justification other than centred or right is shown left-aligned.
      Input->SetAlignment(justification == fjCentered         ? Qt::AlignHCenter
                          : justification == fjRightJustified ? Qt::AlignRight
                                                              : Qt::AlignLeft);
      // A read-only field's input is disabled, which also keeps it from being given the focus at
      // the end of this method.
      Input->setEnabled(!field->GetReadOnly());
    }
    Input->setFrameShape(QFrame::Box);
    // These callbacks hold a bare pointer to this widget, so the input must not outlive it; the
    // destructor sees to that.
    Input->OnMouseEnter = [this](QObject* ASender) { DoOnMouseEnter(ASender); };
    Input->OnMouseLeave = [this](QObject* ASender) { DoOnMouseLeave(ASender); };
    Input->OnKeyDown = [this](QObject* ASender, int& AKey, Qt::KeyboardModifiers AShift) {
      DoKeyDown(ASender, AKey, AShift);
    };
    Input->OnKeyPress = [this](QObject* ASender, QChar& AKey) { CalcLinesOnKeyPressEvent(ASender, AKey); };
    Input->OnExit = [this](QObject* ASender) { DoOnExit(ASender); };
    Input->moveCursor(QTextCursor::End);
  }
  // Applied on later activations too, since the colours or the zoom may have changed while the
  // input was hidden.
  ApplyFont();
  Input->show();
  Input->raise();
  // Reached by Tab, the whole value is selected, so typing replaces it; a click keeps
  // the caret.
  if (!FMouseActivation) Input->selectAll();
  if (Input->isEnabled()) {
    Input->setFocus(FMouseActivation ? Qt::MouseFocusReason : Qt::TabFocusReason);
    DoFocusChange();
  }
}

void TkxEdit::CalcLinesOnKeyPressEvent(QObject* ASender, QChar& AKey) {
  // The base removes a tab first; a null character after that call means there is nothing left to
  // check.
  DoKeyPress(ASender, AKey);
  if (AKey.isNull() || !Input) return;
  auto* field = dynamic_cast<TkxPDFFormTextField*>(GetFormField());
  // Enter makes no new line in a single-line field. What does not fit a field that must
  // not scroll, or passes its maximum length, the input itself refuses.
  if (field && !field->GetIsMultiline() && (AKey == u'\r' || AKey == u'\n')) AKey = QChar();
}

void TkxEdit::SetFormValue(QObject*) {
  TkxPDFFormField* field = GetFormField();
  // Without a field or an input there is nothing to store, and a read-only field is left alone
  // whatever the input holds.
  if (!field || !Input || IsReadOnly()) return;
  const std::u16string text = Input->toPlainText().toStdU16String();
  // Leaving an input whose text equals the value neither writes to the document nor reports a
  // change.
  if (field->GetValue() == text) return;
  std::u16string reason;
  if (WriteField([&] { field->SetValue(text); }, &reason)) {
    DoValueChange();
    return;
  }
  // The document kept its value: the input shows that again, never text the document
  // does not hold, and the user hears, and the application learns, of the refusal.
  Input->SetText(QString::fromStdU16String(field->GetValue()));
  Input->moveCursor(QTextCursor::End);
  QApplication::beep();
  // The refused text is passed along because the input no longer shows it: it was just reset to
  // the document's value.
  if (FViewer && FViewer->OnFormFieldValueRefused) FViewer->OnFormFieldValueRefused(FViewer, field, text, reason);
}

void TkxEdit::DoOnExit(QObject* ASender) {
  // The value is stored while the input is still shown; hiding comes last, and the widget then
  // paints the value itself.
  SetFormValue(ASender);
  // Left for another window (a dialog), the input hands its place in this window's focus
  // to the viewer, which gets the keys when the window is back.
  if (Input && FViewer && Input->window()->focusWidget() == Input) FViewer->setFocus(Qt::OtherFocusReason);
  if (Input) Input->hide();
  update();
}

// The order matters: the base moves the widget's rectangle, PlaceInput follows it, and ApplyFont
// measures the input at its new size.
void TkxEdit::UpdateWidget() {
  TkxViewerFormWidget::UpdateWidget();
  Brush().setColor(ToQColor(HighlightColor()));
  if (Input) {
    PlaceInput();
    ApplyFont();
    Input->update();
  }
  update();
}

void TkxEdit::paintEvent(QPaintEvent* AEvent) {
  TkxPDFViewerWidget::paintEvent(AEvent);
  TkxPDFFormField* field = GetFormField();
  // While the input is shown it draws the text itself, so painting the value here too would show
  // it twice.
  if (!field || (Input && Input->isVisible())) return;
  QPainter painter(this);
  painter.setPen(ToQColor(TextColor()));
  QFont font(QString::fromStdU16String(field->GetFont().Name));
  auto* text = dynamic_cast<TkxPDFFormTextField*>(field);
  const bool multiline = text && text->GetIsMultiline();
  // A multi-line field keeps more room free at the right and bottom: a widget 100 by 40 gives a
  // text box of 77 by 27, against 92 by 37 for a single line.
  const QRect box = multiline ? QRect(8, 3, width() - 15 - 8, height() - 10 - 3) : QRect(8, 3, width() - 8, height() - 3);
  // A value in a small field is drawn whole, in a size its box holds.
  font.setPixelSize(FieldFontPixelSize());
  font.setPixelSize(std::min(font.pixelSize(), FittingPixelSize(font, box.height())));
  painter.setFont(font);
  const QString value = QString::fromStdU16String(field->GetValue());
  switch (field->GetJustification()) {
    case fjCentered: painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, value); break;
    case fjRightJustified: painter.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, value); break;
    default: {
      // Receives the bounds the wrapped text needs, which may be larger than the box. Text needing
      // 55 pixels in a widget 40 high therefore gets the "+" mark.
      QRect used;
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value, &used);
      // A value cut at the bottom shows a "+".
      if (used.height() > height()) painter.drawText(box, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, "+");
    }
  }
}

// ---- Check boxes

TkxCheckBox::TkxCheckBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxViewerFormWidget(APageElement, AOwner, AViewer) {
  SetShape(stSquare);
  setCursor(Qt::ArrowCursor);
  Pen().setStyle(Qt::SolidLine);
  Pen().setWidth(0);
  if (auto* field = dynamic_cast<TkxPDFFormCheckBox*>(GetFormField())) {
    FCheckSymbol = CheckBoxSymbol(field->GetSymbol());
    // A background of 0 is taken as no background, and the highlight colour is used.
    const TColor background = field->GetBackgroundColor();
    Brush().setColor(ToQColor(background ? background : HighlightColor()));
  }
  RefreshChecked();
}

// The constructor read the state before a particular annotation was set; once one is, the /AS to
// show may be another, so the state is read again.
void TkxCheckBox::SetWidgetAnnot(pdcore::TkxPDDictionary* AValue) {
  TkxViewerFormWidget::SetWidgetAnnot(AValue);
  RefreshChecked();
}

void TkxCheckBox::RefreshChecked() {
  auto* field = dynamic_cast<TkxPDFFormCheckBox*>(GetFormField());
  if (!field) return;
  // Widgets of one check box may have on states of their own: each shows its /AS.
  bool known = false;
  const bool on = ShowsOn(GetWidgetAnnot(), known);
  // The field's own checked flag decides only when the widget has no readable /AS.
  Checked = known ? on : field->GetChecked();
}

// The base sets the pen to 1 and ActivateFocus then to 2, so the calls must keep this order for
// the thick outline. Hovering also reports the field as focused, without a click.
void TkxCheckBox::DoOnMouseEnter(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseEnter(ASender);
  ActivateFocus();
  DoViewerMouseActivity(Qt::ShiftModifier, fmaEnter);
}

void TkxCheckBox::DoOnMouseLeave(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseLeave(ASender);
  // Runs after the base has set the width to 0, so the outline ends at 1 when the mouse has left.
  RemoveFocus();
  DoViewerMouseActivity(Qt::ShiftModifier, fmaExit);
}

void TkxCheckBox::ActivateFocus() {
  Pen().setWidth(2);
  update();
  DoFocusChange();
}

void TkxCheckBox::RemoveFocus() {
  Pen().setWidth(1);
  update();
}

void TkxCheckBox::DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                int AY) {
  // Runs before the read-only test, so a click on a read-only box still reports focus and
  // activity, though it changes nothing.
  TkxViewerFormWidget::DoOnMouseDown(ASender, AButton, AShift, AX, AY);
  auto* field = dynamic_cast<TkxPDFFormCheckBox*>(GetFormField());
  if (!field || IsReadOnly()) return;
  // The new state is the opposite of what this widget shows, not of the field's flag: with on
  // states A and B, the B widget can be off while the field is on.
  const bool checked = !Checked;
  // On: this widget's own on state, which its siblings of another state leave.
  const std::string on = checked ? OnStateOf(GetWidgetAnnot()) : std::string();
  // Switching off leaves the name empty and goes through SetChecked, as does switching on a widget
  // without an on state. Otherwise the state name itself is the value: clicking the widget whose
  // state is B writes B.
  const bool written = on.empty() ? WriteField([&] { field->SetChecked(checked); })
                                  : WriteField([&] { field->SetValue(rtl::AnsiToWide(on)); });
  // A refused write returns before Checked changes, so the box goes on showing what the document
  // holds.
  if (!written) return;
  Checked = checked;
  // The field's other widgets on the page show what the document now holds.
  if (FPageSurface)
    for (int32_t i = 0; i < FPageSurface->GetWidgetList().GetCount(); ++i)
      if (auto* other = dynamic_cast<TkxCheckBox*>(FPageSurface->GetWidgetList().GetItem(i));
          other && other != this && other->GetFormField() == field) {
        other->RefreshChecked();
        other->update();
      }
  // Reported after the sibling widgets were refreshed, so a handler finds the page in step with
  // the document.
  DoValueChange();
  update();
}

// The focus is reported again only for a left-button release inside the box; dragging out before
// letting go skips it. The value was already written on the press.
void TkxCheckBox::mouseReleaseEvent(QMouseEvent* AEvent) {
  TkxViewerFormWidget::mouseReleaseEvent(AEvent);
  // The click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) DoFocusChange();
}

void TkxCheckBox::UpdateWidget() { TkxViewerFormWidget::UpdateWidget(); }

void TkxCheckBox::paintEvent(QPaintEvent* AEvent) {
  TkxPDFViewerWidget::paintEvent(AEvent);
  // From the next paint on the box shows the form colour.
  Brush().setColor(ToQColor(HighlightColor()));
  if (!Checked) return;
  QPainter painter(this);
  // The symbol is sized from the box's width: 20 pixels wide gives 14.
  painter.setFont(SymbolFont(RoundPixel(width() * 0.7)));
  painter.setPen(isEnabled() ? ToQColor(TextColor()) : palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter, QString::fromStdU16String(FCheckSymbol));
}

// ---- Radio groups and their items

TkxRadioItem::TkxRadioItem(pdcore::TkxPDAnnot* APageElement, TkxPDFFormRadioButton* ARadioParent, int AIndex,
                           QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxViewerFormWidget(APageElement, AOwner, AViewer), FIndex(AIndex), FParent(ARadioParent) {
  SetShape(ARadioParent && ARadioParent->GetSymbol() == pfcsCircle ? stCircle : stRectangle);
  Brush().setColor(ToQColor(HighlightColor()));
  Brush().setStyle(Qt::NoBrush);
  Pen().setStyle(Qt::NoPen);
  setCursor(Qt::ArrowCursor);
  setParent(AOwner);
  // The state is read and the item placed at once, from the page element and the group field taken
  // above. RadioGroup is still unset here; the group fills it in after construction.
  RefreshChecked();
  UpdateWidget();
}

// The item's page element is an annotation, not a field, so it answers with the group's field. The
// base's read-only test, events, font and colours then work for the whole group.
TkxPDFFormField* TkxRadioItem::GetFormField() const { return FParent; }

// Null when the page element is of another kind or holds a null annotation; ShowsOn and OnStateOf
// both accept that.
pdcore::TkxPDDictionary* TkxRadioItem::ItemDict() const {
  auto* const* item = std::get_if<pdcore::TkxPDAnnot*>(&GetPageElement());
  return item && *item ? (*item)->GetDict() : nullptr;
}

void TkxRadioItem::RefreshChecked() {
  // The document's /AS of the item's widget, else the group's value.
  bool known = false;
  const bool on = ShowsOn(ItemDict(), known);
  FChecked = known ? on : FParent && FIndex == FParent->GetSelectedItemIndex();
}

// Separate radio fields under one /Parent dictionary act as a single choice: with fields A and B
// below the same parent, picking an item of A writes Off into B. Siblings are known by the
// identity of that dictionary, not by name, and are looked for in this surface's form list. A
// sibling that refuses the write is passed over.
void TkxRadioItem::SwitchOffSiblingFields() {
  pdcore::TkxPDFormField* own = FParent ? FParent->GetPDFormField() : nullptr;
  pdcore::TkxPDDictionary* parent = own ? pdcore::LookUpDict(own->GetDict(), "Parent") : nullptr;
  if (!parent || !FPageSurface) return;
  for (const std::unique_ptr<TkxPDFFormField>& field : FPageSurface->GetFormList()) {
    if (field.get() == FParent || field->GetFieldType() != ftRadio) continue;
    pdcore::TkxPDFormField* engine = field->GetPDFormField();
    if (engine && pdcore::LookUpDict(engine->GetDict(), "Parent") == parent)
      WriteField([&] { field->SetValue(rtl::AnsiToWide(pdcore::kxOffState)); });
  }
}

// Does not call the base handler: the state is settled first, and focus and click are reported at
// the end. A read-only group skips the write but still reports both.
void TkxRadioItem::DoOnMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers AShift, int, int) {
  if (!FParent) return;
  if (FChecked) {
    // A checked item cannot be switched off by clicking it.
    bool known = false;
    const bool selected = ShowsOn(ItemDict(), known);
    // Returns while the group demands a selection or the document still has this item on. Beyond
    // this point the document has it off, so only the flag kept here is out of step and is
    // cleared.
    if (FParent->GetAtleastOneSelectedItem() || (known ? selected : FParent->GetSelectedItemIndex() == FIndex)) return;
    FChecked = false;
  } else if (!IsReadOnly()) {
    // The item's own on state names it, whether it is a kid of the group or the group
    // itself; an item without states is picked by its place.
    const std::string on = OnStateOf(ItemDict());
    const bool written = on.empty() ? WriteField([&] { FParent->SetSelectedItemIndex(FIndex); })
                                    : WriteField([&] { FParent->SetValue(rtl::AnsiToWide(on)); });
    if (!written) return;
    // Done only after this item's own write succeeded; otherwise a refusal would leave the
    // siblings off with nothing chosen in their place.
    SwitchOffSiblingFields();
    FChecked = true;
    // The group refreshes the radio groups on the page and reports the value change, so the item
    // must not report it too.
    if (RadioGroup) RadioGroup->SetFormValue(this);
  }
  update();
  DoFocusChange();
  DoViewerMouseActivity(AShift, fmaClick);
}

void TkxRadioItem::UpdateWidget() {
  // Placed as every widget is, through the surface's transform.
  const std::optional<TkxRect> placed = FPageSurface ? FPageSurface->PlaceAnnotRect(ItemDict()) : std::nullopt;
  // An item that cannot be placed keeps its last rectangle.
  if (!placed) return;
  SetRect(*placed);
  update();
}

void TkxRadioItem::paintEvent(QPaintEvent* AEvent) {
  TkxPDFViewerWidget::paintEvent(AEvent);
  const TkxPDFFormCheckboxSymbol style = FParent ? FParent->GetSymbol() : pfcsCircle;
  // An unchecked item is left blank unless its style is the circle, which shows an empty ring in
  // place of the symbol.
  if (!FChecked && style != pfcsCircle) return;
  QPainter painter(this);
  // The smaller side decides, so the symbol fits a box that is not square: 20 by 16 gives 12.8,
  // rounded to 13.
  painter.setFont(SymbolFont(RoundPixel(std::min(width(), height()) * 0.8)));
  painter.setPen(ToQColor(TextColor()));
  const std::u16string symbol = FChecked ? RadioSymbol(style) : std::u16string(cRadioRingSymbol);
  painter.drawText(rect(), Qt::AlignCenter, QString::fromStdU16String(symbol));
}

// The group draws nothing itself: it creates the items, which are children of the owner, and stays
// hidden. Its own page element serves to find the field.
TkxRadioGroup::TkxRadioGroup(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxViewerFormWidget(APageElement, AOwner, AViewer) {
  SetShape(stRoundSquare);
  Brush().setStyle(Qt::NoBrush);
  Pen().setStyle(Qt::NoPen);
  auto* field = dynamic_cast<TkxPDFFormRadioButton*>(GetFormField());
  auto* engine = field ? dynamic_cast<pdcore::TkxPDFormRadioButton*>(field->GetPDFormField()) : nullptr;
  if (engine && FPageSurface) {
    // An item per widget annotation on this page: a kid of the group is its engine item
    // (by its place among the kids), the group itself when it is its own widget.
    for (pdcore::TkxPDDictionary* widget : FPageSurface->GetFieldWidgets(*field)) {
      // The search compares dictionaries and stops at the first kid that matches. The index must
      // be the place among all the group's kids, not among those on this page, because it is later
      // compared with the selected index and written as such.
      pdcore::TkxPDAnnot* item = nullptr;
      int index = -1;
      for (int32_t i = 0; i < engine->GetItemCount() && !item; ++i)
        if (pdcore::TkxPDRadioItem* kid = engine->GetRadioItem(i); kid && kid->GetDict() == widget) {
          item = kid;
          index = i;
        }
      if (!item && widget == engine->GetDict()) {
        item = engine;
        index = 0;
      }
      // A widget that is neither a kid nor the group itself gets no item.
      if (!item) continue;
      Input.push_back(new TkxRadioItem(item, field, index, AOwner, AViewer));
    }
  } else if (engine) {
    // Without a surface there is no page to filter by, so the items are made for all the kids.
    for (int32_t i = 0; i < engine->GetItemCount(); ++i)
      if (pdcore::TkxPDRadioItem* item = engine->GetRadioItem(i))
        Input.push_back(new TkxRadioItem(item, field, i, AOwner, AViewer));
  }
  for (const QPointer<TkxRadioItem>& item : Input) {
    item->RadioGroup = this;
    item->show();
  }
  setVisible(false);
}

TkxRadioGroup::~TkxRadioGroup() {
  // The items belong to the owner, so they would outlive the group. A pointer whose item is
  // already gone is null, and deleting null does nothing.
  for (const QPointer<TkxRadioItem>& item : Input) delete item.data();
}

void TkxRadioGroup::RefreshItems() {
  for (const QPointer<TkxRadioItem>& item : Input)
    if (item) {
      item->RefreshChecked();
      item->update();
    }
}

void TkxRadioGroup::SetFormValue(QObject*) {
  // Every group of the page shows what the document now holds: a group named apart
  // from its siblings was switched off with them.
  if (FPageSurface) {
    for (int32_t i = 0; i < FPageSurface->GetWidgetList().GetCount(); ++i)
      if (auto* group = dynamic_cast<TkxRadioGroup*>(FPageSurface->GetWidgetList().GetItem(i))) group->RefreshItems();
  } else {
    RefreshItems();
  }
  // The change is reported once for the group, after the items have been refreshed, however many
  // groups the loop touched.
  DoValueChange();
}

// The base is not called, since the group itself stays hidden and has no place of its own to keep.
void TkxRadioGroup::UpdateWidget() {
  for (const QPointer<TkxRadioItem>& item : Input)
    if (item) item->UpdateWidget();
}

// ---- Lists and drop-downs

namespace {

// Accepts edges in either order, as the text field's placing does, but without its inset of 2
// pixels: left 220 and right 100 give x = 100 and a width of 120.
QRect StoredBounds(const TkxRect& ARect) {
  return {RoundPixel(std::min(ARect.Left, ARect.Right)), RoundPixel(std::min(ARect.Top, ARect.Bottom)),
          RoundPixel(std::abs(ARect.Right - ARect.Left)), RoundPixel(std::abs(ARect.Top - ARect.Bottom))};
}

}  // namespace

// Returns true only when it has just made the input, which tells the caller to fill in options and
// handlers once. The input stays hidden so that the caller can finish it first. Losing the focus
// is what stores the choice, through OnExit.
template <typename TInput>
bool TkxChoiceFormWidget<TInput>::MakeInput() {
  if (Input) return false;
  Input = new TInput(parentWidget());
  Input->hide();
  Input->setGeometry(StoredBounds(GetRect()));
  Input->setEnabled(!IsReadOnly());
  Input->setFocusPolicy(Qt::StrongFocus);
  Input->OnClick = [this](QObject*) { DoFocusChange(); };
  Input->OnExit = [this](QObject* ASender) { SetFormValue(ASender); };
  Input->OnKeyDown = [this](QObject* ASender, int& AKey, Qt::KeyboardModifiers AShift) {
    DoKeyDown(ASender, AKey, AShift);
  };
  return true;
}

// The Base and Button roles, with their text roles, are set together because one template colours
// both the list and the drop-down.
template <typename TInput>
void TkxChoiceFormWidget<TInput>::ColourInput() {
  QPalette palette = Input->palette();
  for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
    palette.setColor(role, ToQColor(HighlightColor()));
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, ToQColor(TextColor()));
  Input->setPalette(palette);
}

template <typename TInput>
void TkxChoiceFormWidget<TInput>::SetFocus() {
  if (CanFocus()) Input->setFocus(Qt::OtherFocusReason);
  DoFocusChange();
}

template <typename TInput>
void TkxChoiceFormWidget<TInput>::UpdateWidget() {
  TkxViewerFormWidget::UpdateWidget();
  if (!Input) return;
  // The base has just moved this widget, so its geometry is current and the input covers it
  // exactly.
  Input->setGeometry(geometry());
  Input->raise();
  ColourInput();
}

TkxListBox::TkxListBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxChoiceFormWidget(APageElement, AOwner, AViewer) {
  Brush().setColor(ToQColor(HighlightColor()));
  Pen().setStyle(Qt::SolidLine);
  // Unlike a text field, the input is made with the widget and shown at once, so the options are
  // visible before a click.
  ActivateInput();
}

void TkxListBox::ActivateInput() {
  if (MakeInput()) {
    if (auto* field = dynamic_cast<TkxPDFFormListBox*>(GetFormField())) {
      for (int32_t i = 0; i < field->GetOptionCount(); ++i)
        Input->addItem(QString::fromStdU16String(field->GetOptions(i)));
      Input->setSelectionMode(field->GetIsMultiSelect() ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
      const QString value = QString::fromStdU16String(field->GetValue());
      const QList<QListWidgetItem*> found = Input->findItems(value, Qt::MatchExactly);
      // Begins with no selection, then picks the first row whose text equals the value exactly. An
      // empty value, or one that is not among the options, leaves no current row.
      Input->clearSelection();
      if (!value.isEmpty() && !found.isEmpty())
        Input->setCurrentItem(found.first());
      else
        Input->setCurrentRow(-1);
    }
    Input->setFrameShape(QFrame::NoFrame);
    Input->OnMouseEnter = [this](QObject* ASender) { ActivateFocus(ASender); };
    Input->OnMouseLeave = [this](QObject* ASender) { RemoveFocus(ASender); };
    Input->show();
  }
  ColourInput();
}

void TkxListBox::SetFormValue(QObject*) {
  auto* field = dynamic_cast<TkxPDFFormListBox*>(GetFormField());
  if (!field || !Input || IsReadOnly()) return;
  std::vector<int32_t> rows;
  for (int i = 0; i < Input->count(); ++i)
    if (Input->item(i)->isSelected()) rows.push_back(i);
  // An empty selection is not written, so the field keeps the value it had.
  if (rows.empty()) return;
  // The chosen options are joined by line feeds to compare them with the field's value: rows 0 and
  // 2 of Red, Blue, Green give Red, a line feed, then Green. The write itself passes the row
  // numbers, not this text.
  std::u16string value;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) value += u'\n';
    value += field->GetOptions(rows[i]);
  }
  // An unchanged choice is not written again.
  if (field->GetValue() == value) return;
  if (WriteField([&] { field->SetSelectedItems(rows); })) DoValueChange();
}

TkxComboBox::TkxComboBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxChoiceFormWidget(APageElement, AOwner, AViewer) {
  ActivateInput();
}

void TkxComboBox::DoOnMouseEnter(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseEnter(ASender);
  DoViewerMouseActivity(Qt::ShiftModifier, fmaEnter);
}

void TkxComboBox::DoOnMouseLeave(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseLeave(ASender);
  DoViewerMouseActivity(Qt::ShiftModifier, fmaExit);
}

void TkxComboBox::ActivateInput() {
  if (MakeInput()) {
    if (auto* field = dynamic_cast<TkxPDFFormComboBox*>(GetFormField())) {
      for (int32_t i = 0; i < field->GetOptionCount(); ++i)
        Input->addItem(QString::fromStdU16String(field->GetOptions(i)));
      // findText returns -1 for a value that is not among the options, which leaves the drop-down
      // without a choice; SetFormValue then writes nothing until the user picks one.
      Input->setCurrentIndex(Input->findText(QString::fromStdU16String(field->GetValue()), Qt::MatchExactly));
    }
    Input->OnMouseEnter = [this](QObject* ASender) { DoOnMouseEnter(ASender); };
    Input->OnMouseLeave = [this](QObject* ASender) { DoOnMouseLeave(ASender); };
    Input->show();
  }
  ColourInput();
}

// Writes the shown text rather than an index. Nothing is written for a read-only field, without a
// current entry, or when the text equals the value, so passing through the drop-down reports no
// change.
void TkxComboBox::SetFormValue(QObject*) {
  TkxPDFFormField* field = GetFormField();
  if (!field || !Input || IsReadOnly() || Input->currentIndex() < 0) return;
  const std::u16string text = Input->currentText().toStdU16String();
  if (text == field->GetValue()) return;
  if (WriteField([&] { field->SetValue(text); })) DoValueChange();
}

// The template's members are defined in this source file, so both input types are instantiated
// here. A choice widget with another input type needs its own line, or its members will be missing
// at link time.
template class TkxChoiceFormWidget<TkxListInput>;
template class TkxChoiceFormWidget<TkxComboInput>;

// ---- Registration

void RegisterStandardFormWidgets(TkxWidgetManager& AManager) {
  // Pairs a widget class with the field class it serves. Radio buttons are registered by their
  // group, which creates the items itself, so TkxRadioItem has no entry of its own.
  AManager.RegisterFormWidget(WidgetClassOf<TkxEdit>(), FormFieldClassOf<TkxPDFFormTextField>());
  AManager.RegisterFormWidget(WidgetClassOf<TkxCheckBox>(), FormFieldClassOf<TkxPDFFormCheckBox>());
  AManager.RegisterFormWidget(WidgetClassOf<TkxPushButton>(), FormFieldClassOf<TkxPDFFormPushButton>());
  AManager.RegisterFormWidget(WidgetClassOf<TkxRadioGroup>(), FormFieldClassOf<TkxPDFFormRadioButton>());
  AManager.RegisterFormWidget(WidgetClassOf<TkxListBox>(), FormFieldClassOf<TkxPDFFormListBox>());
  AManager.RegisterFormWidget(WidgetClassOf<TkxComboBox>(), FormFieldClassOf<TkxPDFFormComboBox>());
}

}  // namespace pdcomps
