#pragma once
// The push-button form widget: a self-drawn coloured button over the field that shows
// the field's captions (the roll-over one while hovered) and reports presses and
// hovering; it runs none of the field's actions.
#include <QColor>
#include <QPointer>
#include <QPushButton>

#include "components/viewer/kxFormWidget.h"

namespace pdcomps {

// A button that paints itself in its own colours and takes HoverColor while the mouse
// is over it.
class TColorButton : public QPushButton {
public:
  explicit TColorButton(QWidget* AParent = nullptr);
  QColor GetBackColor() const { return FBackColor; }
  void SetBackColor(const QColor& AValue);
  QColor GetForeColor() const { return FForeColor; }
  void SetForeColor(const QColor& AValue);
  QColor GetHoverColor() const { return FHoverColor; }
  void SetHoverColor(const QColor& AValue);

  TkxInputNotifyEvent OnMouseEnter;
  TkxInputNotifyEvent OnMouseLeave;
  TkxInputMouseDownEvent OnMouseDown;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

private:
  QColor FBackBeforeHoverColor;
  QColor FBackColor;
  QColor FForeColor;
  QColor FHoverColor;
};

class TkxPushButton : public TkxViewerFormWidget {
public:
  TkxPushButton(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxPushButton() override;
  void DoOnMouseEnter(QObject* ASender) override;
  void DoOnMouseLeave(QObject* ASender) override;
  // The click, then an exit: the application learns of the press from the activities.
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  void UpdateWidget() override;
  TColorButton* GetButton() const { return FButton; }

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  QString Caption(bool ARollover) const;
  QPointer<TColorButton> FButton;
};

}  // namespace pdcomps
