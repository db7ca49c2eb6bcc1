#pragma once
// Text widths as the screen measures them: in whole pixels at 96 dpi, in the installed
// font that a run's font description names (or its substitute).
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/fonts/Font.h"
#include "platform/fonts/FontFace.h"

namespace pdcore {

// The screen resolution widths are measured at.
inline constexpr int32_t kxScreenDPI = 96;

class TkxScreenTextMeasure {
public:
  // AText's width in pixels for AFont (its name, style and size in points); 0 when no
  // font is installed at all.
  int32_t GetStringWidth(const std::u16string& AText, const TkxFont& AFont);

private:
  using TKey = std::tuple<std::string, bool, bool>;
  std::map<TKey, rtl::RefPtr<fonts::TFontFace>> FFaces;
  // The last face asked for, as runs of one font follow each other.
  TKey FLastKey;
  fonts::TFontFace* FLastFace = nullptr;
};

}  // namespace pdcore
