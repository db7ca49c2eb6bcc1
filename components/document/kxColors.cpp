#include "components/document/kxColors.h"

#include <array>

namespace pdcomps {

namespace {

// The standard scheme's value of each system colour index, as red, green, blue.
struct TSystemColor {
  uint8_t R, G, B;
};
constexpr std::array<TSystemColor, 31> kSystemColors = {{
    {0xC8, 0xC8, 0xC8},  // scroll bar
    {0x00, 0x00, 0x00},  // desktop
    {0x99, 0xB4, 0xD1},  // active caption
    {0xBF, 0xCD, 0xDB},  // inactive caption
    {0xF0, 0xF0, 0xF0},  // menu
    {0xFF, 0xFF, 0xFF},  // window
    {0x64, 0x64, 0x64},  // window frame
    {0x00, 0x00, 0x00},  // menu text
    {0x00, 0x00, 0x00},  // window text
    {0x00, 0x00, 0x00},  // caption text
    {0xB4, 0xB4, 0xB4},  // active border
    {0xF4, 0xF7, 0xFC},  // inactive border
    {0xAB, 0xAB, 0xAB},  // application workspace
    {0x00, 0x78, 0xD7},  // highlight
    {0xFF, 0xFF, 0xFF},  // highlight text
    {0xF0, 0xF0, 0xF0},  // button face
    {0xA0, 0xA0, 0xA0},  // button shadow
    {0x6D, 0x6D, 0x6D},  // grey text
    {0x00, 0x00, 0x00},  // button text
    {0x00, 0x00, 0x00},  // inactive caption text
    {0xFF, 0xFF, 0xFF},  // button highlight
    {0x69, 0x69, 0x69},  // 3D dark shadow
    {0xE3, 0xE3, 0xE3},  // 3D light
    {0x00, 0x00, 0x00},  // tooltip text
    {0xFF, 0xFF, 0xE1},  // tooltip background
    {0x00, 0x00, 0x00},  // (unused index)
    {0x00, 0x66, 0xCC},  // hot light
    {0xB9, 0xD1, 0xEA},  // gradient active caption
    {0xD7, 0xE4, 0xF2},  // gradient inactive caption
    {0x33, 0x99, 0xFF},  // menu highlight
    {0xF0, 0xF0, 0xF0},  // menu bar
}};

constexpr uint32_t kSystemColorMark = 0xFF000000u;

}  // namespace

TColor RGBToColor(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(R | static_cast<uint32_t>(G) << 8 | static_cast<uint32_t>(B) << 16);
}

TColor ColorToRGB(TColor AColor) {
  const auto bits = static_cast<uint32_t>(AColor);
  if ((bits & kSystemColorMark) != kSystemColorMark) return static_cast<TColor>(bits & 0xFFFFFFu);
  const uint32_t index = bits & 0xFFFFFFu;
  if (index >= kSystemColors.size()) return clBlack;
  const TSystemColor& c = kSystemColors[index];
  return RGBToColor(c.R, c.G, c.B);
}

uint8_t GetRValue(TColor AColor) { return static_cast<uint8_t>(ColorToRGB(AColor) & 0xFF); }
uint8_t GetGValue(TColor AColor) { return static_cast<uint8_t>(ColorToRGB(AColor) >> 8 & 0xFF); }
uint8_t GetBValue(TColor AColor) { return static_cast<uint8_t>(ColorToRGB(AColor) >> 16 & 0xFF); }

}  // namespace pdcomps
