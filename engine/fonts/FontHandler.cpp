#include "engine/fonts/FontHandler.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/rtl/Exception.h"

namespace pdcore::kxFontEngine {

TkxBaseFontHandler::~TkxBaseFontHandler() {
  if (FFreeStream) delete FStream;
}

std::string TkxBaseFontHandler::GetFontName() { throw rtl::EAbstractError(); }

bool TkxBaseFontHandler::Check(rtl::TStream* AStream) {
  FStream = AStream;
  return false;
}

const TkxGlyphDrawingData* TkxBaseFontHandler::GetOutlineForGlyphIndex(int32_t AGlyphIndex, float AFontsize,
                                                                       int32_t Adpi) {
  return ScaleOut(GetUnitOutlineForGlyphIndex(AGlyphIndex), AFontsize, Adpi);
}

const TkxGlyphDrawingData* TkxBaseFontHandler::EmptyOutline() {
  static const TkxGlyphDrawingData empty;
  return &empty;
}

const TkxGlyphDrawingData* TkxBaseFontHandler::GetOutlineForGlyphName(const std::string& AGlyphName,
                                                                      float AFontsize, int32_t Adpi,
                                                                      TkxFontEncoding) {
  return ScaleOut(GetUnitOutlineForGlyphName(AGlyphName), AFontsize, Adpi);
}

const TkxGlyphDrawingData* TkxBaseFontHandler::GetUnitOutlineForGlyphName(const std::string&) { return nullptr; }

size_t TkxBaseFontHandler::TScaledHash::operator()(const TScaledKey& AKey) const noexcept {
  uint64_t bits;
  std::memcpy(&bits, &AKey.Scale, sizeof bits);
  return std::hash<const void*>()(AKey.Unit) ^ (std::hash<uint64_t>()(bits) * 0x9E3779B97F4A7C15ull);
}

const TkxGlyphDrawingData* TkxBaseFontHandler::ScaleOut(const TkxGlyphDrawingData* AUnit, float AFontsize,
                                                        int32_t Adpi) {
  if (!AUnit) return nullptr;
  const double upem = GetUnitsPerEm();
  const double scale = static_cast<double>(AFontsize) * Adpi / 72.0 / (upem > 0 ? upem : 1000.0);
  if (FScaled.empty()) FScaled.reserve(static_cast<size_t>(std::max(GetGlyphCount(), 16)));
  auto [it, fresh] = FScaled.try_emplace(TScaledKey{AUnit, scale});
  if (fresh) it->second = AUnit->Scaled(scale);
  return it->second.get();
}

}  // namespace pdcore::kxFontEngine
