/*
 * Holds the single widget registry and builds page widgets from it. Registration calls create the
 * registry on first use; creation looks up the class registered for an element, calls its
 * constructor and hands the widget to the caller, who owns it. The public pointer only mirrors the
 * owning holder, so the two are set and cleared together.
 */
#include "components/viewer/kxWidgetManager.h"

#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPageElementWidget.h"

namespace pdcomps {

namespace {

std::unique_ptr<TkxWidgetManager>& ManagerHolder() {
  static std::unique_ptr<TkxWidgetManager> holder;
  return holder;
}

// Kept apart from the registry's existence, because a Register call may create the registry before
// the standard widgets are in it.
bool StandardWidgetsRegistered = false;

TkxWidgetManager& Manager() {
  if (!ManagerHolder()) {
    ManagerHolder() = std::make_unique<TkxWidgetManager>();
    WidgetManager = ManagerHolder().get();
  }
  return *ManagerHolder();
}

// Sets the element and parent again after construction, so they hold whatever the widget class's
// own constructor did with them.
std::unique_ptr<TkxPDFViewerWidget> Placed(std::unique_ptr<TkxPDFViewerWidget> AWidget, TkxWidgetElement AElement,
                                           QWidget* AOwner) {
  AWidget->SetPageElement(AElement);
  AWidget->setParent(AOwner);
  return AWidget;
}

}  // namespace

TkxWidgetManager* WidgetManager = nullptr;

std::unique_ptr<TkxPDFViewerWidget> TkxWidgetManager::CreateFormWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                                       TkxPDFFormField* AFormField) const {
  if (!AFormField) return nullptr;
  const TkxWidgetClass widget = getFormWidgetClass(*AFormField);
  // The lookup returns an empty class when no entry matches, and that tests false.
  if (!widget) return nullptr;
  auto result = Placed(widget.Create(AFormField, AOwner, AViewer), AFormField, AOwner);
  result->SetRect(AFormField->GetRect());
  return result;
}

std::unique_ptr<TkxPDFViewerWidget> TkxWidgetManager::CreateAnnotWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                                        TkxPDFAnnotation* AAnnotation) const {
  if (!AAnnotation) return nullptr;
  const TkxWidgetClass widget = getAnnotWidgetClass(*AAnnotation);
  if (!widget) return nullptr;
  auto result = widget.Create(AAnnotation, AOwner, AViewer);
  // The annotation's own unit; its UpdateWidget places it on screen later.
  result->SetRect({AAnnotation->GetRectLeft(), AAnnotation->GetRectTop(), AAnnotation->GetRectRight(),
                   AAnnotation->GetRectBottom()});
  result->setParent(AOwner);
  return result;
}

std::unique_ptr<TkxPDFViewerWidget> TkxWidgetManager::CreateContentWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                                          TkxPDFPageElement* APageElement) const {
  if (!APageElement) return nullptr;
  const TkxPDFElementType kind = APageElement->GetElementType();
  // Content widgets have one slot per kind instead of a registry. A slot never filled has a null
  // Create and yields no widget. No rectangle is set here, unlike for forms and annotations.
  const TkxWidgetClass* widget = kind == etText ? &TextWidget : kind == etImage ? &ImageWidget : nullptr;
  if (!widget || !widget->Create) return nullptr;
  return Placed(widget->Create(APageElement, AOwner, AViewer), APageElement, AOwner);
}

void InitWidgetManager() {
  TkxWidgetManager& manager = Manager();
  if (StandardWidgetsRegistered) return;
  StandardWidgetsRegistered = true;
  // Registering a known document class can replace its widget class in place, so an application's
  // own choice for a class that the standard set also serves belongs after this call.
  RegisterStandardFormWidgets(manager);
  RegisterStandardAnnotWidgets(manager);
  RegisterStandardContentWidgets(manager);
}

void ShutdownWidgetManager() {
  // Cleared before the registry is freed, so the public pointer never refers to a destroyed
  // object. Resetting the flag below lets a later InitWidgetManager register the standard widgets
  // in a new registry.
  WidgetManager = nullptr;
  ManagerHolder().reset();
  StandardWidgetsRegistered = false;
}

void RegisterFormWidget(const TkxWidgetClass& AWidget, const TkxFormFieldClass& AFormFieldClass) {
  Manager().RegisterFormWidget(AWidget, AFormFieldClass);
}
void RegisterAnnotWidget(const TkxWidgetClass& AWidget, const TkxAnnotClass& AAnnotClass) {
  Manager().RegisterAnnotWidget(AWidget, AAnnotClass);
}
void RegisterTextWidget(const TkxWidgetClass& AWidget) { Manager().TextWidget = AWidget; }
void RegisterImageWidget(const TkxWidgetClass& AWidget) { Manager().ImageWidget = AWidget; }

}  // namespace pdcomps
