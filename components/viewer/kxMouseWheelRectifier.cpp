// The application-wide wheel filter.
#include "components/viewer/kxMouseWheelRectifier.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

namespace {

class TkxMouseWheelFilter : public QObject {
public:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    // An application filter sees events for windows and other objects too; only those sent to
    // widgets count here.
    if (AEvent->type() != QEvent::Wheel || !AWatched->isWidgetType()) return false;
    auto* event = static_cast<QWheelEvent*>(AEvent);
    const QPoint global = event->globalPosition().toPoint();
    // The viewer that the widget under the cursor belongs to.
    for (QWidget* widget = QApplication::widgetAt(global); widget; widget = widget->parentWidget()) {
      if (auto* viewer = dynamic_cast<TkxPDFViewer*>(widget)) {
        // True from DoMouseWheel ends the event here, while false lets it go on to the watched
        // widget.
        return viewer->DoMouseWheel(event->modifiers(), event->angleDelta().y(), viewer->mapFromGlobal(global));
      }
    }
    return false;
  }
};

QPointer<TkxMouseWheelFilter>& Hook() {
  // Turns null by itself when the application deletes the filter as its child.
  static QPointer<TkxMouseWheelFilter> hook;
  return hook;
}

}  // namespace

void CreateMouseWheelHook() {
  // Keeps it to one filter; Qt runs the newest filter first, so each call also puts it ahead of
  // those installed earlier.
  DestroyMouseWheelHook();
  if (!QCoreApplication::instance()) return;
  Hook() = new TkxMouseWheelFilter;
  Hook()->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(Hook());
}

void DestroyMouseWheelHook() {
  if (Hook()) {
    QCoreApplication::instance()->removeEventFilter(Hook());
    delete Hook();
  }
}

bool MouseWheelHookInstalled() { return !Hook().isNull(); }

}  // namespace pdcomps
