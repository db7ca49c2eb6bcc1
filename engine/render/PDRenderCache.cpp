#include "engine/render/PDRenderCache.h"

namespace pdcore {

namespace {

// What a document's cache may hold between pages before it starts afresh: bytes of
// embedded programs (each handler keeps a copy), installed font files (read whole), and
// outline points held as paths.
constexpr int64_t kxMaxCachedProgramBytes = int64_t(64) << 20;
constexpr size_t kxMaxCachedSystemFonts = 32;
constexpr size_t kxMaxCachedPathPoints = size_t(2) << 20;

}  // namespace

bool TkxPDRenderCache::IsOverBudget() const {
  return Glyphs.GetProgramBytes() > kxMaxCachedProgramBytes || SystemFonts.size() > kxMaxCachedSystemFonts ||
         PathPoints > kxMaxCachedPathPoints;
}

void TkxPDRenderCache::Clear() {
  // The paths and images are keyed by outlines the handlers own: they go first.
  GlyphImages.Clear();
  GlyphPaths.clear();
  PathPoints = 0;
  SystemFonts.clear();
  SystemEngine.FreeFontHandlers();
  Glyphs.Clear();
}

TkxPDRenderCacheLease::TkxPDRenderCacheLease(TkxPDDocument& ADoc) {
  auto* cache = dynamic_cast<TkxPDRenderCache*>(ADoc.GetRenderCache());
  if (!cache) {
    auto made = std::make_unique<TkxPDRenderCache>();
    cache = made.get();
    ADoc.SetRenderCache(std::move(made));
  }
  FLock = std::unique_lock<std::mutex>(cache->FBusy, std::try_to_lock);
  if (!FLock.owns_lock()) {
    FOwn = std::make_unique<TkxPDRenderCache>();
    FCache = FOwn.get();
    return;
  }
  FCache = cache;
  if (FCache->IsOverBudget()) FCache->Clear();
}

}  // namespace pdcore
