#pragma once
// What the text operators keep per content stream beyond the graphics state. The text
// state itself (font, size, spacing, scaling, leading, rise, render mode, text matrix,
// line start and current point) lives in TkxPDState; showing text belongs to the font
// objects and fills TkxPDContentStream's text handlers (PDTextOperators.cpp).
namespace pdcore {

struct TkxTextRunState {
  // The last horizontal shift applied for a TJ number with a Type 3 font.
  double LLDx = 0;
  // The string now being shown is an element of a TJ array.
  bool FIsCapitalTJ = false;
};

}  // namespace pdcore
