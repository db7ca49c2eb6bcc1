// A page surface's widgets: building them through the widget manager (one per widget
// annotation of a field; the standard link widget's links as areas), and the focus
// order among the page's text fields and on to the neighbouring pages.
#include <QPointer>
#include <QTimer>

#include "components/document/kxExProPDFDoc.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

TkxExPDFDocument* FormDocument(TkxPDFViewer& AViewer) {
  TkxViewerDocument* document = AViewer.GetViewerDocument();
  return document ? dynamic_cast<TkxExPDFDocument*>(document->GetComponent()) : nullptr;
}

// Annotation widgets a page keeps at most (link areas do not count): Qt paints sibling
// windows recursively, so a page of tens of thousands would run the stack out.
constexpr int32_t kxMaxAnnotWidgets = 2048;

// The standard link widget's links are the surface's areas (kxPageSurfaceLinks.cpp).
bool IsStandardLinkWidget(const TkxWidgetClass& AClass) {
  return AClass && AClass == WidgetClassOf<TkxLinkAnnotWidget>();
}

// A focus target: a form widget of a text field.
bool IsFocusTarget(const TkxPDFViewerWidget* AWidget) {
  if (!AWidget || AWidget->GetWidgetType() != wtForm) return false;
  const auto* widget = static_cast<const TkxViewerFormWidget*>(AWidget);
  return widget->GetFormField() && widget->GetFormField()->GetFieldType() == ftText;
}

}  // namespace

void TkxPageSurface::GetForms() {
  if (FFormsGathered) return;
  FFormsGathered = true;
  TkxExPDFDocument* document = FormDocument(FViewer);
  if (!document) return;
  // The page's own fields, in their numbers' order: no other page is read.
  FFormList = document->GetPDFFormFieldsOfPage(FConnectedPage);
}

void TkxPageSurface::CreateWidgets() {
  FWidgetsPending = false;
  FCurrentWidget = nullptr;
  FPressedLink = nullptr;
  // The old widgets go before the objects they stand for.
  FWidgetList.Clear();
  FLinkAreas.clear();
  FPageElements.reset();
  FAnnotList.reset();
  ReadGeometry();
  try {
    BuildWidgets();
  } catch (const std::exception& e) {
    // A page whose annotations or fields cannot be read keeps the widgets made so far
    // and still shows its picture.
    FViewer.ReportError(FConnectedPage, QString::fromUtf8(e.what()).toStdU16String());
  }
}

void TkxPageSurface::BuildWidgets() {
  const bool forms = FViewer.GetInteractiveForms();
  if (forms) {
    FFormList.clear();
    FFormsGathered = false;
    GetForms();
  }
  GroupFieldWidgets();
  // Without AllowImageCopy no image keeps a widget.
  if (FViewer.GetAllowImageCopy())
    if (auto* document = dynamic_cast<TkxExProPDFDocument*>(FormDocument(FViewer)))
      FPageElements = document->GetPageElements(FConnectedPage, TkxElementTypes{etImage}, muPixels);
  // Without InteractiveAnnots no annotation keeps a widget.
  if (FViewer.GetInteractiveAnnots())
    if (TkxExPDFDocument* document = FormDocument(FViewer)) FAnnotList = document->GetAnnotations(FConnectedPage);
  if (!WidgetManager) return;
  // The images come first, below the annotation and field widgets.
  if (FPageElements)
    for (int32_t i = 0; i < FPageElements->GetCount(); ++i)
      if (auto widget = WidgetManager->CreateContentWidget(this, &FViewer, FPageElements->GetItem(i))) {
        widget->show();
        FWidgetList.Add(std::move(widget));
      }
  if (FAnnotList) {
    int32_t made = 0;
    for (int32_t i = 0; i < FAnnotList->GetCount(); ++i) {
      TkxPDFAnnotation* annotation = FAnnotList->GetAnnotation(i);
      if (!annotation) continue;
      if (IsStandardLinkWidget(WidgetManager->getAnnotWidgetClass(*annotation))) {
        AddLinkArea(*annotation);
        continue;
      }
      if (made >= kxMaxAnnotWidgets) continue;
      if (auto widget = WidgetManager->CreateAnnotWidget(this, &FViewer, annotation)) {
        ++made;
        FWidgetList.Add(std::move(widget));
      }
    }
  }
  if (!forms) return;
  for (const std::unique_ptr<TkxPDFFormField>& field : FFormList) {
    const TkxAdditionalPreferences preferences = field->GetAdditionalPreferences();
    if (preferences.Contains(afpInvisible) || preferences.Contains(afpHidden)) continue;
    // One widget per widget annotation of the field on this page; a radio group's
    // widget makes an item per widget annotation itself.
    const std::vector<pdcore::TkxPDDictionary*>& annots = GetFieldWidgets(*field);
    const bool radio = field->GetFieldType() == ftRadio;
    const size_t count = radio ? 1 : std::max<size_t>(1, annots.size());
    for (size_t k = 0; k < count; ++k) {
      auto widget = WidgetManager->CreateFormWidget(this, &FViewer, field.get());
      if (!widget) break;
      if (auto* form = dynamic_cast<TkxViewerFormWidget*>(widget.get()); form && !radio && k < annots.size())
        form->SetWidgetAnnot(annots[k]);
      // A radio group shows its items, never itself.
      if (!radio) widget->show();
      FWidgetList.Add(std::move(widget));
    }
  }
}

void TkxPageSurface::RemoveWidgetsFocus() {
  for (int32_t i = 0; i < FWidgetList.GetCount(); ++i) FWidgetList.GetItem(i)->RemoveFocus();
}

void TkxPageSurface::UpdateWidgets() {
  for (int32_t i = 0; i < FWidgetList.GetCount(); ++i) FWidgetList.GetItem(i)->UpdateWidget();
}

void TkxPageSurface::FocusFirst() {
  for (int32_t i = 0; i < FWidgetList.GetCount(); ++i) {
    TkxPDFViewerWidget* widget = FWidgetList.GetItem(i);
    if (!IsFocusTarget(widget)) continue;
    widget->ActivateInput();
    FCurrentWidget = widget;
    FViewer.GoToPage(FConnectedPage, static_cast<int32_t>(rtl::PascalRound(widget->y() - 100.0)), 0);
    return;
  }
}

void TkxPageSurface::FocusLast() {
  for (int32_t i = FWidgetList.GetCount() - 1; i >= 0; --i) {
    TkxPDFViewerWidget* widget = FWidgetList.GetItem(i);
    if (!IsFocusTarget(widget)) continue;
    widget->ActivateInput();
    FCurrentWidget = widget;
    return;
  }
}

void TkxPageSurface::FocusNext(TkxPDFViewerWidget* AWidget) {
  const int32_t at = FWidgetList.IndexOf(AWidget);
  if (at < 0) return;
  for (int32_t i = at + 1; i < FWidgetList.GetCount(); ++i) {
    TkxPDFViewerWidget* widget = FWidgetList.GetItem(i);
    if (!IsFocusTarget(widget)) continue;
    widget->ActivateInput();
    FCurrentWidget = widget;
    return;
  }
  TkxViewerDocument* document = FViewer.GetViewerDocument();
  if (!document || FConnectedPage >= document->GetPageCount()) {
    FocusFirst();
    return;
  }
  // The move to the next page waits for the key event to finish: it may free this
  // surface and the widget whose input has the key.
  QPointer<TkxPDFViewer> viewer(&FViewer);
  const TPageIndex next = FConnectedPage + 1;
  QTimer::singleShot(0, &FViewer, [viewer, next] {
    if (!viewer) return;
    viewer->GoToPage(next);
    if (TkxPageSurface* surface = viewer->GetPageSurfaceOf(next)) surface->FocusFirst();
  });
}

void TkxPageSurface::FocusPrior(TkxPDFViewerWidget* AWidget) {
  const int32_t at = FWidgetList.IndexOf(AWidget);
  if (at < 0) return;
  for (int32_t i = at - 1; i >= 0; --i) {
    TkxPDFViewerWidget* widget = FWidgetList.GetItem(i);
    if (!IsFocusTarget(widget)) continue;
    widget->ActivateInput();
    FCurrentWidget = widget;
    return;
  }
  if (FConnectedPage <= 1) return;
  QPointer<TkxPDFViewer> viewer(&FViewer);
  const TPageIndex prior = FConnectedPage - 1;
  QTimer::singleShot(0, &FViewer, [viewer, prior] {
    if (!viewer) return;
    viewer->GoToPage(prior);
    if (TkxPageSurface* surface = viewer->GetPageSurfaceOf(prior)) surface->FocusLast();
  });
}

}  // namespace pdcomps
