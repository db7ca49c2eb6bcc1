/*
 * Decodes a single glyf record from its bytes. ReadGlyfHeader comes first, as its contour count
 * tells whether the rest goes to ReadSimpleGlyph or, when negative, to ReadCompositeGlyph; both
 * start after the 10-byte header. Simple glyphs come out as absolute points with their range,
 * composite ones as a list of component references with transforms that are not resolved here.
 * Damage raises EStreamError and may leave the output partly filled.
 */
#include "engine/fonts/TTFGlyf.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pdcore::kxFontEngine {

namespace {

// A glyph lists at most this many components (the format allows no more useful ones).
constexpr size_t kMaxComponents = 1024;

// Signed fixed point with 14 fraction bits: 0x4000 is 1.0 and 0xC000 is -1.0.
double F2Dot14(int16_t AValue) { return AValue / 16384.0; }

// Bytes that one point's x and y take, by its flag's coordinate bits.
constexpr uint8_t kCoordinateFlags = kGlyfXShort | kGlyfYShort | kGlyfXSame | kGlyfYSame;
// Built at compile time so that the flag loop adds up sizes without branching. A flag with only
// kGlyfXShort set costs 1 byte for x and 2 for y, so 3. The "same" bits save the bytes only when
// the short bit is clear.
constexpr auto kCoordinateBytes = [] {
  std::array<uint8_t, kCoordinateFlags + 1> bytes{};
  for (int f = 0; f <= kCoordinateFlags; ++f)
    bytes[f] = static_cast<uint8_t>((f & kGlyfXShort ? 1 : f & kGlyfXSame ? 0 : 2) +
                                    (f & kGlyfYShort ? 1 : f & kGlyfYSame ? 0 : 2));
  return bytes;
}();

}  // namespace

TkxTrueTypeGlyfInfo ReadGlyfHeader(const TkxFontBytes& AGlyph) {
  TkxTrueTypeGlyfInfo info;
  info.FNumberOfContour = AGlyph.S16(0);
  info.FXMin = AGlyph.S16(2);
  info.FYMin = AGlyph.S16(4);
  info.FXMax = AGlyph.S16(6);
  info.FYMax = AGlyph.S16(8);
  info.FIsComposite = info.FNumberOfContour < 0;
  return info;
}

void ReadSimpleGlyph(const TkxFontBytes& AGlyph, int32_t AContours, TkxTrueTypeGlyfSimple& AOut) {
  // Each part's length is checked once; inside a part the bytes are read unchecked.
  const uint8_t* d = AGlyph.Data();
  const size_t size = AGlyph.Size();
  const auto u16 = [d](size_t AAt) { return static_cast<uint16_t>(d[AAt] << 8 | d[AAt + 1]); };
  size_t pos = 10;
  // Covers the end points and the instruction length after them. AContours must not be negative,
  // so composite glyphs do not belong here.
  AGlyph.Need(pos, static_cast<size_t>(AContours) * 2 + 2);
  AOut.FEndPtsOfContours.resize(static_cast<size_t>(AContours));
  int32_t previous = -1;
  for (int32_t i = 0; i < AContours; ++i, pos += 2) {
    AOut.FEndPtsOfContours[i] = u16(pos);
    // End points that go backwards would make contours of negative length.
    if (AOut.FEndPtsOfContours[i] < previous) throw EStreamError(SFontDataDamaged);
    previous = AOut.FEndPtsOfContours[i];
  }
  // End points are indices of last points, so a final value of 3 means 4 points.
  const size_t points = AContours ? size_t{AOut.FEndPtsOfContours.back()} + 1 : 0;
  AOut.FInstructionLength = u16(pos);
  pos += 2;
  AGlyph.Need(pos, AOut.FInstructionLength);
  // Points into the font data and is not a copy, so it is valid only as long as those bytes are.
  AOut.FInstructions = d + pos;
  pos += AOut.FInstructionLength;
  // Each point needs at least one flag byte or a share of a repeat: more points than
  // bytes left cannot be real.
  if (points > (size - pos) * 256) throw EStreamError(SFontDataDamaged);
  AOut.FFlags.resize(points);
  AOut.FOnCurve.resize(points);
  uint8_t* flags = AOut.FFlags.data();
  uint8_t* on = AOut.FOnCurve.data();
  // Bytes of the x and y coordinates, known once the flags are.
  size_t coordinateBytes = 0;
  for (size_t i = 0; i < points;) {
    if (pos >= size) throw EStreamError(SReadPastEnd);
    const uint8_t flag = d[pos++];
    const size_t bytes = kCoordinateBytes[flag & kCoordinateFlags];
    size_t repeat = 1;
    if (flag & kGlyfRepeat) [[unlikely]] {
      if (pos >= size) throw EStreamError(SReadPastEnd);
      // The byte counts extra copies, hence the + 1. It is capped at the points left: with 10
      // points, at point 8, a byte of 5 gives 2 and not 6, which keeps memset inside the arrays.
      repeat = std::min(size_t{d[pos++]} + 1, points - i);
      std::memset(flags + i, flag, repeat);
      std::memset(on + i, flag & kGlyfOnCurve, repeat);
    } else {
      flags[i] = flag;
      on[i] = flag & kGlyfOnCurve;
    }
    i += repeat;
    coordinateBytes += repeat * bytes;
  }
  // This one check covers both coordinate passes below, which read without testing the end.
  AGlyph.Need(pos, coordinateBytes);
  AOut.FXCoordinates.resize(points);
  AOut.FYCoordinates.resize(points);
  // Sums wrap as the format's 16-bit deltas would in 32 bits.
  auto coordinates = [&](int32_t* __restrict AValues, uint8_t AShort, uint8_t ASame, int32_t& ALow, int32_t& AHigh) {
    uint32_t v = 0;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (size_t i = 0; i < points; ++i) {
      const uint8_t flag = flags[i];
      if (flag & AShort) {
        // For a one-byte delta the "same" bit is the sign: 50 with the bit set moves by +50,
        // without it by -50. For a two-byte delta the same bit means no move and no bytes.
        const uint32_t delta = d[pos++];
        v += (flag & ASame) ? delta : 0u - delta;
      } else if (!(flag & ASame)) {
        v += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(pos))));
        pos += 2;
      }
      const auto value = static_cast<int32_t>(v);
      AValues[i] = value;
      low = std::min(low, value), high = std::max(high, value);
    }
    ALow = low, AHigh = high;
  };
  int32_t xLow, xHigh, yLow, yHigh;
  // All x values are stored before the y values and both passes advance pos, so this order is
  // fixed.
  coordinates(AOut.FXCoordinates.data(), kGlyfXShort, kGlyfXSame, xLow, xHigh);
  coordinates(AOut.FYCoordinates.data(), kGlyfYShort, kGlyfYSame, yLow, yHigh);
  AOut.FXLow = xLow, AOut.FXHigh = xHigh, AOut.FYLow = yLow, AOut.FYHigh = yHigh;
}

void ReadCompositeGlyph(const TkxFontBytes& AGlyph, std::vector<TkxTrueTypeGlyfComposite>& AOut) {
  size_t pos = 10;
  uint16_t flags;
  do {
    // Components are appended and AOut is not cleared here, so leftovers from an earlier glyph
    // would count towards the limit.
    if (AOut.size() >= kMaxComponents) throw EStreamError(SFontLimitExceeded);
    TkxTrueTypeGlyfComposite c;
    // Copied outside the loop body because the loop condition reads it after c is gone.
    flags = c.FFlags = AGlyph.U16(pos);
    c.FGlyphIndex = AGlyph.U16(pos + 2);
    pos += 4;
    const bool xy = flags & kCompArgsAreXY;
    if (flags & kCompArgsAreWords) {
      // Offsets are signed and point numbers unsigned: the byte 0xFF is -1 as an offset but point
      // 255 otherwise.
      c.FArg1 = xy ? AGlyph.S16(pos) : AGlyph.U16(pos);
      c.FArg2 = xy ? AGlyph.S16(pos + 2) : AGlyph.U16(pos + 2);
      pos += 4;
    } else {
      c.FArg1 = xy ? AGlyph.S8(pos) : AGlyph.U8(pos);
      c.FArg2 = xy ? AGlyph.S8(pos + 1) : AGlyph.U8(pos + 1);
      pos += 2;
    }
    // At most one scale form is read, in this order. Without one the defaults leave the identity
    // transform.
    if (flags & kCompOneScale) {
      c.FA = c.FD = F2Dot14(AGlyph.S16(pos));
      pos += 2;
    } else if (flags & kCompXYScale) {
      c.FA = F2Dot14(AGlyph.S16(pos));
      c.FD = F2Dot14(AGlyph.S16(pos + 2));
      pos += 4;
    } else if (flags & kCompTwoByTwo) {
      c.FA = F2Dot14(AGlyph.S16(pos));
      c.FB = F2Dot14(AGlyph.S16(pos + 2));
      c.FC = F2Dot14(AGlyph.S16(pos + 4));
      c.FD = F2Dot14(AGlyph.S16(pos + 6));
      pos += 8;
    }
    AOut.push_back(c);
  } while (flags & kCompMoreComponents);
}

}  // namespace pdcore::kxFontEngine
