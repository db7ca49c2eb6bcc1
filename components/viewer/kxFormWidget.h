#pragma once
// Form-field widgets: one per visible field of a page surface, placed over the field on
// the rendered page. They let the user edit the field in place (text, check box, radio
// group, list, drop-down), write changed values back through the document component's
// field wrappers and report clicks, hovering, focus and value changes through the
// viewer's OnFormMouseActivity, OnFormFieldFocus and OnFormFieldValueChanged.
//
// A read-only field shows its value and reports clicks and focus, but no widget changes
// it. The controls a widget creates (its input, a group's items) are children of the
// page surface and go with the widget.
#include <QPointer>
#include <string>
#include <vector>

#include "components/viewer/kxInput.h"
#include "components/viewer/kxViewerWidget.h"

namespace pdcore {
class TkxPDDictionary;
class TkxPDFormField;
}

namespace pdcomps {

class TkxPageSurface;
class TkxPDFFormRadioButton;
class TkxWidgetManager;

// The symbols of the check styles (check, circle, cross, diamond, square, star), drawn in
// SymbolFont; a circle-style radio item that is off shows the empty ring.
const std::u16string& CheckBoxSymbol(TkxPDFFormCheckboxSymbol AStyle);
const std::u16string& RadioSymbol(TkxPDFFormCheckboxSymbol AStyle);
inline constexpr char16_t cRadioRingSymbol[] = u"\u25CB";

class TkxViewerFormWidget : public TkxPDFViewerWidget {
public:
  TkxViewerFormWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);

  void DoOnMouseEnter(QObject* ASender) override;
  void DoOnMouseLeave(QObject* ASender) override;
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  // Tab moves to the next field, Shift+Tab to the previous one; the key is consumed.
  void DoKeyDown(QObject* ASender, int& AKey, Qt::KeyboardModifiers AShift) override;
  void DoKeyPress(QObject* ASender, QChar& AKey) override;
  // Places the widget over its field for the view's zoom and rotation.
  void UpdateWidget() override;
  TkxWidgetType GetWidgetType() const override { return wtForm; }
  // Writes what the user chose into the field.
  virtual void SetFormValue(QObject* ASender);

  // The field the widget stands for (a radio item: its group's field).
  virtual TkxPDFFormField* GetFormField() const { return PageElementAs<TkxPDFFormField>(); }
  TkxPageSurface* GetPageSurface() const { return FPageSurface; }
  TkxPDFViewer* GetViewer() const { return FViewer; }
  // The widget annotation the widget stands on: the one given, else the field's first
  // widget on the surface's page, else the field's own dictionary.
  pdcore::TkxPDDictionary* GetWidgetAnnot() const;
  // A field shown by several widgets gets a widget for each (kxPageSurfaceWidgets.cpp).
  virtual void SetWidgetAnnot(pdcore::TkxPDDictionary* AValue) { FWidgetAnnot = AValue; }

protected:
  void DoViewerMouseActivity(Qt::KeyboardModifiers AShift, TkxFormMouseActivity AActivity);
  void DoFocusChange();
  void DoValueChange();
  bool IsReadOnly() const;
  // The field's rectangle as the surface shows it, for the view's zoom and rotation.
  TkxRect PlacedRect() const;
  // The pixel size of the field's font on the surface (the font's size at the view's scale).
  int FieldFontPixelSize() const;
  TColor HighlightColor() const;
  TColor TextColor() const;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  // A click on a field is the field's: the page beneath does not take the focus.
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

  TkxPDFViewer* FViewer = nullptr;
  TkxPageSurface* FPageSurface = nullptr;
  pdcore::TkxPDDictionary* FWidgetAnnot = nullptr;
};

// A button widget's state: its appearance states other than Off (the first is its on
// state), and whether its /AS shows one of them; AKnown is false without an /AS.
std::string OnStateOf(const pdcore::TkxPDDictionary* AWidget);
bool ShowsOn(const pdcore::TkxPDDictionary* AWidget, bool& AKnown);

class TkxEdit : public TkxViewerFormWidget {
public:
  TkxEdit(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxEdit() override;
  void DoOnMouseEnter(QObject* ASender) override;
  void DoOnMouseLeave(QObject* ASender) override;
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  // Creates the input on first use (filled from the field), shows and focuses it.
  void ActivateInput() override;
  void UpdateWidget() override;
  void SetFormValue(QObject* ASender) override;
  TkxEditInput* GetInput() const { return Input; }
  // The key filter of the input.
  void CalcLinesOnKeyPressEvent(QObject* ASender, QChar& AKey);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  // Focus left the input: the text goes to the field, the input hides.
  void DoOnExit(QObject* ASender);
  void PlaceInput();
  void ApplyFont();
  QPointer<TkxEditInput> Input;
  // The input is being opened by a click (else by Tab or code, which select the value).
  bool FMouseActivation = false;
};

class TkxCheckBox : public TkxViewerFormWidget {
public:
  TkxCheckBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  void DoOnMouseEnter(QObject* ASender) override;
  void DoOnMouseLeave(QObject* ASender) override;
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  void UpdateWidget() override;
  void SetWidgetAnnot(pdcore::TkxPDDictionary* AValue) override;
  // The hover marks: a wider outline and the focus event; the outline narrows again.
  void ActivateFocus();
  void RemoveFocus() override;
  bool GetChecked() const { return Checked; }
  // Takes the state its widget annotation shows (the field's without one).
  void RefreshChecked();

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  bool Checked = false;
  std::u16string FCheckSymbol;
};

class TkxRadioGroup;

// One button of a radio group, made by its group over the engine's item.
class TkxRadioItem : public TkxViewerFormWidget {
public:
  TkxRadioItem(pdcore::TkxPDAnnot* APageElement, TkxPDFFormRadioButton* ARadioParent, int AIndex, QWidget* AOwner,
               TkxPDFViewer* AViewer);
  void DoOnMouseEnter(QObject*) override {}
  void DoOnMouseLeave(QObject*) override {}
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  void UpdateWidget() override;
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValue) { FChecked = AValue; }
  int GetIndex() const { return FIndex; }
  TkxPDFFormField* GetFormField() const override;
  // Takes the state its widget annotation shows.
  void RefreshChecked();
  TkxRadioGroup* RadioGroup = nullptr;

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  pdcore::TkxPDDictionary* ItemDict() const;
  // Radio fields of their own under the same parent (kids named apart) are one group:
  // they go off when this one goes on.
  void SwitchOffSiblingFields();
  bool FChecked = false;
  int FIndex = 0;
  TkxPDFFormRadioButton* FParent = nullptr;
};

class TkxRadioGroup : public TkxViewerFormWidget {
public:
  TkxRadioGroup(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxRadioGroup() override;
  void UpdateWidget() override;
  void SetFormValue(QObject* ASender) override;
  // One item per widget annotation of the group on the surface's page, whatever the
  // shape of the field's tree: its kids, or the field itself when it is its only widget.
  int GetItemCount() const { return static_cast<int>(Input.size()); }
  // Every item takes the state the document shows.
  void RefreshItems();
  // Null for a slot without an engine item.
  TkxRadioItem* GetItem(int AIndex) const { return Input.at(static_cast<size_t>(AIndex)); }

private:
  std::vector<QPointer<TkxRadioItem>> Input;
};

// A field edited in a list or drop-down that is made with the widget, stays visible
// over it and writes its choice when the focus leaves it.
template <typename TInput>
class TkxChoiceFormWidget : public TkxViewerFormWidget {
public:
  TkxChoiceFormWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
      : TkxViewerFormWidget(APageElement, AOwner, AViewer) {}
  ~TkxChoiceFormWidget() override { delete Input.data(); }
  bool CanFocus() const override { return Input && Input->isEnabled() && Input->isVisible(); }
  void SetFocus() override;
  // The common placement; the input takes the widget's bounds.
  void UpdateWidget() override;
  TInput* GetInput() const { return Input; }

protected:
  // Makes the input over the stored rectangle, read-only fields disabled, with the
  // events every choice input reports; true when it was made now.
  bool MakeInput();
  void ColourInput();
  QPointer<TInput> Input;
};

class TkxListBox : public TkxChoiceFormWidget<TkxListInput> {
public:
  TkxListBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  void ActivateInput() override;
  // Bound to the list's mouse enter and leave; the list shows its own hover.
  void ActivateFocus(QObject*) {}
  using TkxChoiceFormWidget::RemoveFocus;
  void RemoveFocus(QObject*) {}
  // The picked option (any, the first included) when it differs from the field's value;
  // a multi-select list writes all its selected options.
  void SetFormValue(QObject* ASender) override;
};

class TkxComboBox : public TkxChoiceFormWidget<TkxComboInput> {
public:
  TkxComboBox(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  void DoOnMouseEnter(QObject* ASender) override;
  void DoOnMouseLeave(QObject* ASender) override;
  void ActivateInput() override;
  void SetFormValue(QObject* ASender) override;
};

// The form widgets of the standard registry, in their fixed order.
void RegisterStandardFormWidgets(TkxWidgetManager& AManager);

}  // namespace pdcomps
