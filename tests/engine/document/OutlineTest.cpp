// Outlines: loading, editing with /Count kept right, contents of items, search, hostile
// structures, and what independent tools read from the saved files.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDAction.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::ObjectText;
using navtest::TNavDoc;

namespace {

// Object number of the outline root; the items follow from 21. The PDF texts below spell out these
// numbers, so they must change together with the constant.
constexpr uint32_t kOutlines = 20;

TkxPDDictionary* DictOf(TkxPDBookmark* AItem) { return static_cast<TkxPDDictionary*>(AItem->GetBaseObject()); }

// Looks the entry up without resolving it, so a link shows as "22 0 R" and can be compared with
// Ref. A missing entry gives "?".
std::string Entry(TkxPDBookmark* AItem, const char* AKey) { return ObjectText(DictOf(AItem)->LookupRefObj(AKey)); }

// Writes generation 0 as fixed text, which fits the objects these tests build and add.
std::string Ref(TkxPDBookmark* AItem) { return std::to_string(AItem->GetBaseObject()->GetObjNumber()) + " 0 R"; }

// An outline root (20) with the items of AItems (21 ...), each a body of entries that
// the caller links.
std::string OutlinePdf(int APages, const std::string& ARoot, const std::vector<std::string>& AItems) {
  std::map<uint32_t, std::string> objects{{kOutlines, "<< /Type /Outlines " + ARoot + " >>"}};
  // Item i becomes object 21 + i, so the first text in AItems is object 21 and the third is 23.
  for (size_t i = 0; i < AItems.size(); ++i) objects[kOutlines + 1 + static_cast<uint32_t>(i)] = "<< " + AItems[i] + " >>";
  return pagetest::MakePdf(APages, "/Outlines 20 0 R", objects);
}

// Three children A, B, C of the root.
std::string ThreeChildren() {
  // The pages are objects 3, 4 and 5, so A, B and C point to pages 1, 2 and 3.
  return OutlinePdf(3, "/First 21 0 R /Last 23 0 R /Count 3",
                    {"/Title (A) /Parent 20 0 R /Next 22 0 R /Dest [3 0 R /Fit]",
                     "/Title (B) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R /Dest [4 0 R /Fit]",
                     "/Title (C) /Parent 20 0 R /Prev 22 0 R /Dest [5 0 R /Fit]"});
}

// The items visible under an open AItem; checks every /Count below it on the way.
int32_t CheckCounts(TkxPDBookmark* AItem, bool AIsRoot) {
  // Each child counts 1, plus what is visible below it if its own count is positive. With A open
  // over two items and B closed over one, the root has 1 + 2 + 1 = 4, while B itself must hold -1.
  int32_t visible = 0;
  for (TkxPDBookmark* child = AItem->GetFirstChild(); child; child = child->GetNext()) {
    const int32_t below = CheckCounts(child, false);
    visible += 1 + (child->GetCount() > 0 ? below : 0);
  }
  const int32_t count = AItem->GetCount();
  // A negative count marks a closed item, and its size is what would show if the item were opened.
  // The root has to hold a count that is not negative, and a count of 0 only passes when there are
  // no children.
  if (AIsRoot || count >= 0)
    EXPECT_EQ(count, visible) << "item " << rtl::WideToAnsi(AItem->GetTitle());
  else
    EXPECT_EQ(-count, visible) << "closed item " << rtl::WideToAnsi(AItem->GetTitle());
  return visible;
}

// ---- Loading

TEST(Outline, ChildrenLoadOnDemand) {
  TNavDoc file(ThreeChildren());
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetLevel(), 0);
  TkxPDBookmark* first = root->GetFirstChild();
  ASSERT_NE(first, nullptr);
  // Asking for the first child loads just that one. GetChild(2) below then has to load the
  // siblings up to C, and an index past the end gives null.
  EXPECT_EQ(root->GetBookmarkList()->Count(), 1);
  TkxPDBookmark* third = root->GetChild(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetTitle(), u"C");
  EXPECT_EQ(third->GetBookmarkIndex(), 2);
  EXPECT_EQ(third->GetLevel(), 1);
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(third->GetPrev()->GetTitle(), u"B");
  EXPECT_EQ(first->GetPrev(), nullptr);
  EXPECT_EQ(third->GetParent(), root);
  EXPECT_EQ(root->GetCount(), 3);
  EXPECT_TRUE(first->IsSame(root->GetChild(0)));
  EXPECT_FALSE(first->IsSame(third));
}

TEST(Outline, LoopsEndTheWalk) {
  // B's /Next leads back to A, B's /First to the root, A's /First to itself.
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last 22 0 R /Count 2",
                          {"/Title (A) /Parent 20 0 R /Next 22 0 R /First 21 0 R",
                           "/Title (B) /Parent 20 0 R /Prev 21 0 R /Next 21 0 R /First 20 0 R"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  // Reaching the last child follows the /Next links, so B's link back to A has to be recognised as
  // an item already in the list. The list therefore ends at two entries.
  TkxPDBookmark* last = root->GetLastChild();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetTitle(), u"B");
  EXPECT_EQ(root->GetBookmarkList()->Count(), 2);
  // A /First that leads to the item itself or to one of its ancestors is not taken as a child, or
  // going down would never end.
  EXPECT_FALSE(root->GetChild(0)->HasChildren());
  EXPECT_FALSE(last->HasChildren());
  // A title that does not exist forces the search through everything it can reach, so this call
  // returns only if the loops are cut.
  EXPECT_EQ(root->GetByTitle(u"missing", ottDepthFirst, otdFullSubtree), nullptr);
}

// Builds 40000 siblings and, below the first of them, a chain of 2000 levels. The work must not
// grow with the square of the sibling count, and the depth must be bounded.
TEST(Outline, LongAndDeepOutlinesAreWalkedInLinearTime) {
  constexpr int kSiblings = 40000;
  constexpr int kDepth = 2000;
  std::vector<std::string> items;
  for (int i = 0; i < kSiblings; ++i) {
    std::string body = "/Title (item " + std::to_string(i) + ") /Parent 20 0 R";
    // Item i is object 21 + i, so its neighbours are objects 20 + i and 22 + i. The first item
    // gets no /Prev and the last no /Next.
    if (i > 0) body += " /Prev " + std::to_string(kOutlines + i) + " 0 R";
    if (i + 1 < kSiblings) body += " /Next " + std::to_string(kOutlines + 2 + i) + " 0 R";
    items.push_back(body);
  }
  // Below the first item, a chain of kDepth levels.
  items[0] += " /First " + std::to_string(kOutlines + 1 + kSiblings) + " 0 R";
  for (int d = 0; d < kDepth; ++d) {
    // The chain starts right after the siblings: level d is object 40021 + d, and each level names
    // the next one as its /First.
    const uint32_t self = kOutlines + 1 + kSiblings + d;
    std::string body = "/Title (deep " + std::to_string(d) + ")";
    if (d + 1 < kDepth) body += " /First " + std::to_string(self + 1) + " 0 R";
    items.push_back(body);
  }
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last " + std::to_string(kOutlines + kSiblings) + " 0 R", items));
  const auto start = std::chrono::steady_clock::now();
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* last = root->GetLastChild();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetBookmarkIndex(), kSiblings - 1);
  EXPECT_EQ(root->GetChild(kSiblings / 2)->GetTitle(), u"item 20000");
  EXPECT_EQ(root->GetByTitle(u"ITEM 39999", ottDepthFirst, otdSiblingsOnly), nullptr);  // the root itself
  // Started from the first item, the search covers the siblings after it and ignores case: "ITEM
  // 39999" finds "item 39999". It must return the same object that GetLastChild gave.
  EXPECT_EQ(root->GetFirstChild()->GetByTitle(u"ITEM 39999", ottDepthFirst, otdSiblingsOnly), last);
  // The deep chain is cut where loading stops.
  TkxPDBookmark* deep = root->GetFirstChild();
  int levels = 0;
  while (TkxPDBookmark* child = deep->GetFirstChild()) {
    deep = child;
    ++levels;
  }
  // The first item is already at level 1, so reaching level kxMaxOutlineDepth takes one step less
  // than that number.
  EXPECT_EQ(deep->GetLevel(), kxMaxOutlineDepth);
  EXPECT_EQ(levels, kxMaxOutlineDepth - 1);
  // The chain has no title with this number, so the search has to visit all that was loaded before
  // it gives up.
  EXPECT_EQ(root->GetByTitle(u"deep 9999", ottDepthFirst, otdFullSubtree), nullptr);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A generous bound for linear work. Walking from the first sibling again for each item would
  // take about 40000 * 40000 / 2 = 800 million steps.
  EXPECT_LT(seconds, 5.0);
}

// Gives each entry a value of a type that it cannot have. Reading must yield the same as a missing
// entry: an empty title, count 0, no flags, no colour and no target.
TEST(Outline, EntriesOfTheWrongKindReadAsAbsent) {
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last 22 0 R /Count 2147483647",
                          {"/Title [1] /Parent 20 0 R /Next 22 0 R /Count (x) /F /Bold /C 5 /Dest 7 /A [1]",
                           "/Title (B) /Parent 20 0 R /Prev 21 0 R /First 5 /Count -2147483647"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* a = root->GetChild(0);
  EXPECT_EQ(a->GetTitle(), u"");
  EXPECT_EQ(a->GetCount(), 0);
  EXPECT_FALSE(a->GetFlags().Bold);
  TkxPDColorValue color;
  EXPECT_FALSE(a->GetColor(color));
  EXPECT_EQ(a->GetDestination(), nullptr);
  EXPECT_EQ(a->GetAction(), nullptr);
  TkxPDBookmark* b = root->GetChild(1);
  EXPECT_FALSE(b->HasChildren());
  // Edits under extreme counts stay within range.
  TkxPDOutlineFlag flags;
  // The typed null picks the overload that takes a destination; items can also be added with an
  // action, so a bare nullptr would not say which is meant.
  auto* none = static_cast<TkxPDDestination*>(nullptr);
  b->AddNewChild("x", none, flags);
  // The count is already at its negative limit, so it stays there and does not overflow. The
  // root's count is held at the positive limit in the same way.
  EXPECT_EQ(b->GetCount(), -2147483647);
  a->AddNewChild("y", none, flags);
  EXPECT_EQ(root->GetCount(), 2147483647);
  EXPECT_TRUE(root->DeleteChild(1));
  EXPECT_TRUE(root->DeleteChild(0));
  EXPECT_EQ(root->GetCount(), 2147483647 - 3);  // B counted 1, A with its child 2
}

// ---- Editing

TEST(Outline, InsertNewChildOnALeaf) {
  TNavDoc file(ThreeChildren());
  TkxPDBookmark* b = file.Doc.GetBookmarkRoot()->GetChild(1);
  TkxPDDestination dest(&file.Doc, file.Doc.GetPage(2), TkxPageDisplayOptions::FitAll, nullptr);
  TkxPDOutlineFlag flags;
  flags.Bold = true;
  TkxPDBookmark* child = b->AddNewChild("B.1", &dest, flags);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetBookmarkIndex(), 0);
  EXPECT_EQ(child->GetLevel(), 2);
  EXPECT_EQ(Entry(b, "First"), Ref(child));
  EXPECT_EQ(Entry(b, "Last"), Ref(child));
  // /First and /Last name the same item but must be two separate reference objects, one for each
  // entry.
  EXPECT_NE(DictOf(b)->LookupRefObj("First"), DictOf(b)->LookupRefObj("Last"));
  // Compares the complete dictionary, including the order of its keys. /F 2 stands for bold, /C is
  // written as black, and page 2 is object 4. An only child gets neither /Prev nor /Next.
  EXPECT_EQ(ObjectText(DictOf(child)), "<</Parent " + Ref(b) + " /Title (B.1) /C [0 0 0] /F 2 /Dest [4 0 R /Fit]>>");
  // A leaf has count 0, and its first child makes it an open item with count 1. The new item is
  // thus visible from the root, whose count goes from 3 to 4.
  EXPECT_EQ(b->GetCount(), 1);
  EXPECT_EQ(file.Doc.GetBookmarkRoot()->GetCount(), 4);
}

TEST(Outline, InsertNewPrevAndNextRenumber) {
  TNavDoc file(ThreeChildren());
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* a = root->GetChild(0);
  TkxPDBookmark* b = root->GetChild(1);
  TkxPDBookmark* c = root->GetChild(2);
  TkxPDOutlineFlag flags;
  TkxPDBookmark* before = b->AddNewPrev("A-B", static_cast<TkxPDDestination*>(nullptr), flags);
  ASSERT_NE(before, nullptr);
  // The new item takes index 1 and pushes B from 1 to 2 and C from 2 to 3. The pointers to B and C
  // obtained earlier stay usable and report the new positions.
  EXPECT_EQ(before->GetBookmarkIndex(), 1);
  EXPECT_EQ(b->GetBookmarkIndex(), 2);
  EXPECT_EQ(c->GetBookmarkIndex(), 3);
  // An insertion between two items sets three links in the new item and one in each neighbour. If
  // either neighbour were missed, walking forward and walking back would give different lists.
  EXPECT_EQ(Entry(before, "Parent"), Ref(root));
  EXPECT_EQ(Entry(before, "Prev"), Ref(a));
  EXPECT_EQ(Entry(before, "Next"), Ref(b));
  EXPECT_EQ(Entry(a, "Next"), Ref(before));
  EXPECT_EQ(Entry(b, "Prev"), Ref(before));
  TkxPDBookmark* after = c->AddNewNext("D", static_cast<TkxPDDestination*>(nullptr), flags);
  EXPECT_EQ(after->GetBookmarkIndex(), 4);
  // An item added after the last one has to become the parent's /Last, just as one added before
  // the first has to become its /First.
  EXPECT_EQ(Entry(root, "Last"), Ref(after));
  TkxPDBookmark* first = a->AddNewPrev("0", static_cast<TkxPDDestination*>(nullptr), flags);
  EXPECT_EQ(Entry(root, "First"), Ref(first));
  for (int32_t i = 0; i < root->GetBookmarkList()->Count(); ++i)
    EXPECT_EQ(root->GetBookmarkList()->Get(i)->GetBookmarkIndex(), i);
  EXPECT_EQ(root->GetCount(), 6);
  // The root has no siblings, so both calls return null and add nothing.
  EXPECT_EQ(root->AddNewNext("x", static_cast<TkxPDDestination*>(nullptr), flags), nullptr);
  EXPECT_EQ(root->AddNewPrev("x", static_cast<TkxPDDestination*>(nullptr), flags), nullptr);

  const auto out = file.Save("inserted.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  std::vector<std::string> titles;
  for (const auto& item : navtest::MutoolOutline(out)) titles.push_back(item.Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"0", "A", "A-B", "B", "C", "D"}));
}

// An incremental save appends the changed objects and leaves the old file in place. Each edit must
// therefore mark every dictionary it touches as changed, or readers would still see the old links,
// titles or counts.
TEST(Outline, EditsReachAnIncrementalSave) {
  TNavDoc file(ThreeChildren());
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDOutlineFlag flags;
  TkxPDDestination dest(&file.Doc, file.Doc.GetPage(3), TkxPageDisplayOptions::FitAll, nullptr);
  root->GetChild(0)->AddNewChild("A.1", &dest, flags);
  root->GetChild(2)->SetTitle(u"C renamed");
  EXPECT_TRUE(root->DeleteChild(1));
  const auto out = file.SaveIncremental("incremental.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const auto items = navtest::MutoolOutline(out);
  // A and its new child, then C: B was deleted, and C is reached only if A's /Next was rewritten
  // in the appended part.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Title, "A");
  EXPECT_EQ(items[1].Title, "A.1");
  EXPECT_EQ(items[1].Level, 2);
  EXPECT_EQ(items[1].Page, 3);
  EXPECT_EQ(items[2].Title, "C renamed");
  TNavDoc saved(out);
  CheckCounts(saved.Doc.GetBookmarkRoot(), true);
}

TEST(Outline, Deleting) {
  TNavDoc file(ThreeChildren());
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* a = root->GetChild(0);
  TkxPDBookmark* b = root->GetChild(1);
  // A has nothing before it, so the call returns false and changes nothing. DeleteNext on the last
  // item and an index past the end behave the same way below.
  EXPECT_FALSE(a->DeletePrev());
  EXPECT_TRUE(root->DeleteChild(2));
  // Removing the last item must take the /Next entry out of B altogether and move the root's /Last
  // back to B.
  EXPECT_EQ(DictOf(b)->LookupRefObj("Next"), nullptr);
  EXPECT_EQ(Entry(root, "Last"), Ref(b));
  EXPECT_FALSE(b->DeleteNext());
  EXPECT_FALSE(root->DeleteChild(5));
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_TRUE(b->DeletePrev());
  // Deleting A moves B from index 1 to 0, and B loses its /Prev because it is now the first item.
  EXPECT_EQ(b->GetBookmarkIndex(), 0);
  EXPECT_EQ(Entry(root, "First"), Ref(b));
  EXPECT_EQ(DictOf(b)->LookupRefObj("Prev"), nullptr);
  EXPECT_EQ(root->GetCount(), 1);
  EXPECT_TRUE(root->DeleteChild(0));
  // When the last child goes, /First and /Last are removed and not left pointing to a deleted
  // item.
  EXPECT_EQ(DictOf(root)->LookupRefObj("First"), nullptr);
  EXPECT_EQ(DictOf(root)->LookupRefObj("Last"), nullptr);
  EXPECT_EQ(root->GetCount(), 0);
  EXPECT_FALSE(root->HasChildren());
  const auto out = file.Save("empty.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  EXPECT_TRUE(navtest::MutoolOutline(out).empty());
}

TEST(Outline, CountsFollowOpenAndClosedItems) {
  // Root: A (open: A1, A2), B (closed: B1).
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last 22 0 R /Count 4",
                          {"/Title (A) /Parent 20 0 R /Next 22 0 R /First 23 0 R /Last 24 0 R /Count 2",
                           "/Title (B) /Parent 20 0 R /Prev 21 0 R /First 25 0 R /Last 25 0 R /Count -1",
                           "/Title (A1) /Parent 21 0 R /Next 24 0 R", "/Title (A2) /Parent 21 0 R /Prev 23 0 R",
                           "/Title (B1) /Parent 22 0 R"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* a = root->GetChild(0);
  TkxPDBookmark* b = root->GetChild(1);
  TkxPDOutlineFlag flags;
  auto* none = static_cast<TkxPDDestination*>(nullptr);
  // B is closed, so its new child stays hidden: B goes from -1 to -2, while the root keeps 4.
  b->AddNewChild("B2", none, flags);
  EXPECT_EQ(b->GetCount(), -2);
  EXPECT_EQ(root->GetCount(), 4);
  // A1 was a leaf and becomes open with count 1. All items above it are open, so the addition is
  // carried up: A goes from 2 to 3 and the root from 4 to 5.
  a->GetChild(0)->AddNewChild("A1.1", none, flags);
  EXPECT_EQ(a->GetChild(0)->GetCount(), 1);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_EQ(root->GetCount(), 5);
  // Adding a sibling changes the count of the parent, not of the item it is added next to: B goes
  // from -2 to -3.
  b->GetChild(0)->AddNewNext("B1.5", none, flags);
  EXPECT_EQ(b->GetCount(), -3);
  EXPECT_TRUE(a->DeleteChild(0));  // A1 with its child
  // A1 and its visible child both disappear, so A falls by two from 3 to 1 and the root from 5 to
  // 3.
  EXPECT_EQ(a->GetCount(), 1);
  EXPECT_EQ(root->GetCount(), 3);
  CheckCounts(root, true);

  const auto out = file.Save("counts.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "outlines"));
  // qpdf derives "open" from the sign of /Count, so this checks the written sign independently of
  // the engine.
  EXPECT_NE(json.find("\"open\":false,\"title\":\"B\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"open\":true,\"title\":\"A\""), std::string::npos) << json;
  TNavDoc saved(out);
  CheckCounts(saved.Doc.GetBookmarkRoot(), true);
  EXPECT_TRUE(saved.Doc.GetBookmarkRoot()->GetChild(0)->DeleteNext());  // B and its three
  // B is closed, so only B itself was visible. The root falls by 1, from 3 to 2, although four
  // items are removed.
  EXPECT_EQ(saved.Doc.GetBookmarkRoot()->GetCount(), 2);
}

TEST(Outline, BuiltOutlineReadsTheSameInTools) {
  // This file has no outline of its own, yet GetBookmarkRoot must return a root to which items can
  // be added.
  TNavDoc file(pagetest::MakePdf(5));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  ASSERT_NE(root, nullptr);
  TkxPDOutlineFlag plain;
  TkxPDOutlineFlag bold;
  bold.Bold = true;
  const auto page = [&](int32_t AIndex) { return file.Doc.GetPage(AIndex); };
  TkxPDDestination d1(&file.Doc, page(1), TkxPageDisplayOptions::FitAll, nullptr);
  TkxPDBookmark* chapter1 = root->AddNewChild("Chapter 1", &d1, plain);
  // For FitZoom the first two numbers are the left and top position, and the third carries the
  // zoom factor 1.5, not a right edge.
  TkxPDRect zoom(50, 100, 1.5, 0);
  TkxPDDestination d3(&file.Doc, page(3), TkxPageDisplayOptions::FitZoom, &zoom);
  TkxPDBookmark* chapter2 = root->AddNewChild("Chapter 2", &d3, bold);
  TkxPDRect height(0, 200, 0, 0);
  TkxPDDestination d2(&file.Doc, page(2), TkxPageDisplayOptions::FitHeight, &height);
  chapter1->AddNewChild("Section 1.1", &d2, plain);
  TkxPDRect box(10, 50, 100, 150);
  // The action takes ownership of its destination through the unique_ptr, while the plain
  // destinations in this test stay local variables whose address is passed.
  TkxPDGoToAction go(std::make_unique<TkxPDDestination>(&file.Doc, page(5), TkxPageDisplayOptions::FitRect, &box));
  chapter2->AddNewChild("Section 2.1", &go, plain);
  TkxPDURIAction uri("https://example.com/x");
  root->AddNewChild("Web", &uri, plain);
  TkxPDDestination d4(&file.Doc, page(4), TkxPageDisplayOptions::FitWidth, &zoom);
  // Added after Chapter 2 but placed directly behind Chapter 1, so the order of the outline
  // differs from the order of creation. Chapter 2 therefore has index 2 when the file is read
  // again.
  chapter1->AddNewNext("Between", &d4, plain);
  TkxPDGoToRemoteAction remote;
  remote.SetFileName("other.pdf");
  // The page number of a remote target counts from 0, while mutool's "#page=" counts from 1, so 4
  // shows up as page=5 below.
  remote.SetPageNum(4);
  remote.GetDest()->SetDisplayOption(TkxPageDisplayOptions::FitAll);
  root->AddNewChild("Remote", &remote, plain);
  // Five top-level items plus the two sections, whose parents became open when they were added.
  EXPECT_EQ(root->GetCount(), 7);

  const auto out = file.Save("built.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::vector<navtest::TToolOutlineItem> items = navtest::MutoolOutline(out);
  ASSERT_EQ(items.size(), 7u);
  const struct {
    const char* Title;
    int Level, Page;
  } expected[] = {{"Chapter 1", 1, 1}, {"Section 1.1", 2, 2}, {"Between", 1, 4},
                  {"Chapter 2", 1, 3}, {"Section 2.1", 2, 5}, {"Web", 1, 0}, {"Remote", 1, 0}};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].Title);
    EXPECT_EQ(items[i].Title, expected[i].Title);
    EXPECT_EQ(items[i].Level, expected[i].Level);
    // The web and remote items expect 0 because their targets do not begin with "#page=", the only
    // form from which the helper takes a page number.
    EXPECT_EQ(items[i].Page, expected[i].Page);
  }
  EXPECT_EQ(items[5].Target, "https://example.com/x");
  EXPECT_EQ(items[6].Target, "file://other.pdf#page=5");
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "outlines"));
  // AddNewChild turns top-down positions into PDF coordinates, which start at the bottom. With a
  // page height of 792, top 100 becomes 692, top 200 becomes 592, and the box from 50 to 150
  // becomes 642 to 742.
  EXPECT_NE(json.find("\"/XYZ\",50,692,1.5]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"/FitH\",592]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"/FitR\",10,642,100,742]"), std::string::npos) << json;

  // And the engine reads back what it wrote.
  TNavDoc saved(out);
  TkxPDBookmark* again = saved.Doc.GetBookmarkRoot();
  CheckCounts(again, true);
  TkxPDBookmark* c2 = again->GetChild(2);
  EXPECT_EQ(c2->GetTitle(), u"Chapter 2");
  EXPECT_TRUE(c2->GetFlags().Bold);
  ASSERT_NE(c2->GetDestination(), nullptr);
  EXPECT_EQ(c2->GetDestination()->GetDisplayOption(), TkxPageDisplayOptions::FitZoom);
  EXPECT_EQ(c2->GetDestination()->GetPage(), saved.Doc.GetPage(3));
  // A destination that was read keeps PDF coordinates: the top given as 100 comes back as 692.
  // Passing it to AddNewChild as it is would turn it over a second time.
  EXPECT_DOUBLE_EQ(c2->GetDestination()->GetRect()->GetTop(), 692);
  TkxPDAction* action = c2->GetChild(0)->GetAction();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetType(), actionGoTo);
  EXPECT_EQ(action->GetDest()->GetPage(), saved.Doc.GetPage(5));
  EXPECT_DOUBLE_EQ(action->GetDest()->GetRect()->GetTop(), 742);
  auto* web = dynamic_cast<TkxPDURIAction*>(again->GetChild(3)->GetAction());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->GetURI(), "https://example.com/x");
}

TEST(Outline, ItemsUnderTheCatalogsFirstItemCountForTheRoot) {
  TNavDoc file(pagetest::MakePdf(2));
  TkxPDOutlineFlag flags;
  TkxPDDestination dest(&file.Doc, file.Doc.GetPage(1), TkxPageDisplayOptions::FitAll, nullptr);
  // Creates the first item of the outline and returns that item, not the root. An addition to it
  // is therefore one level deeper, at level 2.
  TkxPDBookmark* first = file.Doc.CreateBookmarkRoot("First", &dest, flags);
  ASSERT_NE(first, nullptr);
  TkxPDDestination second(&file.Doc, file.Doc.GetPage(2), TkxPageDisplayOptions::FitAll, nullptr);
  first->AddNewChild("Under", &second, flags);
  auto* catalog = static_cast<TkxPDDictionary*>(file.Doc.GetBaseDoc()->GetDocRoot());
  // Read straight from the catalog's dictionary, so the count is checked as stored: "First" and
  // the visible "Under" make 2.
  EXPECT_EQ(ObjectText(static_cast<TkxPDDictionary*>(catalog->LookUp("Outlines"))->LookUp("Count")), "2");
  const auto out = file.Save("catalog.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const auto items = navtest::MutoolOutline(out);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Level, 2);
  EXPECT_EQ(items[1].Page, 2);
}

// ---- Contents

TEST(Outline, TitlesInBothForms) {
  // The second title is split into two literals because A is a hexadecimal digit: written as one,
  // "\xC4A" would be read as a single escape.
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last 23 0 R /Count 3",
                          {"/Title <FEFF00410042> /Parent 20 0 R /Next 22 0 R",
                           "/Title (\xC4" "A) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R",
                           "/Title 5 /Parent 20 0 R /Prev 22 0 R"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  EXPECT_EQ(root->GetChild(0)->GetTitle(), u"AB");
  EXPECT_EQ(root->GetChild(1)->GetTitle(), u"\u00C4A");
  // The title is a number and reads as empty. SetTitle below must still be able to replace it with
  // a string.
  EXPECT_EQ(root->GetChild(2)->GetTitle(), u"");
  root->GetChild(0)->SetTitle(u"Hex (new)");
  // Omega has no place in the 8-bit code page, so the title has to be stored in Unicode form for
  // mutool to show it correctly.
  root->GetChild(1)->SetTitle(u"\u03A9 omega");  // beyond the 8-bit code page
  root->GetChild(2)->SetTitle(u"Third");
  TkxPDOutlineFlag flags;
  // Titles given as char text are read in the 8-bit code page, where byte 0x80 is the euro sign,
  // U+20AC. Both items are added directly behind the third, so the later one lands at index 3 and
  // pushes this one to 4.
  root->GetChild(2)->AddNewNext("Price \x80 5", static_cast<TkxPDDestination*>(nullptr), flags);
  root->GetChild(2)->AddNewNext("Caf\xE9", static_cast<TkxPDDestination*>(nullptr), flags);
  EXPECT_EQ(root->GetChild(3)->GetTitle(), u"Caf\u00E9");
  EXPECT_EQ(root->GetChild(4)->GetTitle(), u"Price \u20AC 5");
  // The first title was a hexadecimal string and keeps that form when it is changed.
  EXPECT_TRUE(static_cast<TkxPDString*>(DictOf(root->GetChild(0))->LookUp("Title"))->IsHexString());
  const auto out = file.Save("titles.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  std::vector<std::string> titles;
  for (const auto& item : navtest::MutoolOutline(out)) titles.push_back(item.Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Hex (new)", "\xCE\xA9 omega", "Third", "Caf\xC3\xA9",
                                              "Price \xE2\x82\xAC 5"}));
}

TEST(Outline, FlagsColorsAndSearch) {
  TNavDoc file(OutlinePdf(1, "/First 21 0 R /Last 22 0 R /Count 3",
                          {"/Title (Intro) /Parent 20 0 R /Next 22 0 R /F 2 /C [1 0.5 0]",
                           "/Title (Body) /Parent 20 0 R /Prev 21 0 R /First 23 0 R /Last 23 0 R /Count 1",
                           "/Title (Details) /Parent 22 0 R"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* intro = root->GetChild(0);
  TkxPDOutlineFlag flags = intro->GetFlags();
  EXPECT_TRUE(flags.Bold);
  EXPECT_FALSE(flags.Italic);
  flags.Italic = true;
  intro->SetFlags(flags);
  // Bold is 2 and italic is 1, so adding italic to the flags that were read gives 3 without losing
  // bold.
  EXPECT_EQ(Entry(intro, "F"), "3");
  TkxPDColorValue color;
  EXPECT_TRUE(intro->GetColor(color));
  EXPECT_EQ(color.ColorSpace, TkxPDColorSpaceType::DeviceRGB);
  EXPECT_DOUBLE_EQ(color.Value[1], 0.5);
  // This item has no /C, and the false result tells that apart from a colour that happens to be
  // black.
  EXPECT_FALSE(root->GetChild(1)->GetColor(color));
  TkxPDColorValue cmyk{TkxPDColorSpaceType::DeviceCMYK, {0.1, 0.2, 0.3, 0.4}};
  intro->SetColor(cmyk);
  EXPECT_EQ(Entry(intro, "C"), "[0.1 0.2 0.3]");

  // The search starts at the item it is called on and goes on to the siblings after it. That is
  // how "Details" is found from Intro, which has no children: it lies under Body, the next
  // sibling. With siblings only, Body is found but not its child.
  EXPECT_EQ(intro->GetByTitle(u"details", ottDepthFirst, otdChildrenOnly)->GetTitle(), u"Details");
  EXPECT_EQ(intro->GetByTitle(u"details", ottDepthFirst, otdFullSubtree)->GetTitle(), u"Details");
  EXPECT_EQ(intro->GetByTitle(u"details", ottDepthFirst, otdSiblingsOnly), nullptr);
  // The root has no siblings, so this kind of search cannot reach the items below it.
  EXPECT_EQ(root->GetByTitle(u"BODY", ottDepthFirst, otdSiblingsOnly), nullptr);
  EXPECT_EQ(intro->GetByTitle(u"BODY", ottDepthFirst, otdSiblingsOnly), root->GetChild(1));
  EXPECT_EQ(root->TraverseNGetBookMark(intro, "Body", 1), root->GetChild(1));
  // This search compares titles exactly, unlike GetByTitle, which ignores case.
  EXPECT_EQ(root->TraverseNGetBookMark(intro, "body", 1), nullptr);
  EXPECT_EQ(root->TraverseNGetBookMark(intro, "Body", 0), nullptr);
}

TEST(Outline, ActionsAndDestinationsOfItems) {
  TNavDoc file(OutlinePdf(2, "/First 21 0 R /Last 23 0 R /Count 3",
                          {"/Title (A) /Parent 20 0 R /Next 22 0 R /A << /S /GoTo /D [4 0 R /FitH 300] >>",
                           "/Title (B) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R /A 5 /Dest /FitB",
                           "/Title (C) /Parent 20 0 R /Prev 22 0 R /Dest (named)"}));
  TkxPDBookmark* root = file.Doc.GetBookmarkRoot();
  TkxPDBookmark* a = root->GetChild(0);
  TkxPDBookmark* b = root->GetChild(1);
  TkxPDBookmark* c = root->GetChild(2);
  ASSERT_NE(a->GetAction(), nullptr);
  EXPECT_EQ(a->GetAction()->GetDest()->GetPage(), file.Doc.GetPage(2));
  // A display option on its own, without an array around it, still gives a destination, but one
  // with no page. Callers must be ready for a null GetPage.
  EXPECT_EQ(b->GetDestination()->GetDisplayOption(), TkxPageDisplayOptions::FitBoundingBox);
  EXPECT_EQ(b->GetDestination()->GetPage(), nullptr);
  // The file keeps no named destinations, so the name cannot be resolved and the item reads as
  // having no target.
  EXPECT_EQ(c->GetDestination(), nullptr);
  // /A is a number and not an action, which is reported by an exception. The entry has to be gone
  // even so, as the next check shows.
  EXPECT_THROW(b->RemoveAction(), PDModelException::ExBadAction);
  EXPECT_EQ(DictOf(b)->LookupRefObj("A"), nullptr);

  // A destination written as it is; an action as a new indirect dictionary.
  TkxPDRect top(0, 100, 0, 0);
  b->SetDestination(std::make_unique<TkxPDDestination>(&file.Doc, file.Doc.GetPage(1), TkxPageDisplayOptions::FitHeight, &top));
  // SetDestination writes the rectangle as given, so top 100 stays 100. AddNewChild would have
  // measured it from the top of the page instead.
  EXPECT_EQ(Entry(b, "Dest"), "[3 0 R /FitH 100]");
  auto uri = std::make_unique<TkxPDURIAction>("http://c");
  c->SetAction(std::move(uri));
  // An item has either a destination or an action, so setting the action takes out the /Dest that
  // was there.
  EXPECT_EQ(DictOf(c)->LookupRefObj("Dest"), nullptr);
  EXPECT_TRUE(DictOf(c)->LookupRefObj("A")->IsIndirectRef());
  a->RemoveAction();
  EXPECT_EQ(a->GetAction(), nullptr);

  // A new target of the other kind replaces the one read before.
  ASSERT_NE(b->GetDestination(), nullptr);
  b->SetAction(std::make_unique<TkxPDURIAction>("http://b"));
  EXPECT_EQ(b->GetDestination(), nullptr);
  ASSERT_NE(dynamic_cast<TkxPDURIAction*>(b->GetAction()), nullptr);
  b->SetDestination(std::make_unique<TkxPDDestination>(&file.Doc, file.Doc.GetPage(1), TkxPageDisplayOptions::FitAll, nullptr));
  // The same exchange the other way round: setting a destination drops the action, and the getter
  // must return null for it.
  EXPECT_EQ(b->GetAction(), nullptr);
  ASSERT_NE(b->GetDestination(), nullptr);
  EXPECT_EQ(b->GetDestination()->GetPage(), file.Doc.GetPage(1));

  const auto out = file.Save("items.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const auto items = navtest::MutoolOutline(out);
  ASSERT_EQ(items.size(), 3u);
  // In the saved file B carries only its last target, page 1, and C the address set through its
  // action.
  EXPECT_EQ(items[1].Page, 1);
  EXPECT_EQ(items[2].Target, "http://c");
}

}  // namespace
