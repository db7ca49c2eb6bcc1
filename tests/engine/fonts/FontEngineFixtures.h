/*
 * Assembles complete font files in memory, appending every number high byte first to byte vectors.
 * Records from SimpleGlyph and CompositeGlyph go to Sfnt, where a record's position in the list is
 * its glyph index, and Cmap4's result can be passed along as the cmap table. On the CFF side, Cs
 * and CsInt encode charstring pieces, Join strings them together, and Cff wraps them with their
 * INDEXes and DICTs. The functions share no state, and they write what they are given without
 * validating it.
 */
#pragma once
// Small generated font programs for the font engine's tests: an sfnt builder with
// simple and composite glyphs and a cmap, and a CFF builder for charstring fixtures.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fonttest {

using TBytes = std::vector<uint8_t>;

// Only the low 16 bits are kept, so negative values and deltas come out in two's complement.
inline void Put16(TBytes& AOut, uint32_t AValue) {
  AOut.push_back(static_cast<uint8_t>(AValue >> 8));
  AOut.push_back(static_cast<uint8_t>(AValue));
}
inline void Put32(TBytes& AOut, uint32_t AValue) {
  Put16(AOut, AValue >> 16);
  Put16(AOut, AValue & 0xFFFF);
}

// Coordinates are absolute here; SimpleGlyph turns them into deltas. On is false for a quadratic
// control point.
struct TPoint {
  int16_t X, Y;
  bool On;
};

// A simple glyph's record: contours of points (one-byte flags, two-byte coordinates).
inline TBytes SimpleGlyph(const std::vector<std::vector<TPoint>>& AContours) {
  TBytes g;
  Put16(g, static_cast<uint16_t>(AContours.size()));
  for (int i = 0; i < 4; ++i) Put16(g, 0);  // bbox, not used by the outlines
  uint16_t end = 0;
  std::vector<TPoint> all;
  for (const auto& c : AContours) {
    end = static_cast<uint16_t>(end + c.size());
    // The format stores each contour's last point index, counted across the glyph: contours of 3
    // and 4 points write 2 and 6.
    Put16(g, end - 1);
    all.insert(all.end(), c.begin(), c.end());
  }
  Put16(g, 0);  // no instructions
  // Only the on-curve bit is ever set. The clear short and same bits tell a reader that every
  // delta takes two bytes.
  for (const TPoint& p : all) g.push_back(p.On ? 1 : 0);
  int16_t x = 0, y = 0;
  // All x deltas precede all y deltas. For x values 0, 50, 100 this writes 0, 50, 50.
  for (const TPoint& p : all) Put16(g, static_cast<uint16_t>(p.X - x)), x = p.X;
  for (const TPoint& p : all) Put16(g, static_cast<uint16_t>(p.Y - y)), y = p.Y;
  return g;
}

struct TComponent {
  uint16_t Glyph;
  int16_t Dx, Dy;
  // These flags must match the number of values in Scale, or a reader misplaces the next
  // component.
  uint16_t ExtraFlags = 0;  // kCompOneScale etc.
  std::vector<int16_t> Scale;  // F2Dot14 values that the flags announce
};

inline TBytes CompositeGlyph(const std::vector<TComponent>& AParts) {
  TBytes g;
  // A contour count of -1 marks the glyph as composite.
  Put16(g, 0xFFFF);
  for (int i = 0; i < 4; ++i) Put16(g, 0);
  for (size_t i = 0; i < AParts.size(); ++i) {
    const TComponent& c = AParts[i];
    // 0x0001 makes the arguments 16-bit and 0x0002 makes them x and y offsets; 0x0020 below
    // announces another component, so the last one lacks it.
    uint16_t flags = static_cast<uint16_t>(0x0001 | 0x0002 | c.ExtraFlags);
    if (i + 1 < AParts.size()) flags |= 0x0020;
    Put16(g, flags);
    Put16(g, c.Glyph);
    Put16(g, static_cast<uint16_t>(c.Dx));
    Put16(g, static_cast<uint16_t>(c.Dy));
    for (int16_t s : c.Scale) Put16(g, static_cast<uint16_t>(s));
  }
  return g;
}

// A cmap with one format 4 subtable (3, 1) of the given segments (start, end, delta).
struct TSegment4 {
  uint16_t Start, End;
  int16_t Delta;
};
inline TBytes Cmap4(std::vector<TSegment4> ASegments) {
  TBytes sub;
  const uint16_t n = static_cast<uint16_t>(ASegments.size());
  Put16(sub, 4);
  // Seven header words, one padding word and four arrays of n words: 24 bytes for one segment.
  Put16(sub, static_cast<uint16_t>(16 + 8 * n));
  Put16(sub, 0);
  Put16(sub, 2 * n);
  Put16(sub, 0), Put16(sub, 0), Put16(sub, 0);
  for (auto& s : ASegments) Put16(sub, s.End);
  Put16(sub, 0);
  for (auto& s : ASegments) Put16(sub, s.Start);
  // The delta is added modulo 65536: with -65, codes 65 to 67 map to glyphs 0 to 2. The zero range
  // offsets below select this direct mapping.
  for (auto& s : ASegments) Put16(sub, static_cast<uint16_t>(s.Delta));
  for (size_t i = 0; i < n; ++i) Put16(sub, 0);
  TBytes cmap;
  Put16(cmap, 0), Put16(cmap, 1);
  Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, 12);
  cmap.insert(cmap.end(), sub.begin(), sub.end());
  return cmap;
}

// An sfnt of head, maxp, loca, glyf and optionally cmap, in that order.
inline TBytes Sfnt(const std::vector<TBytes>& AGlyphs, const TBytes& ACmap = {}, uint16_t AUnitsPerEm = 1000) {
  // The map iterates by tag, giving the ascending directory order an sfnt needs: cmap, glyf, head,
  // loca, maxp. References to its elements stay valid while tables are added.
  std::map<std::string, TBytes> tables;
  TBytes& head = tables["head"];
  Put32(head, 0x00010000), Put32(head, 0), Put32(head, 0), Put32(head, 0x5F0F3CF5);
  Put16(head, 0), Put16(head, AUnitsPerEm);
  for (int i = 0; i < 16; ++i) head.push_back(0);
  for (int i = 0; i < 4; ++i) Put16(head, 0);
  // The 1 is the loca format: long offsets, matching the Put32 calls below.
  Put16(head, 0), Put16(head, 0), Put16(head, 0), Put16(head, 1), Put16(head, 0);
  TBytes& maxp = tables["maxp"];
  Put32(maxp, 0x00005000), Put16(maxp, static_cast<uint16_t>(AGlyphs.size()));
  TBytes& glyf = tables["glyf"];
  TBytes& loca = tables["loca"];
  for (const TBytes& g : AGlyphs) {
    Put32(loca, static_cast<uint32_t>(glyf.size()));
    glyf.insert(glyf.end(), g.begin(), g.end());
    while (glyf.size() % 4) glyf.push_back(0);
  }
  // A glyph's length is the difference of neighbouring offsets, so the last glyph needs this
  // closing entry.
  Put32(loca, static_cast<uint32_t>(glyf.size()));
  if (!ACmap.empty()) tables["cmap"] = ACmap;
  TBytes out;
  Put32(out, 0x00010000);
  Put16(out, static_cast<uint16_t>(tables.size()));
  Put16(out, 0), Put16(out, 0), Put16(out, 0);
  // Table data start after the 12-byte header and 16 bytes per directory entry: at 76 for four
  // tables.
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  TBytes data;
  for (auto& [tag, bytes] : tables) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
    // The offset is taken before the table is appended, and the length leaves out the padding.
    Put32(out, 0), Put32(out, offset + static_cast<uint32_t>(data.size())), Put32(out, static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    while (data.size() % 4) data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// ---- CFF: a bare font of the given charstrings (glyph 0 first) and local subroutines.

inline void PutIndex(TBytes& AOut, const std::vector<TBytes>& AObjects) {
  Put16(AOut, static_cast<uint16_t>(AObjects.size()));
  if (AObjects.empty()) return;
  AOut.push_back(4);
  // INDEX offsets count from the byte before the data: objects of 3 and 5 bytes give 1, 4, 9.
  uint32_t offset = 1;
  Put32(AOut, offset);
  for (const TBytes& o : AObjects) Put32(AOut, offset += static_cast<uint32_t>(o.size()));
  for (const TBytes& o : AObjects) AOut.insert(AOut.end(), o.begin(), o.end());
}

// A DICT integer in the five-byte form, so that offsets can be patched at fixed size.
inline void PutDictInt(TBytes& AOut, int32_t AValue) {
  AOut.push_back(29);
  Put32(AOut, static_cast<uint32_t>(AValue));
}

inline TBytes Cff(const std::vector<TBytes>& ACharStrings, const std::vector<TBytes>& ALocalSubrs = {},
                  bool ACidKeyed = false) {
  // Layout: header, Name, Top DICT, String, Global Subr INDEX, CharStrings, Private, Subrs, FDArray, FDSelect.
  auto build = [&](int32_t ACharStringsAt, int32_t APrivateAt, int32_t APrivateSize, int32_t AFDArrayAt,
                   int32_t AFDSelectAt) {
    TBytes top;
    if (ACidKeyed) {
      // ROS must be the first operator of a CID-keyed Top DICT. String ids 0 to 390 are standard,
      // so 391 and 392 name the "A" and "B" written below.
      PutDictInt(top, 391), PutDictInt(top, 392), PutDictInt(top, 0), top.push_back(12), top.push_back(30);
    }
    PutDictInt(top, ACharStringsAt), top.push_back(17);
    if (ACidKeyed) {
      PutDictInt(top, AFDArrayAt), top.push_back(12), top.push_back(36);
      PutDictInt(top, AFDSelectAt), top.push_back(12), top.push_back(37);
    } else {
      PutDictInt(top, APrivateSize), PutDictInt(top, APrivateAt), top.push_back(18);
    }
    TBytes out{1, 0, 4, 4};
    PutIndex(out, {TBytes{'F', 'i', 'x'}});
    PutIndex(out, {top});
    PutIndex(out, ACidKeyed ? std::vector<TBytes>{TBytes{'A'}, TBytes{'B'}} : std::vector<TBytes>{});
    PutIndex(out, {});
    return out;
  };
  TBytes privateDict;
  // The Subrs offset counts from the start of the Private DICT, which is exactly these six bytes,
  // so the subroutines follow directly.
  if (!ALocalSubrs.empty()) PutDictInt(privateDict, static_cast<int32_t>(5 + 1)), privateDict.push_back(19);
  auto assemble = [&](const TBytes& AHead) {
    TBytes out = AHead;
    const int32_t charStringsAt = static_cast<int32_t>(out.size());
    PutIndex(out, ACharStrings);
    const int32_t privateAt = static_cast<int32_t>(out.size());
    out.insert(out.end(), privateDict.begin(), privateDict.end());
    PutIndex(out, ALocalSubrs);
    const int32_t fdArrayAt = static_cast<int32_t>(out.size());
    TBytes fd;
    PutDictInt(fd, static_cast<int32_t>(privateDict.size())), PutDictInt(fd, privateAt), fd.push_back(18);
    PutIndex(out, {fd});
    const int32_t fdSelectAt = static_cast<int32_t>(out.size());
    // FDSelect format 0 has one byte per glyph; all choose Font DICT 0. Without ACidKeyed, the Top
    // DICT does not refer to this or the FDArray.
    out.push_back(0);
    for (size_t i = 0; i < ACharStrings.size(); ++i) out.push_back(0);
    return std::tuple<TBytes, int32_t, int32_t, int32_t, int32_t>{out, charStringsAt, privateAt, fdArrayAt, fdSelectAt};
  };
  // The head's size does not depend on the offsets (five-byte integers): build twice.
  auto [first, cs, pv, fa, fs] = assemble(build(0, 0, 0, 0, 0));
  (void)first;
  // The first pass only measured positions; this one writes them into a head of the same length,
  // so they still hold.
  auto [out, cs2, pv2, fa2, fs2] = assemble(build(cs, pv, static_cast<int32_t>(privateDict.size()), fa, fs));
  (void)cs2, (void)pv2, (void)fa2, (void)fs2;
  return out;
}

// Type 2 charstring operand.
inline void CsInt(TBytes& AOut, int32_t AValue) {
  // One byte covers -107 to 107 (7 becomes 146); others take 28 and 16 bits, so 200 becomes 28, 0,
  // 200.
  if (AValue >= -107 && AValue <= 107) {
    AOut.push_back(static_cast<uint8_t>(AValue + 139));
  } else {
    AOut.push_back(28);
    Put16(AOut, static_cast<uint16_t>(AValue));
  }
}

// A Type 2 operator with its operands (escape operators as 1200 + code).
inline TBytes Cs(std::initializer_list<int32_t> ANumbersThenOp) {
  TBytes out;
  std::vector<int32_t> v(ANumbersThenOp);
  // The last number is the operator, so the list must not be empty: {10, 10, 5} gives bytes 149,
  // 149, 5.
  for (size_t i = 0; i + 1 < v.size(); ++i) CsInt(out, v[i]);
  if (v.back() >= 1200) {
    out.push_back(12);
    out.push_back(static_cast<uint8_t>(v.back() - 1200));
  } else {
    out.push_back(static_cast<uint8_t>(v.back()));
  }
  return out;
}

// Used to chain operators into one charstring, such as a move, a line and the final 14.
inline TBytes Join(std::initializer_list<TBytes> AParts) {
  TBytes out;
  for (const TBytes& p : AParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace fonttest
