#pragma once
// PNG files of page images written the quick way: 8-bit RGB, no row filter, deflate
// blocks stored as they are. The drivers' pages are for comparison, not for keeping, and the
// general-purpose writer spends nearly all of a page's time choosing filters.
#include <zlib.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pngfile {

inline void PutBe32(std::vector<uint8_t>& AOut, uint32_t AValue) {
  for (int shift = 24; shift >= 0; shift -= 8) AOut.push_back(static_cast<uint8_t>(AValue >> shift));
}

inline void Chunk(std::FILE* AFile, const char* AType, const uint8_t* AData, size_t ASize) {
  std::vector<uint8_t> head;
  PutBe32(head, static_cast<uint32_t>(ASize));
  head.insert(head.end(), AType, AType + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(AType), 4);
  // zlib takes a null buffer as a request for the initial value.
  if (ASize) crc = crc32(crc, AData, static_cast<uInt>(ASize));
  std::vector<uint8_t> tail;
  PutBe32(tail, static_cast<uint32_t>(crc));
  std::fwrite(head.data(), 1, head.size(), AFile);
  if (ASize) std::fwrite(AData, 1, ASize, AFile);
  std::fwrite(tail.data(), 1, tail.size(), AFile);
}

inline void Chunk(std::FILE* AFile, const char* AType, const std::vector<uint8_t>& AData) {
  Chunk(AFile, AType, AData.data(), AData.size());
}

// False when the file cannot be written.
inline bool WriteRgb(const QImage& AImage, const std::string& APath) {
  const QImage image = AImage.format() == QImage::Format_RGB32 ? AImage : AImage.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(APath.c_str(), "wb"), std::fclose);
  if (!file || w <= 0 || h <= 0) return false;
  std::fwrite("\x89PNG\r\n\x1A\n", 1, 8, file.get());
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(w));
  PutBe32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(file.get(), "IHDR", header);
  z_stream z{};
  // Stored, not compressed: the pages are read back at once and thrown away, and even
  // the fastest search costs more than drawing them (the peers' PPM files are as large).
  if (deflateInit(&z, Z_NO_COMPRESSION) != Z_OK) return false;
  // Each full buffer of compressed data goes out as an IDAT chunk of its own.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3 + 1), out(1 << 18);
  for (int y = 0; y <= h; ++y) {
    const bool last = y == h;
    if (!last) {
      const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      row[0] = 0;
      for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3 + 1] = static_cast<uint8_t>(qRed(pixels[x]));
        row[size_t(x) * 3 + 2] = static_cast<uint8_t>(qGreen(pixels[x]));
        row[size_t(x) * 3 + 3] = static_cast<uint8_t>(qBlue(pixels[x]));
      }
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
    }
    int status = Z_OK;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (const size_t made = out.size() - z.avail_out) Chunk(file.get(), "IDAT", out.data(), made);
    } while (z.avail_out == 0 || (last && status != Z_STREAM_END && status == Z_OK));
  }
  deflateEnd(&z);
  Chunk(file.get(), "IEND", {});
  return std::ferror(file.get()) == 0;
}

}  // namespace pngfile
