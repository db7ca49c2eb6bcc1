// Copying pages between documents: insert, append, merge and replace, with what the
// pages refer to, inherit and share, checked against qpdf, pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include "engine/document/PDObjectCopier.h"
#include "engine/document/PDPageTree.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// Builds two small PDFs, copies pages from the source into the target through each page operation,
// and compares the outcome with what the pages were before. A Fixture writes and loads both files
// and records their page geometry first; a test then changes the target and hands CheckResult a
// list of expected page origins. CheckResult looks at the engine's own view, then saves and asks
// the outside tools about the saved file. Other tests walk the copied objects directly to see
// which are shared, renumbered or dropped. Extracted text is compared without its trailing
// newlines, form feeds and spaces.
std::string Trimmed(std::string AText) {
  while (!AText.empty() && (AText.back() == '\n' || AText.back() == '\f' || AText.back() == ' ')) AText.pop_back();
  return AText;
}

// Three pages whose font comes from the grandparent node only; page 1 links to page 3
// and back through annotations (a cycle through /A /D), and both pages share one font
// and one image. Page 2 is turned and has its own boxes.
std::string SourceDocument() {
  // An entry's place in this list is its object number, starting at 1, so the font is 4, the pages
  // are 5 to 7 and the image is 14. The tests use these numbers directly; an entry added in the
  // middle would shift both them and the references inside the strings.
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 3 /Resources << /Font << /F1 4 0 R >> /XObject << /Im1 14 0 R >> >> "
      "/MediaBox [0 0 612 792] >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 7 0 R] /Count 3 /Rotate 270 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 3 0 R /Contents 8 0 R /Annots [11 0 R] /Empty << >> >>",
      "<< /Type /Page /Parent 3 0 R /Contents 9 0 R /Rotate 90 /MediaBox [0 0 400 300] /CropBox [5 5 395 295] >>",
      "<< /Type /Page /Parent 3 0 R /Contents 10 0 R /Annots [12 0 R] >>",
      TextStream("source one"),
      TextStream("source two"),
      TextStream("source three"),
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /P 5 0 R /A << /S /GoTo /D [7 0 R /Fit] >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /P 7 0 R /A << /S /GoTo /D [5 0 R /Fit] >> "
      "/Border [0 0 1] /Extra [13 0 R 99 0 R 4 0 R] >>",
      "null",
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Length 1 >>\nstream\n\x7f\nendstream",
  });
}

std::string TargetDocument() {
  // The two pages differ in width, 200 against 210, so a swap shows up in the geometry. /F1 is
  // Courier here and Helvetica in the source, so the same resource name stands for different fonts
  // in the two documents.
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 7 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 210 200] /Resources << /Font << /F1 7 0 R >> >> "
      "/Contents 6 0 R >>",
      TextStream("target one"),
      TextStream("target two"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
  });
}

struct Fixture {
  testsupport::TempDir Dir;
  std::unique_ptr<TkxPDDocument> Source;
  std::unique_ptr<TkxPDDocument> Target;
  std::vector<PageGeometry> SourceGeometry;
  std::vector<PageGeometry> TargetGeometry;

  Fixture() {
    testsupport::WriteFile(Dir / "source.pdf", SourceDocument());
    testsupport::WriteFile(Dir / "target.pdf", TargetDocument());
    Source = Load(Dir / "source.pdf");
    Target = Load(Dir / "target.pdf");
    // Recorded before any operation, since the target changes later and its original page sizes
    // and rotations could no longer be read from it.
    SourceGeometry = EngineGeometry(*Source);
    TargetGeometry = EngineGeometry(*Target);
  }
};

// Page k of the result comes from page N of "s"ource or "t"arget.
struct Origin {
  // 's' picks the source; any other character is taken as the target.
  char Document;
  // Counted from 1 in the document as it was loaded, not in the result.
  int Page;
};

// The position in AOrigins is the position in the result, so the list must name every page of the
// target after the operation, including those that were there before.
void CheckResult(Fixture& F, const std::vector<Origin>& AOrigins, const std::string& AWhat) {
  std::vector<PageGeometry> expected;
  // Page numbers start at 1 and the vectors at 0: {'s', 2} reads SourceGeometry[1]. The index is
  // not checked, so an origin must name an existing page.
  for (const Origin& o : AOrigins)
    expected.push_back((o.Document == 's' ? F.SourceGeometry : F.TargetGeometry)[static_cast<size_t>(o.Page - 1)]);
  ExpectSameGeometry(expected, EngineGeometry(*F.Target), AWhat + ", engine after the operation");
  SaveFull(*F.Target, F.Dir / "out.pdf");
  EXPECT_TRUE(QpdfCheckClean(F.Dir / "out.pdf")) << AWhat;
  EXPECT_EQ(QpdfPageCount(F.Dir / "out.pdf"), static_cast<int>(AOrigins.size())) << AWhat;
  // The same expectation is checked a second time through pdfinfo, which separates a wrong page
  // tree in memory from one that goes wrong while being written.
  ExpectSameGeometry(expected, PdfInfoGeometry(F.Dir / "out.pdf", static_cast<int>(AOrigins.size())),
                     AWhat + ", pdfinfo on the saved file");
  for (size_t i = 0; i < AOrigins.size(); ++i) {
    const Origin& o = AOrigins[i];
    // The reference text comes from the input files on disk, so the engine's own reading of the
    // text plays no part in either side.
    EXPECT_EQ(Trimmed(PageText(F.Dir / "out.pdf", static_cast<int>(i) + 1)),
              Trimmed(PageText(F.Dir / (o.Document == 's' ? "source.pdf" : "target.pdf"), o.Page)))
        << AWhat << ", page " << i + 1;
  }
}

// Expands to several statements, the last ended by the caller's semicolon, so it has to stand
// alone in a test body and not under an unbraced if.
#define SKIP_WITHOUT_ORACLES()          \
  PD_SKIP_WITHOUT_TOOL("qpdf");         \
  PD_SKIP_WITHOUT_TOOL("pdfinfo");      \
  PD_SKIP_WITHOUT_TOOL("pdftotext")

}  // namespace

TEST(PageCopyTest, MergeAppendsAllSourcePagesInOrder) {
  SKIP_WITHOUT_ORACLES();
  Fixture f;
  f.Target->MergeDocs(f.Source.get(), InsertAll);
  ASSERT_EQ(f.Target->GetPageCount(), 5);
  CheckResult(f, {{'t', 1}, {'t', 2}, {'s', 1}, {'s', 2}, {'s', 3}}, "merge");
}

// Each block has its own Fixture because an operation changes the target for good, and the page
// numbers of the next case count from the untouched two pages.
TEST(PageCopyTest, InsertAppendAndReplaceTakeTheAskedPages) {
  SKIP_WITHOUT_ORACLES();
  {
    Fixture f;
    // The position names the target page to insert after, so 0 means before the first. Then come
    // the first source page and the number of pages: 2, 2 takes source pages 2 and 3.
    f.Target->InsertPages(0, f.Source.get(), 2, 2, InsertAll);
    CheckResult(f, {{'s', 2}, {'s', 3}, {'t', 1}, {'t', 2}}, "insert before the first page");
  }
  {
    Fixture f;
    f.Target->AppendPages(f.Source.get(), 2, 1, InsertAll);
    CheckResult(f, {{'t', 1}, {'t', 2}, {'s', 2}}, "append page 2");
  }
  {
    Fixture f;
    f.Target->InsertPages(1, f.Source.get(), 1, 1, InsertAll);
    CheckResult(f, {{'t', 1}, {'s', 1}, {'t', 2}}, "insert after page 1");
  }
  {
    Fixture f;
    // Here the first number is the page that gets replaced, not the one before the gap: target
    // page 2 goes and source page 3 takes its place.
    f.Target->ReplacePages(2, f.Source.get(), 3, 1, false);
    CheckResult(f, {{'t', 1}, {'s', 3}}, "replace page 2");
  }
  {
    Fixture f;
    // Pages 2 to 4 are asked of a source that has three. The request is dropped as a whole; the
    // existing pages 2 and 3 are not copied either.
    f.Target->InsertPages(0, f.Source.get(), 2, 3, InsertAll);  // beyond the source's pages
    f.Target->InsertPages(3, f.Source.get(), 1, 1, InsertAll);  // beyond the target's pages
    f.Target->InsertPages(0, f.Source.get(), 0, 1, InsertAll);
    // All three calls ran on one target, so a single check shows that none of them changed it.
    CheckResult(f, {{'t', 1}, {'t', 2}}, "requests outside the pages");
  }
}

TEST(PageCopyTest, CopiedPagesCarryInheritedResourcesAndShareCopies) {
  Fixture f;
  f.Target->MergeDocs(f.Source.get(), InsertAll);
  ASSERT_EQ(f.Target->GetPageCount(), 5);
  // Zero means that no font has been seen yet; the first copied page sets the number that the
  // other two must match.
  uint32_t fontNumber = 0;
  for (int page = 3; page <= 5; ++page) {
    TkxPDDictionary* dict = f.Target->GetPage(page)->GetPageDict();
    TkxPDDictionary* resources = AsDictionary(dict->LookUp("Resources"));
    ASSERT_NE(resources, nullptr) << "the grandparent's resources travel with page " << page;
    TkxPDDictionary* fonts = AsDictionary(resources->LookUp("Font"));
    ASSERT_NE(fonts, nullptr);
    // Fetches the reference itself instead of the font it leads to, because the object number is
    // what tells one shared copy from three equal ones.
    TkxPDBaseObject* font = fonts->LookupRefObj("F1");
    ASSERT_TRUE(font && font->IsIndirectRef());
    if (fontNumber == 0) fontNumber = font->GetObjNumber();
    EXPECT_EQ(font->GetObjNumber(), fontNumber) << "one copy of the shared font";
    // The copies must hang under the same tree node as the target's own page 1, not under a copy
    // of the source's node.
    EXPECT_EQ(dict->LookUp("Parent"), f.Target->GetPage(1)->GetPageDict()->LookUp("Parent"));
  }
  // The link cycle between pages 1 and 3 of the source ended: the annotations of the
  // copies point at the copied pages.
  TkxPDDictionary* first = f.Target->GetPage(3)->GetPageDict();
  TkxPDDictionary* third = f.Target->GetPage(5)->GetPageDict();
  TkxPDDictionary* link = AsDictionary(static_cast<TkxPDArray*>(first->LookUp("Annots"))->Get(0));
  ASSERT_NE(link, nullptr);
  // Compares pointers: /P has to resolve to the very dictionary of the copied page, not to a
  // second copy of it.
  EXPECT_EQ(link->LookUp("P"), first);
  TkxPDArray* dest = AsArray(AsDictionary(link->LookUp("A"))->LookUp("D"));
  ASSERT_NE(dest, nullptr);
  // The source destination was [7 0 R /Fit], so its first element must now carry the number of the
  // copy of source page 3.
  EXPECT_EQ(dest->GetRefObj(0)->GetObjNumber(), third->GetObjNumber());
  // Empty dictionaries stay; positions of elements that copy as nothing hold null.
  ASSERT_NE(AsDictionary(first->LookUp("Empty")), nullptr);
  TkxPDDictionary* back = AsDictionary(static_cast<TkxPDArray*>(third->LookUp("Annots"))->Get(0));
  TkxPDArray* extra = AsArray(back->LookUp("Extra"));
  ASSERT_NE(extra, nullptr);
  // The source array is [13 0 R 99 0 R 4 0 R]: a null object, a number that the file does not
  // define, and the font. The length stays 3 so that the font keeps index 2.
  ASSERT_EQ(extra->GetLength(), 3);
  EXPECT_TRUE(extra->Get(0)->IsNull());
  // Looks at the stored element without following it, so a leftover reference to a number that
  // leads nowhere would fail here.
  EXPECT_TRUE(extra->GetRefObj(1)->IsNull());
  EXPECT_TRUE(extra->Get(2)->IsDict());
  // The source is unchanged.
  TkxPDDictionary* sourceFirst = f.Source->GetPage(1)->GetPageDict();
  EXPECT_NE(sourceFirst->LookUp("Parent"), nullptr);
  // The source page still has no /Resources of its own: the inherited entry was written into the
  // copy only.
  EXPECT_EQ(sourceFirst->LookUp("Resources"), nullptr);
  EXPECT_EQ(f.Source->GetPage(2)->GetRotate(), 90);
  // Target page 3 is the copy of source page 1, whose 270 came from intermediate node 3. That node
  // is not copied, so the value has to travel with the page.
  EXPECT_EQ(f.Target->GetPage(3)->GetRotate(), 270);
}

TEST(PageCopyTest, DuplicateObjectCopiesSharedObjectsOnceAndEndsCycles) {
  Fixture f;
  TkxPDPage* page = f.Target->GetPage(1);
  TkxPDBaseDoc* source = f.Source->GetBaseDoc();
  // Two references to one object inside one copy give one copy.
  TkxPDArray pair(source);
  pair.Add(std::make_unique<TkxPDIndirectRef>(4, 0));
  pair.Add(std::make_unique<TkxPDIndirectRef>(4, 0));
  pair.Add(std::make_unique<TkxPDDictionary>(source));
  std::unique_ptr<TkxPDBaseObject> copy = page->DuplicateObject(&pair);
  ASSERT_TRUE(copy && copy->IsArray());
  auto* array = static_cast<TkxPDArray*>(copy.get());
  ASSERT_EQ(array->GetLength(), 3);
  EXPECT_EQ(array->GetRefObj(0)->GetObjNumber(), array->GetRefObj(1)->GetObjNumber());
  // In the target, number 4 is its second page, so a reference that kept its old number would
  // point at a page instead of a font.
  EXPECT_NE(array->GetRefObj(0)->GetObjNumber(), 4u);
  EXPECT_TRUE(array->Get(2)->IsDict());
  // A page-tree node copies as nothing, and so does a reference handed in as such.
  EXPECT_EQ(page->DuplicateObject(source->GetObject(2)), nullptr);
  TkxPDIndirectRef ref(4, 0);
  // The same reference is followed when it sits inside the array above; only as the top object
  // does it yield nothing.
  EXPECT_EQ(page->DuplicateObject(&ref), nullptr);
  EXPECT_EQ(page->DuplicateObject(nullptr), nullptr);
  // A stream copies with its data.
  std::unique_ptr<TkxPDBaseObject> image = page->DuplicateObject(source->GetObject(14));
  // The result is a reference, not the stream: the copy is already stored in the target and is
  // looked up there by its new number.
  ASSERT_TRUE(image && image->IsIndirectRef());
  auto* stream = dynamic_cast<TkxPDStream*>(f.Target->GetBaseDoc()->GetObject(image->GetObjNumber()));
  ASSERT_NE(stream, nullptr);
  std::string bytes;
  stream->Reset();
  // Asks for up to 16 bytes although the image has one, so extra data after the copied byte would
  // show up too.
  stream->Read(bytes, 16);
  EXPECT_EQ(bytes, "\x7f");
}

// A copier that called itself for each link would need 100000 nested calls here.
TEST(PageCopyTest, ReferenceChainsLongerThanTheStackAreCopied) {
  // A page whose annotation starts a chain of 100000 dictionaries linked by /Next.
  constexpr int kChain = 100000;
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Annots [4 0 R] >>",
  };
  // Dictionary i is object i + 4 and points to i + 5: the first is object 4, which the annotation
  // array names, and the last, object 100003, points to 100004.
  for (int i = 0; i < kChain; ++i)
    objects.push_back("<< /Next " + std::to_string(i + 5) + " 0 R >>");
  // Object 100004 ends the chain, which makes kChain + 1 dictionaries in all.
  objects.push_back("<< >>");
  testsupport::TempDir dir;
  auto source = LoadText(dir, "chain.pdf", BuildPdf(objects));
  auto target = LoadText(dir, "target.pdf", TargetDocument());
  target->AppendPages(source.get(), 1, 1, InsertAll);
  ASSERT_EQ(target->GetPageCount(), 3);
  TkxPDDictionary* node = AsDictionary(static_cast<TkxPDArray*>(target->GetPage(3)->GetPageDict()->LookUp("Annots"))->Get(0));
  int length = 0;
  // The limit stops the walk if the copied links run in a circle; length then ends at kChain + 2
  // and the check below fails instead of hanging.
  while (node && length <= kChain + 1) {
    node = AsDictionary(node->LookUp("Next"));
    ++length;
  }
  EXPECT_EQ(length, kChain + 1);
}

TEST(PageCopyTest, PagesOfEncryptedFilesCopyReadably) {
  PD_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_ORACLES();
  constexpr int kPagesCompared = 5;
  const char* names[] = {"qpdf_qtest_qpdf_V4-aes.pdf", "qpdf_qtest_qpdf_enc-R2,V1.pdf", "qpdf_qtest_qpdf_enc-R3,V2.pdf",
                         "qpdf_qtest_qpdf_encrypted-positive-P.pdf", "qpdf_qtest_qpdf_encrypted-with-images.pdf"};
  for (const char* name : names) {
    const std::filesystem::path input = testsupport::CorpusDir() / name;
    if (!std::filesystem::exists(input)) continue;
    auto source = Load(input);
    // Makes sure the input really is encrypted, as the test would otherwise pass without
    // decrypting anything.
    ASSERT_TRUE(source->GetIsEncrypted()) << name;
    testsupport::TempDir dir;
    pdcore::TkxPDDocument target;
    target.NewDocument(TkxPDRect(0, 0, 100, 100));
    target.MergeDocs(source.get(), InsertAll);
    // The new document starts with one blank page, which stays first after the merge. With it
    // gone, page k of the copy is page k of the source.
    target.DeletePage(1);
    const int count = source->GetPageCount();
    ASSERT_EQ(target.GetPageCount(), count) << name;
    SaveFull(target, dir / "copy.pdf");
    EXPECT_TRUE(QpdfCheckClean(dir / "copy.pdf")) << name;
    for (int page = 1; page <= std::min(count, kPagesCompared); ++page)
      EXPECT_EQ(PageText(dir / "copy.pdf", page), PageText(input, page)) << name << " page " << page;
    if (std::string(name).find("images") != std::string::npos) {
      const std::string listed = RunOracle({"pdfimages", "-list", (dir / "copy.pdf").string()}).Output;
      const std::string original = RunOracle({"pdfimages", "-list", input.string()}).Output;
      // Counts lines rather than comparing them, since the listing also names object numbers,
      // which differ between the two files.
      EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), std::count(original.begin(), original.end(), '\n'));
    }
  }
}

TEST(PageCopyTest, AnIncrementalSaveWritesTheCopiedPages) {
  SKIP_WITHOUT_ORACLES();
  Fixture f;
  f.Target->MergeDocs(f.Source.get(), InsertAll);
  SaveIncremental(*f.Target, f.Dir / "incremental.pdf");
  EXPECT_TRUE(QpdfCheckClean(f.Dir / "incremental.pdf"));
  EXPECT_EQ(QpdfPageCount(f.Dir / "incremental.pdf"), 5);
  // Two target pages come first, so page 4 of the result is source page 2.
  EXPECT_EQ(Trimmed(PageText(f.Dir / "incremental.pdf", 4)), "source two");
}

TEST(PageCopyTest, CopiesOutliveTheSourceAndMayComeFromTheSameDocument) {
  SKIP_WITHOUT_ORACLES();
  Fixture f;
  f.Target->MergeDocs(f.Source.get(), InsertAll);
  // The source is destroyed before anything is saved, so the copies cannot depend on its objects
  // or its open file.
  f.Source.reset();
  // Pages 1 and 2 of the merged document copied again into it, before page 1.
  f.Target->InsertPages(0, f.Target.get(), 3, 2, InsertAll);
  // Start 3 and count 2 took merged pages 3 and 4, the copies of source pages 1 and 2, and 5 + 2
  // gives 7. Source and target are the same document here, so the page list grows while it is also
  // being read from.
  ASSERT_EQ(f.Target->GetPageCount(), 7);
  SaveFull(*f.Target, f.Dir / "out.pdf");
  EXPECT_TRUE(QpdfCheckClean(f.Dir / "out.pdf"));
  EXPECT_EQ(QpdfPageCount(f.Dir / "out.pdf"), 7);
  const char* expected[] = {"source one", "source two", "target one", "target two",
                            "source one", "source two", "source three"};
  for (int page = 1; page <= 7; ++page)
    EXPECT_EQ(Trimmed(PageText(f.Dir / "out.pdf", page)), expected[page - 1]) << page;
}
