#include "platform/gfx/GfxGlyphCache.h"

#include <QPainter>
#include <cmath>
#include <functional>

namespace gfx {

namespace {

// Subpixel phases per pixel: a glyph lands within an eighth of a pixel of its place.
constexpr int cPhases = 4;
// Glyphs larger than this (device pixels a side) are filled as outlines; the cache keeps
// at most this many pixels, then starts afresh.
constexpr int cMaxGlyphSide = 256;
constexpr size_t cMaxCachePixels = size_t{1} << 20;

}  // namespace

size_t TGlyphCache::THash::operator()(const TKey& AKey) const {
  size_t h = std::hash<const void*>()(AKey.Path);
  for (const double v : {AKey.M11, AKey.M12, AKey.M21, AKey.M22}) h = h * 1000003u ^ std::hash<double>()(v);
  return h * 1000003u ^ (size_t{AKey.Color} << 8 | size_t{AKey.PhaseX} << 4 | AKey.PhaseY);
}

const QImage* TGlyphCache::Get(const void* AKey, const TPath& APath, const QTransform& AToDevice, TColor AColor,
                               QPoint& AAt) {
  const double x = AToDevice.dx(), y = AToDevice.dy();
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return nullptr;
  const double baseX = std::floor(x), baseY = std::floor(y);
  const auto phaseX = static_cast<uint8_t>(std::min(cPhases - 1, static_cast<int>((x - baseX) * cPhases)));
  const auto phaseY = static_cast<uint8_t>(std::min(cPhases - 1, static_cast<int>((y - baseY) * cPhases)));
  const TKey key{AKey, AToDevice.m11(), AToDevice.m12(), AToDevice.m21(), AToDevice.m22(), AColor.Value(), phaseX, phaseY};
  auto found = FEntries.find(key);
  if (found == FEntries.end()) {
    if (FPixels > cMaxCachePixels) {
      FEntries.clear();
      FPixels = 0;
    }
    TEntry entry;
    // The glyph at its phase within its pixel, one pixel of room around for the edges'
    // coverage.
    const QTransform placed(AToDevice.m11(), AToDevice.m12(), AToDevice.m21(), AToDevice.m22(),
                            (phaseX + 0.5) / cPhases, (phaseY + 0.5) / cPhases);
    const QPainterPath& path = APath.ToQt();
    const QRectF bounds = placed.map(path).controlPointRect();
    if (bounds.isValid() && bounds.width() < cMaxGlyphSide && bounds.height() < cMaxGlyphSide) {
      const QPoint corner(static_cast<int>(std::floor(bounds.left())) - 1, static_cast<int>(std::floor(bounds.top())) - 1);
      const QSize size(static_cast<int>(std::ceil(bounds.right())) + 1 - corner.x(),
                       static_cast<int>(std::ceil(bounds.bottom())) + 1 - corner.y());
      if (!FPainter) {
        FScratch = QImage(cMaxGlyphSide + 2, cMaxGlyphSide + 2, QImage::Format_ARGB32_Premultiplied);
        FPainter = std::make_unique<QPainter>(&FScratch);
        FPainter->setRenderHint(QPainter::Antialiasing);
        FPainter->setPen(Qt::NoPen);
      }
      const QRect area(QPoint(0, 0), size);
      FPainter->setCompositionMode(QPainter::CompositionMode_Source);
      FPainter->resetTransform();
      FPainter->fillRect(area, Qt::transparent);
      FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
      FPainter->setBrush(AColor.ToQt());
      FPainter->setTransform(placed * QTransform::fromTranslate(-corner.x(), -corner.y()));
      FPainter->drawPath(path);
      entry.Image = FScratch.copy(area);
      entry.Offset = corner;
      FPixels += static_cast<size_t>(size.width()) * static_cast<size_t>(size.height());
    }
    found = FEntries.emplace(key, std::move(entry)).first;
  }
  if (found->second.Image.isNull()) return nullptr;
  AAt = QPoint(static_cast<int>(baseX), static_cast<int>(baseY)) + found->second.Offset;
  return &found->second.Image;
}

}  // namespace gfx
