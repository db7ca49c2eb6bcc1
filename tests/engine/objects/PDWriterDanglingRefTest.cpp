// A full save renumbers the objects it writes: a reference to an object that is not
// written (missing from the file, or a null object) must come out as null, not with its
// old number, which in the new file belongs to some other object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using xreftest::TPdfBuilder;

namespace {

// Objects 5 and 6 are not in the file, 4 is a null object. The saved file has seven
// objects (the six others and the information dictionary), so each of these numbers
// kept as it was would name one of them.
std::string PdfWithDanglingReferences() {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /ProcSet 7 0 R /Font << /F1 8 0 R >> >> "
           "/Contents 5 0 R /Annots [6 0 R 4 0 R 9 0 R] /PieceInfo << /X 6 0 R >> >>");
  b.Object(4, "null");
  b.Object(7, "[/PDF /Text]");
  b.Object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.Object(9, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) >>");
  b.StartXRef(b.ClassicXRef({0, 1, 2, 3, 4, 7, 8, 9}, "/Size 10 /Root 1 0 R"));
  return b.Data;
}

struct TLoaded {
  explicit TLoaded(const std::string& AData) {
    Input.Write(AData.data(), static_cast<int64_t>(AData.size()));
    Input.SetPosition(0);
    Doc.LoadDocument(&Input, "");
  }
  TkxPDDictionary* Page() {
    auto* root = static_cast<TkxPDDictionary*>(Doc.GetDocRoot());
    auto* pages = static_cast<TkxPDDictionary*>(root->LookUp("Pages"));
    return static_cast<TkxPDDictionary*>(static_cast<TkxPDArray*>(pages->LookUp("Kids"))->Get(0));
  }
  rtl::TMemoryStream Input;
  TkxPDBaseDoc Doc;
};

std::string SaveFull(TkxPDBaseDoc& ADoc) {
  ADoc.SetSaveOptions("%PDF-1.4\r\n", false, true, false, false, false, false, false, false);
  rtl::TMemoryStream out;
  ADoc.SaveDocument(&out);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// The stored value is null, or a reference to a null object: what a reader makes of
// the entry either way.
bool IsNullValue(TkxPDBaseObject* AStored, TkxPDBaseObject* AResolved) {
  return AStored && (AStored->IsNull() || (AStored->IsIndirectRef() && (!AResolved || AResolved->IsNull())));
}

}  // namespace

TEST(PDWriterDanglingRef, AFullSaveWritesReferencesToNothingAsNull) {
  TLoaded source(PdfWithDanglingReferences());
  source.Page();
  const std::string saved = SaveFull(source.Doc);

  TLoaded out(saved);
  TkxPDDictionary* page = out.Page();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(IsNullValue(page->LookupRefObj("Contents"), page->LookUp("Contents")));
  auto* inner = static_cast<TkxPDDictionary*>(page->LookUp("PieceInfo"));
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(IsNullValue(inner->LookupRefObj("X"), inner->LookUp("X")));
  // Array positions stay: nothing, nothing, then the annotation that is there.
  auto* annots = static_cast<TkxPDArray*>(page->LookUp("Annots"));
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->GetLength(), 3);
  EXPECT_TRUE(IsNullValue(annots->GetRefObj(0), annots->Get(0)));
  EXPECT_TRUE(IsNullValue(annots->GetRefObj(1), annots->Get(1)));
  ASSERT_NE(annots->Get(2), nullptr);
  EXPECT_TRUE(annots->Get(2)->IsDict("Annot"));
  // References to objects that are there still find them under their new numbers.
  auto* resources = static_cast<TkxPDDictionary*>(page->LookUp("Resources"));
  ASSERT_NE(resources, nullptr);
  ASSERT_NE(resources->LookUp("ProcSet"), nullptr);
  EXPECT_TRUE(resources->LookUp("ProcSet")->IsArray());
  auto* fonts = static_cast<TkxPDDictionary*>(resources->LookUp("Font"));
  ASSERT_NE(fonts, nullptr);
  EXPECT_TRUE(fonts->LookUp("F1")->IsDict("Font"));

  if (testsupport::OracleAvailable("qpdf")) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "out.pdf", saved);
    const testsupport::ToolResult check = testsupport::RunTool({"qpdf", "--check", (dir / "out.pdf").string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
  }
}

TEST(PDWriterDanglingRef, AnIncrementalSaveKeepsTheFilesNumbers) {
  TLoaded source(PdfWithDanglingReferences());
  TkxPDDictionary* page = source.Page();
  page->SetIsChanged(true);
  source.Doc.SetSaveOptions("%PDF-1.4\r\n", true, false, false, false, false, false, false, false);
  rtl::TMemoryStream out;
  source.Doc.SaveDocument(&out);
  const std::string saved(out.Bytes().begin(), out.Bytes().end());
  // The update rewrites the page with the numbers the unchanged objects still carry.
  const std::string update = saved.substr(PdfWithDanglingReferences().size());
  EXPECT_NE(update.find("/Contents 5 0 R"), std::string::npos) << update;
  EXPECT_NE(update.find("/ProcSet 7 0 R"), std::string::npos) << update;
}

// A real file whose page names a content stream that its last update freed.
TEST(PDWriterDanglingRef, AFreedContentStreamOfARealFileBecomesNull) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const std::filesystem::path file = testsupport::CorpusDir() / "qpdf-tests" / "qpdf_qtest_qpdf_incremental-3.pdf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is absent";
  TLoaded source(testsupport::ReadFile(file));
  source.Page();
  const std::string saved = SaveFull(source.Doc);
  TLoaded out(saved);
  TkxPDDictionary* page = out.Page();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(IsNullValue(page->LookupRefObj("Contents"), page->LookUp("Contents")));
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "out.pdf", saved);
  const testsupport::ToolResult check = testsupport::RunTool({"qpdf", "--check", (dir / "out.pdf").string()});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
}
