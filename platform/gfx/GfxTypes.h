#pragma once
// Value types of the graphics layer: colours, rectangles and affine matrices. Matrices
// use the row-vector convention of the platform's graphics libraries: a point (x, y)
// maps to (x·M11 + y·M21 + Dx, x·M12 + y·M22 + Dy).
#include <QColor>
#include <QRectF>
#include <QTransform>
#include <cmath>
#include <cstdint>

namespace gfx {

// A colour with straight (not premultiplied) alpha, 0 to 255 each.
struct TColor {
  uint8_t A = 255, R = 0, G = 0, B = 0;

  static constexpr TColor FromArgb(uint8_t AA, uint8_t AR, uint8_t AG, uint8_t AB) { return {AA, AR, AG, AB}; }
  static constexpr TColor FromRgb(uint8_t AR, uint8_t AG, uint8_t AB) { return {255, AR, AG, AB}; }
  // 0xAARRGGBB.
  static constexpr TColor FromValue(uint32_t AArgb) {
    return {uint8_t(AArgb >> 24), uint8_t(AArgb >> 16), uint8_t(AArgb >> 8), uint8_t(AArgb)};
  }
  constexpr uint32_t Value() const { return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | B; }
  constexpr TColor WithAlpha(uint8_t AA) const { return {AA, R, G, B}; }
  QColor ToQt() const { return QColor(R, G, B, A); }
  bool operator==(const TColor&) const = default;
};

// What a mask gives the content it masks: its luminosity or its alpha.
enum class TMaskKind : uint8_t { Luminosity, Alpha };

inline constexpr TColor cBlack = TColor::FromRgb(0, 0, 0);
inline constexpr TColor cWhite = TColor::FromRgb(255, 255, 255);
inline constexpr TColor cTransparent = TColor::FromArgb(0, 0, 0, 0);

struct TRectF {
  double X = 0, Y = 0, Width = 0, Height = 0;
  double Right() const { return X + Width; }
  double Bottom() const { return Y + Height; }
  // Also for a rectangle that holds a number that is not finite.
  bool IsEmpty() const {
    return !(Width > 0 && Height > 0 && std::isfinite(X) && std::isfinite(Y) && std::isfinite(Width) && std::isfinite(Height));
  }
  QRectF ToQt() const { return QRectF(X, Y, Width, Height); }
  static TRectF FromQt(const QRectF& ARect) { return {ARect.x(), ARect.y(), ARect.width(), ARect.height()}; }
  bool operator==(const TRectF&) const = default;
};

struct TMatrix {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;

  static constexpr TMatrix Translation(double ADx, double ADy) { return {1, 0, 0, 1, ADx, ADy}; }
  static constexpr TMatrix Scaling(double ASx, double ASy) { return {ASx, 0, 0, ASy, 0, 0}; }
  // Clockwise on a y-down surface, in degrees.
  static TMatrix Rotation(double ADegrees);

  // This matrix first, then ANext.
  constexpr TMatrix Then(const TMatrix& ANext) const {
    return {M11 * ANext.M11 + M12 * ANext.M21, M11 * ANext.M12 + M12 * ANext.M22,
            M21 * ANext.M11 + M22 * ANext.M21, M21 * ANext.M12 + M22 * ANext.M22,
            Dx * ANext.M11 + Dy * ANext.M21 + ANext.Dx, Dx * ANext.M12 + Dy * ANext.M22 + ANext.Dy};
  }
  constexpr double Determinant() const { return M11 * M22 - M12 * M21; }
  // False (and AResult untouched) for a matrix that flattens the plane.
  bool Invert(TMatrix& AResult) const;
  void Map(double AX, double AY, double& AOutX, double& AOutY) const {
    AOutX = AX * M11 + AY * M21 + Dx;
    AOutY = AX * M12 + AY * M22 + Dy;
  }
  // The bounds of a rectangle's four mapped corners.
  TRectF MapRect(const TRectF& ARect) const;
  // How much lengths grow under the matrix, on average over directions (the square root
  // of the area factor).
  double Expansion() const;
  bool IsIdentity() const { return *this == TMatrix{}; }

  QTransform ToQt() const { return QTransform(M11, M12, M21, M22, Dx, Dy); }
  static TMatrix FromQt(const QTransform& AT) { return {AT.m11(), AT.m12(), AT.m21(), AT.m22(), AT.dx(), AT.dy()}; }
  bool operator==(const TMatrix&) const = default;
};

}  // namespace gfx
