// TIFF output: single- and multi-page files read back by libtiff's tools (page count,
// size, resolution) and by Pillow (pixels equal to the input), and multi-page outputs
// that stop, fail or die midway, which must leave a valid TIFF of the pages so far.
#include <gtest/gtest.h>

#include <QImage>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "engine/render/kxTiffProcessor.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

constexpr const char* cPython = "/usr/bin/python3";

// A page of distinct pixels at a resolution, in the given format.
QImage Page(int AWidth, int AHeight, int ADpi, int ASeed, QImage::Format AFormat = QImage::Format_RGB32) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      image.setPixel(x, y, qRgba((x * 7 + ASeed) % 256, (y * 5 + ASeed * 3) % 256, (x ^ y) % 256,
                                 AFormat == QImage::Format_ARGB32 ? (x + y + ASeed) % 256 : 255));
  QImage page = image.convertToFormat(AFormat);
  const int dotsPerMetre = static_cast<int>(std::lround(ADpi / 0.0254));
  page.setDotsPerMeterX(dotsPerMetre);
  page.setDotsPerMeterY(dotsPerMetre);
  return page;
}

struct TReadPage {
  int Width = 0, Height = 0, XDpi = 0, YDpi = 0;
  std::string Mode, Pixels;
};

// The pages as Pillow reads them; empty when it cannot read the file.
std::vector<TReadPage> ReadWithPillow(const fs::path& AFile) {
  const fs::path prefix = AFile.string() + ".page";
  const testsupport::ToolResult result = testsupport::RunTool(
      {cPython, (testsupport::SourceDir() / "tests/engine/render/tiff_pages.py").string(), AFile.string(), prefix.string()});
  std::vector<TReadPage> pages;
  if (result.ExitCode != 0) return pages;
  std::istringstream lines(result.Output);
  TReadPage page;
  while (lines >> page.Width >> page.Height >> page.Mode >> page.XDpi >> page.YDpi) {
    page.Pixels = testsupport::ReadFile(prefix.string() + "-" + std::to_string(pages.size()) + ".raw");
    pages.push_back(page);
  }
  return pages;
}

// What the file must hold for the page: RGB, RGBA (straight alpha) or grey bytes.
std::string ExpectedPixels(const QImage& APage) {
  const QImage::Format format = APage.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
                                : APage.hasAlphaChannel()                   ? QImage::Format_RGBA8888
                                                                            : QImage::Format_RGB888;
  const QImage converted = APage.convertToFormat(format);
  const int rowBytes = converted.width() * (format == QImage::Format_Grayscale8 ? 1 : format == QImage::Format_RGBA8888 ? 4 : 3);
  std::string out;
  for (int y = 0; y < converted.height(); ++y)
    out.append(reinterpret_cast<const char*>(converted.constScanLine(y)), static_cast<size_t>(rowBytes));
  return out;
}

// tiffinfo and tiffdump agree the file is whole and holds these pages.
void ExpectTiff(const fs::path& AFile, const std::vector<QImage>& APages) {
  const testsupport::ToolResult info = testsupport::RunTool({"tiffinfo", AFile.string()});
  EXPECT_EQ(info.ExitCode, 0) << info.Output;
  EXPECT_EQ(info.Output.find("rror"), std::string::npos) << info.Output;
  const std::regex size(R"(Image Width: (\d+) Image Length: (\d+))"), resolution(R"(Resolution: ([\d.]+), ([\d.]+) pixels/inch)");
  std::vector<std::pair<int, int>> sizes, resolutions;
  for (std::sregex_iterator it(info.Output.begin(), info.Output.end(), size), end; it != end; ++it)
    sizes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  for (std::sregex_iterator it(info.Output.begin(), info.Output.end(), resolution), end; it != end; ++it)
    resolutions.emplace_back(std::lround(std::stod((*it)[1])), std::lround(std::stod((*it)[2])));
  const testsupport::ToolResult dump = testsupport::RunTool({"tiffdump", AFile.string()});
  EXPECT_EQ(dump.ExitCode, 0) << dump.Output;
  const std::regex directory(R"(Directory \d+:)");
  const auto directories = std::distance(std::sregex_iterator(dump.Output.begin(), dump.Output.end(), directory), std::sregex_iterator());
  EXPECT_EQ(directories, static_cast<long>(APages.size())) << dump.Output;
  ASSERT_EQ(sizes.size(), APages.size()) << info.Output;
  ASSERT_EQ(resolutions.size(), APages.size()) << info.Output;
  const std::vector<TReadPage> read = ReadWithPillow(AFile);
  ASSERT_EQ(read.size(), APages.size());
  for (size_t i = 0; i < APages.size(); ++i) {
    const int dpi = static_cast<int>(std::lround(APages[i].dotsPerMeterX() * 0.0254));
    EXPECT_EQ(sizes[i], std::make_pair(APages[i].width(), APages[i].height())) << "page " << i;
    EXPECT_EQ(resolutions[i], std::make_pair(dpi, dpi)) << "page " << i;
    EXPECT_EQ(read[i].Width, APages[i].width());
    EXPECT_TRUE(read[i].Pixels == ExpectedPixels(APages[i])) << "pixels of page " << i << " (" << read[i].Mode << ")";
  }
}

// The folder holds the files named and nothing else (no temporary files left over).
void ExpectOnly(const fs::path& AFolder, std::set<std::string> ANames) {
  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(AFolder))
    if (entry.path().extension() != ".raw") present.insert(entry.path().filename().string());
  EXPECT_EQ(present, ANames);
}

class TiffProcessor : public ::testing::Test {
protected:
  void SetUp() override {
    if (!testsupport::HaveTool("tiffinfo") || !testsupport::HaveTool("tiffdump")) PD_SKIP_OR_FAIL("libtiff-tools is not installed");
    if (!fs::exists(cPython)) PD_SKIP_OR_FAIL("python3 is not installed");
    // Nothing may go into the shared temporary folder: point it at a folder we watch.
    FShared = FDir / "shared-tmp";
    fs::create_directory(FShared);
    setenv("TMPDIR", FShared.c_str(), 1);
  }
  void TearDown() override {
    if (!FShared.empty()) EXPECT_TRUE(fs::is_empty(FShared)) << "files were left in the shared temporary folder";
    unsetenv("TMPDIR");
  }
  testsupport::TempDir FDir;
  fs::path FShared;
};

TEST_F(TiffProcessor, SinglePagesInEveryPixelFormat) {
  const fs::path out = FDir / "out";
  fs::create_directory(out);
  const std::vector<QImage> pages = {Page(120, 80, 150, 1), Page(33, 17, 96, 2, QImage::Format_ARGB32),
                                     Page(64, 40, 300, 3, QImage::Format_Grayscale8), Page(1, 1, 72, 4),
                                     Page(50, 9, 200, 5, QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB888)};
  TkxTiffProcessor processor;
  processor.InitialiseTiff();
  for (size_t i = 0; i < pages.size(); ++i) {
    processor.CreateSinglePageTiff(pages[i], (out / ("page" + std::to_string(i) + ".tiff")).string());
    ExpectTiff(out / ("page" + std::to_string(i) + ".tiff"), {pages[i]});
  }
  // An existing file is replaced.
  processor.CreateSinglePageTiff(pages[3], (out / "page0.tiff").string());
  ExpectTiff(out / "page0.tiff", {pages[3]});
  ExpectOnly(out, {"page0.tiff", "page1.tiff", "page2.tiff", "page3.tiff", "page4.tiff"});
  EXPECT_THROW(processor.CreateSinglePageTiff(QImage(), (out / "empty.tiff").string()), ExTiffError);
  EXPECT_FALSE(fs::exists(out / "empty.tiff"));
  EXPECT_THROW(processor.CreateSinglePageTiff(pages[0], (FDir / "no-such-folder" / "x.tiff").string()), rtl::Exception);
}

TEST_F(TiffProcessor, MultiPageFilesHoldEveryPageInOrder) {
  const fs::path file = FDir / "multi.tiff";
  const std::vector<QImage> pages = {Page(100, 70, 150, 1), Page(70, 100, 72, 2, QImage::Format_ARGB32),
                                     Page(100, 70, 150, 3), Page(20, 20, 600, 4, QImage::Format_Grayscale8)};
  {
    TkxTiffProcessor processor;
    processor.InitialiseTiff();
    // Pages 3, 5, 9 and 11: the page numbers name nothing.
    const int numbers[] = {3, 5, 9, 11};
    for (int i = 0; i < 4; ++i) {
      processor.CreateMultiPageTiff(pages[static_cast<size_t>(i)], i == 0 ? file.string() : "ignored", i, numbers[i]);
      ExpectTiff(file, std::vector<QImage>(pages.begin(), pages.begin() + i + 1));
    }
    processor.SaveMultiPageTiff();
    processor.SaveMultiPageTiff();
  }
  ExpectTiff(file, pages);
  // One page only.
  TkxTiffProcessor single;
  single.CreateMultiPageTiff(pages[1], (FDir / "one.tiff").string(), 0, 1);
  single.SaveMultiPageTiff();
  ExpectTiff(FDir / "one.tiff", {pages[1]});
  ExpectOnly(FDir.Path(), {"multi.tiff", "one.tiff", "shared-tmp"});
}

TEST_F(TiffProcessor, StoppedOutputsKeepThePagesWrittenSoFar) {
  const fs::path file = FDir / "stopped.tiff";
  const QImage a = Page(60, 40, 100, 1), b = Page(40, 60, 100, 2);
  {
    TkxTiffProcessor processor;
    processor.CreateMultiPageTiff(a, file.string(), 0, 1);
    processor.CreateMultiPageTiff(b, file.string(), 1, 2);
    // Stopped: never finished.
  }
  ExpectTiff(file, {a, b});

  // A page that fails ends the output; the file keeps what came before.
  TkxTiffProcessor processor;
  processor.CreateMultiPageTiff(a, file.string(), 0, 1);
  EXPECT_THROW(processor.CreateMultiPageTiff(QImage(), file.string(), 1, 2), ExTiffError);
  EXPECT_THROW(processor.CreateMultiPageTiff(b, file.string(), 2, 3), ExTiffError);
  processor.SaveMultiPageTiff();
  ExpectTiff(file, {a});
  // Out of sequence: no first page yet; an empty first page makes no file.
  TkxTiffProcessor fresh;
  EXPECT_THROW(fresh.CreateMultiPageTiff(a, (FDir / "late.tiff").string(), 1, 1), ExTiffError);
  EXPECT_THROW(fresh.CreateMultiPageTiff(QImage(), (FDir / "empty.tiff").string(), 0, 1), ExTiffError);
  EXPECT_FALSE(fs::exists(FDir / "late.tiff"));
  EXPECT_FALSE(fs::exists(FDir / "empty.tiff"));
  ExpectOnly(FDir.Path(), {"stopped.tiff", "shared-tmp"});
}

// Writes three pages in a child whose files may not grow past ALimit bytes; with
// ADieOnLimit the child is killed by the limit's signal in the middle of a write, else
// the write fails and the child reports whether the processor raised.
void WriteThreePagesLimited(const fs::path& AFile, off_t ALimit, bool ADieOnLimit) {
  if (!ADieOnLimit) std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{static_cast<rlim_t>(ALimit), static_cast<rlim_t>(ALimit)};
  setrlimit(RLIMIT_FSIZE, &limit);
  TkxTiffProcessor processor;
  try {
    for (int i = 0; i < 3; ++i) processor.CreateMultiPageTiff(Page(90, 90, 100, i + 1), AFile.string(), i, i + 1);
  } catch (const ExTiffError&) {
    _exit(3);
  }
  _exit(0);
}

TEST_F(TiffProcessor, FailedOrKilledOutputsLeaveAValidFileOfTheFinishedPages) {
  // How large two and three pages make the file.
  const fs::path probe = FDir / "probe.tiff";
  off_t sizes[3] = {};
  {
    TkxTiffProcessor processor;
    for (int i = 0; i < 3; ++i) {
      processor.CreateMultiPageTiff(Page(90, 90, 100, i + 1), probe.string(), i, i + 1);
      sizes[i] = static_cast<off_t>(fs::file_size(probe));
    }
  }
  fs::remove(probe);
  const std::vector<QImage> expected = {Page(90, 90, 100, 1), Page(90, 90, 100, 2)};
  GTEST_FLAG_SET(death_test_style, "fast");

  // The third page's bytes stop at points across all of it, its directory at the end
  // included: a refused write raises, a killed process leaves what it left.
  const off_t span = sizes[2] - sizes[1];
  for (int step = 0; step < 12; ++step) {
    const off_t limit = sizes[1] + (step < 8 ? span * step / 8 : span - 1 - 40 * (step - 8));
    const fs::path failed = FDir / "failed.tiff", killed = FDir / "killed.tiff";
    EXPECT_EXIT(WriteThreePagesLimited(failed, limit, false), ::testing::ExitedWithCode(3), "") << limit;
    ExpectTiff(failed, expected);
    EXPECT_EXIT(WriteThreePagesLimited(killed, limit, true), ::testing::KilledBySignal(SIGXFSZ), "") << limit;
    ExpectTiff(killed, expected);
    ExpectOnly(FDir.Path(), {"failed.tiff", "killed.tiff", "shared-tmp"});
  }
}

}  // namespace
