#pragma once
// Codes of the text watermark template: placement, writing and rendering modes. The
// font's encoding and embedding codes are the font layer's (kxFontTypes.h).
#include <cstdint>

#include "legacy/kxFontTypes.h"

namespace legacy {

enum TkxHorizontalPosition : uint8_t { hpLeft, hpCenter, hpRight, hpCustom };
enum TkxVerticalPosition : uint8_t { vpTop, vpMiddle, vpBottom, vpCustom };
enum TkxWrtMode : uint8_t { wmHorizontal, wmVertical };
// Written as the text rendering modes 0, 1 and 2.
enum TkxRenderMode : uint8_t { rmFill, rmStroke, rmFillStroke };

}  // namespace legacy
