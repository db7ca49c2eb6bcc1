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

// Where a character's glyph starts on the page and where the next one would start
// without spacing or offsets (its origin moved by its advance), in page space.
struct TkxTextOrigin {
  double X = 0, Y = 0, EndX = 0, EndY = 0;
};

// One run. Its reference rectangle: X the origin of its first character, Y its
// baseline (that origin's page y), width to the right edge of its last character box,
// height the tallest character box (the last two are finished when the run is).
class TkxFormatingTextElement {
public:
  TkxFormatingTextElement() = default;
  TkxFormatingTextElement(const TkxFormatingTextElement&) = delete;
  TkxFormatingTextElement& operator=(const TkxFormatingTextElement&) = delete;

  // Width and height of the reference rectangle from the character rectangles.
  void Finish();
  // Appends one character with its rectangle.
  void Add(char16_t AChar, const TkxFormatingRect& ARect, const TkxTextOrigin& AOrigin) {
    FText.push_back(AChar);
    FCharBoundingRect.push_back(ARect);
    FCharOrigins.push_back(AOrigin);
  }
  // The same with the origin at the rectangle's bottom left and the end at its bottom
  // right (a character placed by its box alone).
  void Add(char16_t AChar, const TkxFormatingRect& ARect) {
    Add(AChar, ARect, {ARect.GetLeft(), ARect.GetBottom(), ARect.GetRight(), ARect.GetBottom()});
  }
  // Appends a space or tab that the analysis puts after the last character: the
  // last rectangle one unit wider, the origin where the last character ends.
  void AddGap(char16_t AChar);
  // The gap between the end of character AIndex and the origin of the next one,
  // along the run's direction; negative where they overlap.
  double GapAfter(size_t AIndex) const;
  // The pen position after the last character, and the origin of the first.
  const TkxTextOrigin& FirstOrigin() const { return FCharOrigins.front(); }
  const TkxTextOrigin& LastOrigin() const { return FCharOrigins.back(); }

  std::u16string FText;
  TkxFont FFont;
  TkxFormatingRect FBoundingRect;
  // One per character of FText, in order.
  std::vector<TkxFormatingRect> FCharBoundingRect;
  // One per character of FText, in order.
  std::vector<TkxTextOrigin> FCharOrigins;
  TkxFormatingTextAlignment FTextAlignment = ftaBaseLine;
  // The run's em (its font size on the page) and the advance of its font's space, in
  // page units: the measures its gaps are judged by, the same on every machine.
  double FEmSize = 0;
  double FSpaceWidth = 0;
  // The smallest gap between two characters that separates words.
  double FWordGap = 0;
};

// The gap from the end of character A to the origin of character B along A's
// direction (page x for a character without an advance); negative where they overlap.
double OriginGap(const TkxTextOrigin& A, const TkxTextOrigin& B);
// The gap from the last character of APrevious to the first of ANext.
double RunGap(const TkxFormatingTextElement& APrevious, const TkxFormatingTextElement& ANext);
// How far the first origin of B lies from the baseline of A (the line through A's
// first origin along its direction), either side.
double BaselineDistance(const TkxFormatingTextElement& A, const TkxFormatingTextElement& B);

}  // namespace pdcore
