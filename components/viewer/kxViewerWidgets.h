#pragma once
// Small holders of the page-widget layer: the published settings of region selection
// and a plain integer rectangle. The overlay shapes of highlights and region selection
// are TkxHighlightWidget and TkxRegionSelectionWidget (kxRegions.h).
#include <QFont>
#include <string>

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

}  // namespace pdcomps
