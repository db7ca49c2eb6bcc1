#pragma once
// The process-wide registry that maps classes of the document component (form fields,
// annotations, page elements) to the page-widget classes that serve them, and creates
// the widgets of a page surface. Registration is explicit: InitWidgetManager registers
// the standard widgets in a fixed order; nothing registers from a static initialiser.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "components/document/kxPDFAnnotation.h"
#include "components/document/kxPDFFormField.h"
#include "components/document/kxPDFPageElements.h"
#include "components/viewer/kxViewerWidget.h"

namespace pdcomps {

// A class reference of the registry: the class's identity and whether an object is of
// that class or of a descendant.
template <typename TBase>
struct TkxClassRef {
  std::type_index Type = typeid(void);
  bool (*IsInstance)(const TBase&) = nullptr;
  explicit operator bool() const { return IsInstance != nullptr; }
  bool operator==(const TkxClassRef& AOther) const { return Type == AOther.Type; }
};

template <typename TBase, typename T>
TkxClassRef<TBase> ClassRefOf() {
  static_assert(std::is_base_of_v<TBase, T>);
  return {typeid(T), [](const TBase& AObject) {
            if constexpr (std::is_same_v<T, TBase>)
              return true;
            else
              return dynamic_cast<const T*>(&AObject) != nullptr;
          }};
}

using TkxFormFieldClass = TkxClassRef<TkxPDFFormField>;
using TkxAnnotClass = TkxClassRef<TkxPDFAnnotation>;
using TkxPDFPageElementClass = TkxClassRef<TkxPDFPageElement>;

// A widget class: its reference and its constructor (page element, owner, viewer).
struct TkxWidgetClass : TkxClassRef<TkxPDFViewerWidget> {
  std::unique_ptr<TkxPDFViewerWidget> (*Create)(TkxWidgetElement, QWidget*, TkxPDFViewer*) = nullptr;
};

template <typename W>
TkxWidgetClass WidgetClassOf() {
  TkxWidgetClass result;
  static_cast<TkxClassRef<TkxPDFViewerWidget>&>(result) = ClassRefOf<TkxPDFViewerWidget, W>();
  result.Create = [](TkxWidgetElement AElement, QWidget* AOwner, TkxPDFViewer* AViewer)
      -> std::unique_ptr<TkxPDFViewerWidget> { return std::make_unique<W>(AElement, AOwner, AViewer); };
  return result;
}
template <typename T>
TkxFormFieldClass FormFieldClassOf() { return ClassRefOf<TkxPDFFormField, T>(); }
template <typename T>
TkxAnnotClass AnnotClassOf() { return ClassRefOf<TkxPDFAnnotation, T>(); }
template <typename T>
TkxPDFPageElementClass PageElementClassOf() { return ClassRefOf<TkxPDFPageElement, T>(); }

// One registry: entry i is (widget class i, document class i).
template <typename TDocument>
class TkxWidgetRegistry {
public:
  using TDocumentClass = TkxClassRef<TDocument>;

  // Neither known: append. Document class known: its entry takes the new widget class
  // (in place, keeping its precedence). Widget class known only, or both known in
  // different entries: append (the later entry wins lookups). Same entry: nothing.
  void Register(const TkxWidgetClass& AWidget, const TDocumentClass& ADocumentClass) {
    const int a = LookupWidget(AWidget), b = LookupDocument(ADocumentClass);
    if (a >= 0 && a == b) return;
    if (b >= 0 && a < 0) {
      FWidgets[static_cast<size_t>(b)] = AWidget;
      return;
    }
    FWidgets.push_back(AWidget);
    FDocuments.push_back(ADocumentClass);
  }
  // Removes the first entry of the widget class; nothing when absent.
  void UnRegister(const TkxWidgetClass& AWidget) {
    const int a = LookupWidget(AWidget);
    if (a < 0) return;
    FWidgets.erase(FWidgets.begin() + a);
    FDocuments.erase(FDocuments.begin() + a);
  }
  int LookupWidget(const TkxClassRef<TkxPDFViewerWidget>& AWidget) const { return IndexIn(FWidgets, AWidget); }
  int LookupDocument(const TDocumentClass& AClass) const { return IndexIn(FDocuments, AClass); }
  // The widget class of the last entry whose document class AObject is an instance of.
  TkxWidgetClass WidgetClassFor(const TDocument& AObject) const {
    TkxWidgetClass found;
    for (size_t i = 0; i < FDocuments.size(); ++i)
      if (FDocuments[i].IsInstance(AObject)) found = FWidgets[i];
    return found;
  }
  // The reverse: the document class of the last entry whose widget class AWidget is an
  // instance of.
  TDocumentClass DocumentClassFor(const TkxPDFViewerWidget& AWidget) const {
    TDocumentClass found;
    for (size_t i = 0; i < FWidgets.size(); ++i)
      if (FWidgets[i].IsInstance(AWidget)) found = FDocuments[i];
    return found;
  }
  size_t GetCount() const { return FWidgets.size(); }
  const TkxWidgetClass& WidgetAt(size_t AIndex) const { return FWidgets.at(AIndex); }
  const TDocumentClass& DocumentAt(size_t AIndex) const { return FDocuments.at(AIndex); }

private:
  template <typename TList, typename TRef>
  static int IndexIn(const TList& AList, const TRef& ARef) {
    for (size_t i = 0; i < AList.size(); ++i)
      if (AList[i].Type == ARef.Type) return static_cast<int>(i);
    return -1;
  }
  std::vector<TkxWidgetClass> FWidgets;
  std::vector<TDocumentClass> FDocuments;
};

class TkxWidgetManager {
public:
  void RegisterFormWidget(const TkxWidgetClass& AWidget, const TkxFormFieldClass& AFormFieldClass) {
    FForms.Register(AWidget, AFormFieldClass);
  }
  void UnRegisterFormWidget(const TkxWidgetClass& AValue) { FForms.UnRegister(AValue); }
  void RegisterAnnotWidget(const TkxWidgetClass& AWidget, const TkxAnnotClass& AAnnotClass) {
    FAnnots.Register(AWidget, AAnnotClass);
  }
  void UnRegisterAnnotWidget(const TkxWidgetClass& AValue) { FAnnots.UnRegister(AValue); }
  int LookupFormWidget(const TkxWidgetClass& AValue) const { return FForms.LookupWidget(AValue); }
  int LookupFormField(const TkxFormFieldClass& AValue) const { return FForms.LookupDocument(AValue); }
  int LookupAnnotWidget(const TkxWidgetClass& AValue) const { return FAnnots.LookupWidget(AValue); }
  int LookupAnnot(const TkxAnnotClass& AValue) const { return FAnnots.LookupDocument(AValue); }
  TkxWidgetClass getFormWidgetClass(const TkxPDFFormField& AFormField) const {
    return FForms.WidgetClassFor(AFormField);
  }
  TkxFormFieldClass getFormFieldClass(const TkxPDFViewerWidget& AWidget) const {
    return FForms.DocumentClassFor(AWidget);
  }
  TkxWidgetClass getAnnotWidgetClass(const TkxPDFAnnotation& AAnnot) const { return FAnnots.WidgetClassFor(AAnnot); }
  const TkxWidgetRegistry<TkxPDFFormField>& GetFormRegistry() const { return FForms; }
  const TkxWidgetRegistry<TkxPDFAnnotation>& GetAnnotRegistry() const { return FAnnots; }

  // The widget for the element placed on AOwner (its parent), or null when no class is
  // registered for it. Constructor exceptions reach the caller.
  std::unique_ptr<TkxPDFViewerWidget> CreateFormWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                       TkxPDFFormField* AFormField) const;
  std::unique_ptr<TkxPDFViewerWidget> CreateAnnotWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                        TkxPDFAnnotation* AAnnotation) const;
  // A text element gets TextWidget, an image element ImageWidget; any other, none.
  std::unique_ptr<TkxPDFViewerWidget> CreateContentWidget(QWidget* AOwner, TkxPDFViewer* AViewer,
                                                          TkxPDFPageElement* APageElement) const;

  TkxWidgetClass TextWidget;
  TkxWidgetClass ImageWidget;

private:
  TkxWidgetRegistry<TkxPDFFormField> FForms;
  TkxWidgetRegistry<TkxPDFAnnotation> FAnnots;
};

// The one registry of the process; null before InitWidgetManager (or the first
// registration) and after ShutdownWidgetManager.
extern TkxWidgetManager* WidgetManager;

// Creates the registry when absent and registers the standard widgets once, in their
// fixed order; later calls do nothing.
void InitWidgetManager();
// Frees the registry; page surfaces built afterwards get no widgets.
void ShutdownWidgetManager();

// These create the registry when absent (without the standard widgets).
void RegisterFormWidget(const TkxWidgetClass& AWidget, const TkxFormFieldClass& AFormFieldClass);
void RegisterAnnotWidget(const TkxWidgetClass& AWidget, const TkxAnnotClass& AAnnotClass);
void RegisterTextWidget(const TkxWidgetClass& AWidget);
void RegisterImageWidget(const TkxWidgetClass& AWidget);

}  // namespace pdcomps
