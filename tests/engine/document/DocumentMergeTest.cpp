// Merging, appending and inserting pages between engine documents, checked against
// pdftotext, pdffonts, pdfinfo and qpdf on the saved files.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::Load;
using pagetest::LoadText;
using testsupport::TempDir;

namespace {

// The fonts pdffonts lists for one page: name and type of each, in its order.
std::vector<std::string> PageFonts(const std::filesystem::path& APath, int APage) {
  const testsupport::ToolResult result = testsupport::RunTool(
      {"pdffonts", "-f", std::to_string(APage), "-l", std::to_string(APage), APath.string()});
  std::vector<std::string> fonts;
  std::istringstream lines(result.Output);
  std::string line;
  int row = 0;
  while (std::getline(lines, line))
    if (++row > 2) {  // the heading and its rule
      std::istringstream words(line);
      std::string name, type;
      words >> name >> type;
      fonts.push_back(name + " " + type);
    }
  return fonts;
}

struct Sources {
  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Target;
  std::unique_ptr<TkxPDDocument> Source;
  std::filesystem::path TargetPath = Dir / "target.pdf";
  std::filesystem::path SourcePath = Dir / "source.pdf";

  Sources() {
    testsupport::WriteFile(TargetPath, doctest::FlatPdf(2, "Target page"));
    testsupport::WriteFile(SourcePath, doctest::InheritingPdf({"Alpha one", "Beta two", "Gamma three"}));
    Target = Load(TargetPath);
    Source = Load(SourcePath);
  }
};

// Page k of the output is page AMap[k - 1] of the file AFrom[k - 1].
void ExpectPagesFrom(const std::filesystem::path& AOutput, const std::vector<std::filesystem::path>& AFrom,
                     const std::vector<int>& AMap) {
  ASSERT_TRUE(pagetest::QpdfCheckClean(AOutput));
  ASSERT_EQ(pagetest::QpdfPageCount(AOutput), static_cast<int>(AMap.size()));
  for (size_t k = 0; k < AMap.size(); ++k) {
    const int page = static_cast<int>(k) + 1;
    EXPECT_EQ(pagetest::PageText(AOutput, page), pagetest::PageText(AFrom[k], AMap[k])) << "page " << page;
    EXPECT_EQ(PageFonts(AOutput, page), PageFonts(AFrom[k], AMap[k])) << "page " << page;
    const auto expected = pagetest::PdfInfoGeometry(AFrom[k], AMap[k]);
    const auto actual = pagetest::PdfInfoGeometry(AOutput, page);
    pagetest::ExpectSameGeometry({expected.back()}, {actual.back()}, "page " + std::to_string(page));
  }
}

class DocumentMergeTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdfinfo"})
      PD_SKIP_WITHOUT_TOOL(tool);
  }
};

TEST_F(DocumentMergeTest, MergeAppendsEveryPageWithItsInheritedFontsBoxesAndRotation) {
  Sources s;
  s.Target->MergeDocs(s.Source.get(), InsertAll);
  EXPECT_EQ(s.Target->GetPageCount(), 5);
  pagetest::SaveFull(*s.Target, s.Dir / "merged.pdf");
  ExpectPagesFrom(s.Dir / "merged.pdf", {s.TargetPath, s.TargetPath, s.SourcePath, s.SourcePath, s.SourcePath},
                  {1, 2, 1, 2, 3});
}

TEST_F(DocumentMergeTest, InsertPlacesTheSourceRangeAfterTheGivenPage) {
  Sources s;
  s.Target->InsertPages(1, s.Source.get(), 2, 2, InsertAll);
  EXPECT_EQ(s.Target->GetPageCount(), 4);
  pagetest::SaveFull(*s.Target, s.Dir / "inserted.pdf");
  ExpectPagesFrom(s.Dir / "inserted.pdf", {s.TargetPath, s.SourcePath, s.SourcePath, s.TargetPath}, {1, 2, 3, 2});
}

TEST_F(DocumentMergeTest, InsertBeforeTheFirstPageAndAppendOnePage) {
  Sources s;
  s.Target->InsertPages(0, s.Source.get(), 3, 1, InsertAll);
  s.Target->AppendPages(s.Source.get(), 2, 1, InsertAll);
  pagetest::SaveFull(*s.Target, s.Dir / "out.pdf");
  ExpectPagesFrom(s.Dir / "out.pdf", {s.SourcePath, s.TargetPath, s.TargetPath, s.SourcePath}, {3, 1, 2, 2});
}

TEST_F(DocumentMergeTest, RequestsOutsideEitherDocumentInsertNothing) {
  Sources s;
  s.Target->InsertPages(0, s.Source.get(), 3, 2, InsertAll);   // past the source's end
  s.Target->InsertPages(0, s.Source.get(), 0, 1, InsertAll);   // no page 0
  s.Target->InsertPages(3, s.Source.get(), 1, 1, InsertAll);   // after a page the target lacks
  s.Target->InsertPages(-1, s.Source.get(), 1, 1, InsertAll);
  s.Target->AppendPages(s.Source.get(), 4, 1, InsertAll);
  s.Target->InsertPages(0, nullptr, 1, 1, InsertAll);
  EXPECT_EQ(s.Target->GetPageCount(), 2);
  EXPECT_EQ(s.Target->GetPage(3), nullptr);
  pagetest::SaveFull(*s.Target, s.Dir / "out.pdf");
  ExpectPagesFrom(s.Dir / "out.pdf", {s.TargetPath, s.TargetPath}, {1, 2});
}

TEST_F(DocumentMergeTest, MergingTheSameSourceTwiceCopiesItTwice) {
  Sources s;
  s.Target->MergeDocs(s.Source.get(), InsertAll);
  s.Target->MergeDocs(s.Source.get(), InsertAll);
  s.Target->DeletePage(1);
  pagetest::SaveFull(*s.Target, s.Dir / "out.pdf");
  ExpectPagesFrom(s.Dir / "out.pdf",
                  {s.TargetPath, s.SourcePath, s.SourcePath, s.SourcePath, s.SourcePath, s.SourcePath, s.SourcePath},
                  {2, 1, 2, 3, 1, 2, 3});
}

// The source's objects read for the copy alone are not kept: the merged file saves whole
// once the source document is gone, and the source, still open, saves whole after
// lending its pages.
TEST_F(DocumentMergeTest, TheMergeOutlivesItsSourceAndLeavesTheSourceWhole) {
  Sources s;
  s.Target->MergeDocs(s.Source.get(), InsertAll);
  pagetest::SaveFull(*s.Source, s.Dir / "source-after.pdf");
  ExpectPagesFrom(s.Dir / "source-after.pdf", {s.SourcePath, s.SourcePath, s.SourcePath}, {1, 2, 3});
  s.Source.reset();
  pagetest::SaveFull(*s.Target, s.Dir / "merged.pdf");
  ExpectPagesFrom(s.Dir / "merged.pdf", {s.TargetPath, s.TargetPath, s.SourcePath, s.SourcePath, s.SourcePath},
                  {1, 2, 1, 2, 3});
}

// A full save lets go of the target's objects it read for itself: the next save reads
// them again and writes the same file, with the source gone.
TEST_F(DocumentMergeTest, AMergedDocumentSavesTheSameTwiceAfterItsSourceIsFreed) {
  Sources s;
  s.Target->MergeDocs(s.Source.get(), InsertAll);
  s.Source.reset();
  pagetest::SaveFull(*s.Target, s.Dir / "first.pdf");
  pagetest::SaveFull(*s.Target, s.Dir / "second.pdf");
  EXPECT_EQ(testsupport::ReadFile(s.Dir / "second.pdf"), testsupport::ReadFile(s.Dir / "first.pdf"));
  ExpectPagesFrom(s.Dir / "second.pdf", {s.TargetPath, s.TargetPath, s.SourcePath, s.SourcePath, s.SourcePath},
                  {1, 2, 1, 2, 3});
}

TEST_F(DocumentMergeTest, NeedAppearancesOfTheSourceFormReachesATargetWithoutForm) {
  TempDir dir;
  const std::string withForm =
      doctest::InheritingPdf({"a", "b", "c"}, "Helvetica", "/AcroForm << /Fields [] /NeedAppearances true >>");
  auto source = LoadText(dir, "form.pdf", withForm);
  auto target = LoadText(dir, "plain.pdf", doctest::FlatPdf(1, "x"));
  target->MergeDocs(source.get(), InsertAll);
  auto* form = static_cast<TkxPDDictionary*>(target->GetCatalog()->GetCatalogDict()->LookUp("AcroForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->IsDict());
  EXPECT_EQ(form->GetLength(), 1);
  TkxPDBaseObject* need = form->LookUp("NeedAppearances");
  ASSERT_NE(need, nullptr);
  EXPECT_TRUE(need->IsBoolean());

  // A target with a form of its own keeps it unchanged.
  auto second = LoadText(dir, "form2.pdf", withForm);
  auto* ownForm = second->GetCatalog()->GetCatalogDict()->LookUp("AcroForm");
  second->MergeDocs(source.get(), InsertAll);
  EXPECT_EQ(second->GetCatalog()->GetCatalogDict()->LookUp("AcroForm"), ownForm);
  pagetest::SaveFull(*target, dir / "out.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf"));
}

// Real files from the corpus merged behind a generated page: every page keeps its text.
TEST_F(DocumentMergeTest, CorpusFilesKeepTheirPageTextWhenMerged) {
  PD_SKIP_WITHOUT_CORPUS();
  constexpr int kMaxFiles = 40;
  constexpr int kMaxPages = 30;
  int merged = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    if (merged >= kMaxFiles) break;
    std::unique_ptr<TkxPDDocument> source;
    try {
      source = Load(file);
    } catch (const std::exception&) {
      continue;  // encrypted and unreadable files are tested elsewhere
    }
    if (source->GetPageCount() > kMaxPages) continue;
    if (testsupport::RunTool({"qpdf", "--check", file.string()}).ExitCode != 0) continue;
    const std::vector<std::string> text = pagetest::PagesText(file);
    if (text.empty() || text.size() != static_cast<size_t>(source->GetPageCount())) continue;
    bool hasText = false;
    for (const auto& page : text) hasText = hasText || page.find_first_not_of(" \n") != std::string::npos;
    if (!hasText) continue;
    TempDir dir;
    auto target = LoadText(dir, "base.pdf", doctest::FlatPdf(1, "Base"));
    target->MergeDocs(source.get(), InsertAll);
    pagetest::SaveFull(*target, dir / "out.pdf");
    ASSERT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf")) << file;
    const std::vector<std::string> after = pagetest::PagesText(dir / "out.pdf");
    ASSERT_EQ(after.size(), text.size() + 1) << file;
    for (size_t k = 0; k < text.size(); ++k) EXPECT_EQ(after[k + 1], text[k]) << file << " page " << k + 1;
    ++merged;
  }
  EXPECT_GT(merged, 0);
}

}  // namespace

namespace {

// A one-page file with a text field named AField (its widget on the page), and, when
// ALayer, a second line of text inside an optional-content group that is off.
std::string FormAndLayerPdf(const std::string& AField, bool ALayer) {
  const std::string content = "BT /F1 24 Tf 72 700 Td (" + AField + ") Tj ET" +
                              (ALayer ? " /OC /L1 BDC BT /F1 24 Tf 72 600 Td (hidden layer) Tj ET EMC" : "");
  const std::string layer = ALayer ? " /OCProperties << /OCGs [9 0 R] /D << /OFF [9 0 R] /Order [9 0 R] >> >>" : "";
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) >>" + layer + " >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [7 0 R] "
      "/Resources << /Font << /F1 5 0 R >> /Properties << /L1 9 0 R >> >> >>",
      pagetest::StreamObject(content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /FT /Tx /T (" + AField + ") /V (value of " + AField + ") /Kids [7 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /P 3 0 R /Rect [72 100 300 130] >>",
      "<< >>",
      "<< /Type /OCG /Name (Layer one) >>",
  });
}

}  // namespace

// Merged pages bring their form fields (renamed where a name is taken), their widgets'
// page (/P), and their optional-content groups with the state the source gave them: qpdf
// lists the fields on the right pages, and poppler renders the merged page as the source
// page, the hidden layer hidden.
TEST_F(DocumentMergeTest, MergedPagesKeepTheirFieldsAndLayers) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  TempDir dir;
  auto target = LoadText(dir, "target.pdf", FormAndLayerPdf("name", false));
  auto source = LoadText(dir, "source.pdf", FormAndLayerPdf("name", true));
  target->MergeDocs(source.get(), InsertAll);
  const auto out = dir / "merged.pdf";
  pagetest::SaveFull(*target, out);
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  const std::string fields = pagetest::QpdfJson(out, "acroform");
  EXPECT_NE(fields.find("\"fullname\": \"name\""), std::string::npos) << fields;
  EXPECT_NE(fields.find("\"fullname\": \"name_2\""), std::string::npos) << fields;
  EXPECT_NE(fields.find("\"pageposfrom1\": 2"), std::string::npos) << fields;
  EXPECT_NE(fields.find("value of name"), std::string::npos) << fields;
  const auto render = [&](const std::filesystem::path& AFile, int APage, const std::string& ATag) {
    const auto root = dir / ATag;
    pagetest::RunOracle({"pdftoppm", "-r", "30", "-f", std::to_string(APage), "-l", std::to_string(APage),
                         "-singlefile", AFile.string(), root.string()});
    return testsupport::ReadFile(root.string() + ".ppm");
  };
  EXPECT_EQ(render(out, 2, "merged"), render(dir / "source.pdf", 1, "source"));
}
