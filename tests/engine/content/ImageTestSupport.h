#pragma once
// Shared helpers of the image tests: reading the PNG files that poppler's pdfimages
// writes (with zlib, the oracle's own codec), image fixtures as one-page files, the
// pixels of our bitmaps, and Pillow as an independent reader of our BMP and PBM files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/PDBitmap.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/TestSupport.h"

namespace imagetest {

// A picture of 8-bit samples, rows top first, Channels samples per pixel (16-bit files
// keep their high byte).
struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Channels = 0;
  int32_t Depth = 0;  // bits per sample in the file
  std::vector<uint8_t> Samples;
  uint8_t At(int32_t X, int32_t Y, int32_t C) const {
    return Samples[(static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)) *
                       static_cast<size_t>(Channels) +
                   static_cast<size_t>(C)];
  }
};

inline uint32_t Be32(const std::string& AData, size_t AAt) {
  return static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt + 2])) << 8 | static_cast<uint8_t>(AData[AAt + 3]);
}

// A non-interlaced PNG of gray, RGB, gray+alpha or RGBA samples of 1, 2, 4, 8 or 16
// bits; an empty picture when the data is no such file.
inline TPicture ReadPng(const std::string& AData) {
  TPicture pic;
  if (AData.size() < 8 || AData.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return pic;
  std::string idat;
  int colorType = 0;
  for (size_t at = 8; at + 8 <= AData.size();) {
    const uint32_t length = Be32(AData, at);
    const std::string type = AData.substr(at + 4, 4);
    if (at + 12 + length > AData.size()) return TPicture{};
    if (type == "IHDR") {
      pic.Width = static_cast<int32_t>(Be32(AData, at + 8));
      pic.Height = static_cast<int32_t>(Be32(AData, at + 12));
      pic.Depth = static_cast<uint8_t>(AData[at + 16]);
      colorType = static_cast<uint8_t>(AData[at + 17]);
      if (AData[at + 20] != 0) return TPicture{};  // interlaced
    } else if (type == "IDAT") {
      idat += AData.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 0;
  if (channels == 0 || pic.Width <= 0 || pic.Height <= 0) return TPicture{};
  pic.Channels = channels;
  const size_t rowBytes = (static_cast<size_t>(pic.Width) * channels * pic.Depth + 7) / 8;
  std::vector<uint8_t> raw((rowBytes + 1) * static_cast<size_t>(pic.Height));
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
          Z_OK ||
      size != raw.size())
    return TPicture{};
  const size_t bpp = std::max<size_t>(1, static_cast<size_t>(channels * pic.Depth / 8));
  std::vector<uint8_t> prev(rowBytes, 0);
  std::vector<uint8_t> rows;
  rows.reserve(rowBytes * static_cast<size_t>(pic.Height));
  for (int32_t y = 0; y < pic.Height; ++y) {
    uint8_t* row = &raw[static_cast<size_t>(y) * (rowBytes + 1)];
    const int filter = row[0];
    uint8_t* cur = row + 1;
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? cur[i - bpp] : 0;
      const int b = prev[i];
      const int c = i >= bpp ? prev[i - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 1: add = a; break;
        case 2: add = b; break;
        case 3: add = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          add = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
        default: break;
      }
      cur[i] = static_cast<uint8_t>(cur[i] + add);
    }
    prev.assign(cur, cur + rowBytes);
    rows.insert(rows.end(), cur, cur + rowBytes);
  }
  const size_t count = static_cast<size_t>(pic.Width) * static_cast<size_t>(pic.Height) * static_cast<size_t>(channels);
  pic.Samples.resize(count);
  for (int32_t y = 0; y < pic.Height; ++y) {
    const uint8_t* row = &rows[static_cast<size_t>(y) * rowBytes];
    for (size_t i = 0; i < static_cast<size_t>(pic.Width) * channels; ++i) {
      uint8_t v = 0;
      if (pic.Depth == 16) v = row[2 * i];
      else if (pic.Depth == 8) v = row[i];
      else {
        const int perByte = 8 / pic.Depth;
        const int shift = 8 - pic.Depth * (static_cast<int>(i % perByte) + 1);
        const int level = (row[i / perByte] >> shift) & ((1 << pic.Depth) - 1);
        v = static_cast<uint8_t>(level * 255 / ((1 << pic.Depth) - 1));
      }
      pic.Samples[static_cast<size_t>(y) * static_cast<size_t>(pic.Width) * channels + i] = v;
    }
  }
  return pic;
}

// Largest and mean difference of two equally sized sample sets.
struct TDiff {
  int Max = 0;
  double Mean = 0;
};

// Our bitmap against a picture: colour channels only (gray pictures against our red,
// green and blue alike).
inline TDiff CompareColours(const pdcore::TkxBitmap& AOurs, const TPicture& ATheirs) {
  TDiff d;
  double sum = 0;
  size_t n = 0;
  for (int32_t y = 0; y < AOurs.GetHeight(); ++y) {
    const uint8_t* row = AOurs.GetScanLine(y);
    for (int32_t x = 0; x < AOurs.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int ours = row[4 * x + 2 - c];
        const int theirs = ATheirs.At(x, y, ATheirs.Channels >= 3 ? c : 0);
        const int diff = std::abs(ours - theirs);
        d.Max = std::max(d.Max, diff);
        sum += diff;
        ++n;
      }
  }
  d.Mean = n ? sum / static_cast<double>(n) : 0;
  return d;
}

// An image XObject named /Im1 of AData drawn over the page (objects 20 on); AMore adds
// further objects.
inline std::string ImagePage(const std::string& AImageDict, const std::string& AData,
                             std::map<uint32_t, std::string> AMore = {}) {
  AMore[contenttest::kFirstExtra] = pagetest::StreamObject(AData, "/Type /XObject /Subtype /Image " + AImageDict);
  return contenttest::OnePage({"q 200 0 0 200 0 0 cm /Im1 Do Q"},
                              "/Resources << /XObject << /Im1 20 0 R >> >>", AMore);
}

// A Python with Pillow: the system's, which has Debian's python3-pil.
inline std::string PillowPython() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    testsupport::ToolResult r = testsupport::RunTool({candidate, "-c", "import PIL"});
    if (r.ExitCode == 0) return candidate;
  }
  return "";
}

}  // namespace imagetest
