#pragma once
// Pages that the page picture and the EMF writer used to lose or bloat, written by hand:
// a huge one-bit stencil, images in the page's corners, one small image drawn 400
// times, a 200-inch page painted twice half-transparently, an image of more pixels
// than an image may have, and pages whose boxes are cropped, moved or turned.
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/platform/gfx/GfxOracle.h"

namespace picturefixtures {

using gfxtest::TPdfFile;

// Flate data as a PDF stream holds it (qCompress puts the length in front).
inline std::string Deflated(const QByteArray& AData) {
  const QByteArray packed = qCompress(AData, 6);
  return std::string(packed.constData() + 4, static_cast<size_t>(packed.size() - 4));
}

inline std::string ImageObject(TPdfFile& AFile, int AWidth, int AHeight, const std::string& AExtra, const QByteArray& ASamples) {
  return std::to_string(AFile.AddStream("/Type /XObject /Subtype /Image /Width " + std::to_string(AWidth) + " /Height " +
                                            std::to_string(AHeight) + " " + AExtra + " /Filter /FlateDecode",
                                        Deflated(ASamples))) +
         " 0 R";
}

// RGB samples of a smooth picture of its own for each seed: gradients and soft discs,
// which any fair drawing of it shows alike.
inline QByteArray SmoothRgb(int ASide, int ASeed) {
  QByteArray rgb(ASide * ASide * 3, '\0');
  for (int y = 0; y < ASide; ++y)
    for (int x = 0; x < ASide; ++x) {
      const double u = double(x) / ASide, v = double(y) / ASide;
      const double d = std::hypot(u - 0.3 - 0.1 * ASeed, v - 0.6);
      auto* p = reinterpret_cast<uint8_t*>(rgb.data()) + (y * ASide + x) * 3;
      p[0] = static_cast<uint8_t>(255 * std::clamp(u + 0.2 * ASeed, 0.0, 1.0));
      p[1] = static_cast<uint8_t>(255 * std::clamp(1 - d * 1.6, 0.0, 1.0));
      p[2] = static_cast<uint8_t>(255 * std::clamp(v * (1 - 0.2 * ASeed), 0.0, 1.0));
    }
  return rgb;
}

// A one-bit cartoon: rings, discs and thick strokes, most significant bit first.
inline QByteArray Stencil(int ASide) {
  const int rowBytes = (ASide + 7) / 8;
  QByteArray bits(rowBytes * ASide, '\0');
  const double s = ASide;
  for (int y = 0; y < ASide; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(bits.data()) + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < ASide; ++x) {
      const double u = x / s, v = y / s;
      const double r1 = std::hypot(u - 0.35, v - 0.4), r2 = std::hypot(u - 0.7, v - 0.7);
      const bool ink = (r1 > 0.2 && r1 < 0.26) || r2 < 0.12 || std::fabs(u - v) < 0.02 ||
                       (std::fabs(u + v - 1.2) < 0.04 && u > 0.5);
      if (ink) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return bits;
}

inline std::string StencilPage() {
  TPdfFile file;
  constexpr int kSide = 10000;
  const std::string image = ImageObject(file, kSide, kSide, "/ImageMask true /BitsPerComponent 1", Stencil(kSide));
  const int resources = file.Add("<< /XObject << /Im0 " + image + " >> >>");
  return file.Build(600, 600, "q 0.1 0.2 0.6 rg 500 0 0 500 50 50 cm /Im0 Do Q", resources);
}

inline std::string CornerImagesPage() {
  TPdfFile file;
  std::string xobjects, content;
  // Each corner its own image, each reaching 20 points past the page's edges.
  const double places[4][2] = {{-20, -20}, {482, -20}, {-20, 662}, {482, 662}};
  for (int i = 0; i < 4; ++i) {
    xobjects += " /Im" + std::to_string(i) + " " +
                ImageObject(file, 256, 256, "/ColorSpace /DeviceRGB /BitsPerComponent 8", SmoothRgb(256, i));
    content += "q 150 0 0 150 " + TPdfFile::Num(places[i][0]) + " " + TPdfFile::Num(places[i][1]) + " cm /Im" +
               std::to_string(i) + " Do Q\n";
  }
  const int resources = file.Add("<< /XObject <<" + xobjects + " >> >>");
  return file.Build(612, 792, content, resources);
}

inline std::string RepeatedImagePage() {
  TPdfFile file;
  const std::string image = ImageObject(file, 200, 200, "/ColorSpace /DeviceRGB /BitsPerComponent 8", SmoothRgb(200, 1));
  const int resources = file.Add("<< /XObject << /Im0 " + image + " >> >>");
  std::string content;
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i)
      content += "q 28 0 0 28 " + std::to_string(26 + i * 28) + " " + std::to_string(116 + j * 28) + " cm /Im0 Do Q\n";
  return file.Build(612, 792, content, resources);
}

// 14,400 × 7,200 points (200 × 100 inches), two black fills at half opacity that
// overlap in the middle. (Black, because emf2svg reads the premultiplied alpha of
// blended bitmaps as straight alpha, where black reads the same either way; the
// writer's own test checks a coloured fill's record.)
inline std::string TranslucentGiantPage() {
  TPdfFile file;
  const int resources = file.Add("<< /ExtGState << /Half << /ca 0.5 >> >> >>");
  return file.Build(14400, 7200,
                    "q /Half gs 0 g 1000 1000 7000 5000 re f 6000 1500 7000 5000 re f Q\n"
                    "q 0.8 0 0 rg 300 300 600 600 re f Q",
                    resources);
}

// A grey image of 12,000 × 12,000 samples: more than the 2^27 pixels an image may have.
inline std::string OverLargeImagePage() {
  TPdfFile file;
  const QByteArray samples(12000 / 8 * 12000, '\0');
  const std::string image = ImageObject(file, 12000, 12000, "/ColorSpace /DeviceGray /BitsPerComponent 1", samples);
  const int resources = file.Add("<< /XObject << /Im0 " + image + " >> >>");
  return file.Build(612, 792, "q 0 0 1 rg 72 72 100 100 re f Q q 400 0 0 400 100 200 cm /Im0 Do Q", resources);
}

// A page whose box is not the plain case: its media box starting at (AOriginX, AOriginY),
// APageExtras giving a crop box or a /Rotate. It draws text, strokes, a fill reaching
// past the media box and an image, each placed from the media box's corner.
inline std::string PageBoxPage(double AOriginX, double AOriginY, const std::string& APageExtras) {
  TPdfFile file;
  const std::string image = ImageObject(file, 64, 64, "/ColorSpace /DeviceRGB /BitsPerComponent 8", SmoothRgb(64, 2));
  const int font = file.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int resources =
      file.Add("<< /XObject << /Im0 " + image + " >> /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  const std::string content = "1 0 0 1 " + TPdfFile::Num(AOriginX) + " " + TPdfFile::Num(AOriginY) + " cm\n" +
                              "0.9 0.6 0.1 rg -30 -30 200 150 re f\n"
                              "0 0 0.7 RG 4 w 60 400 m 540 760 l S 0.5 0 0 RG 2 w 260 80 m 260 180 340 180 340 80 c S\n"
                              "BT /F1 28 Tf 0 g 90 640 Td (Boxes of the page) Tj 0 -40 Td (cropped, moved, turned) Tj ET\n"
                              "q 180 0 0 180 380 260 cm /Im0 Do Q\n";
  return file.Build(612, 792, content, resources, APageExtras, AOriginX, AOriginY);
}

}  // namespace picturefixtures
