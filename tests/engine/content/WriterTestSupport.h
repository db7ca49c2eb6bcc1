#pragma once
// Shared helpers of the content-writer tests: pages to draw on, bitmaps as BMP data,
// saving, and the oracle tools' view of what was written (renderings as gray pixels,
// extracted text, fonts and images).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/PDContentStream.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace writertest {

// A document of one page with the given boxes and rotation, loaded from ADir.
inline std::unique_ptr<pdcore::TkxPDDocument> OnePage(const testsupport::TempDir& ADir, const std::string& ABoxes,
                                                      int ARotate = 0) {
  return pagetest::LoadText(ADir, "in.pdf",
                            pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                "<< /Type /Page /Parent 2 0 R " + ABoxes + " /Rotate " +
                                                    std::to_string(ARotate) + " >>"}));
}

inline std::string MediaBox(double AW, double AH) {
  std::ostringstream out;
  out << "/MediaBox [0 0 " << AW << " " << AH << "]";
  return out.str();
}

// An upright letter-sized page to write on, in a folder of its own.
struct TLetterPage {
  testsupport::TempDir Dir;
  std::unique_ptr<pdcore::TkxPDDocument> Doc = OnePage(Dir, MediaBox(612, 792));
  pdcore::TkxPDPage* Page = Doc->GetPage(1);
};

// The decoded data of the page's current content stream.
inline std::string CurrentText(pdcore::TkxPDPage& APage) {
  pdcore::TkxPDContentStream* cs = APage.GetCurrentContentStream();
  return cs ? pdcore::ReadStreamData(*cs->GetStream()) : std::string();
}

// A 24-bit BMP (bottom-up, rows padded) of AWidth × AHeight pixels; APixel(x, y) gives
// 0xRRGGBB with y counted from the top.
inline std::string Bmp24(int32_t AWidth, int32_t AHeight, const std::function<uint32_t(int32_t, int32_t)>& APixel) {
  const uint32_t row = (static_cast<uint32_t>(AWidth) * 3 + 3) & ~3u;
  const uint32_t size = 54 + row * static_cast<uint32_t>(AHeight);
  std::string out(size, '\0');
  auto put16 = [&](size_t at, uint32_t v) { out[at] = char(v & 0xFF); out[at + 1] = char(v >> 8 & 0xFF); };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(AWidth));
  put32(22, static_cast<uint32_t>(AHeight));
  put16(26, 1);
  put16(28, 24);
  put32(34, row * static_cast<uint32_t>(AHeight));
  for (int32_t y = 0; y < AHeight; ++y) {
    size_t at = 54 + static_cast<size_t>(AHeight - 1 - y) * row;
    for (int32_t x = 0; x < AWidth; ++x) {
      const uint32_t c = APixel(x, y);
      out[at++] = char(c & 0xFF);
      out[at++] = char(c >> 8 & 0xFF);
      out[at++] = char(c >> 16 & 0xFF);
    }
  }
  return out;
}

inline std::unique_ptr<rtl::TMemoryStream> StreamOf(const std::string& AData) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  stream->Write(AData.data(), static_cast<int64_t>(AData.size()));
  stream->SetPosition(0);
  return stream;
}

inline std::filesystem::path Save(pdcore::TkxPDDocument& ADoc, const testsupport::TempDir& ADir,
                                  const std::string& AName = "out.pdf") {
  const std::filesystem::path path = ADir / AName;
  pagetest::SaveFull(ADoc, path);
  return path;
}

// A rendering as gray bytes, top row first.
struct TGray {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  uint8_t At(int32_t AX, int32_t AY) const { return Pixels[static_cast<size_t>(AY) * Width + AX]; }
};

// A binary PGM (P5, maxval 255); empty for anything else.
inline TGray ReadPgm(const std::string& AData) {
  TGray image;
  std::istringstream in(AData);
  std::string magic;
  int maxval = 0;
  in >> magic >> image.Width >> image.Height >> maxval;
  if (magic != "P5" || maxval != 255 || image.Width <= 0 || image.Height <= 0) return {};
  in.get();
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  in.read(reinterpret_cast<char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size()));
  if (!in) return {};
  return image;
}

// Where the ink is on a rendering (pixels darker than 128, in the first ARows rows, all
// when negative): the box around it, and how many pixels it covers.
struct TInk {
  int32_t Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  size_t Pixels = 0;
};
inline TInk InkOf(const TGray& AImage, int32_t ARows = -1) {
  TInk ink;
  const int32_t rows = ARows < 0 ? AImage.Height : std::min(ARows, AImage.Height);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < AImage.Width; ++x)
      if (AImage.At(x, y) < 128) {
        ++ink.Pixels;
        ink.Left = std::min(ink.Left, x);
        ink.Top = std::min(ink.Top, y);
        ink.Right = std::max(ink.Right, x);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  return ink;
}

// Page 1 in gray through poppler, without smoothing (72 dpi unless ADpi says).
inline TGray RenderPoppler(const std::filesystem::path& APdf, const testsupport::TempDir& ADir, int ADpi = 72) {
  const std::filesystem::path base = ADir / "poppler";
  testsupport::RunTool({"pdftoppm", "-r", std::to_string(ADpi), "-gray", "-aa", "no", "-aaVector", "no", "-singlefile", "-f", "1",
                        "-l", "1", APdf.string(), base.string()});
  return ReadPgm(testsupport::ReadFile(base.string() + ".pgm"));
}

// The same through MuPDF.
inline TGray RenderMuPdf(const std::filesystem::path& APdf, const testsupport::TempDir& ADir, int ADpi = 72) {
  const std::filesystem::path out = ADir / "mupdf.pgm";
  testsupport::RunTool({"mutool", "draw", "-q", "-r", std::to_string(ADpi), "-A", "0", "-c", "gray", "-o", out.string(), APdf.string(), "1"});
  return ReadPgm(testsupport::ReadFile(out));
}

inline std::string ToolOutput(const std::vector<std::string>& AArgs) { return testsupport::RunTool(AArgs).Output; }

// Extracted text without blanks and line ends, without the embedding marks (U+202A to
// U+202E) that pdftotext puts around right-to-left text and without the warnings that
// MuPDF prints beside it.
inline std::string Squeezed(const std::string& AText) {
  std::string out;
  std::istringstream lines(AText);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("warning:", 0) == 0) continue;
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == 0xE2 && i + 2 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x80 &&
          static_cast<unsigned char>(line[i + 2]) >= 0xAA && static_cast<unsigned char>(line[i + 2]) <= 0xAE) {
        i += 2;
        continue;
      }
      if (!std::isspace(c)) out += line[i];
    }
  }
  return out;
}

// Page 1's text through poppler and through MuPDF (which keeps the content's order), squeezed.
inline std::string PopplerText(const std::filesystem::path& APdf) {
  return Squeezed(ToolOutput({"pdftotext", "-q", "-enc", "UTF-8", APdf.string(), "-"}));
}
inline std::string MuPdfText(const std::filesystem::path& APdf, int APage = 1) {
  return Squeezed(ToolOutput({"mutool", "draw", "-q", "-F", "txt", "-o", "-", APdf.string(), std::to_string(APage)}));
}

}  // namespace writertest
