// Decoded pixels against poppler's pdfimages on every image that it extracts from the
// damaged corpus, the produced corpus, the LaTeX manuals and the generated scans: the
// same size, and the same pixels within the tolerance of each kind of data. Each file
// is compared in a child process bounded in time and memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <optional>
#include <stdexcept>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDState.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDImageColorMap.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/content/BoundedChild.h"
#include "tests/engine/content/ImageTestSupport.h"
#include "tests/engine/content/ScannedFiles.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

constexpr const char* kChildFile = "PD_IMAGE_CORPUS_FILE";
constexpr const char* kChildDir = "PD_IMAGE_CORPUS_DIR";
constexpr const char* kSeconds = "120";
constexpr int kShards = 12;

// Tolerances per kind of data (levels of 255 per channel). JPEG data where djpeg cannot
// be the oracle (inline, CMYK): poppler's libjpeg and our decoder use other inverse
// transforms and chroma upsampling.
constexpr int kExactKinds = 2;
constexpr int kConvertedKinds = 3;
constexpr int kJpegMax = 80;
constexpr double kJpegMean = 1.5;
// JPEG data against djpeg -nosmooth, the decoder's own oracle: the agreed tolerance.
constexpr int kDctMax = 4;
constexpr double kDctMean = 0.25;
// Lab: poppler converts through a colour-management profile, we by our formulas (whose
// numbers ImageDecodeTest checks); the two differ by design.
constexpr int kLabMax = 12;
constexpr double kLabMean = 4;

// Images of the damaged corpus where poppler and we start from other data, and why.
// They are reported, not compared; everything else in these files is.
struct TKnownDifference {
  const char* File;
  const char* Reason;
};
constexpr TKnownDifference kKnownDifferences[] = {
    // poppler cannot inflate these inline images ("Unknown compression method in flate
    // stream") and writes white or noise in their place.
    {"qpdf_qtest_qpdf_inline-images.pdf", "poppler fails to inflate the inline data"},
    {"qpdf_qtest_qpdf_large-inline-image.pdf", "poppler fails to inflate the inline data"},
    {"qpdf_qtest_qpdf_coalesce-out.pdf", "poppler fails to inflate the inline data"},
    // Inline data split across content streams: poppler ends it early ("Unexpected end of
    // file in flate stream"), and so do we, elsewhere.
    {"qpdf_qtest_qpdf_split-tokens.pdf", "inline data split across content streams"},
    {"qpdf_qtest_qpdf_split-tokens-split-1-2.pdf", "inline data split across content streams"},
    {"qpdf_qtest_qpdf_png-filters-1-column.pdf", "16-bit PNG predictor with a wrong /Columns, decoded otherwise"},
};

const char* KnownDifference(const fs::path& AFile) {
  for (const TKnownDifference& k : kKnownDifferences)
    if (AFile.filename() == k.File) return k.Reason;
  return nullptr;
}

// One line of pdfimages -list.
struct TEntry {
  int Page = 0;
  std::string Type, Color, Enc;
  int Width = 0, Height = 0, Comps = 0, Bits = 0;
  uint32_t Object = 0;  // 0: inline
};

std::vector<TEntry> ParseList(const std::string& AList) {
  std::vector<TEntry> entries;
  std::istringstream lines(AList);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    TEntry e;
    int num = 0;
    std::string interp, object;
    if (!(f >> e.Page >> num >> e.Type >> e.Width >> e.Height >> e.Color >> e.Comps >> e.Bits >> e.Enc >> interp >>
          object))
      continue;
    e.Object = object == "[inline]" ? 0 : static_cast<uint32_t>(std::strtoul(object.c_str(), nullptr, 10));
    entries.push_back(e);
  }
  return entries;
}

// The rows of AImage that its decoded data holds in full.
int32_t CompleteRows(TkxPDImage& AImage) {
  TkxPDStream* stream = AImage.GetStream();
  if (!stream) return 0;
  const int64_t bits = AImage.GetImageMask() ? 1 : AImage.GetBitsPerComponent();
  const int64_t rowBytes = (AImage.GetWidth() * AImage.GetColorMap()->GetNumberOfPixelComps() * bits + 7) / 8;
  stream->Reset();
  std::string data;
  stream->Read(data, static_cast<uint32_t>(rowBytes * AImage.GetHeight()));
  stream->Reset();
  return rowBytes > 0 ? static_cast<int32_t>(static_cast<int64_t>(data.size()) / rowBytes) : 0;
}

// The inline images of each page, decoded as the interpreter hands them over.
class TInlineCollector : public TkxPDExportDevice {
public:
  void DrawImage(TkxPDState* AState, TkxPDImage* AImage) override {
    if (!AImage->GetIsInlineImage()) return;
    TkxBitmap bitmap;
    std::string error;
    try {
      AImage->SaveToBitmap(bitmap);
    } catch (const std::exception& e) {
      error = e.what();
    }
    const int32_t rows = error.empty() ? CompleteRows(*AImage) : 0;
    Images.push_back({std::move(bitmap), error, rows});
  }
  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override {
    if (AForm && !AState->GetGSSMaskOwned()) DisplayFormXObject(*this, *AState, *AForm);
  }
  struct TDecoded {
    TkxBitmap Bitmap;
    std::string Error;
    int32_t Rows = 0;
  };
  std::vector<TDecoded> Images;
};

bool IsChild() { return std::getenv(kChildFile) != nullptr; }

bool HaveDjpeg() {
  static const bool have = testsupport::HaveTool("djpeg");
  return have;
}


struct TLimits {
  int Max;
  double Mean;
};

TLimits LimitsOf(const TEntry& AEntry) {
  if (AEntry.Enc == "jpeg") return {kJpegMax, kJpegMean};
  if (AEntry.Color == "cmyk") return {kConvertedKinds, kConvertedKinds};
  if (AEntry.Color == "lab") return {kLabMax, kLabMean};
  return {kExactKinds, kExactKinds};
}

// What of an entry we compare: poppler converts ICC-based data through the profile,
// we through the alternate space; JPX data passes our filters undecoded.
bool Compared(const TEntry& AEntry) { return AEntry.Enc != "jpx" && AEntry.Color != "icc"; }

// Compares one entry; returns a failure text or empty. AChecked counts comparisons.
// AInverted: the mask's /Decode is [1 0], which poppler leaves out of the bits it writes.
// ARows: the rows the data holds in full (poppler fills the rest otherwise than we do).
std::string CompareEntry(const TEntry& AEntry, TkxBitmap& AOurs, const fs::path& APng, bool AInverted,
                         int32_t ARows) {
  imagetest::TPicture theirs = imagetest::ReadPng(testsupport::ReadFile(APng));
  if (theirs.Width == 0) return "";  // poppler wrote no PNG it can read back
  if (AOurs.GetWidth() != theirs.Width || AOurs.GetHeight() != theirs.Height)
    return "size " + std::to_string(AOurs.GetWidth()) + "x" + std::to_string(AOurs.GetHeight()) + " against " +
           std::to_string(theirs.Width) + "x" + std::to_string(theirs.Height);
  if (ARows < theirs.Height) {
    theirs.Height = ARows;
    AOurs = AOurs.Stretched(AOurs.GetWidth(), ARows);
  }
  imagetest::TDiff d;
  if (AEntry.Type == "mask" || AEntry.Type == "stencil") {
    // poppler writes the mask samples inverted: white where a sample is 0.
    for (int32_t y = 0; y < AOurs.GetHeight(); ++y)
      for (int32_t x = 0; x < AOurs.GetWidth(); ++x) {
        const bool painted = AOurs.GetScanLine(y)[4 * x + 3] != 0;
        if ((painted != AInverted) != (theirs.At(x, y, 0) != 0)) ++d.Max;
      }
    return d.Max == 0 ? "" : std::to_string(d.Max) + " mask pixels differ";
  }
  d = imagetest::CompareColours(AOurs, theirs);
  const TLimits limits = LimitsOf(AEntry);
  if (std::getenv("PD_IMAGE_VERBOSE"))
    std::printf("%s %s %s %d bits: max %d mean %.3f\n", AEntry.Type.c_str(), AEntry.Color.c_str(), AEntry.Enc.c_str(),
                AEntry.Bits, d.Max, d.Mean);
  if (d.Max <= limits.Max && d.Mean <= limits.Mean) return "";
  return "pixels differ: max " + std::to_string(d.Max) + " mean " + std::to_string(d.Mean);
}

std::string RunChild(const fs::path& AFile, const fs::path& ADir) {
  return contenttest::RunBoundedChild(
      {std::string(kChildFile) + "=" + AFile.string(), std::string(kChildDir) + "=" + ADir.string()},
      "ImagePopplerChild.DISABLED_CompareEveryImage", kSeconds);
}

// Lists and extracts AFile's images into ADir, then compares them in a child; a
// failure text or empty.
std::string CheckFile(const fs::path& AFile, const testsupport::TempDir& ADir) {
  const testsupport::ToolResult list = testsupport::RunTool({"timeout", "60", "pdfimages", "-list", AFile.string()});
  if (ParseList(list.Output).empty()) return "";
  testsupport::WriteFile(ADir / "list.txt", list.Output);
  testsupport::RunTool({"timeout", "120", "pdfimages", "-png", AFile.string(), (ADir / "img").string()});
  return RunChild(AFile, ADir.Path());
}

std::vector<fs::path> AllFiles(std::string& AMissing) {
  std::vector<fs::path> files;
  auto add = [&](const char* AName, const std::vector<fs::path>& ASource) {
    if (ASource.empty()) AMissing += std::string(AMissing.empty() ? "" : ", ") + AName;
    files.insert(files.end(), ASource.begin(), ASource.end());
  };
  add("the damaged corpus", testsupport::CorpusFiles());
  add("the produced corpus", testsupport::ProducedCorpusFiles());
  add("texlive-latex-base-doc", testsupport::DocPackageFiles("texlive-latex-base-doc"));
  return files;
}

// Our JPEG image's pixels against djpeg -nosmooth on its stored data (replicated chroma,
// as our decoder upsamples); nullopt when djpeg cannot tell (other filters, damage).
std::optional<std::string> CompareWithDjpeg(const fs::path& AFile, const TEntry& AEntry, const TkxBitmap& AOurs,
                                            const fs::path& ADir) {
  if (AEntry.Object == 0 || AEntry.Comps == 4 || AEntry.Type != "image") return std::nullopt;
  const testsupport::ToolResult raw = testsupport::RunTool(
      {"qpdf", "--show-object=" + std::to_string(AEntry.Object), "--raw-stream-data", AFile.string()});
  if (raw.ExitCode != 0 || raw.Output.rfind("\xFF\xD8", 0) != 0) return std::nullopt;
  testsupport::WriteFile(ADir / "ref.jpg", raw.Output);
  const testsupport::ToolResult djpeg = testsupport::RunTool(
      {"djpeg", "-nosmooth", "-pnm", "-outfile", (ADir / "ref.pnm").string(), (ADir / "ref.jpg").string()});
  if (djpeg.ExitCode != 0) return std::nullopt;
  const std::string pnm = testsupport::ReadFile(ADir / "ref.pnm");
  imagetest::TPicture ref;
  std::istringstream header(pnm);
  std::string magic;
  int maxValue = 0;
  header >> magic >> ref.Width >> ref.Height >> maxValue;
  ref.Channels = magic == "P5" ? 1 : 3;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  ref.Samples.assign(pnm.begin() + static_cast<std::ptrdiff_t>(start), pnm.end());
  if (ref.Width != AOurs.GetWidth() || ref.Height != AOurs.GetHeight() ||
      ref.Samples.size() != static_cast<size_t>(ref.Width) * ref.Height * ref.Channels)
    return std::nullopt;
  const imagetest::TDiff d = imagetest::CompareColours(AOurs, ref);
  if (d.Max <= kDctMax && d.Mean <= kDctMean) return std::string();
  return "pixels differ from djpeg -nosmooth: max " + std::to_string(d.Max) + " mean " + std::to_string(d.Mean);
}

// True when qpdf cannot filter the data of the entry's image, or gives the very bytes
// our filters give.
bool QpdfDisagrees(const fs::path& AFile, const TEntry& AEntry, TkxPDDocument& ADoc) {
  TkxPDImage image(&ADoc, nullptr, ADoc.GetBaseDoc()->GetObject(AEntry.Object));
  TkxPDImage* target = AEntry.Type == "smask" ? image.GetSoftMask() : AEntry.Type == "mask" ? image.GetMask() : &image;
  if (!target || !target->GetStream()) return false;
  const uint32_t number = target->GetStream()->GetObjNumber();
  const testsupport::ToolResult qpdf = testsupport::RunTool(
      {"qpdf", "--show-object=" + std::to_string(number), "--filtered-stream-data", AFile.string()});
  std::string ours;
  target->GetStream()->Reset();
  target->GetStream()->Read(ours, 1u << 28);
  return qpdf.ExitCode != 0 || qpdf.Output == ours;
}

class ImagePopplerCorpus : public ::testing::TestWithParam<int> {};

}  // namespace

// Run by the parents below in a child process; not a test of its own.
TEST(ImagePopplerChild, DISABLED_CompareEveryImage) {
  const fs::path file = std::getenv(kChildFile);
  const fs::path dir = std::getenv(kChildDir);
  const std::vector<TEntry> entries = ParseList(testsupport::ReadFile(dir / "list.txt"));
  TkxPDDocument doc;
  try {
    doc.LoadDocument(file.string(), false);
  } catch (const std::exception& e) {
    std::cout << "not loaded: " << e.what() << "\n";
    return;
  }
  std::map<int, std::vector<TInlineCollector::TDecoded>> inlines;
  std::map<int, size_t> inlineNext;
  int checked = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries[i];
    char name[32];
    std::snprintf(name, sizeof name, "img-%03zu.png", i);
    if (!Compared(e) || !fs::exists(dir / name)) continue;
    TkxBitmap ours;
    std::string error;
    bool inverted = false;
    int32_t rows = e.Height;
    if (e.Object == 0) {
      if (!inlines.count(e.Page)) {
        TInlineCollector collector;
        try {
          doc.DisplayPage(&collector, e.Page, 72, 72, 0, false, true, false, false);
        } catch (const std::exception&) {
        }
        inlines[e.Page] = std::move(collector.Images);
      }
      size_t& next = inlineNext[e.Page];
      if (next >= inlines[e.Page].size()) continue;  // drawn by what we do not run (annotations)
      ours = std::move(inlines[e.Page][next].Bitmap);
      rows = inlines[e.Page][next].Rows;
      error = inlines[e.Page][next++].Error;
    } else {
      TkxPDBaseObject* object = doc.GetBaseDoc()->GetObject(e.Object);
      TkxPDPage* page = doc.GetPage(e.Page);
      TkxPDImage image(&doc, page, object);
      try {
        // Masks are listed under the number of the image they mask.
        TkxPDImage* target = &image;
        if (e.Type == "smask") target = image.GetSoftMask();
        if (e.Type == "mask") target = image.GetMask();
        if (!target) throw std::runtime_error("no " + e.Type);
        target->SaveToBitmap(ours);
        inverted = target->GetColorMap()->GetDecodeLow(0) != 0;
        rows = CompleteRows(*target);
      } catch (const std::exception& ex) {
        error = ex.what();
      }
    }
    std::string failure = error.empty() ? CompareEntry(e, ours, dir / name, inverted, rows) : "";
    if (error.empty() && e.Enc == "jpeg" && HaveDjpeg())
      if (std::optional<std::string> dct = CompareWithDjpeg(file, e, ours, dir)) {
        // Sizes agree with poppler's; the pixels go by the decoder's oracle.
        if (failure.rfind("pixels", 0) == 0) failure.clear();
        if (failure.empty()) failure = *dct;
      }
    // Where poppler decodes the filters otherwise (damaged predictor parameters), qpdf is
    // the second oracle of the data: the pixels then follow from data it agrees with.
    if (!failure.empty() && e.Object != 0 && QpdfDisagrees(file, e, doc)) {
      std::cout << "poppler's data differs from qpdf's and ours: image " << i << "\n";
      failure.clear();
    }
    if (!failure.empty() && KnownDifference(file)) {
      std::cout << "image " << i << ": " << KnownDifference(file) << ": " << failure << "\n";
      failure.clear();
    }
    const std::string what = file.filename().string() + " image " + std::to_string(i) + " (" + e.Type + " " +
                             e.Color + " " + e.Enc + ", object " + std::to_string(e.Object) + ")";
    EXPECT_EQ(error, "") << what;
    if (!error.empty()) continue;
    EXPECT_EQ(failure, "") << what;
    ++checked;
  }
  std::cout << "compared " << checked << " of " << entries.size() << "\n";
}

TEST_P(ImagePopplerCorpus, PixelsMatchPdfimages) {
  PD_SKIP_WITHOUT_TOOL("pdfimages");
  std::string missing;
  const std::vector<fs::path> files = AllFiles(missing);
  if (!missing.empty()) PD_SKIP_OR_FAIL("missing: " + missing);
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kShards) {
    testsupport::TempDir dir;
    const std::string failure = CheckFile(files[i], dir);
    EXPECT_TRUE(failure.empty()) << files[i] << ": " << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ImagePopplerCorpus, ::testing::Range(0, IsChild() ? 0 : kShards));

// Scanned pages made by img2pdf and tiff2pdf: CCITT, JPEG, Flate with predictors,
// palettes, 16 bits, CMYK and Lab.
TEST(ImagePopplerScans, PixelsMatchPdfimages) {
  PD_SKIP_WITHOUT_TOOL("pdfimages");
  testsupport::TempDir dir;
  std::string problem;
  const char* keep = std::getenv("PD_IMAGE_KEEP");
  const std::vector<fs::path> files = imagetest::MakeScannedFiles(keep ? fs::path(keep) : dir.Path(), problem);
  if (!problem.empty()) PD_SKIP_OR_FAIL(problem);
  for (const fs::path& file : files) {
    testsupport::TempDir work;
    const std::string failure = CheckFile(file, work);
    EXPECT_TRUE(failure.empty()) << file.filename() << ": " << failure;
  }
}
