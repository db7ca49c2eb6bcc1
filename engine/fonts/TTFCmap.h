#pragma once
// The character maps of a TrueType program: one encoding record per subtable of formats
// 0, 2, 4 and 6 (and 12 and 13 for full Unicode fonts), looked up in place.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/fonts/FontByteReaders.h"
#include "engine/fonts/FontEngineTypes.h"

namespace pdcore::kxFontEngine {

class TkxTrueTypeCmapEncodingTable {
public:
  uint16_t FPlatformID = 0, FEncodingID = 0;
  uint32_t FOffset = 0;
  TkxFontEncoding FEncoding = Unicode_1_0;
  uint16_t FFormat = 0;

  // Parses the subtable at the record's offset; a damaged subtable keeps what was read
  // before the damage. AGlyphCount bounds the glyph ids (0: no bound).
  void Read(const TkxFontBytes& ACmap, int32_t AGlyphCount);
  // The glyph of a code, false when the subtable does not map it.
  bool Lookup(uint32_t ACode, uint16_t& AGlyph) const;
  // Every mapping, codes ascending.
  void Enumerate(const std::function<void(uint32_t ACode, uint16_t AGlyph)>& AVisit) const;
  // A code for each mapped glyph id below the glyph count (the last code met), 0 else.
  std::vector<uint32_t> GlyphIdToCharacterCode(int32_t AGlyphCount) const;

private:
  struct TSegment {
    uint32_t Start, End;
    int32_t Delta;        // format 4: id delta; formats 12/13: first glyph
    uint32_t RangeBase;   // format 4: position of the range offset's value + offset, 0 for none
  };
  bool Valid(uint32_t AGlyph) const { return FGlyphCount <= 0 || AGlyph < static_cast<uint32_t>(FGlyphCount); }
  bool MapSegment4(const TSegment& ASeg, uint32_t ACode, uint16_t& AGlyph) const;
  bool Map2(uint32_t ACode, uint16_t& AGlyph) const;

  TkxFontBytes FTable;  // the subtable's bytes, for formats 2 and 4
  int32_t FGlyphCount = 0;
  std::vector<uint16_t> FDense;  // formats 0 and 6
  uint32_t FFirstCode = 0;
  std::vector<TSegment> FSegments;  // formats 4, 12, 13
  std::vector<uint16_t> FSubHeaderKeys;  // format 2
};

class TkxTrueTypeCmapTable {
public:
  uint16_t FVersion = 0, FNumOfEncodingTables = 0;
  std::vector<TkxTrueTypeCmapEncodingTable> FEncodingTables;

  void Read(const TkxFontBytes& ACmap, int32_t AGlyphCount);
};

}  // namespace pdcore::kxFontEngine
