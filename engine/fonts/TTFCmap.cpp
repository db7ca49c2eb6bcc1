/*
 * Parses the cmap table into one encoding record per usable subtable and maps character codes to
 * glyph ids. The table reader walks the records, and each record then reads its own subtable into
 * one of three shapes: a dense array (formats 0 and 6), sorted segments (4, 12 and 13) or
 * subheader keys over the raw bytes (2). Lookup picks the shape by FFormat, and Enumerate and
 * GlyphIdToCharacterCode are built on the same lookups, so all agree on what is mapped. Read must
 * come before any lookup, since it sets the format, the glyph bound and the segment order.
 */
#include "engine/fonts/TTFCmap.h"

#include <algorithm>

namespace pdcore::kxFontEngine {

namespace {

// More groups than a 32-bit code space can hold in useful ranges means damage.
constexpr uint32_t kMaxCmapGroups = 1u << 20;

}  // namespace

void TkxTrueTypeCmapTable::Read(const TkxFontBytes& ACmap, int32_t AGlyphCount) {
  FVersion = ACmap.U16(0);
  FNumOfEncodingTables = ACmap.U16(2);
  for (uint16_t i = 0; i < FNumOfEncodingTables; ++i) {
    // Records of 8 bytes follow a 4-byte header, so record 2 starts at byte 20. A record list that
    // is cut short raises out of this loop, unlike damage inside a subtable, which the record's
    // own Read absorbs.
    const size_t at = 4 + size_t{i} * 8;
    TkxTrueTypeCmapEncodingTable t;
    t.FPlatformID = ACmap.U16(at);
    t.FEncodingID = ACmap.U16(at + 2);
    t.FOffset = ACmap.U32(at + 4);
    // A platform other than Unicode, Macintosh and Microsoft ends the records; an
    // encoding its table lacks drops that record only.
    if (t.FPlatformID != 0 && t.FPlatformID != 1 && t.FPlatformID != 3) break;
    if (!EncodingOfPlatform(t.FPlatformID, t.FEncodingID, t.FEncoding)) continue;
    t.Read(ACmap, AGlyphCount);
    FEncodingTables.push_back(std::move(t));
  }
}

void TkxTrueTypeCmapEncodingTable::Read(const TkxFontBytes& ACmap, int32_t AGlyphCount) {
  // Kept before any parsing because Valid tests each glyph id found later against it.
  FGlyphCount = AGlyphCount;
  try {
    FFormat = ACmap.U16(FOffset);
    switch (FFormat) {
      case 0: {
        FDense.resize(256);
        ACmap.Need(FOffset + 6, 256);
        for (int c = 0; c < 256; ++c) FDense[c] = ACmap.U8(FOffset + 6 + c);
        break;
      }
      case 2: {
        const uint16_t length = ACmap.U16(FOffset + 2);
        // Format 2 is resolved at lookup time from the raw bytes, so the subtable is kept and only
        // the 256 keys are unpacked.
        FTable = ACmap.Sub(FOffset, length);
        FSubHeaderKeys.resize(256);
        for (int b = 0; b < 256; ++b) FSubHeaderKeys[b] = FTable.U16(6 + 2 * b);
        break;
      }
      case 4: {
        const uint16_t length = ACmap.U16(FOffset + 2);
        // Some fonts give a length that stops short of the glyph id array: read to the table's end then.
        FTable = ACmap.Sub(FOffset, std::max<size_t>(length, ACmap.Size() - FOffset));
        // The field holds twice the number of segments.
        const uint16_t segCount = FTable.U16(6) / 2;
        // Four parallel arrays of 16-bit values, with 2 bytes of padding after the first. With 2
        // segments, ends are at 14, starts at 20, deltas at 24 and ranges at 28.
        const size_t ends = 14, starts = 16 + 2 * size_t{segCount}, deltas = starts + 2 * size_t{segCount},
                     ranges = deltas + 2 * size_t{segCount};
        FTable.Need(ranges, 2 * size_t{segCount});
        for (uint16_t i = 0; i < segCount; ++i) {
          TSegment s;
          s.End = FTable.U16(ends + 2 * i);
          s.Start = FTable.U16(starts + 2 * i);
          s.Delta = FTable.U16(deltas + 2 * i);
          const uint16_t range = FTable.U16(ranges + 2 * i);
          // A range offset counts from its own position in the table. With ranges at 28, segment 0
          // and an offset of 4, the glyph ids start at byte 32. Zero is free to mean "no glyph
          // array", since no real base can be that low.
          s.RangeBase = range ? static_cast<uint32_t>(ranges + 2 * i + range) : 0;
          if (s.End < s.Start) continue;
          FSegments.push_back(s);
        }
        break;
      }
      case 6: {
        FFirstCode = ACmap.U16(FOffset + 6);
        const uint16_t count = ACmap.U16(FOffset + 8);
        // Checked before the resize, so a subtable that is cut short leaves FDense empty and maps
        // nothing.
        ACmap.Need(FOffset + 10, size_t{count} * 2);
        FDense.resize(count);
        for (uint16_t i = 0; i < count; ++i) FDense[i] = ACmap.U16(FOffset + 10 + 2 * size_t{i});
        break;
      }
      case 12:
      case 13: {
        const uint32_t groups = ACmap.U32(FOffset + 12);
        // The limit comes before the size check and the loop, so a wild count is refused at once.
        if (groups > kMaxCmapGroups) throw EStreamError(SFontLimitExceeded);
        ACmap.Need(FOffset + 16, size_t{groups} * 12);
        for (uint32_t g = 0; g < groups; ++g) {
          const size_t at = FOffset + 16 + size_t{g} * 12;
          // Groups are 12 bytes: first code, last code, glyph id. The id goes into Delta, and
          // RangeBase is unused in these formats.
          TSegment s{ACmap.U32(at), ACmap.U32(at + 4), static_cast<int32_t>(ACmap.U32(at + 8)), 0};
          if (s.End >= s.Start) FSegments.push_back(s);
        }
        break;
      }
      default:
        break;
    }
  } catch (const EStreamError&) {
    // The subtable keeps what was read before the damage.
  }
  // Lookup searches by End with lower_bound, which needs this order. It also runs after a caught
  // error, so the segments that were read remain searchable. Equal ends keep their order in the
  // font.
  if (FFormat == 4 || FFormat == 12 || FFormat == 13)
    std::stable_sort(FSegments.begin(), FSegments.end(),
                     [](const TSegment& a, const TSegment& b) { return a.End < b.End; });
}

bool TkxTrueTypeCmapEncodingTable::MapSegment4(const TSegment& ASeg, uint32_t ACode, uint16_t& AGlyph) const {
  uint32_t glyph;
  if (!ASeg.RangeBase) {
    // The sum is taken modulo 65536, which lets a delta act as negative: code 65 with delta 65507
    // gives 65572, and the low 16 bits are glyph 36.
    glyph = (ACode + static_cast<uint32_t>(ASeg.Delta)) & 0xFFFF;
  } else {
    const size_t at = ASeg.RangeBase + 2 * size_t{ACode - ASeg.Start};
    if (!FTable.Contains(at, 2)) return false;
    const uint16_t v = FTable.U16(at);
    // A zero in the glyph array means unmapped and must be tested before the delta is added, or it
    // would turn into a real glyph id.
    if (v == 0) return false;
    glyph = (v + static_cast<uint32_t>(ASeg.Delta)) & 0xFFFF;
  }
  if (!Valid(glyph)) return false;
  AGlyph = static_cast<uint16_t>(glyph);
  return true;
}

bool TkxTrueTypeCmapEncodingTable::Map2(uint32_t ACode, uint16_t& AGlyph) const {
  if (ACode > 0xFFFF || FSubHeaderKeys.empty()) return false;
  const uint32_t high = ACode >> 8, low = ACode & 0xFF;
  uint32_t key, byte;
  // A code up to 255 is a single byte and valid only if its key is 0. A larger code needs a
  // nonzero key for its high byte.
  if (high == 0) {
    key = FSubHeaderKeys[low];
    if (key != 0) return false;  // the lead byte of two-byte codes
    byte = low;
  } else {
    key = FSubHeaderKeys[high];
    if (key == 0) return false;
    byte = low;
  }
  // The subheaders follow the 6-byte header and the 256 two-byte keys, so the first is at byte
  // 518.
  const size_t sub = 6 + 512 + size_t{key};  // key is 8 * subheader index
  if (!FTable.Contains(sub, 8)) return false;
  const uint16_t first = FTable.U16(sub), count = FTable.U16(sub + 2);
  const int16_t delta = FTable.S16(sub + 4);
  const uint16_t rangeOffset = FTable.U16(sub + 6);
  if (byte < first || byte >= uint32_t{first} + count) return false;
  // The range offset counts from its own field, which is 6 bytes into the subheader.
  const size_t at = sub + 6 + rangeOffset + 2 * size_t{byte - first};
  if (!FTable.Contains(at, 2)) return false;
  const uint16_t v = FTable.U16(at);
  if (v == 0) return false;
  const uint32_t glyph = (v + static_cast<uint32_t>(static_cast<int32_t>(delta))) & 0xFFFF;
  if (!Valid(glyph)) return false;
  AGlyph = static_cast<uint16_t>(glyph);
  return true;
}

bool TkxTrueTypeCmapEncodingTable::Lookup(uint32_t ACode, uint16_t& AGlyph) const {
  switch (FFormat) {
    case 0:
    case 6: {
      if (ACode < FFirstCode || ACode - FFirstCode >= FDense.size()) return false;
      AGlyph = FDense[ACode - FFirstCode];
      // Format 0 has an entry for each of its 256 codes, so a code in range counts as mapped
      // whatever its glyph id.
      return Valid(AGlyph) || FFormat == 0;
    }
    case 2: return Map2(ACode, AGlyph);
    case 4:
    case 12:
    case 13: {
      // 0xFFFF is a noncharacter: the terminating segment maps nothing real there.
      if (FFormat == 4 && ACode >= 0xFFFF) return false;
      // Finds the first segment whose End is not below the code, and the earlier ones cannot hold
      // it.
      auto it = std::lower_bound(FSegments.begin(), FSegments.end(), ACode,
                                 [](const TSegment& s, uint32_t c) { return s.End < c; });
      for (; it != FSegments.end(); ++it) {
        if (ACode < it->Start) continue;  // overlapping segments: a later one may hold it
        // The first segment that contains the code decides, even when it yields no glyph.
        if (FFormat == 4) return MapSegment4(*it, ACode, AGlyph);
        const uint32_t glyph = FFormat == 12 ? static_cast<uint32_t>(it->Delta) + (ACode - it->Start)
                                             : static_cast<uint32_t>(it->Delta);
        // Ids are handed out in 16 bits, so a larger sum is refused before the cast could cut it
        // to another glyph.
        if (glyph > 0xFFFF || !Valid(glyph)) return false;
        AGlyph = static_cast<uint16_t>(glyph);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

void TkxTrueTypeCmapEncodingTable::Enumerate(const std::function<void(uint32_t, uint16_t)>& AVisit) const {
  uint16_t glyph;
  switch (FFormat) {
    case 0:
    case 6:
      for (uint32_t i = 0; i < FDense.size(); ++i)
        if (Lookup(FFirstCode + i, glyph)) AVisit(FFirstCode + i, glyph);
      break;
    case 2:
      // Two-byte codes are scattered over the lead bytes, so each of the 65536 candidates is
      // simply tried.
      for (uint32_t c = 0; c <= 0xFFFF; ++c)
        if (Map2(c, glyph)) AVisit(c, glyph);
      break;
    default: {
      // 64 bits wide because End may be 0xFFFFFFFF: one past it would wrap to 0 in 32 bits and the
      // loop would not end.
      uint64_t next = 0;  // segments are sorted by end; skip codes already visited
      for (const TSegment& s : FSegments) {
        for (uint64_t c = std::max<uint64_t>(s.Start, next); c <= s.End; ++c)
          if (Lookup(static_cast<uint32_t>(c), glyph)) AVisit(static_cast<uint32_t>(c), glyph);
        next = std::max<uint64_t>(next, uint64_t{s.End} + 1);
      }
    }
  }
}

std::vector<uint32_t> TkxTrueTypeCmapEncodingTable::GlyphIdToCharacterCode(int32_t AGlyphCount) const {
  std::vector<uint32_t> out(static_cast<size_t>(std::max(AGlyphCount, 0)));
  Enumerate([&](uint32_t c, uint16_t g) {
    // Later codes overwrite earlier ones: if 0x20 and 0xA0 both map to glyph 3, entry 3 ends as
    // 0xA0. Ids past the count are dropped.
    if (g < out.size()) out[g] = c;
  });
  return out;
}

}  // namespace pdcore::kxFontEngine
