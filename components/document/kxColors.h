#pragma once
// Colours of the class library: red, green and blue in the low three bytes, or a
// system colour (high byte 0xFF, low byte the system colour's index), which resolves
// through a fixed table of the standard scheme, so that output never depends on the
// desktop it was made on and a system colour never passes as its raw bytes.
#include <cstdint>

#include "engine/fonts/Font.h"

namespace pdcomps {

using TColor = pdcore::TColor;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// No colour (the class library's clNone, a name TkxCompressionLevel has here): what
// reads for a colour that is not there; an interior colour set to it is not written.
inline constexpr TColor clNoColor = 0x1FFFFFFF;

inline constexpr TColor kxSystemColor(uint8_t AIndex) { return static_cast<TColor>(0xFF000000u | AIndex); }
inline constexpr TColor clScrollBar = kxSystemColor(0);
inline constexpr TColor clBackground = kxSystemColor(1);
inline constexpr TColor clActiveCaption = kxSystemColor(2);
inline constexpr TColor clInactiveCaption = kxSystemColor(3);
inline constexpr TColor clMenu = kxSystemColor(4);
inline constexpr TColor clWindow = kxSystemColor(5);
inline constexpr TColor clWindowFrame = kxSystemColor(6);
inline constexpr TColor clMenuText = kxSystemColor(7);
inline constexpr TColor clWindowText = kxSystemColor(8);
inline constexpr TColor clCaptionText = kxSystemColor(9);
inline constexpr TColor clActiveBorder = kxSystemColor(10);
inline constexpr TColor clInactiveBorder = kxSystemColor(11);
inline constexpr TColor clAppWorkSpace = kxSystemColor(12);
inline constexpr TColor clHighlight = kxSystemColor(13);
inline constexpr TColor clHighlightText = kxSystemColor(14);
inline constexpr TColor clBtnFace = kxSystemColor(15);
inline constexpr TColor clBtnShadow = kxSystemColor(16);
inline constexpr TColor clGrayText = kxSystemColor(17);
inline constexpr TColor clBtnText = kxSystemColor(18);
inline constexpr TColor clInactiveCaptionText = kxSystemColor(19);
inline constexpr TColor clBtnHighlight = kxSystemColor(20);
inline constexpr TColor cl3DDkShadow = kxSystemColor(21);
inline constexpr TColor cl3DLight = kxSystemColor(22);
inline constexpr TColor clInfoText = kxSystemColor(23);
inline constexpr TColor clInfoBk = kxSystemColor(24);
inline constexpr TColor clHotLight = kxSystemColor(26);
inline constexpr TColor clGradientActiveCaption = kxSystemColor(27);
inline constexpr TColor clGradientInactiveCaption = kxSystemColor(28);
inline constexpr TColor clMenuHighlight = kxSystemColor(29);
inline constexpr TColor clMenuBar = kxSystemColor(30);

// R + G * 256 + B * 65536.
TColor RGBToColor(uint8_t R, uint8_t G, uint8_t B);
// The red, green and blue value of a colour: a system colour through the table (an
// index the table lacks gives black), any other value by its low three bytes.
TColor ColorToRGB(TColor AColor);
uint8_t GetRValue(TColor AColor);
uint8_t GetGValue(TColor AColor);
uint8_t GetBValue(TColor AColor);

}  // namespace pdcomps
