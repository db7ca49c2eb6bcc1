/*
 * Measures a string in whole screen pixels, finding the face by family, bold and italic and
 * caching each result, so a later run in that font needs no new search.
 */
#include "engine/content/PDScreenTextMeasure.h"

#include <cstdlib>

#include "platform/rtl/RtlMath.h"

namespace pdcore {

// The sign of the size is dropped, and size 10 gives (10 * 96 + 36) / 72 = 13 pixels.
int32_t TkxScreenTextMeasure::GetStringWidth(const std::u16string& AText, const TkxFont& AFont) {
  const TFontStyles style = AFont.GetStyle();
  TKey key{AFont.GetName(), style.Contains(fsBold), style.Contains(fsItalic)};
  if (key != FLastKey || !FLastFace) {
    auto found = FFaces.find(key);
    if (found == FFaces.end()) {
      fonts::TFontRequest request;
      request.Family = std::get<0>(key);
      request.Bold = std::get<1>(key);
      request.Italic = std::get<2>(key);
      // A null result is stored too, so a failed search is not repeated.
      found = FFaces.emplace(key, fonts::FindFace(request)).first;
    }
    FLastKey = std::move(key);
    // The entry in FFaces holds the reference behind this raw pointer.
    FLastFace = found->second.Get();
  }
  if (!FLastFace) return 0;
  // The pixel height of a point size, as the screen's font mapper rounds it.
  const int64_t pixels = (static_cast<int64_t>(std::abs(AFont.GetSize())) * kxScreenDPI + 36) / 72;
  std::u32string text(AText.begin(), AText.end());
  return static_cast<int32_t>(rtl::PascalRound(FLastFace->TextWidth(text, static_cast<double>(pixels))));
}

}  // namespace pdcore
