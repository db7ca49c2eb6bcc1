#pragma once
// The shared helpers of the document-model tests: small PDF files built from object
// texts, loading and saving engine documents, the oracle tools' view of a saved file,
// and the page geometry as the engine and as the oracle tools see it. The catalog,
// document and navigation helpers build on these.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

namespace pagetest {

// ---- Files built from object texts

// A PDF holding each object of AObjects (number -> the text between "obj" and
// "endobj") behind one correct cross-reference table; object 1 is the catalog.
inline std::string BuildNumberedPdf(const std::map<uint32_t, std::string>& AObjects) {
  xreftest::TPdfBuilder builder;
  builder.Data = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<uint32_t> numbers{0};
  for (const auto& [number, body] : AObjects) {
    builder.Object(number, body);
    numbers.push_back(number);
  }
  const uint32_t size = numbers.back() + 1;
  builder.StartXRef(builder.ClassicXRef(numbers, "/Size " + std::to_string(size) + " /Root 1 0 R"));
  return builder.Data;
}

// A PDF whose object i + 1 is AObjects[i].
inline std::string BuildPdf(const std::vector<std::string>& AObjects) {
  std::map<uint32_t, std::string> numbered;
  for (size_t i = 0; i < AObjects.size(); ++i) numbered[static_cast<uint32_t>(i + 1)] = AObjects[i];
  return BuildNumberedPdf(numbered);
}

// Object numbers of the files MakePdf builds: the catalog, the page tree, then the pages.
inline constexpr uint32_t kCatalogNum = 1;
inline constexpr uint32_t kPagesNum = 2;
inline constexpr uint32_t kFirstPageNum = 3;

// APages pages of 612 x 792 points (objects 3 ...), ACatalogExtra inside the catalog, and
// the further objects of AExtra (number -> body).
inline std::string MakePdf(int APages, const std::string& ACatalogExtra = std::string(),
                           const std::map<uint32_t, std::string>& AExtra = {}) {
  std::map<uint32_t, std::string> objects = AExtra;
  std::string kids;
  for (int i = 0; i < APages; ++i) {
    objects[kFirstPageNum + i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    kids += std::to_string(kFirstPageNum + i) + " 0 R ";
  }
  objects[kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R " + ACatalogExtra + " >>";
  objects[kPagesNum] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>";
  return BuildNumberedPdf(objects);
}

// A stream object text holding AData as it stands; AEntries go into its dictionary.
inline std::string StreamObject(const std::string& AData, const std::string& AEntries = "") {
  return xreftest::TPdfBuilder::Stream(AEntries, AData);
}

// A content stream object text drawing AText in font /F1.
inline std::string TextStream(const std::string& AText) {
  return StreamObject("BT /F1 12 Tf 20 50 Td (" + AText + ") Tj ET");
}

// ---- Loading and saving

inline std::unique_ptr<pdcore::TkxPDDocument> Load(const std::filesystem::path& APath) {
  auto doc = std::make_unique<pdcore::TkxPDDocument>();
  doc->LoadDocument(APath.string(), false);
  return doc;
}

inline std::unique_ptr<pdcore::TkxPDDocument> LoadText(const testsupport::TempDir& ADir, const std::string& AName,
                                                       const std::string& APdf) {
  testsupport::WriteFile(ADir / AName, APdf);
  return Load(ADir / AName);
}

inline void SaveFull(pdcore::TkxPDDocument& ADoc, const std::filesystem::path& APath) {
  pdcore::TkxPDSaveFlags flags;
  flags.Full = true;
  ADoc.SaveDocument(APath.string(), flags);
}

inline void SaveIncremental(pdcore::TkxPDDocument& ADoc, const std::filesystem::path& APath) {
  pdcore::TkxPDSaveFlags flags;
  flags.Incremental = true;
  ADoc.SaveDocument(APath.string(), flags);
}

// ---- Oracle tools

// Oracle runs end after this many seconds: some corpus files are built to make
// viewers explode (form trees that branch at every level).
inline constexpr const char* kToolSeconds = "5";
inline constexpr int kToolTimedOut = 124;  // the exit code of timeout(1)

inline testsupport::ToolResult RunOracle(std::vector<std::string> AArgs) {
  if (testsupport::HaveTool("timeout")) AArgs.insert(AArgs.begin(), {"timeout", kToolSeconds});
  return testsupport::RunTool(AArgs);
}

// qpdf --check finds no damage (warnings fail too: exit code 3).
inline ::testing::AssertionResult QpdfCheckClean(const std::filesystem::path& APath) {
  testsupport::ToolResult result = RunOracle({"qpdf", "--check", APath.string()});
  if (result.ExitCode == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "qpdf --check exit " << result.ExitCode << ":\n" << result.Output;
}

inline void ExpectQpdfCheckClean(const std::filesystem::path& APath) { EXPECT_TRUE(QpdfCheckClean(APath)); }

// qpdf's JSON of the file, limited to one top-level key.
inline std::string QpdfJson(const std::filesystem::path& APath, const std::string& AKey) {
  return RunOracle({"qpdf", "--json=2", "--json-key=" + AKey, APath.string()}).Output;
}

// What `mutool show FILE AWhat` prints (an object path such as "Root", or "outline").
inline std::string MutoolShow(const std::filesystem::path& APath, const std::string& AWhat) {
  return RunOracle({"mutool", "show", APath.string(), AWhat}).Output;
}

// The text of one page as pdftotext extracts it.
inline std::string PageText(const std::filesystem::path& APath, int APage) {
  return RunOracle({"pdftotext", "-f", std::to_string(APage), "-l", std::to_string(APage), APath.string(), "-"})
      .Output;
}

// Every page's text, split at the form feeds pdftotext puts after each page. Not cut
// short: the texts of whole merged files are compared.
inline std::vector<std::string> PagesText(const std::filesystem::path& APath) {
  const testsupport::ToolResult result = testsupport::RunTool({"pdftotext", "-q", APath.string(), "-"});
  std::vector<std::string> pages;
  std::string page;
  for (char c : result.Output) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// ---- Page geometry

struct Box {
  double L = 0, B = 0, R = 0, T = 0;  // llx lly urx ury
};

struct PageGeometry {
  Box Media;
  Box Crop;
  int Rotate = 0;
};

inline bool Near(const Box& A, const Box& B) {
  constexpr double kTolerance = 0.01;
  return std::fabs(A.L - B.L) < kTolerance && std::fabs(A.B - B.B) < kTolerance &&
         std::fabs(A.R - B.R) < kTolerance && std::fabs(A.T - B.T) < kTolerance;
}

inline std::string Describe(const PageGeometry& AGeometry) {
  std::ostringstream text;
  text << "media [" << AGeometry.Media.L << " " << AGeometry.Media.B << " " << AGeometry.Media.R << " "
       << AGeometry.Media.T << "] crop [" << AGeometry.Crop.L << " " << AGeometry.Crop.B << " " << AGeometry.Crop.R
       << " " << AGeometry.Crop.T << "] rot " << AGeometry.Rotate;
  return text.str();
}

// Rotation as the viewers normalise it (multiples of 90 into 0..270).
inline int NormalRotation(int ARotate) {
  int r = ARotate % 360;
  if (r < 0) r += 360;
  return r;
}

// The pages as the engine resolves them; the crop box defaults to the media box and is
// clipped to it, as viewers do.
inline std::vector<PageGeometry> EngineGeometry(pdcore::TkxPDDocument& ADoc) {
  std::vector<PageGeometry> pages;
  const int count = ADoc.GetPageCount();
  for (int i = 1; i <= count; ++i) {
    pdcore::TkxPDPage* page = ADoc.GetPage(i);
    PageGeometry g;
    pdcore::TkxPDRect* media = page->GetMediaBox();
    if (media)
      g.Media = {std::min(media->GetLeft(), media->GetRight()), std::min(media->GetTop(), media->GetBottom()),
                 std::max(media->GetLeft(), media->GetRight()), std::max(media->GetTop(), media->GetBottom())};
    else
      g.Media = {0, 0, 612, 792};
    g.Crop = g.Media;
    if (pdcore::TkxPDRect* crop = page->GetCropBox()) {
      Box c{std::min(crop->GetLeft(), crop->GetRight()), std::min(crop->GetTop(), crop->GetBottom()),
            std::max(crop->GetLeft(), crop->GetRight()), std::max(crop->GetTop(), crop->GetBottom())};
      g.Crop = {std::max(c.L, g.Media.L), std::max(c.B, g.Media.B), std::min(c.R, g.Media.R), std::min(c.T, g.Media.T)};
    }
    g.Rotate = NormalRotation(page->GetRotate());
    pages.push_back(g);
  }
  return pages;
}

// The pages as pdfinfo reports them; AExitCode receives pdfinfo's exit code
// (kToolTimedOut when it ran out of time).
inline std::vector<PageGeometry> PdfInfoGeometry(const std::filesystem::path& APath, int APageCount,
                                                 int* AExitCode = nullptr) {
  std::vector<PageGeometry> pages(static_cast<size_t>(APageCount));
  if (AExitCode) *AExitCode = 0;
  if (APageCount == 0) return pages;
  testsupport::ToolResult result =
      RunOracle({"pdfinfo", "-f", "1", "-l", std::to_string(APageCount), "-box", APath.string()});
  if (AExitCode) *AExitCode = result.ExitCode;
  std::istringstream lines(result.Output);
  std::string line;
  while (std::getline(lines, line)) {
    int number = 0;
    char kind[32] = {0};
    double a, b, c, d;
    if (std::sscanf(line.c_str(), "Page %d %31[A-Za-z]: %lf %lf %lf %lf", &number, kind, &a, &b, &c, &d) == 6) {
      if (number < 1 || number > APageCount) continue;
      PageGeometry& g = pages[static_cast<size_t>(number - 1)];
      if (std::string(kind) == "MediaBox") g.Media = {a, b, c, d};
      if (std::string(kind) == "CropBox") g.Crop = {a, b, c, d};
    } else if (std::sscanf(line.c_str(), "Page %d rot: %lf", &number, &a) == 2) {
      if (number >= 1 && number <= APageCount) pages[static_cast<size_t>(number - 1)].Rotate = static_cast<int>(a);
    }
  }
  return pages;
}

// The number of pages in qpdf's JSON page list.
inline int QpdfPageCount(const std::filesystem::path& APath) {
  const std::string json = QpdfJson(APath, "pages");
  int count = 0;
  for (size_t at = json.find("\"pageposfrom1\""); at != std::string::npos; at = json.find("\"pageposfrom1\"", at + 1))
    ++count;
  return count;
}

inline void ExpectSameGeometry(const std::vector<PageGeometry>& AExpected, const std::vector<PageGeometry>& AActual,
                               const std::string& AWhat) {
  ASSERT_EQ(AExpected.size(), AActual.size()) << AWhat;
  for (size_t i = 0; i < AExpected.size(); ++i) {
    EXPECT_TRUE(Near(AExpected[i].Media, AActual[i].Media) && Near(AExpected[i].Crop, AActual[i].Crop) &&
                AExpected[i].Rotate == AActual[i].Rotate)
        << AWhat << ", page " << i + 1 << ": expected " << Describe(AExpected[i]) << ", got "
        << Describe(AActual[i]);
  }
}

}  // namespace pagetest
