#pragma once
// The class library's font description as the component's operations take it: name,
// size in points, colour and style.
#include <cstdint>
#include <string>

#include "components/document/kxColors.h"
#include "engine/fonts/Font.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

struct TFont {
  std::u16string Name = rtl::AnsiToWide(pdcore::kxDefaultFontName);
  int32_t Size = pdcore::kxDefaultFontSize;
  TColor Color = clBlack;
  pdcore::TFontStyles Style;
  // The character set of the class library's fonts (0: ANSI); carried, not used for output.
  int32_t Charset = 0;
};

}  // namespace pdcomps
