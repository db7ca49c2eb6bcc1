#pragma once
// One glyf record: the header, the points of a simple glyph, the components of a
// composite one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fonts/FontByteReaders.h"

namespace pdcore::kxFontEngine {

struct TkxTrueTypeGlyfInfo {
  int32_t FID = 0;
  uint32_t FOffset = 0;  // the glyph's loca offset
  std::string FName;
  int32_t FNumberOfContour = 0, FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  bool FIsComposite = false;
};

// Simple-glyph flag bits.
inline constexpr uint8_t kGlyfOnCurve = 0x01, kGlyfXShort = 0x02, kGlyfYShort = 0x04, kGlyfRepeat = 0x08,
                         kGlyfXSame = 0x10, kGlyfYSame = 0x20;
// Composite flag bits.
inline constexpr uint16_t kCompArgsAreWords = 0x0001, kCompArgsAreXY = 0x0002, kCompOneScale = 0x0008,
                          kCompMoreComponents = 0x0020, kCompXYScale = 0x0040, kCompTwoByTwo = 0x0080,
                          kCompInstructions = 0x0100, kCompScaledOffset = 0x0800, kCompUnscaledOffset = 0x1000;

struct TkxTrueTypeGlyfSimple {
  std::vector<uint16_t> FEndPtsOfContours;
  uint16_t FInstructionLength = 0;
  const uint8_t* FInstructions = nullptr;  // inside the font data; not executed
  std::vector<uint8_t> FFlags;
  std::vector<int32_t> FXCoordinates, FYCoordinates;  // font units
  std::vector<uint8_t> FOnCurve;  // 1 for an on-curve point
  // The range of the coordinates (low above high without points).
  int32_t FXLow = 0, FXHigh = 0, FYLow = 0, FYHigh = 0;
};

struct TkxTrueTypeGlyfComposite {
  uint16_t FFlags = 0, FGlyphIndex = 0;
  int32_t FArg1 = 0, FArg2 = 0;  // offsets, or point numbers when not kCompArgsAreXY
  double FA = 1, FB = 0, FC = 0, FD = 1;  // x' = a x + c y, y' = b x + d y
};

// AGlyph spans the glyph's record; the readers raise EStreamError when it is cut short.
// AOut's vectors are reused: their storage carries over from glyph to glyph.
TkxTrueTypeGlyfInfo ReadGlyfHeader(const TkxFontBytes& AGlyph);
void ReadSimpleGlyph(const TkxFontBytes& AGlyph, int32_t AContours, TkxTrueTypeGlyfSimple& AOut);
void ReadCompositeGlyph(const TkxFontBytes& AGlyph, std::vector<TkxTrueTypeGlyfComposite>& AOut);

}  // namespace pdcore::kxFontEngine
