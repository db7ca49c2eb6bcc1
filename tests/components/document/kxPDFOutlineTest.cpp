// Outlines through the component: the lazy wrapper tree over a file's outline, adding,
// changing and deleting items, title search, the titles as a list and copying another
// document's outline; saved files read back by qpdf and mutool.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "tests/components/document/NavigationTestSupport.h"

namespace {

using namespace pdcomps;
using navcomp::ExpectOutline;
using navcomp::TItem;
using navcomp::TOutlineLine;
namespace fs = std::filesystem;

// Chapter 1 (page 1) with sections 1.1 (page 2, with 1.1.1 on page 3) and 1.2 (page
// 3); Chapter 2 (page 4).
std::vector<TItem> Book() {
  // Each item is a title, a page and its children. Read depth first this gives five titles, the
  // number later tests count on.
  return {{"Chapter 1", 1, {{"Section 1.1", 2, {{"Item 1.1.1", 3, {}}}}, {"Section 1.2", 3, {}}}},
          {"Chapter 2", 4, {}}};
}

// Loads a four-page file with the outline from Book before each test. The usual path is to change
// the wrapper tree, call SaveAndReload, and then check the written file with the tools and the
// reloaded tree through Doc. Since the reload puts another document into Doc, the tests fetch
// their items anew after it instead of using earlier pointers.
class ComponentOutline : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override { Load(navcomp::OutlinedPdf(4, "Page", Book())); }
  // Saves, checks the file and loads it again.
  fs::path SaveAndReload(const std::string& AName) {
    const fs::path out = SaveAs(AName);
    // The file is checked before it is loaded again, so a structural error is reported about the
    // file as written.
    EXPECT_TRUE(pagetest::QpdfCheckClean(out));
    EXPECT_TRUE(Doc.LoadFromFile(comptest::U(out), u""));
    return out;
  }
  // Asks Doc on every call, so it gives the root of the current tree even after a reload.
  TkxPDFOutline& Root() {
    TkxPDFOutline* root = Doc.GetBookmarkRoot();
    EXPECT_NE(root, nullptr);
    return *root;
  }
};

TEST_F(ComponentOutline, WalksTheTreeOnDemand) {
  TkxPDFOutline& root = Root();
  // The root is level 0 and stands for the outline itself. It has no siblings, and requests to add
  // one beside it return null instead of an item.
  EXPECT_EQ(root.GetLevel(), 0);
  EXPECT_EQ(root.GetNext(), nullptr);
  // A bare nullptr would fit both the destination and the action overload, so the cast picks one.
  EXPECT_EQ(root.AddNext(u"x", static_cast<TkxPDFDestination*>(nullptr), nullptr), nullptr);
  EXPECT_EQ(root.AddPrev(u"x", static_cast<TkxPDFAction*>(nullptr), nullptr), nullptr);

  TkxPDFOutline* chapter1 = root.GetChild();
  ASSERT_NE(chapter1, nullptr);
  EXPECT_EQ(chapter1->GetTitle(), u"Chapter 1");
  EXPECT_EQ(chapter1->GetLevel(), 1);
  // Comparing addresses shows that walking up, down or sideways reaches the same wrapper and not a
  // second one for the same item.
  EXPECT_EQ(chapter1->GetParent(), &root);
  TkxPDFOutline* chapter2 = chapter1->GetNext();
  ASSERT_NE(chapter2, nullptr);
  EXPECT_EQ(chapter2->GetBookmarkIndex(), 1);
  EXPECT_EQ(chapter2->GetPrev(), chapter1);
  EXPECT_EQ(root.GetLastChild(), chapter2);
  EXPECT_EQ(chapter2->GetNext(), nullptr);
  // The last child is asked for before the first, so wrappers have to be linked correctly even
  // when the walk starts at the end.
  TkxPDFOutline* section12 = chapter1->GetLastChild();
  ASSERT_NE(section12, nullptr);
  EXPECT_EQ(section12->GetTitle(), u"Section 1.2");
  EXPECT_EQ(section12->GetPrev(), chapter1->GetChild());
  // Levels count from the root: chapter 1, section 2, item 3.
  EXPECT_EQ(chapter1->GetChild()->GetChild()->GetLevel(), 3);

  TkxPDFDestination* destination = section12->GetDestination();
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(destination->GetPageNo(), 3);
  EXPECT_EQ(destination->GetDestinationType(), dtFit);
  // A second request returns the same destination object, not a new copy.
  EXPECT_EQ(section12->GetDestination(), destination);
  // An item that points straight at a destination has no action.
  EXPECT_EQ(section12->GetAction(), nullptr);

  // The titles come depth first, each item before its children and these before its next sibling.
  EXPECT_EQ(Doc.GetBookMarkAsString(),
            (std::vector<std::u16string>{u"Chapter 1", u"Section 1.1", u"Item 1.1.1", u"Section 1.2", u"Chapter 2"}));
}

TEST_F(ComponentOutline, AddedItemsReadBackInTheTools) {
  TkxPDFOutline& root = Root();
  TkxPDFOutline* chapter1 = root.GetChild();
  TkxPDFDestination top(4, dtFitH, 100);
  TkxPDFOutline* appendix = root.AddChild(u"Appendix", &top, nullptr);
  TkxPDFDestination page2(2, dtFit);
  TkxPDFOutline* index = root.AddChild(u"Index", &page2, nullptr);
  ASSERT_NE(appendix, nullptr);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(root.GetLastChild(), index);
  EXPECT_EQ(appendix->GetNext(), index);
  TkxPDFDestination page1(1, dtFit);
  // Adding in front of the first chapter must also make the new item the root's first child.
  TkxPDFOutline* preface = chapter1->AddPrev(u"Preface", &page1, nullptr);
  ASSERT_NE(preface, nullptr);
  EXPECT_EQ(root.GetChild(), preface);
  EXPECT_EQ(preface->GetNext(), chapter1);
  // The index counts siblings from 0, so the chapter moves from 0 to 1 once Preface stands before
  // it.
  EXPECT_EQ(chapter1->GetBookmarkIndex(), 1);
  TkxPDFDestination page3(3, dtXYZ, 10, 20, 0);
  // Added after the last section, the item becomes its sibling on level 2, not a child.
  TkxPDFOutline* section13 = chapter1->GetLastChild()->AddNext(u"Section 1.3", &page3, nullptr);
  ASSERT_NE(section13, nullptr);
  EXPECT_EQ(section13->GetPrev()->GetTitle(), u"Section 1.2");
  // A title the code page cannot hold keeps its characters.
  TkxPDFDestination page4(4, dtFit);
  // Han characters and accented Latin letters in one title rule out a solution that works for a
  // single code page.
  section13->AddChild(u"\u6982\u8981 \u00e9t\u00e9", &page4, nullptr);

  const fs::path out = SaveAndReload("added.pdf");
  // Each line is level, title and page, in reading order. The escaped title holds the UTF-8 bytes
  // of the characters given above.
  ExpectOutline(out, {{1, "Preface", 1},
                      {1, "Chapter 1", 1},
                      {2, "Section 1.1", 2},
                      {3, "Item 1.1.1", 3},
                      {2, "Section 1.2", 3},
                      {2, "Section 1.3", 3},
                      {3, "\xE6\xA6\x82\xE8\xA6\x81 \xC3\xA9t\xC3\xA9", 4},
                      {1, "Chapter 2", 4},
                      {1, "Appendix", 4},
                      {1, "Index", 2}});
  // Top 100 from the top of a 792-point page is stored as 692 from the bottom.
  TkxPDFOutline* added = Doc.GetBookmark(u"appendix", btdChildrenOnly);
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->GetDestination(), nullptr);
  EXPECT_EQ(added->GetDestination()->GetDestinationType(), dtFitH);
  EXPECT_DOUBLE_EQ(added->GetDestination()->GetTop(), 692);
}

TEST_F(ComponentOutline, ActionItemsAndTheirTargets) {
  TkxPDFOutline& root = Root();
  TkxPDFURIAction uri;
  uri.SetURI(u"https://example.org/");
  // 96 pixels, given as the left side; AddChild converts it within this same object.
  TkxPDFGoToAction goTo(3, dtFitV, 96);
  TkxPDFJavaScriptAction script;
  script.SetJavaScript(u"app.beep();");
  root.AddChild(u"Web", &uri, nullptr);
  root.AddChild(u"Jump", &goTo, nullptr);
  root.AddChild(u"Script", &script, nullptr);
  // The action was prepared in place: 96 pixels are 72 points.
  EXPECT_EQ(goTo.GetLeft(), 72);

  SaveAndReload("actions.pdf");
  TkxPDFOutline* web = Doc.GetBookmark(u"Web", btdChildrenOnly);
  ASSERT_NE(web, nullptr);
  // A web address has no page in the document, so the item offers an action but no destination.
  EXPECT_EQ(web->GetDestination(), nullptr);
  // The cast checks that the wrapper's class follows the kind of action stored in the file.
  auto* webAction = dynamic_cast<TkxPDFURIAction*>(web->GetAction());
  ASSERT_NE(webAction, nullptr);
  EXPECT_EQ(webAction->GetURI(), u"https://example.org/");

  TkxPDFOutline* jump = Doc.GetBookmark(u"Jump", btdChildrenOnly);
  ASSERT_NE(jump, nullptr);
  auto* jumpAction = dynamic_cast<TkxPDFGoToAction*>(jump->GetAction());
  ASSERT_NE(jumpAction, nullptr);
  // After a reload the action wrapper reports page 0, so the page has to be read from the item's
  // destination, which gives 3.
  EXPECT_EQ(jumpAction->GetPageNo(), 0);
  EXPECT_EQ(jumpAction->GetDestinationType(), dtFitV);
  ASSERT_NE(jump->GetDestination(), nullptr);
  EXPECT_EQ(jump->GetDestination()->GetPageNo(), 3);
  EXPECT_EQ(jump->GetDestination()->GetLeft(), -1);

  auto* scriptAction = dynamic_cast<TkxPDFJavaScriptAction*>(Doc.GetBookmark(u"Script", btdChildrenOnly)->GetAction());
  ASSERT_NE(scriptAction, nullptr);
  EXPECT_EQ(scriptAction->GetJavaScript(), u"app.beep();");
}

TEST_F(ComponentOutline, StylesAndColoursReachTheItem) {
  TkxPDFDestination page1(1, dtFit);
  // Underline is included on purpose: the PDF outline flags know only italic, 1, and bold, 2, so
  // /F has to be 3 with nothing for the underline.
  const TkxBookmarkAttribute attribute({pdcore::fsBold, pdcore::fsItalic, pdcore::fsUnderline}, clRed);
  Root().AddChild(u"Styled", &page1, &attribute);
  const TkxBookmarkAttribute system({}, clHighlight);
  Root().AddChild(u"System", &page1, &system);
  const fs::path out = SaveAndReload("styled.pdf");
  const navcomp::TQpdfJson json = navcomp::ReadQpdfJson(out);
  const QJsonObject outlines = json.Resolve(json.Catalog().value("/Outlines")).toObject();
  // System was added last, so Styled is reached from /Last through /Prev.
  const QJsonObject styled = json.Resolve(json.Resolve(outlines.value("/Last")).toObject().value("/Prev")).toObject();
  EXPECT_EQ(styled.value("/F").toInt(), 3);
  // PDF stores each colour part from 0 to 1, so full red is 1, 0, 0.
  EXPECT_EQ(styled.value("/C").toArray(), (QJsonArray{1.0, 0.0, 0.0}));
  // A system colour is resolved, not read as its bytes.
  const QJsonArray systemColor = json.Resolve(outlines.value("/Last")).toObject().value("/C").toArray();
  const TColor rgb = ColorToRGB(clHighlight);
  // The expected value is the blue part of the resolved colour divided by 255.
  EXPECT_DOUBLE_EQ(systemColor.at(2).toDouble(), GetBValue(rgb) / 255.0);
}

TEST_F(ComponentOutline, ModifyReplacesTitleStyleAndTarget) {
  TkxPDFOutline* chapter1 = Root().GetChild();
  TkxPDFDestination* before = chapter1->GetDestination();
  ASSERT_NE(before, nullptr);
  // Compare the Top of 300 with AddChild, where a Top of 100 is stored as 692; here no such
  // conversion takes place.
  TkxPDFDestination page2(2, dtFitH, 300);
  chapter1->Modify(u"First chapter", &page2, nullptr);
  ASSERT_NE(chapter1->GetDestination(), nullptr);
  EXPECT_EQ(chapter1->GetDestination()->GetPageNo(), 2);
  // Modify writes the coordinates as given.
  EXPECT_EQ(chapter1->GetDestination()->GetTop(), 300);
  TkxPDFDestination page4(4, dtFit);
  // Called on the first chapter, this changes its next sibling, Chapter 2, and leaves the first
  // chapter as it is.
  Root().GetChild()->ModifyNext(u"Second chapter", &page4, nullptr);
  TkxPDFURIAction uri;
  uri.SetURI(u"https://example.org/s11");
  chapter1->GetChild()->Modify(u"Web section", &uri, nullptr);
  // A new action takes the place of the old destination; the item does not keep both.
  EXPECT_EQ(chapter1->GetChild()->GetDestination(), nullptr);
  // Without a next sibling nothing changes.
  Root().GetLastChild()->ModifyNext(u"none", &page4, nullptr);

  const fs::path out = SaveAndReload("modified.pdf");
  const std::vector<TOutlineLine> lines = navcomp::QpdfOutline(out);
  // Still five items: changing an item keeps its place and its children, so Item 1.1.1 remains
  // below the web section.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], (TOutlineLine{1, "First chapter", 2}));
  // The page reads 0 because a web address leads to no page.
  EXPECT_EQ(lines[1], (TOutlineLine{2, "Web section", 0}));
  EXPECT_EQ(lines[4], (TOutlineLine{1, "Second chapter", 4}));
  auto* action = dynamic_cast<TkxPDFURIAction*>(Doc.GetBookmark(u"web section", btdFullSubTree)->GetAction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetURI(), u"https://example.org/s11");
}

TEST_F(ComponentOutline, DeletingKeepsTheTreeAndItsCountsRight) {
  TkxPDFOutline* chapter1 = Root().GetChild();
  // Removes the first child together with everything below it, so Section 1.2 moves up to first
  // place.
  chapter1->DeleteChild();  // Section 1.1 with Item 1.1.1
  EXPECT_EQ(chapter1->GetChild()->GetTitle(), u"Section 1.2");
  chapter1->DeleteNext();  // Chapter 2
  EXPECT_EQ(chapter1->GetNext(), nullptr);
  TkxPDFDestination page2(2, dtFit);
  TkxPDFOutline* last = Root().AddChild(u"Last", &page2, nullptr);
  // Takes away the root's first item, so the root must now point at the remaining one.
  last->DeletePrev();  // Chapter 1 and its section
  EXPECT_EQ(Root().GetChild(), last);
  // With no item before it the call changes nothing, and the wrapper stays usable.
  last->DeletePrev();  // nothing before it
  EXPECT_EQ(Doc.GetBookMarkAsString(), std::vector<std::u16string>{u"Last"});
  const fs::path out = SaveAndReload("deleted.pdf");
  // The tree in memory was right above; this shows that the links and counts written to the file
  // agree with it.
  ExpectOutline(out, {{1, "Last", 2}});
}

TEST_F(ComponentOutline, TitleSearch) {
  // The search ignores case, so the capitals find the title as it is stored.
  TkxPDFOutline* found = Doc.GetBookmark(u"SECTION 1.2", btdFullSubTree);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetTitle(), u"Section 1.2");
  // Two calls in a row in different branches both find their items.
  EXPECT_EQ(Doc.GetBookmark(u"item 1.1.1", btdFullSubTree)->GetTitle(), u"Item 1.1.1");
  EXPECT_EQ(Doc.GetBookmark(u"chapter 2", btdFullSubTree)->GetTitle(), u"Chapter 2");
  // Two levels below the start is beyond btdChildrenOnly.
  TkxPDFOutline* chapter1 = Root().GetChild();
  // Section 1.1 is one level below the chapter and is found with btdChildrenOnly; Item 1.1.1 is
  // two below and needs btdFullSubTree.
  EXPECT_EQ(chapter1->GetByTitle(u"Item 1.1.1", bttDepthFirst, btdChildrenOnly), nullptr);
  EXPECT_NE(chapter1->GetByTitle(u"Item 1.1.1", bttDepthFirst, btdFullSubTree), nullptr);
  EXPECT_NE(chapter1->GetByTitle(u"Section 1.1", bttDepthFirst, btdChildrenOnly), nullptr);
  // From the root, btdSiblingsOnly compares the root alone.
  EXPECT_EQ(Doc.GetBookmark(u"Chapter 1", btdSiblingsOnly), nullptr);
  // From the root, btdChildrenOnly reaches the chapters but not their sections.
  EXPECT_EQ(Doc.GetBookmark(u"Chapter 2", btdChildrenOnly)->GetTitle(), u"Chapter 2");
  EXPECT_EQ(Doc.GetBookmark(u"Section 1.2", btdChildrenOnly), nullptr);
  // The wrapper found is the tree's own.
  EXPECT_EQ(Doc.GetBookmark(u"Section 1.2", btdFullSubTree), chapter1->GetLastChild());
}

TEST_F(ComponentOutline, DestinationPagesOutsideTheDocumentAddNothing) {
  // The file has four pages, so 0 and 5 are the nearest numbers outside the range on either side.
  for (int page : {0, 5}) {
    TkxPDFDestination destination(page, dtFit);
    comptest::ExpectInvalidPage([&] { Root().AddChild(u"Nowhere", &destination, nullptr); }, page);
    comptest::ExpectInvalidPage([&] { Root().GetChild()->Modify(u"Nowhere", &destination, nullptr); }, page);
  }
  // The page is checked before the tree is touched: no sixth item appeared, and Modify did not get
  // as far as the title.
  EXPECT_EQ(Doc.GetBookMarkAsString().size(), 5u);
  EXPECT_EQ(Root().GetChild()->GetTitle(), u"Chapter 1");
}

TEST(ComponentOutlineEmpty, ADocumentWithoutOutlineGetsAnEmptyOne) {
  testsupport::TempDir dir;
  const fs::path in = navcomp::WriteOutlinedPdf(dir, "plain.pdf", 2, "Page");
  TkxPDFDocument doc;
  // Before a file is loaded there is no root at all, and the list of titles holds a single space
  // instead of being empty.
  EXPECT_EQ(doc.GetBookmarkRoot(), nullptr);
  EXPECT_EQ(doc.GetBookMarkAsString(), std::vector<std::u16string>{u" "});
  ASSERT_TRUE(doc.LoadFromFile(comptest::U(in), u""));
  EXPECT_EQ(doc.GetBookMarkAsString(), std::vector<std::u16string>{u" "});
  ASSERT_NE(doc.GetBookmarkRoot(), nullptr);
  // The root exists once a document is loaded, but without children.
  EXPECT_EQ(doc.GetBookmarkRoot()->GetChild(), nullptr);
  const fs::path out = dir / "out.pdf";
  doc.SaveToFile(comptest::U(out), false, false);
  // Asking for the root created the outline, so the saved catalog has an /Outlines entry that the
  // input lacked.
  EXPECT_TRUE(navcomp::ReadQpdfJson(out).Catalog().contains("/Outlines"));
}

// Gives Doc two pages and one outline item, Other three pages with a nested outline, and Plain one
// page without any. The pages of Other are appended by the test itself, since MergeBookMark copies
// outline items only.
class ComponentMergeBookMark : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override {
    Load(navcomp::OutlinedPdf(2, "Base", {{"Base one", 1, {}}}));
    Other.LoadFromFile(comptest::U(navcomp::WriteOutlinedPdf(Dir, "other.pdf", 3, "Other", Book3())), u"");
    Plain.LoadFromFile(comptest::U(navcomp::WriteOutlinedPdf(Dir, "plain.pdf", 1, "Plain")), u"");
  }
  static std::vector<TItem> Book3() { return {{"Intro", 1, {{"Detail", 2, {}}}}, {"End", 3, {}}}; }
  TkxPDFDocument Other;
  TkxPDFDocument Plain;
};

TEST_F(ComponentMergeBookMark, CopiesTitlesNestingAndShiftedPages) {
  // Doc now has five pages. An offset of 2 moves the targets of Other from pages 1, 2 and 3 to 3,
  // 4 and 5.
  Doc.AppendPagesFrom(Other, u"");
  TkxPDFGoToAction action(3, dtFit);
  // A source without outline adds nothing, with or without a title.
  Doc.MergeBookMark(Plain, 2, u"Plain", &action, nullptr);
  Doc.MergeBookMark(Plain, 2, u"", &action, nullptr);
  // With an empty title the copied items go straight under the root.
  Doc.MergeBookMark(Other, 2, u"", &action, nullptr);
  // With a title, an item of that name is made first, leading to the action's page 3, and the
  // copies are nested one level deeper below it.
  Doc.MergeBookMark(Other, 2, u"Other", &action, nullptr);
  // The source's outline was read, not made.
  EXPECT_FALSE(navcomp::ReadQpdfJson(Dir / "plain.pdf").Catalog().contains("/Outlines"));
  const fs::path out = SaveAs("merged.pdf");
  ExpectOutline(out, {{1, "Base one", 1},
                      {1, "Intro", 3},
                      {2, "Detail", 4},
                      {1, "End", 5},
                      {1, "Other", 3},
                      {2, "Intro", 3},
                      {3, "Detail", 4},
                      {2, "End", 5}});
}

TEST_F(ComponentMergeBookMark, ADocumentCopiesItsOwnOutlineOnce) {
  // Source and target are the same outline, so the copy must not run into the items it is adding:
  // one item becomes two and no more.
  Doc.MergeBookMark(Doc, 0, u"", nullptr, nullptr);
  EXPECT_EQ(Doc.GetBookMarkAsString(), (std::vector<std::u16string>{u"Base one", u"Base one"}));
  // The first item of Other leads to page 1, which the offset of 5 turns into 6, past the two
  // pages of Doc. The error names the shifted page, and no item is added.
  comptest::ExpectInvalidPage([&] { Doc.MergeBookMark(Other, 5, u"", nullptr, nullptr); }, 6);
  EXPECT_EQ(Doc.GetBookMarkAsString().size(), 2u);
}

TEST(ComponentSharedOutline, AnEditThroughOneComponentLeavesTheOthersTreeHarmless) {
  testsupport::TempDir dir;
  const fs::path in = navcomp::WriteOutlinedPdf(dir, "in.pdf", 4, "Page", Book());
  TkxPDFDocument owner;
  ASSERT_TRUE(owner.LoadFromFile(comptest::U(in), u""));
  TkxPDFDocument sharer;
  // Merging a single loaded component makes sharer work on the same engine document as owner, so
  // edits through either one show in both.
  sharer.MergeDocs(std::vector<TkxMergeItem>{&owner});
  ASSERT_TRUE(sharer.GetIsLoaded());
  // Both chapter wrappers are fetched before any edit, so the test holds one from each component's
  // tree when the document changes.
  TkxPDFOutline* ownersChapter = owner.GetBookmarkRoot()->GetChild();
  TkxPDFOutline* sharersChapter = sharer.GetBookmarkRoot()->GetChild();
  ASSERT_NE(ownersChapter->GetChild(), nullptr);
  // These two calls remove Section 1.1 with its item and then Chapter 2, leaving Chapter 1 and
  // Section 1.2.
  sharersChapter->DeleteChild();
  sharersChapter->DeleteNext();
  // The owner's wrappers are stale: they answer as items without a document item.
  EXPECT_EQ(ownersChapter->GetChild(), nullptr);
  EXPECT_EQ(ownersChapter->GetNext(), nullptr);
  EXPECT_EQ(ownersChapter->GetTitle(), u"");
  // Deleting through a stale wrapper has to do nothing: Section 1.2 is still in both lists below.
  ownersChapter->DeleteChild();
  // A new request gives the tree as it is now.
  EXPECT_EQ(owner.GetBookMarkAsString(), (std::vector<std::u16string>{u"Chapter 1", u"Section 1.2"}));
  EXPECT_EQ(sharer.GetBookMarkAsString(), (std::vector<std::u16string>{u"Chapter 1", u"Section 1.2"}));
  // The old tree stays stale beside the new one, and an edit through the new one
  // leaves the other component's tree current.
  EXPECT_EQ(ownersChapter->GetChild(), nullptr);
  TkxPDFDestination page2(2, dtFit);
  // This edit goes through a newly requested root, the only way for owner to change the outline
  // once its earlier wrappers are stale.
  owner.GetBookmarkRoot()->AddChild(u"Added", &page2, nullptr);
  EXPECT_EQ(ownersChapter->GetChild(), nullptr);
  EXPECT_EQ(ownersChapter->GetTitle(), u"");
  // The chapter that sharer handed out earlier reads as an empty title after the edit through
  // owner, so a wrapper has to be fetched again after a change made through the other component.
  EXPECT_EQ(sharersChapter->GetTitle(), u"");
  EXPECT_EQ(owner.GetBookMarkAsString(), (std::vector<std::u16string>{u"Chapter 1", u"Section 1.2", u"Added"}));
}

}  // namespace
