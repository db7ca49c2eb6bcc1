#include "engine/fonts/TTFGlyf.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pdcore::kxFontEngine {

namespace {

// A glyph lists at most this many components (the format allows no more useful ones).
constexpr size_t kMaxComponents = 1024;

double F2Dot14(int16_t AValue) { return AValue / 16384.0; }

// Bytes that one point's x and y take, by its flag's coordinate bits: x in the low
// nibble, y in the high one.
constexpr uint8_t kCoordinateFlags = kGlyfXShort | kGlyfYShort | kGlyfXSame | kGlyfYSame;
constexpr auto kCoordinateBytes = [] {
  std::array<uint8_t, kCoordinateFlags + 1> bytes{};
  for (int f = 0; f <= kCoordinateFlags; ++f)
    bytes[f] = static_cast<uint8_t>((f & kGlyfXShort ? 1 : f & kGlyfXSame ? 0 : 2) |
                                    (f & kGlyfYShort ? 1 : f & kGlyfYSame ? 0 : 2) << 4);
  return bytes;
}();

// One coordinate's delta at AAt, without a branch on the flag (the flags of a glyph
// come in no order a predictor could learn). ALast is the last byte of the coordinates:
// reads are held to it, and a value that takes fewer bytes ignores what it read.
template <uint8_t AShort, uint8_t ASame>
[[gnu::always_inline]] inline uint32_t Delta(const uint8_t* AData, size_t& AAt, size_t ALast, uint8_t AFlag) {
  const uint32_t b0 = AData[std::min(AAt, ALast)], b1 = AData[std::min(AAt + 1, ALast)];
  const bool isShort = AFlag & AShort, same = AFlag & ASame;
  const uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(b0 << 8 | b1)));
  const uint32_t byte = same ? b0 : 0u - b0;
  AAt += isShort ? 1 : same ? 0 : 2;
  return isShort ? byte : same ? 0u : word;
}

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
  AGlyph.Need(pos, static_cast<size_t>(AContours) * 2 + 2);
  AOut.FEndPtsOfContours.resize(static_cast<size_t>(AContours));
  int32_t previous = -1;
  for (int32_t i = 0; i < AContours; ++i, pos += 2) {
    AOut.FEndPtsOfContours[i] = u16(pos);
    // End points that go backwards would make contours of negative length.
    if (AOut.FEndPtsOfContours[i] < previous) throw EStreamError(SFontDataDamaged);
    previous = AOut.FEndPtsOfContours[i];
  }
  const size_t points = AContours ? size_t{AOut.FEndPtsOfContours.back()} + 1 : 0;
  AOut.FInstructionLength = u16(pos);
  pos += 2;
  AGlyph.Need(pos, AOut.FInstructionLength);
  AOut.FInstructions = d + pos;
  pos += AOut.FInstructionLength;
  // Each point needs at least one flag byte or a share of a repeat: more points than
  // bytes left cannot be real.
  if (points > (size - pos) * 256) throw EStreamError(SFontDataDamaged);
  AOut.FFlags.resize(points);
  AOut.FOnCurve.resize(points);
  uint8_t* flags = AOut.FFlags.data();
  uint8_t* on = AOut.FOnCurve.data();
  // Bytes of the x and of the y coordinates, known once the flags are.
  size_t xBytes = 0, yBytes = 0;
  for (size_t i = 0; i < points;) {
    if (pos >= size) throw EStreamError(SReadPastEnd);
    const uint8_t flag = d[pos++];
    const size_t bytes = kCoordinateBytes[flag & kCoordinateFlags];
    size_t repeat = 1;
    if (flag & kGlyfRepeat) [[unlikely]] {
      if (pos >= size) throw EStreamError(SReadPastEnd);
      repeat = std::min(size_t{d[pos++]} + 1, points - i);
      std::memset(flags + i, flag, repeat);
      std::memset(on + i, flag & kGlyfOnCurve, repeat);
    } else {
      flags[i] = flag;
      on[i] = flag & kGlyfOnCurve;
    }
    i += repeat;
    xBytes += repeat * (bytes & 0x0F);
    yBytes += repeat * (bytes >> 4);
  }
  AGlyph.Need(pos, xBytes + yBytes);
  AOut.FXCoordinates.resize(points);
  AOut.FYCoordinates.resize(points);
  int32_t* xs = AOut.FXCoordinates.data();
  int32_t* ys = AOut.FYCoordinates.data();
  // x and y in one pass, each from its own run of bytes; the last byte read is the one
  // before the end of the coordinates (a flag byte where they take none). Sums wrap as
  // the format's 16-bit deltas would in 32 bits.
  const size_t last = pos + xBytes + yBytes - 1;
  size_t xAt = pos, yAt = pos + xBytes;
  uint32_t x = 0, y = 0;
  int32_t xLow = INT32_MAX, xHigh = INT32_MIN, yLow = INT32_MAX, yHigh = INT32_MIN;
  for (size_t i = 0; i < points; ++i) {
    const uint8_t flag = flags[i];
    x += Delta<kGlyfXShort, kGlyfXSame>(d, xAt, last, flag);
    y += Delta<kGlyfYShort, kGlyfYSame>(d, yAt, last, flag);
    xs[i] = static_cast<int32_t>(x);
    ys[i] = static_cast<int32_t>(y);
    xLow = std::min(xLow, xs[i]), xHigh = std::max(xHigh, xs[i]);
    yLow = std::min(yLow, ys[i]), yHigh = std::max(yHigh, ys[i]);
  }
  AOut.FXLow = xLow, AOut.FXHigh = xHigh, AOut.FYLow = yLow, AOut.FYHigh = yHigh;
}

void ReadCompositeGlyph(const TkxFontBytes& AGlyph, std::vector<TkxTrueTypeGlyfComposite>& AOut) {
  size_t pos = 10;
  uint16_t flags;
  do {
    if (AOut.size() >= kMaxComponents) throw EStreamError(SFontLimitExceeded);
    TkxTrueTypeGlyfComposite c;
    flags = c.FFlags = AGlyph.U16(pos);
    c.FGlyphIndex = AGlyph.U16(pos + 2);
    pos += 4;
    const bool xy = flags & kCompArgsAreXY;
    if (flags & kCompArgsAreWords) {
      c.FArg1 = xy ? AGlyph.S16(pos) : AGlyph.U16(pos);
      c.FArg2 = xy ? AGlyph.S16(pos + 2) : AGlyph.U16(pos + 2);
      pos += 4;
    } else {
      c.FArg1 = xy ? AGlyph.S8(pos) : AGlyph.U8(pos);
      c.FArg2 = xy ? AGlyph.S8(pos + 1) : AGlyph.U8(pos + 1);
      pos += 2;
    }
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
