#pragma once
// The font description a collected run is shown in, from the interpreter's state: the
// PDF font's name without subset tag and style words, its style, the size on the page
// and the fill colour.
#include <string>

#include "engine/fonts/Font.h"

namespace pdcore {

class TkxPDState;

// Everything up to the first "+" removed, every "," and "-" removed, then the first
// "PS", "MT", "Bold" and "Italic" removed (case-sensitive).
std::string RunFontName(const std::string& APDFName);
// The state's font as a run's font: bold or italic by the font's flags or its name,
// size the state's transformed font size rounded, colour the fill colour as RGB.
TkxFont GetFontFromState(const TkxPDState& AState);

}  // namespace pdcore
