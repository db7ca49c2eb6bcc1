#pragma once
// What the render device keeps from page to page of one document: the font programs it
// read (embedded and installed), every glyph outline turned into a path, and the glyphs'
// images. A document holds one; a device borrows it for its life. The viewer renders in
// a background thread while the UI thread may render too: a device that finds the cache
// borrowed works with a fresh one of its own, so no two devices ever share one.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/document/PDDocument.h"
#include "engine/fonts/FontEngine.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "engine/fonts/PDGlyphSource.h"
#include "platform/fonts/FontFace.h"
#include "platform/gfx/GfxGlyphCache.h"
#include "platform/gfx/GfxPath.h"

namespace pdcore {

class TkxPDRenderCache : public TkxPDDocumentCache {
public:
  // An installed font standing in: its outlines through the font engine, its advances
  // (to fit the glyphs into the PDF's widths) through the platform face.
  struct TSystemFont {
    kxFontEngine::TkxBaseFontHandler* Handler = nullptr;
    rtl::RefPtr<fonts::TFontFace> Face;
  };

  // The embedded programs; its fonts are forgotten at every page.
  TkxPDGlyphSource Glyphs;
  kxFontEngine::TkxFontEngine SystemEngine;
  std::unordered_map<std::string, TSystemFont> SystemFonts;  // by file and face
  std::unordered_map<const kxFontEngine::TkxGlyphDrawingData*, gfx::TPath> GlyphPaths;
  gfx::TGlyphCache GlyphImages;

  // True when the cache holds more than a document should keep between pages.
  bool IsOverBudget() const;
  void Clear();
  // Points of outlines held as paths (their memory grows with them).
  size_t PathPoints = 0;

private:
  friend class TkxPDRenderCacheLease;
  std::mutex FBusy;
};

// A device's use of a document's cache for as long as it lives: the document's own
// cache when no other device has it (made on first use, made afresh once over its
// budget), otherwise a private one.
class TkxPDRenderCacheLease {
public:
  TkxPDRenderCacheLease() : FOwn(std::make_unique<TkxPDRenderCache>()), FCache(FOwn.get()) {}
  // The document's cache, when free.
  explicit TkxPDRenderCacheLease(TkxPDDocument& ADoc);
  TkxPDRenderCacheLease(const TkxPDRenderCacheLease&) = delete;
  TkxPDRenderCacheLease& operator=(const TkxPDRenderCacheLease&) = delete;

  TkxPDRenderCache& operator*() const { return *FCache; }
  TkxPDRenderCache* operator->() const { return FCache; }

private:
  std::unique_ptr<TkxPDRenderCache> FOwn;
  std::unique_lock<std::mutex> FLock;
  TkxPDRenderCache* FCache = nullptr;
};

}  // namespace pdcore
