#pragma once
// Small holders of the page-widget layer: the published settings of region selection,
// a plain integer rectangle and the lists that hold form-field controls and their
// places, the annotation overlays and the class references of the overlay classes.
// The overlay shapes of highlights and region selection are TkxHighlightWidget and
// TkxRegionSelectionWidget (kxRegions.h).
#include <QFont>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "components/viewer/kxRegions.h"
#include "components/viewer/kxViewerTypes.h"

namespace pdcomps {

enum TkxRgnSelectionLabelPos { rslpTopLeft, rslpTopRight, rslpBottomLeft, rslpBottomRight };

// What the application sets for region selection; nothing in the viewer reads it.
class TkxRegionSelectorSettings {
public:
  // One value is both the initial one and the streaming default, so a colour the user
  // sets survives storing and loading.
  static constexpr TColor cDefaultFrameColor = 0xFF0000;  // clBlue

  TkxRegionSelectorSettings();

  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  bool GetDrawFrame() const { return FDrawFrame; }
  void SetDrawFrame(bool AValue) { FDrawFrame = AValue; }
  TColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor AValue) { FFrameColor = AValue; }
  int32_t GetFrameWidth() const { return FFrameWidth; }
  void SetFrameWidth(int32_t AValue) { FFrameWidth = AValue; }
  bool GetShowLabel() const { return FShowLabel; }
  void SetShowLabel(bool AValue) { FShowLabel = AValue; }
  const std::u16string& GetLabelPrefix() const { return FLabelPrefix; }
  void SetLabelPrefix(const std::u16string& AValue) { FLabelPrefix = AValue; }
  TkxRgnSelectionLabelPos GetLabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TkxRgnSelectionLabelPos AValue) { FLabelPosition = AValue; }
  int32_t GetLabelOffset() const { return FLabelOffset; }
  void SetLabelOffset(int32_t AValue) { FLabelOffset = AValue; }
  const QFont& GetLabelFont() const { return FLabelFont; }
  // Copies the font into the owned one.
  void SetLabelFont(const QFont& AValue) { FLabelFont = AValue; }
  // The label font's colour (a QFont has none of its own).
  TColor GetLabelFontColor() const { return FLabelFontColor; }
  void SetLabelFontColor(TColor AValue) { FLabelFontColor = AValue; }
  TColor GetLabelColor() const { return FLabelColor; }
  void SetLabelColor(TColor AValue) { FLabelColor = AValue; }
  // Whether a property is written when the settings are stored: those with a default
  // only when they differ from it.
  bool IsLabelPrefixStored() const { return FLabelPrefix != sRegionSelectorLabelPrefix; }
  bool IsFrameColorStored() const { return FFrameColor != cDefaultFrameColor; }

private:
  TColor FColor = 0xFFFF00;  // clAqua
  bool FDrawFrame = true;
  TColor FFrameColor = cDefaultFrameColor;
  int32_t FFrameWidth = 1;
  bool FShowLabel = true;
  std::u16string FLabelPrefix = sRegionSelectorLabelPrefix;
  TkxRgnSelectionLabelPos FLabelPosition = rslpTopLeft;
  int32_t FLabelOffset = 4;
  QFont FLabelFont;
  TColor FLabelFontColor = 0x808080;  // clGray
  TColor FLabelColor = 0xFFFF00;  // clAqua
};

struct TkxViewerRect {
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Height = 0;
  int32_t Width = 0;
};

// Windowed controls of form fields (not owned).
class TkxViewerFormFieldList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null outside the list.
  QWidget* Get(int32_t AIndex) const;
  int32_t Add(QWidget* AControl);
  void Clear() { FItems.clear(); }

private:
  std::vector<QWidget*> FItems;
};

// The places of form-field controls; the list owns them.
class TkxViewerFieldRectList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null outside the list.
  TkxViewerRect* Get(int32_t AIndex) const;
  int32_t Add(const TkxViewerRect& ARect);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TkxViewerRect>> FItems;
};

// Form-field controls with their places, for an application that keeps them together.
class TkxFormFieldWidget {
public:
  TkxViewerFormFieldList& GetFormFields() { return FFormFields; }
  TkxViewerFieldRectList& GetFieldRects() { return FFieldRects; }

private:
  TkxViewerFormFieldList FFormFields;
  TkxViewerFieldRectList FFieldRects;
};

// Overlays that stand for annotations; they behave as any highlight overlay.
class TkxAnnotationWidget : public TkxHighlightWidget {
public:
  using TkxHighlightWidget::TkxHighlightWidget;
};

class TkxLinkAnnotationWidget : public TkxAnnotationWidget {
public:
  using TkxAnnotationWidget::TkxAnnotationWidget;
};

// A class reference of an overlay class: the class's identity, whether an overlay is
// of it (or of a descendant), and its constructor (parent).
template <typename TBase>
struct TkxOverlayClass {
  std::type_index Type = typeid(void);
  bool (*IsInstance)(const TkxHighlightWidget&) = nullptr;
  std::unique_ptr<TBase> (*Create)(QWidget*) = nullptr;
  explicit operator bool() const { return Create != nullptr; }
  bool operator==(const TkxOverlayClass& AOther) const { return Type == AOther.Type; }
};

using TkxHighlightWidgetClass = TkxOverlayClass<TkxHighlightWidget>;
using TkxSelectionWidgetClass = TkxOverlayClass<TkxRegionSelectionWidget>;
using TkxAnnotationWidgetClass = TkxOverlayClass<TkxAnnotationWidget>;

// The reference of class T, for any of the three kinds whose base T derives from.
template <typename TBase, typename T>
TkxOverlayClass<TBase> OverlayClassOf() {
  static_assert(std::is_base_of_v<TBase, T>);
  return {typeid(T),
          [](const TkxHighlightWidget& AWidget) {
            if constexpr (std::is_same_v<T, TkxHighlightWidget>)
              return true;
            else
              return dynamic_cast<const T*>(&AWidget) != nullptr;
          },
          [](QWidget* AParent) -> std::unique_ptr<TBase> { return std::make_unique<T>(AParent); }};
}

// The shape each kind of selection draws: a rectangle for both.
inline constexpr TShapeType SelectionTypeToShapeType[] = {stRectangle, stRectangle};

}  // namespace pdcomps
