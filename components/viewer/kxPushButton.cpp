/*
 * Shows a form field as a Qt button that paints itself, driven by a form widget. The widget's
 * constructor creates the button under the same owner, copies the field's colour, font family and
 * caption to it, and connects the button's callbacks to its own DoOn methods. Those run the base
 * handler first and then report an activity to the viewer; the hover ones also switch the caption
 * and the pen width. UpdateWidget later lays the button over the widget's current geometry.
 */
#include "components/viewer/kxPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "components/document/kxPDFFormField.h"
#include "components/viewer/kxRegions.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

QColor BtnFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

// ---- The coloured button

TColorButton::TColorButton(QWidget* AParent)
    : QPushButton(AParent),
      FBackColor(BtnFace()),
      FForeColor(QApplication::palette().color(QPalette::ButtonText)),
      FHoverColor(BtnFace()) {}

void TColorButton::SetBackColor(const QColor& AValue) {
  if (AValue == FBackColor) return;
  FBackColor = AValue;
  update();
}

void TColorButton::SetForeColor(const QColor& AValue) {
  if (AValue == FForeColor) return;
  FForeColor = AValue;
  update();
}

void TColorButton::SetHoverColor(const QColor& AValue) {
  if (AValue == FHoverColor) return;
  FHoverColor = AValue;
  update();
}

void TColorButton::enterEvent(QEnterEvent* AEvent) {
  // Hovering swaps FBackColor itself, because paintEvent knows only that one colour; GetBackColor
  // therefore returns the hover colour until leaveEvent puts the saved one back.
  FBackBeforeHoverColor = FBackColor;
  FBackColor = FHoverColor;
  update();
  QPushButton::enterEvent(AEvent);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TColorButton::leaveEvent(QEvent* AEvent) {
  // The saved colour is invalid until the first enter, so a leave without one keeps the current
  // colour.
  if (FBackBeforeHoverColor.isValid()) FBackColor = FBackBeforeHoverColor;
  update();
  QPushButton::leaveEvent(AEvent);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TColorButton::mousePressEvent(QMouseEvent* AEvent) {
  // The base class goes first, so the button already has its pressed state when the callback runs.
  QPushButton::mousePressEvent(AEvent);
  const QPoint at = AEvent->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
}

void TColorButton::changeEvent(QEvent* AEvent) {
  QPushButton::changeEvent(AEvent);
  // Both changes alter what paintEvent draws: the caption's colour or its font.
  if (AEvent->type() == QEvent::EnabledChange || AEvent->type() == QEvent::FontChange) update();
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  const bool pressed = isDown();
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's size, so a button 100 wide is
    // outlined with a width of 99. Each frame then shrinks r, and the next layer is drawn inside
    // it.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (pressed) {
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(BtnFace());
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
    // Moves the face and the caption one pixel right and down, which makes the button look pushed
    // in.
    r.translate(1, 1);
  } else {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = r;
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    r.adjust(2, 2, -2, -2);
  }
  painter.fillRect(r, FBackColor);
  painter.setPen(isEnabled() ? FForeColor : palette().color(QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---- The widget

TkxPushButton::TkxPushButton(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxViewerFormWidget(APageElement, AOwner, AViewer) {
  TkxPDFFormField* field = GetFormField();
  if (field) SetRect(field->GetRect());
  Pen().setStyle(Qt::SolidLine);
  // Zero counts as no background here, and the palette's button face is used instead, as it is
  // without a field.
  const TColor background = field ? field->GetBackgroundColor() : 0;
  const QColor face = background ? ToQColor(background) : BtnFace();
  FButton = new TColorButton(AOwner);
  if (field) {
    QFont font = FButton->font();
    font.setFamily(QString::fromStdU16String(field->GetFont().Name));
    FButton->setFont(font);
  }
  FButton->setText(Caption(false));
  FButton->SetBackColor(face);
  // The hover colour equals the face, so on this button hovering shows in the caption and not in
  // the colour.
  FButton->SetHoverColor(face);
  const TkxRect& r = GetRect();
  // The field's corners may come in either order, hence min and abs. The button is inset by 2
  // pixels on each side: Left 10 and Right 110 give x = 12 and width 100 - 4 = 96.
  FButton->setGeometry(RoundPixel(std::min(r.Left, r.Right)) + 2, RoundPixel(std::min(r.Top, r.Bottom)) + 2,
                       RoundPixel(std::abs(r.Right - r.Left)) - 4, RoundPixel(std::abs(r.Top - r.Bottom)) - 4);
  FButton->OnMouseEnter = [this](QObject* ASender) { DoOnMouseEnter(ASender); };
  FButton->OnMouseLeave = [this](QObject* ASender) { DoOnMouseLeave(ASender); };
  FButton->OnMouseDown = [this](QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                int AY) { DoOnMouseDown(ASender, AButton, AShift, AX, AY); };
  FButton->show();
  setCursor(Qt::PointingHandCursor);
  Pen().setWidth(3);
  Brush().setColor(face);
}

// The button is a child of the owner, not of this widget, and its callbacks hold this, so it has
// to go too. If the owner destroyed it first, the QPointer is null and the delete does nothing.
TkxPushButton::~TkxPushButton() { delete FButton.data(); }

QString TkxPushButton::Caption(bool ARollover) const {
  const auto* field = dynamic_cast<const TkxPDFFormPushButton*>(GetFormField());
  // Without a push-button field the caption is empty; a field without a roll-over caption keeps
  // its normal one while hovered.
  if (!field) return {};
  const std::u16string rollover = field->GetRolloverCaption();
  return QString::fromStdU16String(ARollover && !rollover.empty() ? rollover : field->GetNormalCaption());
}

void TkxPushButton::DoOnMouseEnter(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseEnter(ASender);
  if (FButton) FButton->setText(Caption(true));
  Pen().setWidth(4);
  DoViewerMouseActivity(Qt::ShiftModifier, fmaEnter);
}

void TkxPushButton::DoOnMouseLeave(QObject* ASender) {
  TkxViewerFormWidget::DoOnMouseLeave(ASender);
  if (FButton) FButton->setText(Caption(false));
  Pen().setWidth(3);
  DoViewerMouseActivity(Qt::ShiftModifier, fmaExit);
}

void TkxPushButton::DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                  int AY) {
  TkxViewerFormWidget::DoOnMouseDown(ASender, AButton, AShift, AX, AY);
  DoViewerMouseActivity(AShift, fmaExit);
}

void TkxPushButton::UpdateWidget() {
  TkxViewerFormWidget::UpdateWidget();
  if (!FButton) return;
  // The base update comes first, since geometry() is read here to place the button.
  FButton->setGeometry(geometry());
  QFont font = FButton->font();
  // Only the size is set anew on each update; the family chosen in the constructor stays.
  font.setPixelSize(FieldFontPixelSize());
  FButton->setFont(font);
  FButton->raise();
}

void TkxPushButton::paintEvent(QPaintEvent* AEvent) {
  TkxPDFViewerWidget::paintEvent(AEvent);
  QPainter painter(this);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, Caption(false));
}

}  // namespace pdcomps
