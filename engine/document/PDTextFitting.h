#pragma once
// Fitting lines of text into a box, one step per call: callers repeat until a call
// returns true. Lines are measured as the screen would show them (pixels at 96 dpi).
#include <string>
#include <vector>

#include "engine/fonts/Font.h"

namespace pdcore {

// The smallest size FitTextToHeight lowers a font to.
inline constexpr int32_t kxMinFittingFontSize = 1;

// True when the lines' heights plus ASpacing between each two lines fit AHeight (pixels);
// otherwise AFont's size is lowered by 2 and the result is false. At the smallest size
// the lines count as fitting, so that the callers' loop ends.
bool FitTextToHeight(const std::vector<std::u16string>& ALines, TkxFont& AFont, double AHeight, double ASpacing);

// Appends the lines to AOutLines; a line wider than AWidth (points) gives its last word
// a line of its own, behind the rest of its words, and the result is false. A word wider
// than AWidth never fits, however often it is called: a caller's loop must also end on
// something else (the font size, as FitTextToHeight lowers it, or a count of steps).
bool FitTextToWidth(const std::vector<std::u16string>& ALines, const TkxFont& AFont, double AWidth,
                    std::vector<std::u16string>& AOutLines);

}  // namespace pdcore
