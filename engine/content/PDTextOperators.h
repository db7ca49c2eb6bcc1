#pragma once
// What the text operators keep per content stream beyond the graphics state. The text
// state itself (font, size, spacing, scaling, leading, rise, render mode, text matrix,
// line start and current point) lives in TkxPDState.
#include <string>

namespace pdcore {

struct TkxTextRunState {
  // The last horizontal shift applied for a TJ number with a Type 3 font (text space).
  double LLDx = 0;
  // The string now being shown is an element of a TJ array.
  bool FIsCapitalTJ = false;
  // The bytes of the hexadecimal string being shown; the storage is reused.
  std::string HexBytes;
};

}  // namespace pdcore
