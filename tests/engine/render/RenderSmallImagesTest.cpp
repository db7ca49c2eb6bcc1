// Images drawn much smaller than their pixels: each device pixel shows the mean of the
// image area it covers, as poppler and MuPDF draw them, straight into a bitmap and
// through the recorded picture. A 16 x 16 CCITT image (as an image and as a stencil
// mask) and fine stripes, drawn 6 x 6 pixels: sampled, their fine pattern would come out
// as black, white and a few greys; averaged, as one even grey.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/PDFaxEncoder.h"
#include "tests/engine/render/RenderOracle.h"

using gfxtest::TPdfFile;
using gfxtest::TPeer;

namespace {

// The image's square on the page: 6 pixels a side at 72 dpi, from (7, 7).
constexpr int cAt = 7, cSide = 6;
// The square's mean against each peer's, and each of its pixels against its mean.
constexpr double cMeanTolerance = 10;
constexpr int cSpreadLimit = 26;  // the drawing tests' channel limit

struct TSmallImage {
  const char* Name;
  std::string Dict;  // the image dictionary's entries but /Length
  std::string Data;
  std::string Paint;  // what the content sets before it draws the image
};

void PrintTo(const TSmallImage& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// A 16 x 16 checker of single pixels, 0 for black.
std::vector<uint8_t> Checker() {
  std::vector<uint8_t> pixels(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y) * 16 + x] = (x + y) % 2 ? 255 : 0;
  return pixels;
}

std::string CcittChecker() {
  const std::vector<uint8_t> pixels = Checker();
  return pdcore::EncodeFax(pixels.data(), 16, 16, pdcore::TkxFaxCoding::Group4);
}

// 64 x 64 grey samples in stripes one pixel wide, black and white.
std::string Stripes() {
  std::string data;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) data.push_back(static_cast<char>(x % 2 ? 255 : 0));
  return data;
}

const std::vector<TSmallImage>& Cases() {
  static const std::vector<TSmallImage> cases = {
      {"ccitt-image",
       "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 1 "
       "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 16 /Rows 16 >>",
       CcittChecker(), ""},
      {"ccitt-stencil",
       "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ImageMask true "
       "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 16 /Rows 16 >>",
       CcittChecker(), "0.1 0.2 0.75 rg "},
      {"stripes", "/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8",
       Stripes(), ""},
  };
  return cases;
}

std::string PdfOf(const TSmallImage& ACase) {
  TPdfFile file;
  const int image = file.AddStream(ACase.Dict, ACase.Data);
  const int resources = file.Add("<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>");
  return file.Build(20, 20, "q " + ACase.Paint + "6 0 0 6 7 7 cm /Im Do Q", resources);
}

// The mean of each channel over the image's square.
std::vector<double> SquareMean(const QImage& AImage) {
  std::vector<double> mean(3, 0);
  for (int y = cAt; y < cAt + cSide; ++y)
    for (int x = cAt; x < cAt + cSide; ++x) {
      const QRgb p = AImage.pixel(x, y);
      mean[0] += qRed(p);
      mean[1] += qGreen(p);
      mean[2] += qBlue(p);
    }
  for (double& m : mean) m /= cSide * cSide;
  return mean;
}

int Spread(const QImage& AImage) {
  const std::vector<double> mean = SquareMean(AImage);
  int spread = 0;
  for (int y = cAt; y < cAt + cSide; ++y)
    for (int x = cAt; x < cAt + cSide; ++x) {
      const QRgb p = AImage.pixel(x, y);
      const int channels[3] = {qRed(p), qGreen(p), qBlue(p)};
      for (int c = 0; c < 3; ++c) spread = std::max(spread, static_cast<int>(std::lround(std::abs(channels[c] - mean[c]))));
    }
  return spread;
}

class RenderSmallImages : public ::testing::TestWithParam<TSmallImage> {};

TEST_P(RenderSmallImages, AreAveragedOverTheAreaTheyCover) {
  if (!testsupport::OracleAvailable("pdftoppm") || !testsupport::OracleAvailable("mutool")) return;
  const TSmallImage& c = GetParam();
  testsupport::TempDir dir;
  const std::filesystem::path pdf = dir / (std::string(c.Name) + ".pdf");
  testsupport::WriteFile(pdf, PdfOf(c));
  std::vector<QImage> peers;
  for (const TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
    std::string output;
    peers.push_back(rendertest::RenderPeer(peer, pdf, 72, 1, &output));
    ASSERT_FALSE(peers.back().isNull()) << gfxtest::PeerName(peer) << ": " << output;
    // The peers themselves show an even grey: the check is fair.
    EXPECT_LE(Spread(peers.back()), cSpreadLimit) << c.Name << ": " << gfxtest::PeerName(peer);
  }
  for (const bool picture : {false, true}) {
    const QImage ours = rendertest::RenderOurs(pdf, 72, picture);
    ASSERT_FALSE(ours.isNull()) << c.Name;
    const std::string what = std::string(c.Name) + (picture ? " through the picture" : "");
    EXPECT_LE(Spread(ours), cSpreadLimit) << what;
    const std::vector<double> mean = SquareMean(ours);
    for (const QImage& peer : peers) {
      const std::vector<double> theirs = SquareMean(peer);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], theirs[ch], cMeanTolerance) << what << ", channel " << ch;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Images, RenderSmallImages, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TSmallImage>& AInfo) {
                           std::string name = AInfo.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
