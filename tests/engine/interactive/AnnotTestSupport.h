#pragma once
// Shared helpers of the annotation tests: the oracle scripts beside the tests (MuPDF's
// mutool run, reportlab, a qpdf JSON reader), pages rendered by pdftoppm, and engine
// documents of blank pages with the boxes a test needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDParser.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/objects/PDSyntaxTestSupport.h"
#include "tests/support/TestSupport.h"

namespace annottest {

// Oracle runs end after this many seconds.
inline constexpr const char* kOracleSeconds = "30";
// The Debian interpreter, which has reportlab (the one first on PATH may not).
inline constexpr const char* kPython = "/usr/bin/python3";

inline std::filesystem::path OracleScript(const std::string& AName) {
  return testsupport::SourceDir() / "tests/engine/interactive/oracles" / AName;
}

inline testsupport::ToolResult RunBounded(std::vector<std::string> AArgs) {
  AArgs.insert(AArgs.begin(), {"timeout", "-s", "KILL", kOracleSeconds});
  return testsupport::RunTool(AArgs);
}

// A test-only program of tests/tools on one file, in a child process bounded in time
// (KILL after ASeconds) and address space (ABytes; not under the address sanitizer, which
// reserves its shadow memory up front).
inline testsupport::ToolResult BoundedDriver(const std::string& AProgram, const std::vector<std::string>& AArgs,
                                             const char* ASeconds, const char* ABytes) {
  std::vector<std::string> args = {"timeout", "-s", "KILL", ASeconds};
#if !defined(__SANITIZE_ADDRESS__)
  args.insert(args.end(), {"prlimit", std::string("--as=") + ABytes});
#else
  (void)ABytes;
#endif
  args.push_back(testsupport::BuiltProgram(AProgram).string());
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return testsupport::RunTool(args);
}

// Calls AWork(i, AFail) for every i below ACount on AWorkers threads; AFail records a
// problem (from any thread). Returns the problems.
inline std::vector<std::string> InParallel(size_t ACount, unsigned AWorkers,
                                           const std::function<void(size_t, const std::function<void(std::string)>&)>& AWork) {
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<std::string> problems;
  const std::function<void(std::string)> fail = [&](std::string AText) {
    std::lock_guard<std::mutex> guard(lock);
    problems.push_back(std::move(AText));
  };
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < AWorkers; ++w)
    workers.emplace_back([&] {
      for (size_t i = next++; i < ACount; i = next++) AWork(i, fail);
    });
  for (auto& worker : workers) worker.join();
  return problems;
}

// `mutool run SCRIPT ARGS...` with a script of the oracles folder.
inline testsupport::ToolResult MutoolRun(const std::string& AScript, const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"mutool", "run", OracleScript(AScript).string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return RunBounded(args);
}

// A Python script of the oracles folder under the Debian interpreter.
inline testsupport::ToolResult PythonRun(const std::string& AScript, const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {kPython, OracleScript(AScript).string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return RunBounded(args);
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> lines;
  std::istringstream in(AText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a line split at ASeparator.
inline std::vector<std::string> Fields(const std::string& ALine, char ASeparator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(ALine);
  while (std::getline(in, field, ASeparator)) fields.push_back(field);
  if (!ALine.empty() && ALine.back() == ASeparator) fields.emplace_back();
  return fields;
}

// The numbers of a comma-separated text ("" gives none).
inline std::vector<double> Numbers(const std::string& AText) {
  std::vector<double> numbers;
  for (const std::string& item : Fields(AText, ','))
    if (!item.empty()) numbers.push_back(std::stod(item));
  return numbers;
}

inline ::testing::AssertionResult NearAll(const std::vector<double>& AExpected, const std::vector<double>& AActual,
                                          double ATolerance = 0.01) {
  bool same = AExpected.size() == AActual.size();
  for (size_t i = 0; same && i < AExpected.size(); ++i) same = std::fabs(AExpected[i] - AActual[i]) <= ATolerance;
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream text;
  text << "expected";
  for (double v : AExpected) text << ' ' << v;
  text << ", got";
  for (double v : AActual) text << ' ' << v;
  return ::testing::AssertionFailure() << text.str();
}

// qpdf's view of a file: object number -> key -> value as compact JSON (numbers rounded
// to three decimals, strings as qpdf writes them: "u:text").
using TQpdfObjects = std::map<uint32_t, std::map<std::string, std::string>>;

inline TQpdfObjects QpdfObjects(const std::filesystem::path& APath) {
  TQpdfObjects objects;
  const testsupport::ToolResult result = PythonRun("qpdf_objects.py", {APath.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  for (const std::string& line : Lines(result.Output)) {
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    objects[static_cast<uint32_t>(std::stoul(line.substr(0, first)))][line.substr(first + 1, second - first - 1)] =
        line.substr(second + 1);
  }
  return objects;
}

// ---- Rendering

inline pdcore::TkxPDColorValue Rgb(double AR, double AG, double AB) {
  pdcore::TkxPDColorValue value;
  value.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceRGB;
  value.Value = {AR, AG, AB, 0};
  return value;
}

struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;
  const uint8_t* At(int AX, int AY) const { return &Rgb[(static_cast<size_t>(AY) * Width + AX) * 3]; }
};

// A binary PPM (P6, 8 bits) as an image; empty when it is none.
inline TImage ReadPpm(const std::filesystem::path& APath) {
  TImage image;
  const std::string data = testsupport::ReadFile(APath);
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.Width >> image.Height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255) return {};
  const size_t offset = static_cast<size_t>(in.tellg());
  image.Rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end());
  if (image.Rgb.size() < static_cast<size_t>(image.Width) * image.Height * 3) return {};
  return image;
}

// Page APage of the file as pdftoppm draws it at ADpi (its crop box, annotations
// included).
inline TImage Render(const std::filesystem::path& APath, int APage, int ADpi, const testsupport::TempDir& ADir) {
  const std::filesystem::path base = ADir / ("render" + std::to_string(APage));
  const testsupport::ToolResult result =
      RunBounded({"pdftoppm", "-cropbox", "-r", std::to_string(ADpi), "-f", std::to_string(APage), "-l", std::to_string(APage),
                  "-singlefile", APath.string(), base.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return ReadPpm(base.string() + ".ppm");
}

// The same page as MuPDF draws it (mutool draw, annotations included).
inline TImage MuRender(const std::filesystem::path& APath, int APage, int ADpi, const testsupport::TempDir& ADir) {
  const std::filesystem::path out = ADir / ("mudraw" + std::to_string(APage) + ".ppm");
  const testsupport::ToolResult result = RunBounded(
      {"mutool", "draw", "-q", "-r", std::to_string(ADpi), "-o", out.string(), APath.string(), std::to_string(APage)});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return ReadPpm(out);
}

// The pixels in a top-down box of AImage (clipped to it) darker than 90 in each channel.
inline int DarkPixels(const TImage& AImage, int AL, int AT, int AR, int AB) {
  int count = 0;
  for (int y = std::max(AT, 0); y < std::min(AB, AImage.Height); ++y)
    for (int x = std::max(AL, 0); x < std::min(AR, AImage.Width); ++x) {
      const uint8_t* p = AImage.At(x, y);
      count += p[0] < 90 && p[1] < 90 && p[2] < 90;
    }
  return count;
}

struct TPixelBox {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; Right < Left when empty
  bool Empty() const { return Right < Left; }
};

// The smallest box around the pixels that are strongly red (the colour the rendering
// tests give their annotations).
inline TPixelBox RedPixels(const TImage& AImage) {
  TPixelBox box{AImage.Width, AImage.Height, -1, -1};
  for (int y = 0; y < AImage.Height; ++y)
    for (int x = 0; x < AImage.Width; ++x) {
      const uint8_t* p = AImage.At(x, y);
      if (p[0] > 200 && p[1] < 80 && p[2] < 80) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x);
        box.Bottom = std::max(box.Bottom, y);
      }
    }
  return box;
}

// ---- Documents

// A document of one page per entry of APageEntries (the text inside the page
// dictionary: boxes, rotation), saved in ADir and loaded.
inline std::unique_ptr<pdcore::TkxPDDocument> PagesDoc(const testsupport::TempDir& ADir,
                                                       const std::vector<std::string>& APageEntries,
                                                       const std::string& ACatalogExtra = "",
                                                       const std::map<uint32_t, std::string>& AExtra = {}) {
  std::map<uint32_t, std::string> objects = AExtra;
  std::string kids;
  for (size_t i = 0; i < APageEntries.size(); ++i) {
    const uint32_t number = pagetest::kFirstPageNum + static_cast<uint32_t>(i);
    objects[number] = "<< /Type /Page /Parent 2 0 R " + APageEntries[i] + " >>";
    kids += std::to_string(number) + " 0 R ";
  }
  objects[pagetest::kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R " + ACatalogExtra + " >>";
  objects[pagetest::kPagesNum] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APageEntries.size()) + " >>";
  return pagetest::LoadText(ADir, "pages.pdf", pagetest::BuildNumberedPdf(objects));
}

// An object parsed from PDF syntax; references resolve through ADoc's objects.
inline std::unique_ptr<pdcore::TkxPDBaseObject> ParseObject(const std::string& AText, pdcore::TkxPDBaseDoc* ADoc) {
  pdcore::TkxPDParser parser(ADoc ? ADoc->GetReaderXRef() : nullptr,
                             std::make_unique<pdcore::TkxPDLexer>(syntaxtest::MemSource(AText)), false);
  return parser.GetObject();
}

inline void SaveFull(pdcore::TkxPDDocument& ADoc, const std::filesystem::path& APath) {
  pagetest::SaveFull(ADoc, APath);
}

}  // namespace annottest
