// Device calls against MuPDF's trace on real files: sampled pages of the LaTeX manuals
// and of the produced corpus draw the same fills, strokes, clips, images and shadings in
// the same order, with paths in device space within 0.01 pt.
#include <gtest/gtest.h>

#include "engine/document/PDPage.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;

namespace {

// Pages compared per file: the first two, one in the middle, the last, and every
// kStride-th page of long files; the suite stays quick.
constexpr int32_t kStride = 150;
constexpr int kShards = 16;

std::vector<std::filesystem::path> Files(std::string& AMissing) {
  std::vector<std::filesystem::path> files = testsupport::DocPackageFiles("texlive-latex-base-doc");
  if (files.empty()) AMissing = "texlive-latex-base-doc";
  const std::vector<std::filesystem::path> produced = testsupport::ProducedCorpusFiles();
  if (produced.empty()) AMissing += " the produced corpus";
  files.insert(files.end(), produced.begin(), produced.end());
  return files;
}

std::vector<int32_t> SampledPages(int32_t ACount) {
  std::vector<int32_t> pages;
  for (int32_t page : {1, 2, ACount / 2, ACount})
    if (page >= 1 && page <= ACount && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  for (int32_t page = kStride; page < ACount; page += kStride) pages.push_back(page);
  return pages;
}

class MuPdfCorpusTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(MuPdfCorpusTest, SampledPagesDrawAsMuPdfDraws) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  std::string missing;
  const std::vector<std::filesystem::path> files = Files(missing);
  if (!missing.empty()) PD_SKIP_OR_FAIL("missing: " + missing);
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kShards) {
    contenttest::TLoaded loaded;
    loaded.File = files[i];
    loaded.Doc = pagetest::Load(files[i]);
    for (int32_t page : SampledPages(loaded.Doc->GetPageCount())) {
      // MuPDF draws the annotations after the content: with /Annots it may draw more.
      const bool annotated = loaded.Doc->GetPage(page)->GetPageDict()->LookUp("Annots") != nullptr;
      EXPECT_TRUE(contenttest::SameAsMuPdf(loaded, page, 0.01, annotated)) << files[i] << " page " << page;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, MuPdfCorpusTest, ::testing::Range(0, kShards));
