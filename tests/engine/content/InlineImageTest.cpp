// Inline images: the dictionary with abbreviated keys, the data's length from the image
// itself or its first filter, the "EI" scan where the length cannot be told, and the
// content after the image.
#include <gtest/gtest.h>

#include <zlib.h>

#include "engine/content/PDImage.h"
#include "engine/content/PDInlineImageData.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;

namespace {

// The image data that the device was given, and the drawing after it.
class TImageDevice : public testsupport::TCommandLogDevice {
public:
  void DrawImage(TkxPDState* AState, TkxPDImage* AImage) override {
    TCommandLogDevice::DrawImage(AState, AImage);
    std::string data;
    if (TkxPDStream* stream = AImage->GetStream()) {
      stream->Reset();
      stream->Read(data, 1 << 20);
    }
    Data.push_back(data);
  }
  std::vector<std::string> Data;
};

std::vector<std::string> Drawn(const std::string& AContent, std::vector<std::string>* AData = nullptr,
                               const std::string& APageEntries = "") {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(dir, "page.pdf", contenttest::OnePage({AContent}, APageEntries));
  TImageDevice device;
  contenttest::Display(*loaded.Doc, device);
  if (AData) *AData = device.Data;
  return contenttest::Drawing(device.Calls);
}

std::string Deflated(const std::string& AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.data()),
           static_cast<uLong>(AData.size()));
  out.resize(size);
  return out;
}

const char* const kAfter = "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)";

}  // namespace

TEST(InlineImageTest, AbbreviatedKeysAndTheContentAfterEI) {
  std::vector<std::string> data;
  EXPECT_EQ(Drawn("BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04 EI 0 0 m 1 1 l S", &data),
            (std::vector<std::string>{"DrawImage inline 2x2 ctm=[1 0 0 1 0 0]", kAfter}));
  EXPECT_EQ(data, (std::vector<std::string>{"\x01\x02\x03\x04"}));
}

TEST(InlineImageTest, BinaryDataHoldingEIDoesNotEndTheImage) {
  const struct {
    const char* Name;
    std::string Content;
    std::string Data;
  } cases[] = {
      {"unfiltered, length from the geometry", "BI /W 8 /H 1 /BPC 8 /CS /G ID \x01 EI \x02\x03\x04 EI 0 0 m 1 1 l S",
       "\x01 EI \x02\x03\x04"},
      {"an image mask", "BI /W 16 /H 2 /IM true ID  EI  EI 0 0 m 1 1 l S", " EI "},
      {"RGB, data ending in EI", "BI /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB ID \nEI\nEI\n"
                                 "EI 0 0 m 1 1 l S",
       "\nEI\nEI"},
      {"indexed, direct", "BI /W 4 /H 1 /BPC 8 /CS [/I /RGB 1 <000000FFFFFF>] ID \x05 EI EI 0 0 m 1 1 l S", "\x05 EI"},
      {"ASCIIHex up to its end marker", "BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 01 FF> EI 0 0 m 1 1 l S",
       "\x01\xFF"},
      {"ASCII85 up to its end marker", "BI /W 4 /H 1 /BPC 8 /CS /G /F [/A85] ID 87cURD]i,\"Ebo80~> EI 0 0 m 1 1 l S",
       "Hell"},
      {"RunLength up to its end marker", "BI /W 5 /H 1 /BPC 8 /CS /G /F /RL ID \x04 EI x\x80 EI 0 0 m 1 1 l S",
       " EI x"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> data;
    const std::vector<std::string> drawn = Drawn(c.Content, &data);
    ASSERT_EQ(drawn.size(), 2u) << c.Name;
    EXPECT_EQ(drawn[1], kAfter) << c.Name;
    ASSERT_EQ(data.size(), 1u) << c.Name;
    EXPECT_EQ(data[0].substr(0, c.Data.size()), c.Data) << c.Name;
  }
}

TEST(InlineImageTest, FlateDataEndsWhereTheCompressedStreamEnds) {
  // Samples whose compressed form holds " EI " would end a bare scan early.
  std::string samples;
  for (int i = 0; i < 300; ++i) samples += static_cast<char>((i * 37) & 0xFF);
  std::string packed = Deflated(samples);
  packed += " EI ";  // trailing bytes after the zlib stream belong to no image
  std::vector<std::string> data;
  const std::vector<std::string> drawn =
      Drawn("BI /W 300 /H 1 /BPC 8 /CS /G /F /Fl ID " + Deflated(samples) + " EI 0 0 m 1 1 l S", &data);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], kAfter);
  EXPECT_EQ(data[0], samples);
  // The finder alone: the end of the zlib stream, not the EI planted before it.
  const std::string planted = "x EI y";
  const std::string body = Deflated(planted);
  const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
  EXPECT_EQ(InlineDataLength(bytes, body.size(), 0, TkxInlineFilter::Flate, kxUnknownLength), body.size());
}

TEST(InlineImageTest, DCTDataEndsAtTheEndOfImageMarker) {
  // Markers with lengths, then entropy-coded data holding " EI ", stuffed and restart
  // bytes, then the end of the image.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x20\x20\xFF\xDA\x00\x03\x01", 13) + " EI \xFF" +
                           std::string("\x00", 1) + "\xFF\xD0 EI \xFF\xD9";
  const std::vector<std::string> drawn = Drawn("BI /W 1 /H 1 /BPC 8 /CS /G /F /DCT ID " + jpeg + " EI 0 0 m 1 1 l S");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], kAfter);
  const auto* bytes = reinterpret_cast<const uint8_t*>(jpeg.data());
  EXPECT_EQ(InlineDataLength(bytes, jpeg.size(), 0, TkxInlineFilter::DCT, kxUnknownLength), jpeg.size());
}

TEST(InlineImageTest, WithoutALengthTheScanNeedsWhiteSpaceAroundEI) {
  const std::string scanned = "xEIy EIz\n EI 0 0 m 1 1 l S";
  const std::vector<std::string> drawn = Drawn("BI /W 1 /H 1 /BPC 8 /CS /G /F /CCF ID " + scanned);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], kAfter);
  const auto* data = reinterpret_cast<const uint8_t*>(scanned.data());
  EXPECT_EQ(InlineDataLength(data, scanned.size(), 0, TkxInlineFilter::Other, kxUnknownLength), kxUnknownLength);
  EXPECT_EQ(FindInlineImageEnd(data, scanned.size(), 0, kxUnknownLength).Resume, 12u);
  // A length that EI does not follow is not trusted.
  const std::string content = "0123 EI ";
  const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
  const TkxInlineImageExtent extent = FindInlineImageEnd(bytes, content.size(), 0, 2);
  EXPECT_EQ(extent.DataEnd, 4u);
  EXPECT_EQ(extent.Resume, 7u);
}

TEST(InlineImageTest, ColourSpacesByResourceNameAndImagesWithoutData) {
  std::vector<std::string> data;
  const std::vector<std::string> drawn =
      Drawn("BI /W 2 /H 1 /BPC 8 /CS /CS0 ID \x01 EI 0 0 m 1 1 l S", &data,
            "/Resources << /ColorSpace << /CS0 [/Indexed /DeviceRGB 255 30 0 R] >> >>");
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_EQ(data[0].substr(0, 2), "\x01 ");
  // A dictionary that runs to the end of the data draws nothing.
  EXPECT_TRUE(Drawn("0 0 m BI /W 2 /H 2").empty());
  EXPECT_TRUE(Drawn("BI /W 2 /H").empty());
  // An image whose data runs to the end of the content.
  EXPECT_EQ(Drawn("BI /W 200 /H 200 /BPC 8 /CS /G ID \x01\x02").size(), 1u);
}
