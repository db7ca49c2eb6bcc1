/*
 * Loads small PDF files built in memory and checks what the document component makes of them:
 * pages, outline, information, named destinations and fonts. Tests write numbered objects, close
 * them with a cross-reference section, load the bytes and then look at the page list, the outline
 * tree or the object store. Objects in the store are found by document id, object number and
 * generation, so lookups use the id the document has after loading. Other tests feed cyclic, very
 * long or broken structures, which must end in a usable result or a defined exception.
 */
#include "legacy/kxCstPDFDoc.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFUtils.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
using legacytest::LoadBytes;
using legacytest::SimpleDocument;
using legacytest::TPdfBuilder;

namespace {

// A file of the objects numbered from 1 in the order given, the first one the catalog.
std::string NumberedDocument(std::initializer_list<std::string> AObjects) {
  TPdfBuilder b;
  int LNumber = 0;
  // Numbers follow the order of the list, so a body refers to the third one as 3 0 R; inserting a
  // body shifts the references to those after it.
  for (const std::string& LBody : AObjects) b.Object(++LNumber, LBody);
  b.XRef("/Root 1 0 R");
  return b.Data();
}

TkxPDFDictObject* PageDict(TkxCustomPDFDocument& ADoc, int AIndex) {
  return AsKind<TkxPDFDictObject>(ADoc.Pages.at(static_cast<size_t>(AIndex))->Value.get());
}

}  // namespace

TEST(kxCstPDFDocTest, PageTreeWithInheritedAttributes) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /PageLayout /TwoColumnLeft /PageMode /UseOutlines >>");
  // The rotation and box are defaults for the pages below. Page 3 overrides the rotation, and node
  // 4 overrides the box for pages 5 and 6.
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /MediaBox [0 0 100 200] /Rotate 90 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Rotate 180 /B [9 0 R] >>");
  b.Object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /MediaBox [0 0 300 400] >>");
  b.Object(5, "<< /Type /Page /Parent 4 0 R /Contents 7 0 R >>");
  b.Object(6, "<< /Type /Page /Parent 4 0 R >>");
  b.Stream(7, "", "BT ET");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  std::vector<int> LProgress;
  std::vector<std::string> LStatus;
  LDoc.OnIOProgress = [&](TkxCustomPDFDocument*, int32_t p) { LProgress.push_back(p); };
  LDoc.OnStatusMessage = [&](TkxCustomPDFDocument*, const std::string& s) { LStatus.push_back(s); };
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  ASSERT_EQ(LDoc.GetPageCount(), 3);
  EXPECT_EQ(LDoc.PageLayout, plTwoColumnLeft);
  EXPECT_EQ(LDoc.PageMode, pmUseOutlines);
  // The reported values do not only rise: 30 follows 75 and 60 follows 90, so a handler must not
  // rely on their order.
  EXPECT_EQ((LProgress == std::vector<int>{10, 75, 30, 90, 60, 100}), true);
  EXPECT_EQ(LStatus.back(), "Document read complete. Pages read = 3");

  auto* p1 = PageDict(LDoc, 0);
  EXPECT_EQ(AsKind<TkxPDFIntegerObject>(p1->GetValue("/Rotate"))->Value, 180);
  EXPECT_EQ(p1->GetValue("/B"), nullptr);
  // Inherited values are copied into the page and the link to the tree is removed, so a page can
  // be used without its ancestors.
  EXPECT_EQ(p1->GetValue("/Parent"), nullptr);
  auto* LBox1 = AsKind<TkxPDFArrayObject>(p1->GetValue("/MediaBox"));
  ASSERT_NE(LBox1, nullptr);
  EXPECT_EQ(AsKind<TkxPDFIntegerObject>(LBox1->GetItem(3))->Value, 200);
  auto* p2 = PageDict(LDoc, 1);
  // The nearest ancestor wins: 400 comes from node 4, not 200 from the root. Node 4 has no
  // rotation, so the 90 below comes from the root.
  EXPECT_EQ(AsKind<TkxPDFIntegerObject>(AsKind<TkxPDFArrayObject>(p2->GetValue("/MediaBox"))->GetItem(3))->Value, 400);
  EXPECT_EQ(AsKind<TkxPDFIntegerObject>(p2->GetValue("/Rotate"))->Value, 90);
  // The content stream was loaded with its data; nothing reads the file afterwards.
  const auto* LContents = LDoc.Objects->Find(LDoc.DocumentId, 7, 0);
  ASSERT_NE(LContents, nullptr);
  EXPECT_EQ(AsKind<TkxPDFStreamObject>(LContents->Value.get())->Data->GetSize(), 5);
  EXPECT_EQ(LDoc.Reader, nullptr);
}

TEST(kxCstPDFDocTest, IncrementalUpdateAndFreedEntries) {
  auto b = SimpleDocument(1);
  b.Object(4, "<< /Title (Old) >>");
  const size_t LFirst = b.XRef("/Root 1 0 R /Info 4 0 R");
  // The update replaces the information and frees the page's entry: the page is still
  // found in the older section.
  b.Object(4, "<< /Title (New) >>");
  std::string LTail = b.Data();
  TPdfBuilder LUpdate;  // (only to format the section)
  // The new section is appended to the existing bytes, so their length is its offset, which
  // startxref has to name.
  const size_t LAt = LTail.size();
  const size_t LInfoAt = b.OffsetOf(4);
  char LLine[64];
  // The section covers two entries from object 3 on: 3 is free, 4 leads to the new body. A
  // cross-reference entry is exactly 20 bytes with its line end, so the widths in the formats
  // below must stay as they are.
  std::string LSection = "xref\n3 2\n";
  std::snprintf(LLine, sizeof LLine, "%010d %05d f\r\n", 0, 1);
  LSection += LLine;
  std::snprintf(LLine, sizeof LLine, "%010zu %05d n\r\n", LInfoAt, 0);
  LSection += LLine;
  // /Prev leads on to the first section; without it the catalog, object 1, would have no entry.
  LSection += "trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R /Prev " + std::to_string(LFirst) + " >>\nstartxref\n" +
              std::to_string(LAt) + "\n%%EOF\n";
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LTail + LSection));
  EXPECT_EQ(LDoc.GetPageCount(), 1);
  EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"New");
}

TEST(kxCstPDFDocTest, CyclesInTheFileEnd) {
  // A /Prev that points at its own section, a page tree whose kid is its own root, and an
  // outline whose items point at each other.
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>");
  // The second kid is the root itself and the third leads back to it. Page 3 is the one real page,
  // so the count is 1 although /Count says 2.
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 2 0 R 4 0 R] /Count 2 >>");
  b.Object(3, "<< /Type /Page /Annots [6 0 R] >>");
  b.Object(4, "<< /Type /Pages /Kids [2 0 R] >>");
  b.Object(5, "<< /Type /Outlines /First 7 0 R >>");
  b.Object(6, "<< /Type /Annot /Self 6 0 R /P 3 0 R >>");
  b.Object(7, "<< /Title (A) /Next 8 0 R /First 7 0 R >>");
  b.Object(8, "<< /Title (B) /Next 7 0 R /Prev 7 0 R >>");
  // The section is written at the present end, so this size is its own offset and /Prev leads back
  // to it.
  const size_t LAt = b.Size();
  b.XRef("/Root 1 0 R /Prev " + std::to_string(LAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 1);
  ASSERT_NE(LDoc.Outlines, nullptr);
  const TkxPDFOutline* LFirst = LDoc.Outlines->First.get();
  ASSERT_NE(LFirst, nullptr);
  ASSERT_NE(LFirst->Next, nullptr);
  // The /Next of B is A, which was already read, so the chain ends here. The /First of A is A
  // itself and is dropped likewise.
  EXPECT_EQ(LFirst->Next->Next, nullptr);
  EXPECT_EQ(LFirst->First, nullptr);
}

TEST(kxCstPDFDocTest, LongChainsDoNotExhaustTheStack) {
  // 20000 objects referring to the next, and an outline level of 20000 items.
  TPdfBuilder b;
  const int n = 20000;
  // The chain is reachable in two ways, as outline items through object 4 and as plain references
  // through /OpenAction. Code that recursed once per link would go 20000 levels deep.
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /OpenAction 10 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page >>");
  b.Object(4, "<< /First 10 0 R >>");
  // Object 10 points to 11 and so on up to 20009, which points to object 0. That number heads the
  // free list and holds no object, so the chain ends there.
  for (int i = 0; i < n; ++i)
    b.Object(10 + i, "<< /Title (x) /Next " + std::to_string(i + 1 < n ? 11 + i : 0) + " 0 R >>");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  EXPECT_EQ(LDoc.OutlineCount, n + 1);  // the root counts as an item
}

TEST(kxCstPDFDocTest, DocumentInformationIsReadForSaving) {
  auto b = SimpleDocument(1);
  // The literal contains zero bytes, so its length of 77 is given; without it the string would
  // stop inside the title, and an edit needs a new count. FE FF marks big-endian UTF-16, so 00 48
  // 00 69 reads as Hi.
  b.Object(4, std::string("<< /Title (\xFE\xFF\x00H\x00i) /Author (Ann) /Creator 5 0 R /CreationDate (D:20200101) >>", 77));
  b.Object(5, "(Tool)");
  b.XRef("/Root 1 0 R /Info 4 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"Hi");
  EXPECT_EQ(LDoc.DocumentInfo->GetAuthor(), u"Ann");
  EXPECT_EQ(LDoc.DocumentInfo->GetCreationDate(), "D:20200101");
  // An indirect value is in the store, so that a save can write it.
  EXPECT_NE(LDoc.Objects->Find(LDoc.DocumentId, 5, 0), nullptr);
  LDoc.DocumentInfo->SetTitle(u"New title");
  EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"New title");
}

TEST(kxCstPDFDocTest, NamedDestinationsResolveOutlineItems) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, NumberedDocument({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /Names << /Dests 7 0 R >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page >>",
      "<< /First 5 0 R /Count 2 >>",
      "<< /Title (One) /Dest (chap1) /Next 6 0 R >>",
      "<< /Title (Two) /Dest /missing /Count -1 >>",
      "<< /Names [(chap1) [3 0 R /Fit] (chap2) 8 0 R] >>",
      "<< /D [3 0 R /XYZ 0 0 0] >>"})));
  // chap2 leads to a dictionary, and the lookup goes on to the array in its /D entry, so the
  // caller does not see the difference.
  auto LChap2 = LDoc.FindNamedDestination("chap2");
  ASSERT_NE(LChap2, nullptr);
  EXPECT_TRUE(LChap2->IsArray());
  EXPECT_EQ(LDoc.FindNamedDestination("nothing"), nullptr);
  const TkxPDFOutline* LOne = LDoc.Outlines->First.get();
  ASSERT_NE(LOne, nullptr);
  // Loading replaced the name chap1 by its array. The name in the second item has no entry in the
  // name tree and stays, so code that reads /Dest has to expect both forms.
  EXPECT_TRUE(LOne->Dict()->GetValue("/Dest")->IsArray());
  const TkxPDFOutline* LTwo = LOne->Next.get();
  ASSERT_NE(LTwo, nullptr);
  // A negative /Count marks an item whose children are folded away.
  EXPECT_TRUE(LTwo->Closed);
  EXPECT_TRUE(LTwo->Dict()->GetValue("/Dest")->IsName());
  EXPECT_EQ(LTwo->Prev, LOne);
}

TEST(kxCstPDFDocTest, ErrorsOfFilesAndPages) {
  TkxPDFDocument LDoc;
  try {
    // A name without an extension gets .pdf before the file is looked for, so the message shows
    // the completed name.
    LDoc.LoadFromFile("/nonexistent/report");
    FAIL();
  } catch (const EFileNotFound& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/report.pdf File Not Found");
  }
  testsupport::TempDir LDir;
  auto b = SimpleDocument(2);
  b.XRef("/Root 1 0 R");
  testsupport::WriteFile(LDir / "report.pdf", b.Data());
  ASSERT_TRUE(LDoc.LoadFromFile((LDir / "report").string()));
  EXPECT_EQ(LDoc.GetPageCount(), 2);
  EXPECT_EQ(LDoc.WorkFileName, (LDir / "report.pdf").string());
  // Page numbers count from 1 here, so 0 and 3 are the nearest values outside two pages.
  for (int LBad : {0, 3}) {
    try {
      LDoc.GetPageObjects(LBad);
      FAIL();
    } catch (const EInvalidPageError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid page number (" + std::to_string(LBad) + ")");
    }
  }
  EXPECT_THROW(LDoc.CheckFieldIndex(-1), EFieldNotFound);
  // The header line takes 9 bytes, so offset 9 is the start of plain words where a cross-reference
  // section is expected. A good load came before, and IsLoaded must not keep its value from then.
  EXPECT_THROW(LoadBytes(LDoc, "%PDF-1.4\nno structure at all\nstartxref\n9\n%%EOF"), EPDFFileCorruptedError);
  EXPECT_FALSE(LDoc.IsLoaded);
}

TEST(kxCstPDFDocTest, PageObjectsListThePageAndWhatItUses) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  b.Object(3, "<< /Type /Page /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> /Annots [7 0 R] >>");
  b.Object(4, "<< /Type /Page /Contents 5 0 R >>");
  b.Stream(5, "", "q Q");
  b.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // /P leads to the other page. Followed like an ordinary reference, it would pull page object 4
  // into the list for the first page.
  b.Object(7, "<< /Type /Annot /P 4 0 R >>");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  auto LList = LDoc.GetPageObjects(1);
  ASSERT_GE(LList->Count(), 3);
  auto* LFirst = AsKind<TkxPDFIndirectObject>(LList->GetItem(0));
  ASSERT_NE(LFirst, nullptr);
  EXPECT_EQ(LFirst->ObjectNumber, 3);
  bool LFont = false, LOtherPage = false;
  for (int32_t i = 0; i < LList->Count(); ++i) {
    const auto* o = AsKind<TkxPDFIndirectObject>(LList->GetItem(i));
    LFont |= o->ObjectNumber == 6;
    LOtherPage |= o->ObjectNumber == 4;
  }
  EXPECT_TRUE(LFont);
  EXPECT_FALSE(LOtherPage);
}

TEST(kxCstPDFDocTest, DocumentIdsAreNeverReused) {
  TkxPDFDocument LDoc;
  const int32_t LFirst = LDoc.DocumentId;
  EXPECT_GT(LFirst, 100);
  // Reset takes a new id. The store is searched by document id, so a reference kept from before
  // does not match an object of the new contents.
  LDoc.Reset();
  EXPECT_GT(LDoc.DocumentId, LFirst);
  EXPECT_EQ(TkxCustomPDFDocument::CurrentDocumentCounter(), LDoc.DocumentId);
  EXPECT_TRUE(LDoc.GetIsOwner());
  EXPECT_EQ(LDoc.GetAbout(), "");
}

TEST(kxCstPDFDocTest, FontInfoFromDefaultAppearance) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, NumberedDocument({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Resources << /Font << /F 4 0 R >> >> >>",
      "<< /Type /Font /BaseFont /Arial,BoldItalic >>"})));
  TkxPDFDictObject LFonts;
  // The dictionary is not in the file, but its references carry the id of LDoc and so lead to
  // object 4. Both names share that font, hence the same expected name and style in each case.
  LFonts.AddObject("/Helv", std::make_unique<TkxPDFIndirectReference>(LDoc.DocumentId, 4, 0));
  LFonts.AddObject("/Cour", std::make_unique<TkxPDFIndirectReference>(LDoc.DocumentId, 4, 0));
  struct TCase {
    const char* DA;
    const char* Name;
    double Size;
    int FontSize;
    const char* Color;
  } const CCases[] = {
      {"/Helv 0 Tf 0 g", "/Helv", 0, 0, "0 g"},
      {"/Helv 12 Tf 0 0 1 rg", "/Helv", 12, 12, " 0 0 1 rg"},
      {"0 0 1 rg /Cour 9.5 Tf", "/Cour", 9.5, 10, "0 0 1 rg"},
      {"/Cour 8.5 Tf", "/Cour", 8.5, 8, ""},
  };
  for (const auto& c : CCases) {
    auto LInfo = LDoc.GetFontInfoFromDA(c.DA, &LFonts);
    ASSERT_NE(LInfo, nullptr) << c.DA;
    EXPECT_EQ(LInfo->ResourceName, c.Name) << c.DA;
    EXPECT_DOUBLE_EQ(LInfo->Size, c.Size) << c.DA;
    // The font object has a whole size, with halves going to the even neighbour: 9.5 gives 10, 8.5
    // gives 8. The exact value stays in LInfo->Size.
    EXPECT_EQ(LInfo->Font->Size, c.FontSize) << c.DA;
    // The colour is what remains once the font part is taken out. A leading blank may remain, as
    // in the second case, so the comparison is exact.
    EXPECT_EQ(LInfo->ColorText, c.Color) << c.DA;
    EXPECT_EQ(LInfo->Font->Name, "Arial") << c.DA;
    EXPECT_TRUE(LInfo->Font->Style.Contains(fsBold) && LInfo->Font->Style.Contains(fsItalic));
  }
  EXPECT_EQ(LDoc.GetFontInfoFromDA("", &LFonts), nullptr);
  TFont f;
  // Here the style follows a hyphen; in the font above it followed a comma.
  TkxCustomPDFDocument::SetFontFromBaseFont("Helvetica-Bold", f);
  EXPECT_EQ(f.Name, "Helvetica");
  EXPECT_TRUE(f.Style.Contains(fsBold));
  EXPECT_FALSE(f.Style.Contains(fsItalic));
}

TEST(kxCstPDFDocTest, OutlineItemsAreWrittenWithoutUnsavedPages) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, NumberedDocument({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page >>",
      "<< /Type /Page >>",
      "<< /Type /Outlines /First 6 0 R /Last 8 0 R /Count 3 >>",
      "<< /Title (Gone) /Dest [4 0 R /Fit] /Parent 5 0 R /Next 7 0 R /First 9 0 R >>",
      "<< /Title (Kept) /Dest [3 0 R /Fit] /Parent 5 0 R /Prev 6 0 R /Next 8 0 R /C [1 0 0] >>",
      "<< /Title (Also) /Dest [3 0 R /XYZ 0 0 0] /Parent 5 0 R /Prev 7 0 R /First 10 0 R /Count -1 >>",
      "<< /Title (Child of gone) /Parent 6 0 R >>",
      "<< /Title (Child) /Parent 8 0 R >>"})));
  ASSERT_NE(LDoc.Outlines, nullptr);
  LDoc.Objects->Find(LDoc.DocumentId, 4, 0)->UseCount = 0;  // page 2 is not saved
  TkxPDFObjectStore LSecond;
  int32_t LCount = 0;
  std::unique_ptr<TkxPDFIndirectReference> LLast;
  // Written items go into LSecond; the result is the first of them and LLast the last. Gone points
  // to the unsaved page and is left out with its child, so object 7 comes first.
  auto LFirst = LDoc.WriteOutlineItem(LDoc.Outlines.get(), nullptr, LCount, LLast, LDoc.Outlines->First.get(), LSecond);
  ASSERT_NE(LFirst, nullptr);
  EXPECT_EQ(LFirst->ObjectNumber, 7);
  ASSERT_NE(LLast, nullptr);
  EXPECT_EQ(LLast->ObjectNumber, 8);
  // Kept and Also are counted. The child of Also is written but not counted, since Also is closed.
  EXPECT_EQ(LCount, 2);
  const auto* LKept = AsKind<TkxPDFDictObject>(LSecond.Find(LDoc.DocumentId, 7, 0)->Value.get());
  ASSERT_NE(LKept, nullptr);
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LKept->GetValue("/Next"))->ObjectNumber, 8);
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LKept->GetValue("/Parent"))->ObjectNumber, 5);
  // The item before it was left out, so its old /Prev has to go, or it would point to an object
  // that is not written.
  EXPECT_EQ(LKept->GetValue("/Prev"), nullptr);
  EXPECT_NE(LKept->GetValue("/C"), nullptr);
  const auto* LAlso = AsKind<TkxPDFDictObject>(LSecond.Find(LDoc.DocumentId, 8, 0)->Value.get());
  EXPECT_EQ(AsKind<TkxPDFIntegerObject>(LAlso->GetValue("/Count"))->Value, -1);
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LAlso->GetValue("/First"))->ObjectNumber, 10);
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LAlso->GetValue("/Prev"))->ObjectNumber, 7);
  EXPECT_EQ(LSecond.Find(LDoc.DocumentId, 6, 0), nullptr);
  EXPECT_EQ(LSecond.Find(LDoc.DocumentId, 9, 0), nullptr);
}
