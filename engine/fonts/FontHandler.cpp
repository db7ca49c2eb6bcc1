#include "engine/fonts/FontHandler.h"

#include <algorithm>
#include <bit>

#include "platform/rtl/Exception.h"

namespace pdcore::kxFontEngine {

TkxGlyphDrawingData& TkxOutlineStore::Slot(const TkxGlyphDrawingData& AOutline) {
  if (FUsed == FBlockSize) {
    // Blocks and chunks grow with what is kept, from a few outlines for a font that
    // draws a word to many for one read whole.
    FBlockSize = std::min<size_t>(FBlockSize ? 2 * FBlockSize : 8, 1024);
    FBlocks.push_back(std::make_unique<TkxGlyphDrawingData[]>(FBlockSize));
    FUsed = 0;
  }
  TkxGlyphDrawingData& slot = FBlocks.back()[FUsed++];
  const size_t args = AOutline.FArgCount, commands = AOutline.FCommandCount;
  const size_t doubles = args + (commands + sizeof(double) - 1) / sizeof(double);
  if (!doubles) return slot;
  if (FChunkSize - FChunkUsed < doubles) {
    FChunkSize = std::max(std::min<size_t>(FChunkSize ? 2 * FChunkSize : 512, 1 << 17), doubles);
    FChunks.push_back(std::make_unique_for_overwrite<double[]>(FChunkSize));
    FChunkUsed = 0;
  }
  slot.Place(reinterpret_cast<uint8_t*>(FChunks.back().get() + FChunkUsed), args, commands);
  FChunkUsed += doubles;
  return slot;
}

TkxGlyphDrawingData& TkxOutlineStore::Add(const TkxGlyphDrawingData& AOutline) {
  TkxGlyphDrawingData& slot = Slot(AOutline);
  slot = AOutline;
  return slot;
}

TkxGlyphDrawingData& TkxOutlineStore::AddScaled(const TkxGlyphDrawingData& AOutline, double AScale) {
  TkxGlyphDrawingData& slot = Slot(AOutline);
  slot.SetScaled(AOutline, AScale);
  return slot;
}

size_t TkxScaledOutlines::Hash(const TkxGlyphDrawingData* AUnit, double AScale) {
  // Scales that compare equal share a key: 0 and -0 hash alike.
  const uint64_t scale = AScale == 0 ? 0 : std::bit_cast<uint64_t>(AScale);
  uint64_t h = reinterpret_cast<uintptr_t>(AUnit) * 0x9E3779B97F4A7C15ull ^ scale * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ h >> 29);
}

void TkxScaledOutlines::Grow() {
  std::vector<TEntry> old(FTable.empty() ? 64 : 2 * FTable.size());
  old.swap(FTable);
  const size_t mask = FTable.size() - 1;
  for (const TEntry& e : old) {
    if (!e.Copy) continue;
    size_t i = Hash(e.Unit, e.Scale) & mask;
    while (FTable[i].Copy) i = (i + 1) & mask;
    FTable[i] = e;
  }
}

const TkxGlyphDrawingData* TkxScaledOutlines::Get(const TkxGlyphDrawingData* AUnit, double AScale) {
  if (2 * (FUsed + 1) > FTable.size()) Grow();
  const size_t mask = FTable.size() - 1;
  size_t i = Hash(AUnit, AScale) & mask;
  for (; FTable[i].Copy; i = (i + 1) & mask)
    if (FTable[i].Unit == AUnit && FTable[i].Scale == AScale) return FTable[i].Copy;
  const TkxGlyphDrawingData* copy = &FStore.AddScaled(*AUnit, AScale);
  FTable[i] = {AUnit, AScale, copy};
  ++FUsed;
  return copy;
}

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

const TkxGlyphDrawingData* TkxBaseFontHandler::ScaleOut(const TkxGlyphDrawingData* AUnit, float AFontsize,
                                                        int32_t Adpi) {
  if (!AUnit) return nullptr;
  const double upem = GetUnitsPerEm();
  const double scale = static_cast<double>(AFontsize) * Adpi / 72.0 / (upem > 0 ? upem : 1000.0);
  // One em of the outline is one em of the output: the unit outline is that outline.
  if (scale == 1.0) return AUnit;
  return FScaled.Get(AUnit, scale);
}

}  // namespace pdcore::kxFontEngine
