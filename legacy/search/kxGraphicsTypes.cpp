/*
 * Narrows content numbers to the forms the graphics state stores: colour bytes, 32-bit floats and
 * six-float matrices.
 */
#include "legacy/search/kxGraphicsTypes.h"

#include <cmath>
#include <limits>

#include "platform/rtl/RtlMath.h"

namespace legacy {

uint8_t ColorComponentByte(double AValue) {
  const double scaled = AValue * 255.0;
  // Above 2^62 a double is a multiple of 256, so its low byte is 0 anyway.
  if (!(std::fabs(scaled) < 4.611686018427387904e18)) return 0;
  // The unsigned conversion makes values wrap: 1.0 gives 255, 2.0 gives 510 and so 254, and -1.0
  // gives -255 and so 1.
  return static_cast<uint8_t>(static_cast<uint64_t>(rtl::PascalRound(scaled)) & 0xFFu);
}

float ToFloat32(double AValue) {
  constexpr double lim = std::numeric_limits<float>::max();
  // NaN fails both range comparisons below, so it needs its own test first.
  if (std::isnan(AValue)) return 0.0f;
  if (AValue > lim) return std::numeric_limits<float>::max();
  if (AValue < -lim) return -std::numeric_limits<float>::max();
  return static_cast<float>(AValue);
}

TkxMatrix6 MatrixToSix(const QTransform& AMatrix) {
  return TkxMatrix6{ToFloat32(AMatrix.m11()), ToFloat32(AMatrix.m12()), ToFloat32(AMatrix.m21()),
                    ToFloat32(AMatrix.m22()), ToFloat32(AMatrix.dx()),  ToFloat32(AMatrix.dy())};
}

QTransform SixToMatrix(const TkxMatrix6& AMatrix) {
  return QTransform(AMatrix.M11, AMatrix.M12, AMatrix.M21, AMatrix.M22, AMatrix.Dx, AMatrix.Dy);
}

}  // namespace legacy
