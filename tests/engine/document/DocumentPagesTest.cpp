// Page operations through the engine document on real and damaged files: page count,
// boxes and rotation agree with qpdf and pdfinfo before and after the operations, and
// page numbers are checked against the pages actually found.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::Load;
using pagetest::LoadText;
using testsupport::TempDir;

namespace {

TEST(DocumentPagesTest, PageNumbersCountThePagesFoundNotTheClaimedCount) {
  TempDir dir;
  // /Count claims five pages; three exist.
  auto doc = LoadText(dir, "short.pdf",
                      pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                          "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 5 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>"}));
  EXPECT_EQ(doc->GetPageCount(), 3);
  EXPECT_NE(doc->GetPage(3), nullptr);
  for (int32_t bad : {0, -1, 4, 5, 6}) {
    EXPECT_EQ(doc->GetPage(bad), nullptr) << bad;
    EXPECT_EQ(doc->GetPageBaseObject(bad), nullptr) << bad;
  }
  doc->DeletePage(4);
  doc->DeletePages(2, 5);
  doc->MovePage(0, 5);
  doc->MovePage(4, 1);
  doc->Stitch(1, 5);
  doc->StitchPagesSideBySide(5, 1);
  EXPECT_EQ(doc->GetFormField(4, 1), nullptr);
  EXPECT_EQ(doc->GetFontList(4), nullptr);
  EXPECT_EQ(doc->GetPageCount(), 3);
  EXPECT_EQ(doc->GetPage(3)->GetMediaBox()->GetRight(), 300);
}

// Geometry of the output after moving the last page to the front and deleting the
// (new) second page, derived from the input's pdfinfo report.
std::vector<pagetest::PageGeometry> ExpectedAfterOperations(std::vector<pagetest::PageGeometry> AInput) {
  std::rotate(AInput.rbegin(), AInput.rbegin() + 1, AInput.rend());
  if (AInput.size() > 1) AInput.erase(AInput.begin() + 1);
  return AInput;
}

TEST(DocumentPagesTest, CorpusGeometryAgreesWithTheOraclesBeforeAndAfterOperations) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  constexpr int kMaxFiles = 40;
  constexpr int kMaxPages = 40;
  int checked = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    if (checked >= kMaxFiles) break;
    std::unique_ptr<TkxPDDocument> doc;
    try {
      doc = Load(file);
    } catch (const std::exception&) {
      continue;  // encrypted and unreadable files are tested elsewhere
    }
    if (doc->GetPageCount() < 2 || doc->GetPageCount() > kMaxPages) continue;
    // Files the oracles themselves read without complaint.
    if (testsupport::RunTool({"qpdf", "--check", file.string()}).ExitCode != 0) continue;
    const int count = pagetest::QpdfPageCount(file);
    ASSERT_EQ(doc->GetPageCount(), count) << file;
    const auto before = pagetest::PdfInfoGeometry(file, count);
    pagetest::ExpectSameGeometry(before, pagetest::EngineGeometry(*doc), file.string() + " as loaded");

    doc->MovePage(0, count);
    doc->DeletePage(2);
    TempDir dir;
    pagetest::SaveFull(*doc, dir / "out.pdf");
    ASSERT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf")) << file;
    ASSERT_EQ(pagetest::QpdfPageCount(dir / "out.pdf"), count - 1) << file;
    pagetest::ExpectSameGeometry(ExpectedAfterOperations(before), pagetest::PdfInfoGeometry(dir / "out.pdf", count - 1),
                                 file.string() + " after the operations");
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
