// Images whose filter chain ends in a codec that the writer keeps in its coded form
// (JPEG, JPEG 2000, JBIG2), after other filters, through a full save of the plain file
// and of the same file encrypted: poppler must extract the same coded image bytes from
// the output as from the input, and render the page the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/objects/kxMethods.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/engine/objects/LZWTestEncoder.h"
#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

constexpr int kSide = 16;

std::string AsciiHex(const std::string& AData) { return pdcore::StringToHex2(AData) + ">"; }

// Literal runs only: each run of up to 128 bytes behind its length byte.
std::string RunLength(const std::string& AData) {
  std::string out;
  for (size_t i = 0; i < AData.size(); i += 128) {
    const std::string run = AData.substr(i, 128);
    out += static_cast<char>(run.size() - 1);
    out += run;
  }
  return out + static_cast<char>(128);
}

struct TCodec {
  const char* Name;
  const char* PopplerOption;  // writes the coded bytes as they are
  const char* Extension;
};

struct TChain {
  const char* Label;
  std::vector<std::string> Filters;  // the coding filters before the codec, first applied last
};

// A small JPEG made by cjpeg from a generated picture.
std::string MakeJpeg(const TempDir& ADir) {
  std::string ppm = "P6\n" + std::to_string(kSide) + " " + std::to_string(kSide) + "\n255\n";
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ppm += {static_cast<char>(x * 16), static_cast<char>(y * 16), '\x80'};
  WriteFile(ADir / "in.ppm", ppm);
  const auto run = RunTool({"cjpeg", "-quality", "90", "-outfile", (ADir / "in.jpg").string(), (ADir / "in.ppm").string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  return ReadFile(ADir / "in.jpg");
}

std::string Encode(const std::string& AFilter, const std::string& AData) {
  if (AFilter == "ASCIIHexDecode") return AsciiHex(AData);
  if (AFilter == "FlateDecode") return codectest::ZlibCompress(AData, 6);
  if (AFilter == "LZWDecode") return codectest::LzwEncode(AData, 1);
  if (AFilter == "RunLengthDecode") return RunLength(AData);
  ADD_FAILURE() << "no encoder for " << AFilter;
  return AData;
}

// One page showing one image whose data is ACoded put through AChain.
std::string ImagePdf(const TCodec& ACodec, const TChain& AChain, const std::string& ACoded) {
  std::string data = ACoded;
  std::string filters = "/" + std::string(ACodec.Name);
  for (auto it = AChain.Filters.rbegin(); it != AChain.Filters.rend(); ++it) {
    data = Encode(*it, data);
    filters = "/" + *it + " " + filters;
  }
  const bool gray = std::string(ACodec.Name) == "JBIG2Decode";
  const std::string image = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kSide) + " /Height " +
                            std::to_string(kSide) + " /ColorSpace " + (gray ? "/DeviceGray" : "/DeviceRGB") +
                            " /BitsPerComponent " + (gray ? "1" : "8") + " /Filter [" + filters +
                            "] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  const std::string content = "q 200 0 0 200 100 400 cm /Im1 Do Q";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      image};
  std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// The coded bytes poppler extracts from the file's one image.
std::string ExtractedImage(const fs::path& AFile, const TCodec& ACodec, const TempDir& ADir, const std::string& ATag) {
  const fs::path root = ADir / ATag;
  const auto run = RunTool({"pdfimages", "-upw", "user", ACodec.PopplerOption, AFile.string(), root.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  return ReadFile(root.string() + "-000." + ACodec.Extension);
}

std::string Render(const fs::path& AFile, const TempDir& ADir, const std::string& ATag) {
  const fs::path root = ADir / ATag;
  RunTool({"pdftoppm", "-upw", "user", "-r", "36", "-singlefile", AFile.string(), root.string()});
  return ReadFile(root.string() + ".ppm");
}

}  // namespace

TEST(FilterChainSave, CodedImagesKeepTheirBytesBehindTheirFilters) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  PD_SKIP_WITHOUT_TOOL("pdfimages");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  TempDir dir;
  const std::string jpeg = MakeJpeg(dir);
  // Not valid pictures of their kinds: the bytes are what is checked, and poppler writes
  // them out without decoding.
  const std::string jpx = std::string("\x00\x00\x00\x0CjP  \r\n\x87\n", 12) + "JPEG 2000 bytes kept as they are";
  const std::string jbig2 = "JBIG2 segments kept as they are, whatever the file's encryption";
  const TCodec dct{"DCTDecode", "-j", "jpg"};
  const TCodec jpxCodec{"JPXDecode", "-jp2", "jp2"};
  const TCodec jbig2Codec{"JBIG2Decode", "-jbig2", "jb2e"};
  const struct {
    TCodec Codec;
    const std::string* Coded;
    TChain Chain;
  } cases[] = {
      {dct, &jpeg, {"alone", {}}},
      {dct, &jpeg, {"hex-flate", {"ASCIIHexDecode", "FlateDecode"}}},
      {dct, &jpeg, {"runlength", {"RunLengthDecode"}}},
      {dct, &jpeg, {"lzw", {"LZWDecode"}}},
      {jpxCodec, &jpx, {"lzw", {"LZWDecode"}}},
      {jpxCodec, &jpx, {"flate", {"FlateDecode"}}},
      {jbig2Codec, &jbig2, {"alone", {}}},
      {jbig2Codec, &jbig2, {"runlength", {"RunLengthDecode"}}},
      {jbig2Codec, &jbig2, {"hex", {"ASCIIHexDecode"}}},
  };
  for (const auto& c : cases) {
    for (const bool encrypted : {false, true}) {
      const std::string tag = std::string(c.Codec.Name) + "-" + c.Chain.Label + (encrypted ? "-aes" : "-plain");
      SCOPED_TRACE(tag);
      fs::path input = dir / (tag + ".pdf");
      WriteFile(input, ImagePdf(c.Codec, c.Chain, *c.Coded));
      if (encrypted) {
        // qpdf keeps the filter chain as it stands and encrypts the stored bytes.
        const fs::path plain = input;
        input = dir / (tag + "-enc.pdf");
        const auto run = RunTool({"qpdf", "--stream-data=preserve", "--encrypt", "user", "owner", "128",
                                  "--use-aes=y", "--", plain.string(), input.string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
      }
      const fs::path output = dir / (tag + "-saved.pdf");
      const auto save = roundtrip::RunDriver({input.string(), "--password", "user", "--full", output.string()});
      ASSERT_EQ(save.ExitCode, 0) << save.Output;
      EXPECT_EQ(ExtractedImage(input, c.Codec, dir, tag + "-in"), *c.Coded);
      EXPECT_EQ(ExtractedImage(output, c.Codec, dir, tag + "-out"), *c.Coded);
      EXPECT_EQ(Render(output, dir, tag + "-out"), Render(input, dir, tag + "-in"));
      const auto check = RunTool({"qpdf", "--password=user", "--check", output.string()});
      EXPECT_EQ(check.ExitCode, 0) << check.Output;
    }
  }
}
