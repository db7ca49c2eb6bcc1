#pragma once
// Glyph masks: a glyph's outline filled once at a device scale, subpixel phase and
// colour (by the exact area each pixel has inside the outline, non-zero rule), then laid
// down as an image wherever the same glyph comes again, as text is drawn a few dozen
// distinct glyphs at a time. Only for painters that paint into images (a recorded
// picture keeps the outlines).
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/GfxPath.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

class TGlyphCache {
public:
  // The image of APath (whose identity AKey stands for) filled in AColor through
  // AToDevice, and the device pixel its top-left corner goes to; null when the glyph is
  // too large to keep (its caller fills the outline itself).
  const QImage* Get(const void* AKey, const TPath& APath, const QTransform& AToDevice, TColor AColor, QPoint& AAt);
  // Forgets every glyph (their keys are about to name other outlines).
  void Clear() {
    FEntries.clear();
    FPixels = 0;
  }

private:
  struct TKey {
    const void* Path;
    double M11, M12, M21, M22;
    uint32_t Color;
    uint8_t PhaseX, PhaseY;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& AKey) const;
  };
  struct TEntry {
    QImage Image;  // null for glyphs not kept
    QPoint Offset;  // of the image's corner from the glyph origin's pixel
  };
  std::unordered_map<TKey, TEntry, THash> FEntries;
  size_t FPixels = 0;
};

}  // namespace gfx
