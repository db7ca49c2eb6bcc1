/*
 * Appends a separately allocated font, derived from the state, to the line.
 */
#include "engine/content/PDTextLine.h"

#include "engine/content/PDRunFont.h"

namespace pdcore {

void TkxLine::AddFont(const TkxPDState& AState) { FFonts.push_back(std::make_unique<TkxFont>(GetFontFromState(AState))); }

}  // namespace pdcore
