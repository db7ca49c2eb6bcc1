/*
 * Stores glyph outlines at fixed addresses and hands them out scaled to the size asked for. A
 * request fetches the reader's outline in font units, ScaleOut computes the factor, and
 * TkxScaledOutlines finds the copy for that pair or makes it in its TkxOutlineStore. The store
 * builds one outline at a time: Begin only lends room at the end of a chunk, and Commit claims
 * what was used. Callers hold plain pointers into the store, so its records and chunks are not
 * moved while it lives.
 */
#include "engine/fonts/FontHandler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/rtl/Exception.h"

namespace pdcore::kxFontEngine {

void TkxOutlineStore::TBlockRelease::operator()(TkxGlyphDrawingData* AItems) const {
  // Only the first Used records were constructed; the rest of the block is raw memory.
  // Deallocation needs the full Size that was allocated.
  std::destroy_n(AItems, Used);
  std::allocator<TkxGlyphDrawingData>().deallocate(AItems, Size);
}

TkxGlyphDrawingData& TkxOutlineStore::NewOutline() {
  if (FBlocks.empty() || FBlocks.back().get_deleter().Used == FBlocks.back().get_deleter().Size) {
    // Blocks and chunks grow with what is kept, from a few outlines for a font that
    // draws a word to many for one read whole.
    const size_t size = std::min<size_t>(FBlocks.empty() ? 8 : 2 * FBlocks.back().get_deleter().Size, 1024);
    std::unique_ptr<TkxGlyphDrawingData[], TBlockRelease> block(std::allocator<TkxGlyphDrawingData>().allocate(size),
                                                                TBlockRelease{size, 0});
    FBlocks.push_back(std::move(block));
  }
  TBlockRelease& counts = FBlocks.back().get_deleter();
  TkxGlyphDrawingData* slot = new (FBlocks.back().get() + counts.Used) TkxGlyphDrawingData();
  // Counted only after construction, so that the release never destroys a record that was not
  // made.
  ++counts.Used;
  return *slot;
}

double* TkxOutlineStore::Reserve(size_t ADoubles) {
  if (FChunkSize - FChunkUsed < ADoubles) {
    // The first chunk has 512 doubles, and later ones double up to 131072. A single larger request
    // gets a chunk of exactly its size. The unused tail of the previous chunk is given up, but
    // outlines in it stay where they are.
    FChunkSize = std::max(std::min<size_t>(FChunkSize ? 2 * FChunkSize : 512, 1 << 17), ADoubles);
    FChunks.push_back(std::make_unique_for_overwrite<double[]>(FChunkSize));
    FChunkUsed = 0;
  }
  // The room is not yet marked as used; Commit does that. A second Begin before the Commit could
  // therefore be given the same memory.
  return FChunks.back().get() + FChunkUsed;
}

TkxGlyphDrawingData& TkxOutlineStore::Add(const TkxGlyphDrawingData& AOutline) {
  TkxGlyphDrawingData& slot = Begin(AOutline.FArgCount, AOutline.FCommandCount);
  slot = AOutline;
  Commit(slot);
  return slot;
}

TkxGlyphDrawingData& TkxOutlineStore::AddScaled(const TkxGlyphDrawingData& AOutline, double AScale) {
  if (AOutline.FScaleOnRead) {
    TkxGlyphDrawingData& slot = Begin(AOutline.FArgCount, AOutline.FCommandCount);
    slot.SetScaled(AOutline, AScale);
    Commit(slot);
    return slot;
  }
  TkxGlyphDrawingData& slot = NewOutline();
  slot.ReadScaled(AOutline, AScale);
  return slot;
}

TkxGlyphDrawingData& TkxOutlineStore::Begin(size_t AArgs, size_t ACommands) {
  TkxGlyphDrawingData& slot = NewOutline();
  // An outline with neither arguments nor commands takes no room, which also keeps Reserve from
  // reaching for a chunk when none exists.
  if (const size_t room = Room(AArgs, ACommands))
    slot.Place(reinterpret_cast<uint8_t*>(Reserve(room)), AArgs, ACommands);
  return slot;
}

void TkxOutlineStore::Commit(TkxGlyphDrawingData& AOutline) {
  // An outline that no longer sits at the start of the free room claims nothing, and the room lent
  // to it stays free.
  if (!AOutline.FPlaced || FChunks.empty() ||
      AOutline.FBlock != reinterpret_cast<uint8_t*>(FChunks.back().get() + FChunkUsed))
    return;
  // The commands move down to the arguments written; the rest of the room is free again.
  if (AOutline.FArgCapacity != AOutline.FArgCount) {
    // With room for 10 arguments and 6 arguments and 3 commands written, the commands move from
    // byte 80 to byte 48, and 7 doubles are claimed below. The two ranges may overlap, hence
    // memmove.
    std::memmove(AOutline.FBlock + AOutline.FArgCount * sizeof(double), AOutline.Commands(),
                 AOutline.FCommandCount);
    AOutline.FArgCapacity = AOutline.FArgCount;
  }
  AOutline.FCommandCapacity = AOutline.FCommandCount;
  FChunkUsed += Room(AOutline.FArgCount, AOutline.FCommandCount);
}

void TkxOutlineStore::Abort(TkxGlyphDrawingData& AOutline) {
  // The outline is the last one made.
  std::destroy_at(&AOutline);
  // The chunk needs no correction, because Begin did not advance FChunkUsed. This holds only for
  // an outline that has not been committed.
  --FBlocks.back().get_deleter().Used;
}

size_t TkxScaledOutlines::Hash(const TkxGlyphDrawingData* AUnit, double AScale) {
  // Scales that compare equal share a key: 0 and -0 hash alike.
  const uint64_t scale = AScale == 0 ? 0 : std::bit_cast<uint64_t>(AScale);
  uint64_t h = reinterpret_cast<uintptr_t>(AUnit) * 0x9E3779B97F4A7C15ull ^ scale * 0xC2B2AE3D27D4EB4Full;
  // The table mask keeps only the low bits, which vary little for aligned addresses, so high bits
  // are folded into them.
  return static_cast<size_t>(h ^ h >> 29);
}

void TkxScaledOutlines::Grow() {
  std::vector<TEntry> old(FTable.empty() ? 64 : 2 * FTable.size());
  old.swap(FTable);
  const size_t mask = FTable.size() - 1;
  // The slot of an entry depends on the mask, so each one is placed anew. The old entries are
  // distinct, so no comparison is needed.
  for (const TEntry& e : old) {
    if (!e.Copy) continue;
    size_t i = Hash(e.Unit, e.Scale) & mask;
    while (FTable[i].Copy) i = (i + 1) & mask;
    FTable[i] = e;
  }
}

const TkxGlyphDrawingData* TkxScaledOutlines::Get(const TkxGlyphDrawingData* AUnit, double AScale) {
  // Grows from 64 slots once 32 are taken, as 2 * 33 exceeds 64. The free slots this leaves are
  // what ends the probing loop below.
  if (2 * (FUsed + 1) > FTable.size()) Grow();
  const size_t mask = FTable.size() - 1;
  size_t i = Hash(AUnit, AScale) & mask;
  for (; FTable[i].Copy; i = (i + 1) & mask)
    if (FTable[i].Unit == AUnit && FTable[i].Scale == AScale) return FTable[i].Copy;
  // Adding to the store does not touch FTable, so the free slot i found above is still right.
  const TkxGlyphDrawingData* copy = &FStore.AddScaled(*AUnit, AScale);
  FTable[i] = {AUnit, AScale, copy};
  ++FUsed;
  return copy;
}

TkxBaseFontHandler::~TkxBaseFontHandler() {
  if (FFreeStream) delete FStream;
}

std::string TkxBaseFontHandler::GetFontName() { throw rtl::EAbstractError(); }

bool TkxBaseFontHandler::HasOutlines() {
  // Up to the first glyph that draws: subsets may keep empty glyphs at the places of the
  // ones they left out, so that the first glyph drawn can come late.
  const int32_t count = GetGlyphCount();
  // In the worst case this asks for the outline of each glyph in the program.
  for (int32_t glyph = 0; glyph < count; ++glyph)
    if (const TkxGlyphDrawingData* outline = GetUnitOutlineForGlyphIndex(glyph); outline && !outline->Empty())
      return true;
  return false;
}

bool TkxBaseFontHandler::Check(rtl::TStream* AStream) {
  // The base only records the stream and refuses; a reader has to override this to accept a
  // program.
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
  // 12 points at 96 dpi make an em of 16 units; with 2048 font units per em the factor is 16 /
  // 2048 = 0.0078125. A program that gives no positive em size is taken to have 1000.
  const double scale = static_cast<double>(AFontsize) * Adpi / 72.0 / (upem > 0 ? upem : 1000.0);
  // One em of the outline is one em of the output: the unit outline is that outline.
  if (scale == 1.0) return AUnit;
  return FScaled.Get(AUnit, scale);
}

}  // namespace pdcore::kxFontEngine
