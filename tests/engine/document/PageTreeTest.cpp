// The page tree: reading it (inheritance, damaged trees), the page operations, and the
// flattened tree a save writes, each checked against qpdf and pdfinfo.
#include <gtest/gtest.h>

#include "engine/document/PDInheritedProperty.h"
#include "engine/document/PDPageTree.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// Root (media box, resources) -> node (media, crop, rotation, resources) -> two pages,
// and a third page straight under the root.
std::string ThreeLevelTree() {
  // BuildPdf numbers the strings 1, 2, 3 and so on in list order, so each reference is a position
  // in this list: node 3 holds pages 4 and 5, and page 6 hangs straight under root 2. Inserting a
  // string in the middle shifts every later number. Only the node's resources (object 10) have a
  // /ProcSet, which lets the save test tell them from the root's (object 9).
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 /MediaBox [0 0 612 792] /Resources 9 0 R >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 500 500] "
      "/CropBox [10 10 490 490] /Rotate 90 /Resources 10 0 R >>",
      "<< /Type /Page /Parent 3 0 R /Contents 7 0 R >>",
      "<< /Type /Page /Parent 3 0 R /Rotate 180 /MediaBox [0 0 600 600] /Contents 8 0 R >>",
      "<< /Type /Page /Parent 2 0 R /Contents 11 0 R >>",
      TextStream("first page"),
      TextStream("second page"),
      "<< /Font << /F1 12 0 R >> >>",
      "<< /Font << /F1 12 0 R >> /ProcSet [/PDF /Text] >>",
      TextStream("third page"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// N flat pages, each with its own text and media box width 100 + i.
std::string FlatPages(int ACount) {
  // The second string stays empty for now, because the root can only be written once the loop has
  // collected its kids.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Font << /F1 3 0 R >> >>"};
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  std::string kids;
  for (int i = 0; i < ACount; ++i) {
    // Each page takes two object numbers, the page and then its content stream, after the three
    // fixed objects. For i = 0 these are 4 and 5, for i = 2 they are 8 and 9, so the two push_back
    // calls must keep this order.
    const int page = 4 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    // With i counted from 0, page n is 299 + n wide: page 1 is 300 and page 5 is 304. The width
    // identifies a page after it has been moved, and the operation tests rely on this formula.
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(300 + i) +
                      " 400] /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(page + 1) +
                      " 0 R >>");
    objects.push_back(TextStream("page" + std::to_string(i + 1)));
  }
  // Index 1 is object 2, the root that every page names as /Parent.
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(ACount) + " >>";
  return BuildPdf(objects);
}

// Cuts the line ends and the form feed that pdftotext puts after a page, so "twice\n\n\f" becomes
// "twice" and a page without text becomes an empty string. White space at the front or inside the
// text is kept and still compared.
std::string Trimmed(std::string AText) {
  while (!AText.empty() && (AText.back() == '\n' || AText.back() == '\f' || AText.back() == ' ')) AText.pop_back();
  return AText;
}

}  // namespace

// Page 1 (object 4) defines neither boxes nor rotation, so its values must come from node 3 and
// not from the root above it. Page 2 overrides some of the node's values, and page 3 sees only the
// root's.
TEST(PageTreeTest, InheritedAttributesResolveFromTheNearestNode) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "tree.pdf", ThreeLevelTree());
  ASSERT_EQ(doc->GetPageCount(), 3);
  TkxPDPage* first = doc->GetPage(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMediaBox()->GetRight(), 500);
  // The flag tells a box found on an ancestor from one the page defines itself, as page 2 does
  // below.
  EXPECT_TRUE(first->GetIsInheritedMediaBox());
  EXPECT_EQ(first->GetCropBox()->GetLeft(), 10);
  EXPECT_EQ(first->GetRotate(), 90);
  EXPECT_EQ(doc->GetPage(2)->GetRotate(), 180);
  // The bottom is the fourth number of the array, here 600 from the page's own box, where the node
  // would have given 500.
  EXPECT_EQ(doc->GetPage(2)->GetMediaBox()->GetBottom(), 600);
  EXPECT_FALSE(doc->GetPage(2)->GetIsInheritedMediaBox());
  EXPECT_EQ(doc->GetPage(3)->GetMediaBox()->GetRight(), 612);
  // Neither page 3 nor the root has a /CropBox. The answer is then null, with no fallback to the
  // media box, so callers must be ready for it.
  EXPECT_EQ(doc->GetPage(3)->GetCropBox(), nullptr);
  EXPECT_EQ(doc->GetPage(3)->GetRotate(), 0);
  // Pages under one node share the node's resources object.
  EXPECT_NE(first->GetResource(), nullptr);
  // This compares pointers, not contents: both pages hand out the same element, so a copy for each
  // page would fail here.
  EXPECT_EQ(first->GetResource(), doc->GetPage(2)->GetResource());
  EXPECT_NE(first->GetResource(), doc->GetPage(3)->GetResource());
  EXPECT_EQ(doc->GetPage(1)->GetPageNum(), 1);
  EXPECT_EQ(doc->GetPage(3)->GetPageNum(), 3);
}

// Compares the geometry three ways, engine against pdfinfo on the input and then on the saved
// file, and after that reads the saved file back to look at the shape of its tree.
TEST(PageTreeTest, ThreeLevelTreeKeepsItsAttributesThroughASave) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "tree.pdf", ThreeLevelTree());
  const std::vector<PageGeometry> engine = EngineGeometry(*doc);
  // Checking the input first separates the two kinds of failure: a mismatch here lies in reading
  // the tree, one after the save lies in writing it.
  ExpectSameGeometry(PdfInfoGeometry(dir / "tree.pdf", 3), engine, "engine against pdfinfo on the input");
  EXPECT_EQ(QpdfPageCount(dir / "tree.pdf"), 3);

  SaveFull(*doc, dir / "out.pdf");
  EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf"));
  EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), 3);
  ExpectSameGeometry(engine, PdfInfoGeometry(dir / "out.pdf", 3), "pdfinfo on the saved file");
  for (int page = 1; page <= 3; ++page)
    EXPECT_EQ(Trimmed(PageText(dir / "out.pdf", page)), Trimmed(PageText(dir / "tree.pdf", page))) << page;

  // The saved tree is flat, and each page carries what it inherited.
  auto saved = Load(dir / "out.pdf");
  ASSERT_EQ(saved->GetPageCount(), 3);
  // Page 1 used to hang under node 3. In the saved file its /Parent has to be the root, which the
  // three kids below confirm, since the node had only two.
  TkxPDDictionary* root = AsDictionary(saved->GetPage(1)->GetPageDict()->LookUp("Parent"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(static_cast<TkxPDArray*>(root->LookUp("Kids"))->GetLength(), 3);
  for (int page = 1; page <= 3; ++page) {
    TkxPDDictionary* dict = saved->GetPage(page)->GetPageDict();
    // In the input, page 1 has neither entry and page 3 has no media box of its own. Once the
    // nodes between are gone, a value not copied to the page would be lost.
    EXPECT_NE(dict->LookUp("MediaBox"), nullptr) << page;
    EXPECT_NE(dict->LookUp("Resources"), nullptr) << page;
    EXPECT_EQ(AsDictionary(dict->LookUp("Parent")), root) << page;
  }
  TkxPDDictionary* firstResources = AsDictionary(saved->GetPage(1)->GetPageDict()->LookUp("Resources"));
  EXPECT_NE(firstResources->LookUp("ProcSet"), nullptr) << "the node's resources, not the root's";
  // The 90 degrees stood only on node 3, so they have to be on the page now.
  EXPECT_EQ(saved->GetPage(1)->GetRotate(), 90);
}

// The walk goes 3, 3 again, then node 4. There it passes over the root (2), takes page 5, passes
// over node 4 itself, the missing object 99 and the string, and enters object 6, which has no
// /Type but does have /Kids, to find page 7. That makes four pages: 3, a second 3, 5 and 7.
TEST(PageTreeTest, RepeatedPagesCountAndCyclesEnd) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "cycle.pdf",
                      BuildPdf({
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R] /Count 9 /MediaBox [0 0 200 200] >>",
                          "<< /Type /Page /Parent 2 0 R >>",
                          "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 5 0 R 4 0 R 99 0 R (junk) 6 0 R] >>",
                          "<< /Type /Page /Parent 4 0 R /Rotate /Ninety >>",
                          "<< /Kids [7 0 R] >>",
                          "<< /Type /Page /Parent 6 0 R >>",
                      }));
  // /Count claims 9: only the pages found count, and nothing wraps around. Page 3 listed
  // twice is two pages; nodes seen before (the root, node 4 itself) are not read again.
  ASSERT_EQ(doc->GetPageCount(), 4);
  // Page numbers start at 1, and any number outside 1 to 4 gives null, including 9, which the
  // false /Count would allow.
  EXPECT_EQ(doc->GetPage(0), nullptr);
  EXPECT_EQ(doc->GetPage(-1), nullptr);
  EXPECT_EQ(doc->GetPage(5), nullptr);
  EXPECT_EQ(doc->GetPage(9), nullptr);
  EXPECT_EQ(doc->GetPage(1)->GetPageDict()->GetObjNumber(), 3u);
  // The second occurrence is a page object of its own, numbered after the file's.
  EXPECT_GT(doc->GetPage(2)->GetPageDict()->GetObjNumber(), 7u);
  EXPECT_NE(doc->GetPage(2)->GetPageDict(), doc->GetPage(1)->GetPageDict());
  EXPECT_EQ(doc->GetPage(3)->GetPageDict()->GetObjNumber(), 5u);
  EXPECT_EQ(doc->GetPage(4)->GetPageDict()->GetObjNumber(), 7u);
  // /Rotate holds a name instead of a number and no ancestor has a usable value, so the rotation
  // is 0.
  EXPECT_EQ(doc->GetPage(3)->GetRotate(), 0);
  // Page 7 gets its box from the root, two nodes further up, through object 6 and node 4.
  EXPECT_EQ(doc->GetPage(4)->GetMediaBox()->GetRight(), 200);
  TkxPDIndirectRef ref(5, 0);
  EXPECT_EQ(doc->GetPageByIndRef(&ref), doc->GetPage(3));
  // Object 4 exists but is a node, and only pages are found by reference.
  TkxPDIndirectRef missing(4, 0);
  EXPECT_EQ(doc->GetPageByIndRef(&missing), nullptr);
  // Operations past the pages found do nothing.
  doc->DeletePage(6);
  doc->MovePage(0, 7);
  // Pages 3 and 4 do exist, yet a range that ends past the last page is refused as a whole and not
  // cut down to fit.
  doc->DeletePages(3, 8);
  EXPECT_EQ(doc->GetPageCount(), 4);
}

// Every peer counts a page listed twice as two pages; the saved file lists each
// occurrence as an object of its own, so that it reads the same without that rule.
TEST(PageTreeTest, APageListedTwiceIsSavedAsTwoPages) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir dir;
  // Object 3 stands first and last in /Kids with object 4 between them, so the order of the saved
  // pages is tested as well as their number.
  const std::string pdf = BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 5 0 R /Resources 7 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 6 0 R /Resources 7 0 R >>",
      TextStream("twice"),
      TextStream("once"),
      "<< /Font << /F1 8 0 R >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
  auto doc = LoadText(dir, "twice.pdf", pdf);
  ASSERT_EQ(doc->GetPageCount(), 3);
  // Asks qpdf about the input itself, to show that it too counts the repeated page twice.
  EXPECT_EQ(RunOracle({"qpdf", "--show-npages", (dir / "twice.pdf").string()}).Output, "3\n");
  // Both ways of saving have to write the second occurrence as an object of its own, the
  // incremental one by adding to the file as it was read.
  for (const bool incremental : {false, true}) {
    const auto out = dir / (incremental ? "incremental.pdf" : "full.pdf");
    if (incremental) SaveIncremental(*doc, out);
    else SaveFull(*doc, out);
    ExpectQpdfCheckClean(out);
    EXPECT_EQ(RunOracle({"qpdf", "--show-npages", out.string()}).Output, "3\n");
    // The text is compared untrimmed here, so the line ends and form feed that pdftotext adds are
    // part of the expected string.
    EXPECT_EQ(PageText(out, 1), "twice\n\n\f");
    EXPECT_EQ(PageText(out, 2), "once\n\n\f");
    EXPECT_EQ(PageText(out, 3), "twice\n\n\f");
    // Reads the input afresh, so that the incremental save starts from an untouched document and
    // not from one the full save has already been through.
    doc = Load(dir / "twice.pdf");
  }
}

// A chain of nodes far deeper than any sensible tree must end the walk without exhausting the
// stack, and a root without /Kids must give an empty document.
TEST(PageTreeTest, DeepTreesAndMissingKidsDoNotBreakTheWalk) {
  testsupport::TempDir dir;
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  constexpr int kDepth = 2000;
  // Object i + 2 points to object i + 3, so the nodes are objects 2 to 2001 and the last one
  // points to the single page, object 2002.
  for (int i = 0; i < kDepth; ++i)
    objects.push_back("<< /Type /Pages /Kids [" + std::to_string(i + 3) + " 0 R] >>");
  objects.push_back("<< /Type /Page >>");
  auto deep = LoadText(dir, "deep.pdf", BuildPdf(objects));
  // The page at the bottom is not reached: the walk gives up on the way down and the document
  // counts as empty.
  EXPECT_EQ(deep->GetPageCount(), 0);

  auto noKids = LoadText(dir, "nokids.pdf", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages >>"}));
  EXPECT_EQ(noKids->GetPageCount(), 0);
  EXPECT_EQ(noKids->GetPage(1), nullptr);
}

// A /Kids entry that cannot be read (object 3, of each kind here) is skipped and the
// good page after it kept, through a save too, as poppler and qpdf find it. A tree of
// which nothing can be read is not saved empty over the pages the file lists.
TEST(PageTreeTest, ABrokenKidIsSkippedAndTheGoodPageKept) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  // Each text takes the place of object 3, the first kid, so a good page always follows the broken
  // one.
  const struct {
    const char* Name;
    const char* Broken;
  } cases[] = {
      {"node without kids", "<< /Type /Pages /Count 1 >>"},
      {"kids not an array", "<< /Type /Pages /Kids 7 /Count 1 >>"},
      {"no dictionary", "42"},
      {"a stream", "<< /Type /Pages /Length 2 >>\nstream\nxx\nendstream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::TempDir dir;
    // The middle kid, 9 0 R, names no object at all, as the file ends at object 6. Each case
    // therefore has two unusable kids before the good page, object 4.
    const std::string file = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R 9 0 R 4 0 R] /Count 2 >>", c.Broken,
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 5 0 R "
                                       "/Resources << /Font << /F1 6 0 R >> >> >>",
                                       TextStream("good page"),
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    auto doc = LoadText(dir, "broken.pdf", file);
    // /Count claims 2, but only the page that could be read counts.
    ASSERT_EQ(doc->GetPageCount(), 1);
    SaveFull(*doc, dir / "out.pdf");
    EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), 1);
    EXPECT_EQ(Trimmed(PageText(dir / "out.pdf", 1)), "good page");

    // The same broken object is now the only kid, and the file holds no page dictionary from which
    // the tree could be repaired.
    auto none = LoadText(dir, "none.pdf",
                         BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   c.Broken}));
    EXPECT_EQ(none->GetPageCount(), 0);
    SaveFull(*none, dir / "none-out.pdf");
    // An empty /Kids array in the output would mean that the save had replaced the file's own list
    // of pages with nothing.
    EXPECT_EQ(testsupport::ReadFile(dir / "none-out.pdf").find("/Kids []"), std::string::npos);
  }
}

// A tree that should hold pages and holds none (no /Kids, /Kids of no array, kids lost)
// is repaired from the page dictionaries among the objects, in object order, as qpdf
// finds them; a page given as a stream's dictionary is read as a page. A tree that is
// empty on purpose stays empty, whatever stray pages the file holds.
TEST(PageTreeTest, ATreeThatLostItsKidsIsRepairedFromThePagesAmongTheObjects) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  // Neither page has a /Parent, so with the /Kids gone only a search through the objects can find
  // them. Their contents, objects 5 and 6, read "first" and "second" and so show the order in
  // which they were found.
  const std::string page3 = "<< /Type /Page /MediaBox [0 0 300 300] /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> >> >>";
  const std::string page4 = "<< /Type /Page /MediaBox [0 0 300 300] /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> >>";
  // Root becomes object 2 and Third object 3, while page4 is always object 4. The broken roots
  // have /Kids missing, pointing to a content stream (object 5), or naming an object that does not
  // exist (9). Texts gives the expected pages in order, and an empty list means that no page may
  // appear.
  const struct {
    const char* Name;
    std::string Root, Third;
    std::vector<std::string> Texts;
  } cases[] = {
      {"no kids", "<< /Type /Pages /Count 2 >>", page3, {"first", "second"}},
      {"kids of no array", "<< /Type /Pages /Kids 5 0 R /Count 2 >>", page3, {"first", "second"}},
      {"kids lost", "<< /Type /Pages /Kids [9 0 R] /Count 2 >>", page3, {"first", "second"}},
      {"a page as a stream", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       "<< /Type /Page /MediaBox [0 0 300 300] /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> >> /Length 0 >>\n"
       "stream\n\nendstream",
       {"first", "second"}},
      {"empty on purpose", "<< /Type /Pages /Kids [] /Count 0 >>", page3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::TempDir dir;
    const std::string file = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", c.Root, c.Third, page4,
                                       TextStream("first"), TextStream("second"),
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    testsupport::WriteFile(dir / "in.pdf", file);
    const testsupport::ToolResult qpdf = testsupport::RunTool({"qpdf", "--show-npages", (dir / "in.pdf").string()});
    // atoi takes the number at the front of the output and ignores what follows it. Output that
    // does not start with a number counts as 0, and the message then shows the whole text.
    EXPECT_EQ(std::atoi(qpdf.Output.c_str()), static_cast<int>(c.Texts.size())) << qpdf.Output;
    auto doc = LoadText(dir, "broken.pdf", file);
    ASSERT_EQ(doc->GetPageCount(), static_cast<int>(c.Texts.size()));
    // The tree that is empty on purpose is done once its count is 0, as there is no page text to
    // compare.
    if (c.Texts.empty()) continue;
    SaveFull(*doc, dir / "out.pdf");
    EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), static_cast<int>(c.Texts.size()));
    for (size_t i = 0; i < c.Texts.size(); ++i)
      EXPECT_EQ(Trimmed(PageText(dir / "out.pdf", static_cast<int>(i) + 1)), c.Texts[i]);
  }
}

// Each case runs one operation on a fresh five-page file and checks the result in memory first,
// then in the saved file with qpdf, pdfinfo and pdftotext.
TEST(PageTreeTest, PageOperationsAgreeWithTheOraclesAfterEachSave) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* Name;
    // MovePage takes the target position first and the page to move second, and the position
    // counts the pages left once that page is taken out. MovePage(2, 1) on 1 2 3 4 5 leaves 2 3 4
    // 5 and puts page 1 behind the second of them, giving 2 3 1 4 5. Position 0 is the front.
    std::function<void(TkxPDDocument&)> Operation;
    std::vector<int> Order;  // source page of each result page; 0: a blank page
  } cases[] = {
      {"delete 2", [](TkxPDDocument& d) { d.DeletePage(2); }, {1, 3, 4, 5}},
      {"delete 2-3", [](TkxPDDocument& d) { d.DeletePages(2, 3); }, {1, 4, 5}},
      {"delete 3-2 does nothing", [](TkxPDDocument& d) { d.DeletePages(3, 2); }, {1, 2, 3, 4, 5}},
      {"move 3 first", [](TkxPDDocument& d) { d.MovePage(0, 3); }, {3, 1, 2, 4, 5}},
      {"move 1 after 2", [](TkxPDDocument& d) { d.MovePage(2, 1); }, {2, 3, 1, 4, 5}},
      {"move 1 last", [](TkxPDDocument& d) { d.MovePage(4, 1); }, {2, 3, 4, 5, 1}},
      {"create at 1", [](TkxPDDocument& d) { ASSERT_NE(d.CreatePage(1, TkxPDRect(0, 0, 595, 842)), nullptr); },
       {0, 1, 2, 3, 4, 5}},
      {"create at end", [](TkxPDDocument& d) { ASSERT_NE(d.CreatePage(6, TkxPDRect(0, 0, 595, 842)), nullptr); },
       {1, 2, 3, 4, 5, 0}},
      {"create out of range", [](TkxPDDocument& d) {
         // A new page may go to positions 1 to count + 1, so with five pages 6 appends, while 0
         // and 7 are refused and leave the document as it was.
         EXPECT_EQ(d.CreatePage(0, TkxPDRect(0, 0, 1, 1)), nullptr);
         EXPECT_EQ(d.CreatePage(7, TkxPDRect(0, 0, 1, 1)), nullptr);
       },
       {1, 2, 3, 4, 5}},
  };
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "in.pdf", FlatPages(5));
  for (const Case& c : cases) {
    // Each case needs a document of its own, because the operations change it in place.
    auto doc = Load(dir / "in.pdf");
    c.Operation(*doc);
    const std::vector<PageGeometry> engine = EngineGeometry(*doc);
    ASSERT_EQ(engine.size(), c.Order.size()) << c.Name;
    for (size_t i = 0; i < c.Order.size(); ++i) {
      // Turns the source page back into its width: page 3 was built 302 wide, and a created page
      // has the 595 passed to CreatePage. The width thus shows which page ended up at this
      // position.
      const double width = c.Order[i] == 0 ? 595 : 299 + c.Order[i];
      EXPECT_EQ(engine[i].Media.R, width) << c.Name << " page " << i + 1;
      // A page has to report its new position after the operation, not the one it was read at.
      EXPECT_EQ(doc->GetPage(static_cast<int>(i) + 1)->GetPageNum(), static_cast<int>(i) + 1) << c.Name;
    }
    SaveFull(*doc, dir / "out.pdf");
    EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf")) << c.Name;
    EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), static_cast<int>(c.Order.size())) << c.Name;
    ExpectSameGeometry(engine, PdfInfoGeometry(dir / "out.pdf", static_cast<int>(c.Order.size())), c.Name);
    for (size_t i = 0; i < c.Order.size(); ++i) {
      // A blank page has no text, so only an empty string may remain after trimming.
      const std::string expected = c.Order[i] == 0 ? "" : "page" + std::to_string(c.Order[i]);
      EXPECT_EQ(Trimmed(PageText(dir / "out.pdf", static_cast<int>(i) + 1)), expected) << c.Name << " " << i + 1;
    }
  }
}

TEST(PageTreeTest, CreatedPageIsABlankPageUnderTheRoot) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "in.pdf", FlatPages(3));
  TkxPDPage* page = doc->CreatePage(1, TkxPDRect(0, 0, 200, 100));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(doc->GetPageCount(), 4);
  // The new page takes position 1 itself and moves the former first page to 2.
  EXPECT_EQ(doc->GetPage(1), page);
  TkxPDDictionary* dict = page->GetPageDict();
  EXPECT_TRUE(dict->IsDict("Page"));
  ASSERT_NE(dict->LookUp("Contents"), nullptr);
  // /Contents is present as an empty array, not left out, so there is something for later content
  // to be added to.
  EXPECT_EQ(static_cast<TkxPDArray*>(dict->LookUp("Contents"))->GetLength(), 0);
  // The new page shares the /Parent object of its neighbour, an original page of the file.
  EXPECT_EQ(dict->LookUp("Parent"), doc->GetPage(2)->GetPageDict()->LookUp("Parent"));
  EXPECT_EQ(page->GetPageWidth(), 200);
  EXPECT_EQ(page->GetPageHeight(), 100);
  // Deleting a range leaves the dictionaries in the table, without /Parent.
  TkxPDDictionary* second = doc->GetPage(2)->GetPageDict();
  // These are the original pages 1 and 2, moved up by the insertion. The created page and the
  // original page 3 remain.
  doc->DeletePages(2, 3);
  EXPECT_EQ(doc->GetPageCount(), 2);
  EXPECT_EQ(second->LookUp("Parent"), nullptr);
}

TEST(PageTreeTest, ManyPageOperationsStayFast) {
  // Deleting every second page of a large document one by one, then moving pages:
  // each operation must not rescan the whole list per page.
  testsupport::TempDir dir;
  constexpr int kPages = 4000;
  auto doc = LoadText(dir, "big.pdf", FlatPages(kPages));
  ASSERT_EQ(doc->GetPageCount(), kPages);
  // Deletes from the back, pages 4000, 3998 and so on down to 2, so that the even pages still to
  // be deleted keep their numbers. Going forward, each deletion would move them down by one.
  for (int page = kPages / 2; page >= 1; --page) doc->DeletePage(2 * page);
  ASSERT_EQ(doc->GetPageCount(), kPages / 2);
  // With the even pages gone, the second page is the original page 3, which was built 299 + 3 =
  // 302 wide.
  EXPECT_EQ(doc->GetPage(2)->GetMediaBox()->GetRight(), 302);
  // Each round takes the last page to the front, so every move shifts the whole list.
  for (int i = 0; i < 1000; ++i) doc->MovePage(0, doc->GetPageCount());
  TkxPDIndirectRef ref(doc->GetPage(7)->GetPageDict()->GetObjNumber(), 0);
  // Finding a page by its object number has to give its current position, even after thousands of
  // changes to the list.
  EXPECT_EQ(doc->GetPageByIndRef(&ref)->GetPageNum(), 7);
  SaveFull(*doc, dir / "out.pdf");
  if (testsupport::OracleAvailable("qpdf")) {
    EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), kPages / 2);
  }
}

// Here the kids are dictionaries inside the /Kids array instead of references, and one of them is
// a node with a direct page of its own.
TEST(PageTreeTest, PagesAndNodesWrittenStraightIntoKidsSurviveTheFlattening) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "direct.pdf",
                      BuildPdf({
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Count 2 /MediaBox [0 0 300 300] /Resources << /Font << /F1 5 0 R >> >> "
                          "/Kids [ << /Type /Page /Contents 3 0 R >> "
                          "<< /Type /Pages /Rotate 90 /Kids [ << /Type /Page /Contents 4 0 R >> ] >> ] >>",
                          TextStream("direct one"),
                          TextStream("direct two"),
                          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      }));
  ASSERT_EQ(doc->GetPageCount(), 2);
  EXPECT_EQ(doc->GetPage(2)->GetRotate(), 90);
  // A page written directly has no number in the file, yet a save needs one to refer to it. This
  // checks that the number it was given leads back to the same page.
  TkxPDIndirectRef ref(doc->GetPage(2)->GetPageDict()->GetObjNumber(), 0);
  EXPECT_EQ(doc->GetPageByIndRef(&ref), doc->GetPage(2));
  SaveFull(*doc, dir / "out.pdf");
  // Without the tools the test ends here and passes on the engine checks above, where other tests
  // would be skipped as a whole.
  if (!testsupport::OracleAvailable("qpdf") || !testsupport::OracleAvailable("pdfinfo")) return;
  EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf"));
  EXPECT_EQ(QpdfPageCount(dir / "out.pdf"), 2);
  std::vector<PageGeometry> oracle = PdfInfoGeometry(dir / "out.pdf", 2);
  // The rotation came from the node written inside the array, and the box below from the root.
  // Both have to be on the pages once the tree is flat.
  EXPECT_EQ(oracle[1].Rotate, 90);
  EXPECT_TRUE(Near(oracle[0].Media, Box{0, 0, 300, 300}));
  EXPECT_EQ(Trimmed(PageText(dir / "out.pdf", 2)), "direct two");
}

// Builds the chain of elements by hand, without a document: the root has a plain node and one with
// an unusable /Rotate below it, and the plain node has two pages. It checks the look-up first and
// then how long the ancestors live.
TEST(PageTreeTest, InheritedAttributeElementsShareAndReleaseTheirAncestors) {
  auto box = [](double AWidth) {
    auto array = std::make_unique<TkxPDArray>();
    for (double v : {0.0, 0.0, AWidth, AWidth}) array->Add(std::make_unique<TkxPDReal>(v));
    return array;
  };
  // The elements get only the addresses of these dictionaries. Being declared first, the
  // dictionaries are destroyed last and outlive every element.
  TkxPDDictionary root, node, named, first, second;
  root.Add("MediaBox", box(612));
  root.Add("Rotate", std::make_unique<TkxPDInteger>(90));
  root.Add("Resources", std::make_unique<TkxPDDictionary>());
  node.Add("MediaBox", box(500));
  named.Add("Rotate", std::make_unique<TkxPDName>("Ninety"));
  second.Add("Rotate", std::make_unique<TkxPDInteger>(0));
  second.Add("T", std::make_unique<TkxPDString>("Name", false));

  // The second argument is the parent element and null marks the top of the chain, so parents have
  // to be made before their children.
  TkxPDInheritedPropertyRef rootElement(new TkxPDInheritedProperty(nullptr, nullptr, &root));
  TkxPDInheritedPropertyRef nodeElement(new TkxPDInheritedProperty(nullptr, rootElement.Get(), &node));
  TkxPDInheritedPropertyRef namedElement(new TkxPDInheritedProperty(nullptr, rootElement.Get(), &named));
  TkxPDInheritedPropertyRef firstElement(new TkxPDInheritedProperty(nullptr, nodeElement.Get(), &first));
  TkxPDInheritedPropertyRef secondElement(new TkxPDInheritedProperty(nullptr, nodeElement.Get(), &second));

  EXPECT_EQ(firstElement->GetMediaBox()->GetRight(), 500);
  EXPECT_EQ(firstElement->GetRotate(), 90);
  // The page's own 0 wins over the root's 90, because what matters is that the entry is there, not
  // that it differs from zero.
  EXPECT_EQ(secondElement->GetRotate(), 0);
  // A name is no rotation, so the look-up passes over it and goes on to the root's 90.
  EXPECT_EQ(namedElement->GetRotate(), 90);
  EXPECT_EQ(firstElement->GetCropBox(), nullptr);
  ASSERT_NE(rootElement->GetResource(), nullptr);
  // The resources are made once, at the node that defines them, and shared by everything below it.
  EXPECT_EQ(firstElement->GetResource(), rootElement->GetResource());
  TkxPDBaseObject* name = secondElement->GetFormFiledName();
  ASSERT_NE(name, nullptr);
  // Asking again has to return the same object and not a new one.
  EXPECT_EQ(secondElement->GetFormFiledName(), name);
  EXPECT_EQ(firstElement->GetFormFieldType(), nullptr);

  // The figure stands for the two pages below the node. The handle nodeElement holds it too but is
  // not counted, so letting go of the handle leaves 2 and letting go of the first page leaves 1.
  EXPECT_EQ(nodeElement->GetReferenceCount(), 2);
  // Keeps a bare pointer to look at the node after its handle is gone. It is valid only while
  // secondElement lives and must not be used after that is reset.
  TkxPDInheritedProperty* heldNode = nodeElement.Get();
  nodeElement.Reset();
  rootElement.Reset();
  firstElement.Reset();
  EXPECT_EQ(heldNode->GetReferenceCount(), 1) << "the second page keeps the node alive";
  // Both look-ups go through ancestors whose handles were reset above, the box to the node and the
  // resources to the root.
  EXPECT_EQ(secondElement->GetMediaBox()->GetRight(), 500);
  EXPECT_NE(secondElement->GetResource(), nullptr);
  secondElement.Reset();  // frees the node, then the root (the named node still holds it)
  EXPECT_EQ(namedElement->GetRotate(), 90);
}
