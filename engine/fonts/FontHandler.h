#pragma once
// The font readers' contract with the devices: a handler reads one font program and
// hands out glyph outlines by glyph name, character code or glyph id.
//
// Outlines are cached in font units (y pointing down) per glyph and scaled on the way
// out, so that one glyph asked at several sizes is drawn at each of them. Every outline
// returned belongs to the handler and stays valid as long as the handler lives.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/FontEngineTypes.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "platform/rtl/Classes.h"

namespace pdcore::kxFontEngine {

// Outlines kept at fixed places: the outline records sit in blocks that never move, and
// their instructions in chunks of memory shared by many outlines, so that keeping an
// outline costs no allocation of its own.
class TkxOutlineStore {
public:
  TkxGlyphDrawingData& Add(const TkxGlyphDrawingData& AOutline);
  // AOutline read with every coordinate multiplied by AScale, in AOutline's memory
  // (which must outlive the store).
  TkxGlyphDrawingData& AddScaled(const TkxGlyphDrawingData& AOutline, double AScale);
  // Building in place: an empty outline with room for AArgs arguments and ACommands
  // commands at the free end of the memory; Commit keeps what was written (room that
  // did not suffice moves the outline to memory of its own), Abort gives all back.
  TkxGlyphDrawingData& Begin(size_t AArgs, size_t ACommands);
  void Commit(TkxGlyphDrawingData& AOutline);
  void Abort(TkxGlyphDrawingData& AOutline);

private:
  TkxGlyphDrawingData& NewOutline();
  // AArgs arguments and ACommands command bytes of room, in doubles.
  static size_t Room(size_t AArgs, size_t ACommands) {
    return AArgs + (ACommands + sizeof(double) - 1) / sizeof(double);
  }
  double* Reserve(size_t ADoubles);

  // Outline records are made in a block as they are needed; the block's owner knows how
  // many it holds.
  struct TBlockRelease {
    size_t Size = 0, Used = 0;
    void operator()(TkxGlyphDrawingData* AItems) const;
  };
  std::vector<std::unique_ptr<TkxGlyphDrawingData[], TBlockRelease>> FBlocks;
  std::vector<std::unique_ptr<double[]>> FChunks;
  size_t FChunkUsed = 0, FChunkSize = 0;  // doubles, of the last chunk
};

// Scaled copies of unit outlines, found by (outline, scale) in an open-addressed table.
class TkxScaledOutlines {
public:
  const TkxGlyphDrawingData* Get(const TkxGlyphDrawingData* AUnit, double AScale);

private:
  struct TEntry {
    const TkxGlyphDrawingData* Unit = nullptr;
    double Scale = 0;
    const TkxGlyphDrawingData* Copy = nullptr;
  };
  static size_t Hash(const TkxGlyphDrawingData* AUnit, double AScale);
  void Grow();

  std::vector<TEntry> FTable;  // a power of two long, at most half full
  size_t FUsed = 0;
  TkxOutlineStore FStore;
};

class TkxBaseFontHandler {
public:
  TkxBaseFontHandler() = default;
  virtual ~TkxBaseFontHandler();
  TkxBaseFontHandler(const TkxBaseFontHandler&) = delete;
  TkxBaseFontHandler& operator=(const TkxBaseFontHandler&) = delete;

  virtual TkxFontType GetFontType() = 0;
  // Only the TrueType handler has a font name of its own; the others raise
  // rtl::EAbstractError, as the contract leaves it abstract.
  virtual std::string GetFontName();
  // Accepts the program (true) or refuses it. Records AStream, which must outlive the
  // handler unless the handler owns it (SetFreeStream).
  virtual bool Check(rtl::TStream* AStream);
  // Outlines in output units in which one em measures AFontsize * Adpi / 72, y down,
  // relative to the glyph origin; nil (or an outline without instructions) when there
  // is nothing to draw. AEncoding chooses a TrueType character map; None lets the
  // handler choose.
  // By default the unit outline of the name, scaled.
  virtual const TkxGlyphDrawingData* GetOutlineForGlyphName(const std::string& AGlyphName, float AFontsize,
                                                            int32_t Adpi, TkxFontEncoding AEncoding);
  virtual const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                           TkxFontEncoding AEncoding) = 0;
  // The id is a glyph index for TrueType, a charset key (SID or CID) for CFF and a
  // character code for Type 1.
  virtual const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                          TkxFontEncoding AEncoding) = 0;
  virtual bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) = 0;
  virtual std::map<int32_t, std::string> GetGlyphIdNameDict() = 0;
  virtual void Close() = 0;
  virtual std::map<std::string, std::string> GetAllProperties() = 0;

  // By glyph index (the position of the glyph in the program: glyf entry, CharStrings
  // object), for callers that map codes to glyphs themselves and for measuring.
  virtual int32_t GetGlyphCount() = 0;
  // The cached outline in font units, y down; nil when the glyph has none.
  virtual const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) = 0;
  const TkxGlyphDrawingData* GetOutlineForGlyphIndex(int32_t AGlyphIndex, float AFontsize, int32_t Adpi);
  // The cached outline of a glyph name in font units; nil for the empty name, an outline
  // without instructions for a name without glyph.
  virtual const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName);
  // Font units per em of the unit outlines.
  virtual double GetUnitsPerEm() = 0;
  // Some glyph of the program has an outline: a program that a reader accepts but that
  // draws nothing (its glyph data cut off) is no better than none.
  virtual bool HasOutlines();

  rtl::TStream* GetStream() const { return FStream; }
  bool GetFreeStream() const { return FFreeStream; }
  // The handler takes the stream over and frees it when destroyed.
  void SetFreeStream(bool AValue) { FFreeStream = AValue; }

protected:
  // The outline without instructions that a name without glyph gets.
  static const TkxGlyphDrawingData* EmptyOutline();
  // The unit outline at AFontsize * Adpi / 72 per em, made once per glyph and scale.
  const TkxGlyphDrawingData* ScaleOut(const TkxGlyphDrawingData* AUnit, float AFontsize, int32_t Adpi);
  // Outlines made once by the readers, by glyph index: nil entries mark glyphs without
  // one. A reader builds each outline in place (Begin, then Commit or Drop) or in
  // Scratch, whose room carries over from glyph to glyph, and keeps an exact copy (Keep).
  struct TkxUnitCache {
    std::vector<const TkxGlyphDrawingData*> Outlines;
    std::vector<uint8_t> Done;
    TkxGlyphDrawingData Scratch;
    void Resize(size_t ACount) {
      Outlines.assign(ACount, nullptr);
      Done.assign(ACount, 0);
    }
    const TkxGlyphDrawingData* Keep(size_t AIndex, const TkxGlyphDrawingData& AOutline) {
      return Outlines[AIndex] = &FStore.Add(AOutline);
    }
    TkxGlyphDrawingData& Begin(size_t AArgs, size_t ACommands) { return FStore.Begin(AArgs, ACommands); }
    const TkxGlyphDrawingData* Commit(size_t AIndex, TkxGlyphDrawingData& ABegun) {
      FStore.Commit(ABegun);
      return Outlines[AIndex] = &ABegun;
    }
    void Drop(TkxGlyphDrawingData& ABegun) { FStore.Abort(ABegun); }

  private:
    TkxOutlineStore FStore;
  };

  rtl::TStream* FStream = nullptr;
  bool FFreeStream = false;
  int32_t FAscender = 0;
  TkxFontBBox FFontBbox;
  int32_t FUnits_per_em = 0;
  int32_t FNumGlyphs = 0;
  int32_t FDescender = 0;
  std::vector<TkxFontEncoding> FSupportedEncodings;

private:
  TkxScaledOutlines FScaled;
};

}  // namespace pdcore::kxFontEngine
