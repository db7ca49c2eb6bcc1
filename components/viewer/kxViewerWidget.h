#pragma once
// Page widgets: light controls laid over a page surface that give form fields,
// annotations and page contents their behaviour (hover, clicks, in-place editing,
// menus). The base paints one shape with a pen and a brush and routes mouse and key
// events to virtual operations; the list that owns a surface's widgets frees them.
#include <QBrush>
#include <QPen>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "components/document/kxPDFUtils.h"
#include "components/viewer/kxViewerTypes.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {
class TkxPDAnnot;
}

namespace pdcomps {

class TkxPDFFormField;
class TkxPDFAnnotation;
class TkxPDFPageElement;
class TkxPDFViewer;

enum TkxWidgetType { wtNone, wtForm, wtAnnot };

// Widgets round to whole pixels with halves to the even neighbour.
inline int RoundPixel(double AValue) { return static_cast<int>(rtl::PascalRound(AValue)); }

// What a widget stands for (not owned): a form field, an annotation, a page element, or
// for a radio item the engine's widget.
using TkxWidgetElement =
    std::variant<std::monostate, TkxPDFFormField*, TkxPDFAnnotation*, TkxPDFPageElement*, pdcore::TkxPDAnnot*>;

class TkxPDFViewerWidget : public QWidget {
public:
  // The viewer is kept by the widgets that need it; the base ignores it.
  TkxPDFViewerWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxPDFViewerWidget() override;

  const TkxRect& GetRect() const { return FRect; }
  // Places the widget by the smaller coordinates with positive sizes (rounded half to
  // even) and keeps the rectangle as given.
  void SetRect(const TkxRect& AValue);
  const TkxWidgetElement& GetPageElement() const { return FPageElement; }
  void SetPageElement(TkxWidgetElement AValue) { FPageElement = AValue; }
  template <typename T>
  T* PageElementAs() const {
    const auto* held = std::get_if<T*>(&FPageElement);
    return held ? *held : nullptr;
  }

  TShapeType GetShape() const { return FShape; }
  void SetShape(TShapeType AValue);
  QPen& Pen() { return FPen; }
  QBrush& Brush() { return FBrush; }

  virtual void DoOnMouseEnter(QObject* ASender);
  virtual void DoOnMouseLeave(QObject* ASender);
  virtual void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY);
  virtual void DoKeyDown(QObject* ASender, int& AKey, Qt::KeyboardModifiers AShift);
  virtual void DoKeyPress(QObject* ASender, QChar& AKey);
  virtual void ActivateInput();
  virtual bool CanFocus() const;
  virtual void SetFocus();
  virtual void RemoveFocus();
  virtual void UpdateWidget();
  virtual TkxWidgetType GetWidgetType() const;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

private:
  TkxRect FRect;
  TkxWidgetElement FPageElement;
  TShapeType FShape = stRectangle;
  QPen FPen;
  QBrush FBrush;
};

// The widgets of one page surface, in focus order; the list frees a widget when it is
// deleted from it or extracted, and all of them when it goes.
class TkxViewerWidgetList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TkxPDFViewerWidget* GetItem(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int32_t IndexOf(const TkxPDFViewerWidget* AWidget) const;
  int32_t Add(std::unique_ptr<TkxPDFViewerWidget> AWidget);
  // rtl::EListError outside the list.
  void Delete(int32_t AIndex);
  // Takes the widget out of the list, and frees it as Delete does.
  void Extract(TkxPDFViewerWidget* AWidget);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TkxPDFViewerWidget>> FItems;
};

}  // namespace pdcomps
