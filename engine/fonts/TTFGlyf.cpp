#include "engine/fonts/TTFGlyf.h"

namespace pdcore::kxFontEngine {

namespace {

// A glyph lists at most this many components (the format allows no more useful ones).
constexpr size_t kMaxComponents = 1024;

double F2Dot14(int16_t AValue) { return AValue / 16384.0; }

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
  size_t pos = 10;
  AGlyph.Need(pos, static_cast<size_t>(AContours) * 2 + 2);
  AOut.FEndPtsOfContours.resize(static_cast<size_t>(AContours));
  int32_t previous = -1;
  for (int32_t i = 0; i < AContours; ++i, pos += 2) {
    AOut.FEndPtsOfContours[i] = AGlyph.U16(pos);
    // End points that go backwards would make contours of negative length.
    if (AOut.FEndPtsOfContours[i] < previous) throw EStreamError(SFontDataDamaged);
    previous = AOut.FEndPtsOfContours[i];
  }
  const size_t points = AContours ? size_t{AOut.FEndPtsOfContours.back()} + 1 : 0;
  AOut.FInstructionLength = AGlyph.U16(pos);
  pos += 2;
  AGlyph.Need(pos, AOut.FInstructionLength);
  AOut.FInstructions = AGlyph.Data() + pos;
  pos += AOut.FInstructionLength;
  // Each point needs at least one flag byte or a share of a repeat: more points than
  // bytes left cannot be real.
  if (points > (AGlyph.Size() - pos) * 256) throw EStreamError(SFontDataDamaged);
  AOut.FFlags.resize(points);
  AOut.FOnCurve.resize(points);
  for (size_t i = 0; i < points;) {
    const uint8_t flag = AGlyph.U8(pos++);
    size_t repeat = 1;
    if (flag & kGlyfRepeat) repeat += AGlyph.U8(pos++);
    for (; repeat > 0 && i < points; --repeat, ++i) {
      AOut.FFlags[i] = flag;
      AOut.FOnCurve[i] = flag & kGlyfOnCurve ? 1 : 0;
    }
  }
  AOut.FXCoordinates.resize(points);
  AOut.FYCoordinates.resize(points);
  auto coordinates = [&](std::vector<int32_t>& AValues, uint8_t AShort, uint8_t ASame) {
    int32_t v = 0;
    for (size_t i = 0; i < points; ++i) {
      const uint8_t flag = AOut.FFlags[i];
      if (flag & AShort) {
        const uint8_t d = AGlyph.U8(pos++);
        v += (flag & ASame) ? d : -int32_t{d};
      } else if (!(flag & ASame)) {
        v += AGlyph.S16(pos);
        pos += 2;
      }
      AValues[i] = v;
    }
  };
  coordinates(AOut.FXCoordinates, kGlyfXShort, kGlyfXSame);
  coordinates(AOut.FYCoordinates, kGlyfYShort, kGlyfYSame);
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
