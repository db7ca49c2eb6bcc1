#pragma once
// Page images as binary portable pixmaps (P6): the header and the RGB bytes, no
// compression. For timing the render against renderers that write the same form.
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ppmfile {

inline bool WriteRgb(const QImage& AImage, const std::string& APath) {
  const QImage image = AImage.format() == QImage::Format_RGB32 ? AImage : AImage.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(APath.c_str(), "wb"), std::fclose);
  if (!file || w <= 0 || h <= 0) return false;
  std::fprintf(file.get(), "P6\n%d %d\n255\n", w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      row[x * 3] = static_cast<uint8_t>(pixels[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(pixels[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(pixels[x]);
    }
    std::fwrite(row.data(), 1, row.size(), file.get());
  }
  return std::ferror(file.get()) == 0;
}

}  // namespace ppmfile
