#pragma once
// What the text collector records of a page and the line analysis works on: runs of
// characters shown from one text position, each character with its box in page space
// (x to the right, y down from the top of the page, points at 72 dpi), and the font
// description the run is shown in.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fonts/Font.h"

namespace pdcore {

// A rectangle of page space: left, top, width, height.
class TkxFormatingRect {
public:
  TkxFormatingRect() = default;
  TkxFormatingRect(double AX, double AY, double AWidth, double AHeight)
      : FX(AX), FY(AY), FHeight(AHeight), FWidth(AWidth) {}

  double GetLeft() const { return FX; }
  double GetTop() const { return FY; }
  double GetRight() const { return FX + FWidth; }
  double GetBottom() const { return FY + FHeight; }
  double GetWidth() const { return FWidth; }
  double GetHeight() const { return FHeight; }
  void SetX(double AValue) { FX = AValue; }
  void SetY(double AValue) { FY = AValue; }
  void SetWidth(double AValue) { FWidth = AValue; }
  void SetHeight(double AValue) { FHeight = AValue; }

  // The rectangle an inserted space or tab gets: this one, one unit wider.
  TkxFormatingRect Widened() const { return {FX, FY, FWidth + 1, FHeight}; }

  double FX = 0;
  double FY = 0;
  double FHeight = 0;
  double FWidth = 0;
};

enum TkxFormatingTextAlignment { ftaBaseLine, ftaSuperScript, ftaSubScript };

// One run. Its reference rectangle: X the left of its first character box, Y the
// bottom of that box, width to the right edge of its last character, height the
// tallest character (the last two are finished when the run is).
class TkxFormatingTextElement {
public:
  TkxFormatingTextElement() = default;
  TkxFormatingTextElement(const TkxFormatingTextElement&) = delete;
  TkxFormatingTextElement& operator=(const TkxFormatingTextElement&) = delete;

  // Width and height of the reference rectangle from the character rectangles.
  void Finish();
  // Appends one character with its rectangle.
  void Add(char16_t AChar, const TkxFormatingRect& ARect) {
    FText.push_back(AChar);
    FCharBoundingRect.push_back(ARect);
  }

  std::u16string FText;
  TkxFont FFont;
  TkxFormatingRect FBoundingRect;
  // One per character of FText, in order.
  std::vector<TkxFormatingRect> FCharBoundingRect;
  TkxFormatingTextAlignment FTextAlignment = ftaBaseLine;
};

}  // namespace pdcore
