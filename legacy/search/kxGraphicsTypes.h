#pragma once
// Value types of the text search's graphics state: colours as ARGB words, the stroke pen,
// the text font, and the six-number matrices that the content parser copies around.
#include <cstdint>
#include <string>
#include <vector>

#include <QTransform>

namespace legacy {

// 0xAARRGGBB, as the drawing surface's colours are.
using TkxARGB = uint32_t;
inline constexpr TkxARGB cOpaqueBlack = 0xFF000000u;

inline constexpr TkxARGB MakeARGB(uint8_t AAlpha, uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  return (TkxARGB{AAlpha} << 24) | (TkxARGB{ARed} << 16) | (TkxARGB{AGreen} << 8) | TkxARGB{ABlue};
}
inline constexpr uint8_t AlphaOf(TkxARGB AColor) { return static_cast<uint8_t>(AColor >> 24); }
inline constexpr TkxARGB WithAlpha(TkxARGB AColor, uint8_t AAlpha) {
  return (AColor & 0x00FFFFFFu) | (TkxARGB{AAlpha} << 24);
}
// The system colour value: red in the low byte, alpha dropped.
inline constexpr uint32_t ARGBToSystemColor(TkxARGB AColor) {
  return ((AColor >> 16) & 0xFFu) | (AColor & 0xFF00u) | ((AColor & 0xFFu) << 16);
}

// Low 8 bits of round(AValue × 255), halves to even: values outside 0 … 1 wrap rather than
// clamp, as the colour operators have always done. Values too large to round exactly have
// zero low bits; NaN gives 0.
uint8_t ColorComponentByte(double AValue);

enum class TkxLineJoin : uint8_t { ljMiter, ljRound, ljBevel };
enum class TkxLineCap : uint8_t { lcFlat, lcRound };

struct TkxPen {
  TkxARGB Color = cOpaqueBlack;
  float Width = 1.0f;
  TkxLineJoin Join = TkxLineJoin::ljMiter;
  TkxLineCap Cap = TkxLineCap::lcFlat;
  float MiterLimit = 10.0f;
  // Empty: solid.
  std::vector<float> DashPattern;
  float DashOffset = 0.0f;
};

// The text font as the parser keeps it; the font units fill it at Tf.
struct TkxFontState {
  std::string Family = "Arial";
  double EmSize = 10.0;
  bool Bold = false;
  bool Italic = false;
};

// m11, m12, m21, m22, dx, dy as 32-bit floats (the parser's copies of transforms).
struct TkxMatrix6 {
  float M11 = 0, M12 = 0, M21 = 0, M22 = 0, Dx = 0, Dy = 0;
};

// Finite floats only: content numbers beyond the float range saturate instead of
// overflowing the conversion.
float ToFloat32(double AValue);
TkxMatrix6 MatrixToSix(const QTransform& AMatrix);
QTransform SixToMatrix(const TkxMatrix6& AMatrix);

}  // namespace legacy
