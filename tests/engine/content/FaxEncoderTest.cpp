// The CCITT fax encoders: known codes, and bitmaps of every awkward width and row kind
// written as images and read back pixel for pixel by poppler, MuPDF, libtiff and the
// engine's own decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/PDFaxEncoder.h"
#include "tests/engine/content/FaxRoundTrip.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;

namespace {

constexpr int32_t kWidths[] = {1, 7, 8, 9, 63, 64, 1728, 2560, 2600};

// Rows: white, black, checkerboard, its inverse, runs of growing length, and noise; the
// two-dimensional coder meets pass, vertical and horizontal modes among them.
std::vector<uint8_t> Pattern(int32_t AWidth, int32_t& AHeight) {
  AHeight = 8;
  std::vector<uint8_t> pixels(static_cast<size_t>(AWidth) * AHeight, 255);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < AHeight; ++y) {
    int32_t run = 1, left = 1;
    bool black = false;
    for (int32_t x = 0; x < AWidth; ++x) {
      bool b = false;
      switch (y) {
        case 0: b = false; break;
        case 1: b = true; break;
        case 2: b = (x % 2) == 0; break;
        case 3: b = (x % 2) == 1; break;
        case 4:
          b = black;
          if (--left == 0) {
            black = !black;
            run = run * 3 % 2700 + 1;
            left = run;
          }
          break;
        case 5: b = x > AWidth / 3 && x < AWidth * 2 / 3; break;
        default:
          seed = seed * 1103515245u + 12345u;
          b = (seed >> 16 & 7) == 0;
          break;
      }
      pixels[static_cast<size_t>(y) * AWidth + x] = b ? 0 : 255;
    }
  }
  return pixels;
}

std::string BitsOf(const std::string& ABytes) {
  std::string bits;
  for (unsigned char c : ABytes)
    for (int i = 7; i >= 0; --i) bits += (c >> i & 1) ? '1' : '0';
  return bits;
}


// Renderings at four times the image's resolution, each image pixel read at the centre
// of its block: poppler smooths images that it enlarges less than four times, and the
// renderers' edge rounding plays no part.
constexpr int kScale = 4;
constexpr int kRenderDpi = 72 * kScale;

::testing::AssertionResult SamePixels(const std::vector<uint8_t>& AExpected, const writertest::TGray& AImage,
                                      int32_t AWidth, int32_t AHeight) {
  if (AImage.Width != kScale * AWidth || AImage.Height != kScale * AHeight)
    return ::testing::AssertionFailure() << "size " << AImage.Width << "x" << AImage.Height;
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x)
      if ((AImage.At(kScale * x + kScale / 2, kScale * y + kScale / 2) >= 128) != (AExpected[static_cast<size_t>(y) * AWidth + x] != 0))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// A little-endian TIFF of one strip holding the Group 4 data (white is zero).
std::string TiffG4(const std::string& AData, int32_t AWidth, int32_t AHeight) {
  std::string out = "II*";
  out += '\0';
  auto put16 = [&](uint32_t v) { out += char(v & 0xFF); out += char(v >> 8 & 0xFF); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  put32(8);
  const uint16_t entries = 9;
  const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
  put16(entries);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    put16(tag);
    put16(type);
    put32(1);
    if (type == 3) {
      put16(value);
      put16(0);
    } else {
      put32(value);
    }
  };
  entry(256, 4, static_cast<uint32_t>(AWidth));
  entry(257, 4, static_cast<uint32_t>(AHeight));
  entry(258, 3, 1);     // bits per sample
  entry(259, 3, 4);     // T.6
  entry(262, 3, 0);     // white is zero
  entry(273, 4, dataOffset);
  entry(277, 3, 1);     // samples per pixel
  entry(278, 4, static_cast<uint32_t>(AHeight));
  entry(279, 4, static_cast<uint32_t>(AData.size()));
  put32(0);
  return out + AData;
}

// The decoded bytes that tiffinfo -d shows, one bit per pixel, rows padded.
std::vector<uint8_t> TiffinfoBytes(const std::string& AOutput) {
  std::vector<uint8_t> bytes;
  const size_t start = AOutput.find("Strip 0:");
  if (start == std::string::npos) return bytes;
  std::istringstream in(AOutput.substr(AOutput.find('\n', start) + 1));
  std::string token;
  while (in >> token) {
    if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0]))) break;
    bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
  }
  return bytes;
}

}  // namespace

TEST(FaxEncoderTest, KnownCodes) {
  const std::vector<uint8_t> white8(8, 255);
  // The white terminating code for 8, padded to a byte.
  EXPECT_EQ(BitsOf(EncodeFax(white8.data(), 8, 1, TkxFaxCoding::Group3OneDim)), "10011000");
  // 2600 white: the 2560 make-up code, then the terminating code for 40.
  const std::vector<uint8_t> white2600(2600, 255);
  EXPECT_EQ(BitsOf(EncodeFax(white2600.data(), 2600, 1, TkxFaxCoding::Group3OneDim)).substr(0, 20),
            "000000011111" "00101001");
  // A row starting black starts with a white run of 0.
  const std::vector<uint8_t> black3(3, 0);
  EXPECT_EQ(BitsOf(EncodeFax(black3.data(), 3, 1, TkxFaxCoding::Group3OneDim)), "00110101" "10" "000000");
  // All white in Group 4: one V0 per row, then the end-of-facsimile block.
  const std::vector<uint8_t> white(16 * 3, 255);
  EXPECT_EQ(BitsOf(EncodeFax(white.data(), 16, 3, TkxFaxCoding::Group4)),
            "111" "000000000001" "000000000001" "00000");
  EXPECT_TRUE(EncodeFax(nullptr, 0, 0, TkxFaxCoding::Group4).empty());
}

TEST(FaxEncoderTest, EveryWidthDecodesToTheSamePixelsInTheEngineAndLibtiff) {
  PD_SKIP_WITHOUT_TOOL("tiffinfo");
  testsupport::TempDir dir;
  for (int32_t width : kWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    int32_t height = 0;
    const std::vector<uint8_t> pixels = Pattern(width, height);
    for (TkxFaxCoding coding : {TkxFaxCoding::Group3OneDim, TkxFaxCoding::Group4}) {
      const std::string data = EncodeFax(pixels.data(), width, height, coding);
      EXPECT_EQ(faxtest::DecodeFax(data, width, height, coding == TkxFaxCoding::Group4 ? -1 : 0), pixels);
    }
    const std::string g4 = EncodeFax(pixels.data(), width, height, TkxFaxCoding::Group4);
    testsupport::WriteFile(dir / "g4.tif", TiffG4(g4, width, height));
    const std::vector<uint8_t> decoded = TiffinfoBytes(writertest::ToolOutput({"tiffinfo", "-d", (dir / "g4.tif").string()}));
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    ASSERT_EQ(decoded.size(), rowBytes * height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const bool black = decoded[y * rowBytes + x / 8] >> (7 - x % 8) & 1;  // white is zero
        ASSERT_EQ(black, pixels[static_cast<size_t>(y) * width + x] == 0) << x << "," << y;
      }
  }
}

TEST(FaxEncoderTest, ImagesRoundTripThroughPopplerAndMuPdf) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfimages");
  for (int32_t width : kWidths) {
    for (TkxImageOutFormat format : {iofCCITT3, iofCCITT4}) {
      for (bool inLine : {false, true}) {
        if (inLine && width > 64) continue;  // inline images stay small
        SCOPED_TRACE("width " + std::to_string(width) + (format == iofCCITT3 ? " G3" : " G4") +
                     (inLine ? " inline" : ""));
        testsupport::TempDir dir;
        int32_t height = 0;
        const std::vector<uint8_t> pixels = Pattern(width, height);
        auto doc = writertest::OnePage(dir, writertest::MediaBox(width, height));
        TkxPDPage* page = doc->GetPage(1);
        auto bmp = writertest::StreamOf(writertest::Bmp24(width, height, [&](int32_t x, int32_t y) {
          return pixels[static_cast<size_t>(y) * width + x] ? 0xFFFFFFu : 0u;
        }));
        page->InsertImage(0, 0, bmp.get(), ofBMP, inLine, width, height, 0, format);
        const auto pdf = writertest::Save(*doc, dir);
        EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
        EXPECT_TRUE(SamePixels(pixels, writertest::RenderPoppler(pdf, dir, kRenderDpi), width, height));
        EXPECT_TRUE(SamePixels(pixels, writertest::RenderMuPdf(pdf, dir, kRenderDpi), width, height));
        if (!inLine) {
          const std::string list = writertest::ToolOutput({"pdfimages", "-list", pdf.string()});
          EXPECT_NE(list.find("ccitt"), std::string::npos) << list;
          EXPECT_NE(list.find(" gray "), std::string::npos) << list;
        }
      }
    }
  }
}
