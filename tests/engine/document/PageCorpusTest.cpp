// Every file of the real-file corpus: the page tree reads without crashing, and pages
// moved, deleted and copied into another document save into files that qpdf and pdfinfo
// read as the engine saw them.
#include <gtest/gtest.h>

#include "engine/document/PDPageTree.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// Enough to cover the corpus's large files; the oracle runs dominate the time.
constexpr int kMaxPagesChecked = 400;

class PageCorpusTest : public ::testing::TestWithParam<std::filesystem::path> {};

std::vector<std::filesystem::path> Files() {
  std::vector<std::filesystem::path> files = testsupport::CorpusFiles();
  if (files.empty()) files.emplace_back();  // one case that skips
  return files;
}

std::string CaseName(const ::testing::TestParamInfo<std::filesystem::path>& AInfo) {
  std::string name = std::to_string(AInfo.index) + "_" + AInfo.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Loads the file; null when the engine refuses it (damaged beyond repair, password).
std::unique_ptr<TkxPDDocument> TryLoad(const std::filesystem::path& APath) {
  try {
    auto doc = Load(APath);
    (void)doc->GetPageCount();
    return doc;
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool Clean(const std::filesystem::path& APath) {
  return RunOracle({"qpdf", "--check", APath.string()}).ExitCode == 0;
}

void CheckSaved(const std::filesystem::path& AOutput, const std::vector<PageGeometry>& AExpected, bool AInputClean,
                const std::string& AWhat) {
  const int count = static_cast<int>(AExpected.size());
  if (AInputClean) {
    EXPECT_TRUE(QpdfCheckClean(AOutput)) << AWhat;
    EXPECT_EQ(QpdfPageCount(AOutput), count) << AWhat;
    if (count <= kMaxPagesChecked) {
      int exitCode = 0;
      std::vector<PageGeometry> oracle = PdfInfoGeometry(AOutput, count, &exitCode);
      if (exitCode != kToolTimedOut) {
        EXPECT_EQ(exitCode, 0) << AWhat;
        ExpectSameGeometry(AExpected, oracle, AWhat);
      }
    }
  }
}

}  // namespace

TEST_P(PageCorpusTest, PagesSurviveOperationsAndCopies) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  const std::filesystem::path input = GetParam();
  const bool inputClean = Clean(input);
  testsupport::TempDir dir;

  // Reorder and delete in the document itself.
  {
    std::unique_ptr<TkxPDDocument> doc = TryLoad(input);
    if (!doc) return;
    const int count = doc->GetPageCount();
    if (inputClean) {
      EXPECT_EQ(count, QpdfPageCount(input));
      if (count <= kMaxPagesChecked) {
        // pdfinfo refuses some files qpdf accepts (a /Count of 0, say).
        int exitCode = 0;
        std::vector<PageGeometry> oracle = PdfInfoGeometry(input, count, &exitCode);
        if (exitCode == 0) ExpectSameGeometry(oracle, EngineGeometry(*doc), "read " + input.filename().string());
      }
    }
    for (int i = 1; i <= count; ++i) ASSERT_NE(doc->GetPage(i), nullptr);
    EXPECT_EQ(doc->GetPage(count + 1), nullptr);
    std::vector<PageGeometry> expected;
    try {
      if (count >= 2) {
        doc->MovePage(0, count);
        doc->DeletePage(2);
      }
      expected = EngineGeometry(*doc);
      SaveFull(*doc, dir / "ops.pdf");
    } catch (const std::exception& e) {
      // Damaged objects may refuse to be written; the engine must say so, not crash.
      EXPECT_FALSE(inputClean) << e.what();
      return;
    }
    CheckSaved(dir / "ops.pdf", expected, inputClean, "reordered " + input.filename().string());
  }

  // Copy every page into a new document.
  {
    std::unique_ptr<TkxPDDocument> source = TryLoad(input);
    if (!source || source->GetPageCount() == 0) return;
    std::vector<PageGeometry> expected;
    auto target = std::make_unique<TkxPDDocument>();
    try {
      expected = EngineGeometry(*source);
      target->NewDocument(TkxPDRect(0, 0, 100, 100));
      target->MergeDocs(source.get(), InsertAll);
      target->DeletePage(1);
      ASSERT_EQ(target->GetPageCount(), static_cast<int>(expected.size()));
      SaveFull(*target, dir / "copy.pdf");
    } catch (const std::exception& e) {
      EXPECT_FALSE(inputClean) << e.what();
      return;
    }
    CheckSaved(dir / "copy.pdf", expected, inputClean, "copied " + input.filename().string());
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, PageCorpusTest, ::testing::ValuesIn(Files()), CaseName);
