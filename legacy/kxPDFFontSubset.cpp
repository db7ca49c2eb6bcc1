// The TrueType subset of TkxPDFFont: the tables a PDF viewer needs, with the glyph
// outlines of the glyphs not used emptied. Glyph ids are kept, so the cmap, hmtx and
// the codes written into content streams stay valid.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "legacy/kxPDFFont.h"

namespace legacy {

namespace {

// Kept in this (ascending) order; the directory must be sorted by tag.
constexpr std::array<std::string_view, 10> cSubsetTags = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                                          "hhea", "hmtx", "loca", "maxp", "prep"};
// The code patches four bytes at offset 8 and reads the loca format at offset 50. A head table of
// 54 bytes covers both, which matters because SetU32 does no bounds check.
constexpr size_t cHeadMinSize = 54;
constexpr size_t cMaxpMinSize = 6;
constexpr uint32_t cChecksumMagic = 0xB1B0AFBA;

// Reading past the end gives 0 instead of failing, so a caller for whom 0 would be misleading must
// check the size first.
uint16_t U16(const std::vector<uint8_t>& AData, size_t AOffset) {
  return AOffset + 2 <= AData.size() ? static_cast<uint16_t>((AData[AOffset] << 8) | AData[AOffset + 1]) : 0;
}
uint32_t U32(const std::vector<uint8_t>& AData, size_t AOffset) {
  return AOffset + 4 <= AData.size() ? (uint32_t{U16(AData, AOffset)} << 16) | U16(AData, AOffset + 2) : 0;
}
void PutU16(std::vector<uint8_t>& AOut, uint32_t AValue) {
  AOut.push_back(static_cast<uint8_t>(AValue >> 8));
  AOut.push_back(static_cast<uint8_t>(AValue));
}
void PutU32(std::vector<uint8_t>& AOut, uint32_t AValue) {
  PutU16(AOut, AValue >> 16);
  PutU16(AOut, AValue & 0xFFFF);
}
// Overwrites four bytes in place; the caller must ensure that AOffset + 4 does not exceed the
// size.
void SetU32(std::vector<uint8_t>& AOut, size_t AOffset, uint32_t AValue) {
  AOut[AOffset] = static_cast<uint8_t>(AValue >> 24);
  AOut[AOffset + 1] = static_cast<uint8_t>(AValue >> 16);
  AOut[AOffset + 2] = static_cast<uint8_t>(AValue >> 8);
  AOut[AOffset + 3] = static_cast<uint8_t>(AValue);
}

// The table checksum of the standard: the sum of big-endian 32-bit words, the last one
// padded with zeros.
uint32_t Checksum(const uint8_t* AData, size_t ALength) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 4 <= ALength; i += 4)
    sum += (uint32_t{AData[i]} << 24) | (uint32_t{AData[i + 1]} << 16) | (uint32_t{AData[i + 2]} << 8) | AData[i + 3];
  uint32_t last = 0;
  // One to three leftover bytes fill the word from the top: 01 02 03 gives 0x01020300. With none
  // left, last stays 0. The sum wraps modulo 2^32, as the checksum requires.
  for (size_t k = 0; i + k < ALength; ++k) last |= uint32_t{AData[i + k]} << (24 - 8 * k);
  return sum + last;
}

// Tag views a string literal, not the bytes of the program, so it stays valid however the tables
// are moved or sorted.
struct TTable {
  std::string_view Tag;
  std::vector<uint8_t> Data;
};

// The glyph ids a composite glyph's components name; nothing for a simple glyph or
// damaged data.
void ComponentsOf(const uint8_t* AGlyph, size_t ALength, std::vector<uint32_t>& AOut) {
  constexpr uint16_t cArgsAreWords = 0x0001, cHaveScale = 0x0008, cMoreComponents = 0x0020,
                     cXYScale = 0x0040, cTwoByTwo = 0x0080;
  // A composite glyph is marked by a negative contour count in the first two bytes; its component
  // records follow the 10-byte header.
  if (ALength < 10 || static_cast<int16_t>((AGlyph[0] << 8) | AGlyph[1]) >= 0) return;
  size_t p = 10;
  // Seeded with the continuation bit so that the first record is read; after that each record says
  // whether another follows.
  uint16_t flags = cMoreComponents;
  while ((flags & cMoreComponents) && p + 4 <= ALength) {
    flags = static_cast<uint16_t>((AGlyph[p] << 8) | AGlyph[p + 1]);
    AOut.push_back(static_cast<uint32_t>((AGlyph[p + 2] << 8) | AGlyph[p + 3]));
    // Records vary in length. Flags 0x0029 (word arguments, one scale, more to come) advance p by
    // 4 + 4 + 2 = 10 bytes.
    p += 4 + ((flags & cArgsAreWords) ? 4 : 2);
    if (flags & cHaveScale) p += 2;
    else if (flags & cXYScale) p += 4;
    else if (flags & cTwoByTwo) p += 8;
  }
}

}  // namespace

// Turns the recorded characters into glyph ids. Characters sharing a glyph may list it twice,
// which is harmless because each id is taken only once.
bool TkxPDFFont::SubsetInto(const std::vector<uint8_t>& AProgram, std::vector<uint8_t>& AResult) const {
  std::vector<uint32_t> glyphs;
  glyphs.reserve(FUsedCharacters.size());
  for (char32_t c : FUsedCharacters) glyphs.push_back(GlyphOf(c));
  return SubsetTrueTypeProgram(AProgram, glyphs, AResult);
}

bool SubsetTrueTypeProgram(const std::vector<uint8_t>& AProgram, const std::vector<uint32_t>& AGlyphs,
                           std::vector<uint8_t>& AResult) {
  // Cleared before AProgram is read, so the two must be different vectors. Each failure returns
  // before anything is written, leaving AResult empty.
  AResult.clear();
  if (AProgram.size() < 12) return false;
  const uint16_t numTables = U16(AProgram, 4);
  // The directory is a 12-byte header plus 16 bytes per table, so 10 tables need at least 172
  // bytes.
  if (12 + size_t{numTables} * 16 > AProgram.size()) return false;

  std::vector<TTable> tables;
  const uint8_t* glyf = nullptr;
  size_t glyfLength = 0;
  std::vector<uint8_t> loca;
  for (uint16_t t = 0; t < numTables; ++t) {
    const size_t record = 12 + size_t{t} * 16;
    const std::string_view tag(reinterpret_cast<const char*>(AProgram.data() + record), 4);
    const uint32_t offset = U32(AProgram, record + 8);
    const uint32_t length = U32(AProgram, record + 12);
    // Added in 64 bits, since a 32-bit sum could wrap and pass. A table reaching beyond the
    // program is treated as absent, which fails the subset later if the table is required.
    if (uint64_t{offset} + length > AProgram.size()) continue;
    for (std::string_view keep : cSubsetTags) {
      if (keep != tag) continue;
      const uint8_t* start = AProgram.data() + offset;
      if (tag == "glyf") {
        glyf = start;
        glyfLength = length;
      } else if (tag == "loca") {
        loca.assign(start, start + length);
      } else if (!std::any_of(tables.begin(), tables.end(), [&](const TTable& x) { return x.Tag == keep; })) {
        // Only the first record of a tag is copied, so the new directory does not repeat a tag.
        tables.push_back({keep, std::vector<uint8_t>(start, start + length)});
      }
    }
  }
  auto tableOf = [&](std::string_view ATag) -> std::vector<uint8_t>* {
    for (TTable& x : tables)
      if (x.Tag == ATag) return &x.Data;
    return nullptr;
  };
  // These pointers lead into tables and hold only until the next push_back, which may move its
  // elements. They are last used before the new glyf and loca are added.
  std::vector<uint8_t>* head = tableOf("head");
  std::vector<uint8_t>* maxp = tableOf("maxp");
  // cmap, cvt, fpgm and prep are optional here; they are carried over when present.
  if (!glyf || loca.empty() || !head || head->size() < cHeadMinSize || !maxp || maxp->size() < cMaxpMinSize ||
      !tableOf("hhea") || !tableOf("hmtx"))
    return false;
  // The checksum adjustment must be zero while the checksums of head and of the whole file are
  // computed; the final SetU32 fills it in.
  SetU32(*head, 8, 0);
  const bool longLoca = U16(*head, 50) == 1;
  const uint32_t numGlyphs = U16(*maxp, 4);
  const size_t entrySize = longLoca ? 4 : 2;
  // loca has one entry more than there are glyphs, because a glyph ends where the next one starts.
  if (loca.size() < (size_t{numGlyphs} + 1) * entrySize) return false;
  // Gives a glyph's byte range in glyf. Short entries store half the offset, so 50 means byte 100.
  // False means a reversed range or one past the table.
  auto glyphRange = [&](uint32_t AGlyph, size_t& AStart, size_t& AEnd) {
    AStart = longLoca ? U32(loca, AGlyph * 4) : size_t{U16(loca, AGlyph * 2)} * 2;
    AEnd = longLoca ? U32(loca, (AGlyph + 1) * 4) : size_t{U16(loca, (AGlyph + 1) * 2)} * 2;
    return AStart <= AEnd && AEnd <= glyfLength;
  };

  // The missing glyph, the glyphs of the used characters, and every component of the
  // composite glyphs among them (each glyph is visited once, so cycles end).
  std::vector<bool> keep(numGlyphs, false);
  std::vector<uint32_t> pending;
  auto take = [&](uint32_t AGlyph) {
    // Ids beyond the glyph count are ignored. Marking the glyph when it is queued, not when it is
    // processed, keeps it from being queued twice.
    if (AGlyph < numGlyphs && !keep[AGlyph]) {
      keep[AGlyph] = true;
      pending.push_back(AGlyph);
    }
  };
  take(0);
  for (uint32_t g : AGlyphs) take(g);
  std::vector<uint32_t> components;
  while (!pending.empty()) {
    const uint32_t glyph = pending.back();
    pending.pop_back();
    size_t start = 0, end = 0;
    if (!glyphRange(glyph, start, end)) continue;
    components.clear();
    ComponentsOf(glyf + start, end - start, components);
    for (uint32_t component : components) take(component);
  }

  std::vector<uint8_t> newGlyf, newLoca;
  // Each pass writes the glyph's start before its outline, and the extra last pass writes the end.
  // With short offsets, a 30-byte glyph, a dropped one and a 13-byte one padded to 14 give 0, 15,
  // 15, 22; equal neighbours mean an empty glyph.
  for (uint32_t g = 0; g <= numGlyphs; ++g) {
    if (longLoca)
      PutU32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    else
      PutU16(newLoca, static_cast<uint32_t>(newGlyf.size() / 2));
    if (g == numGlyphs) break;
    size_t start = 0, end = 0;
    if (!keep[g] || !glyphRange(g, start, end)) continue;
    newGlyf.insert(newGlyf.end(), glyf + start, glyf + end);
    // Short offsets count words, long ones are kept at 4-byte boundaries.
    while (newGlyf.size() % (longLoca ? 4 : 2) != 0) newGlyf.push_back(0);
  }
  tables.push_back({"glyf", std::move(newGlyf)});
  tables.push_back({"loca", std::move(newLoca)});
  // The copied tables are in the source directory's order with glyf and loca at the end, so they
  // need sorting.
  std::sort(tables.begin(), tables.end(), [](const TTable& a, const TTable& b) { return a.Tag < b.Tag; });

  const auto n = static_cast<uint32_t>(tables.size());
  // The header's search fields use the largest power of two not above n. Ten tables give power 8
  // and log2 3, hence 128, 3 and 32.
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  PutU32(AResult, 0x00010000);
  PutU16(AResult, n);
  PutU16(AResult, power * 16);
  PutU16(AResult, log2);
  PutU16(AResult, n * 16 - power * 16);
  // The directory precedes the data, so offsets are worked out in advance. Both loops must follow
  // the same order and round up to 4 bytes alike; the recorded length stays unpadded.
  size_t offset = 12 + size_t{n} * 16;
  size_t headOffset = 0;
  for (const TTable& x : tables) {
    AResult.insert(AResult.end(), x.Tag.begin(), x.Tag.end());
    PutU32(AResult, Checksum(x.Data.data(), x.Data.size()));
    PutU32(AResult, static_cast<uint32_t>(offset));
    PutU32(AResult, static_cast<uint32_t>(x.Data.size()));
    if (x.Tag == "head") headOffset = offset;
    offset += (x.Data.size() + 3) / 4 * 4;
  }
  for (const TTable& x : tables) {
    AResult.insert(AResult.end(), x.Data.begin(), x.Data.end());
    while (AResult.size() % 4 != 0) AResult.push_back(0);
  }
  // Done last, as the sum covers the finished file with the adjustment still zero. The checksum of
  // head in the directory stays the one computed with that zero.
  SetU32(AResult, headOffset + 8, cChecksumMagic - Checksum(AResult.data(), AResult.size()));
  return true;
}

}  // namespace legacy
