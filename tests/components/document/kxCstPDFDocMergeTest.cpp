// Merging and page transfer through the component: page order against qpdf's own merge
// (`qpdf --empty --pages ... --`, page by page through pdftotext), page counts through
// pdfinfo, merged outlines through qpdf and mutool, the events, and who frees a shared
// engine document.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "components/document/kxPDFDoc.h"
#include "engine/document/PDModelException.h"
#include "engine/objects/PDBaseExceptions.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "tests/components/document/NavigationTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::U;
using navcomp::TItem;
using navcomp::TOutlineLine;
namespace fs = std::filesystem;

// Returns the number after "Pages:" in pdfinfo's report, or -1 if there is no such line. The
// report is held in a named string because the match keeps iterators into it; a temporary would be
// gone before m[1] is read.
int PdfInfoPages(const fs::path& APath) {
  const std::string info = pagetest::RunOracle({"pdfinfo", APath.string()}).Output;
  std::smatch m;
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// One page's text; warnings about the file stay out of it.
std::string PageText(const fs::path& APath, int APage) {
  // The same number as first and last page limits the output to that page, counted from 1; the
  // final "-" sends the text to standard output instead of a file.
  return pagetest::RunOracle(
             {"pdftotext", "-q", "-f", std::to_string(APage), "-l", std::to_string(APage), APath.string(), "-"})
      .Output;
}

// AOutput holds the pages qpdf's merge of AInputs holds, in the same order.
void ExpectSameAsQpdfMerge(const fs::path& AOutput, const std::vector<fs::path>& AInputs,
                           const testsupport::TempDir& ADir) {
  // The name is fixed, so a test must not save its own output as "qpdf-merge.pdf" in the same
  // folder; it would be compared with itself or overwritten.
  const fs::path reference = ADir / "qpdf-merge.pdf";
  std::vector<std::string> args = {"qpdf", "--empty", "--pages"};
  for (const fs::path& input : AInputs) args.push_back(input.string());
  // "--" ends the list of page sources, and only after it comes the output name. As qpdf starts
  // from an empty document, the reference holds the pages of the inputs in list order and nothing
  // else.
  args.insert(args.end(), {"--", reference.string()});
  // An ASSERT in a helper leaves only the helper, not the test that called it; the helper must
  // return void for it to compile.
  ASSERT_EQ(testsupport::RunTool(args).ExitCode, 0);
  EXPECT_TRUE(pagetest::QpdfCheckClean(AOutput));
  const int count = PdfInfoPages(reference);
  // Equal counts are required first, so that the loop asks both files only for pages they have.
  ASSERT_EQ(PdfInfoPages(AOutput), count);
  for (int page = 1; page <= count; ++page)
    EXPECT_EQ(PageText(AOutput, page), PageText(reference, page)) << "page " << page;
}

// The first words of each page of a file.
std::vector<std::string> PageWords(const fs::path& APath) {
  // Only line ends and spaces at the end are cut. A page without text stays in the list as an
  // empty string, so the positions still match the page order.
  std::vector<std::string> words;
  for (const std::string& text : pagetest::PagesText(APath)) {
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) trimmed.pop_back();
    words.push_back(trimmed);
  }
  return words;
}

// Records what a component reports. The handlers hold a pointer to this object, so it must not be
// moved or destroyed while the component still raises events. Attach replaces handlers set before,
// and a log attached halfway through a test holds only what follows.
struct TEventLog {
  std::vector<std::string> Status;
  std::vector<std::tuple<TkxOperation, int32_t, int32_t>> Progress;
  void Attach(TkxCustomPDFDocument& ADoc) {
    ADoc.OnStatusMessage = [this](TkxCustomPDFDocument*, const std::u16string& AText) {
      Status.push_back(rtl::WideToUtf8(AText));
    };
    ADoc.OnOperationProgress = [this](TkxCustomPDFDocument*, TkxOperation AOperation, int32_t ACurrent,
                                      int32_t ATotal) { Progress.emplace_back(AOperation, ACurrent, ATotal); };
  }
};

class ComponentMerge : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("mutool");
    PD_SKIP_WITHOUT_TOOL("pdftotext");
    PD_SKIP_WITHOUT_TOOL("pdfinfo");
    // The files differ in page count (2, 3, 1 and 2) and in their text, so a wrong order shows in
    // either. A has a nested outline, B a flat one, C none. In the order A, B, C, X their first
    // pages are 1, 3, 6 and 7, from which the expected outline pages below follow.
    A = navcomp::WriteOutlinedPdf(Dir, "A.pdf", 2, "Alpha", {{"Alpha start", 1, {{"Alpha two", 2, {}}}}});
    B = navcomp::WriteOutlinedPdf(Dir, "B.pdf", 3, "Beta", {{"Beta start", 1, {}}, {"Beta three", 3, {}}});
    C = navcomp::WriteOutlinedPdf(Dir, "C.pdf", 1, "Gamma");
    X = navcomp::WriteOutlinedPdf(Dir, "X.pdf", 2, "Base", {{"Base two", 2, {}}});
  }
  // Writes the component's document to the test's folder and returns the path, ready for the
  // outside tools.
  fs::path Save(TkxCustomPDFDocument& ADoc, const std::string& AName) {
    const fs::path out = Dir / AName;
    ADoc.SaveToFile(U(out), false, false);
    return out;
  }

  testsupport::TempDir Dir;
  fs::path A, B, C, X;
};

TEST_F(ComponentMerge, FilesIntoAnEmptyComponentKeepListOrder) {
  TkxPDFDocument doc;
  TEventLog log;
  log.Attach(doc);
  doc.MergeDocs(std::vector<std::u16string>{U(A), U(B), U(C)});
  EXPECT_EQ(log.Status, (std::vector<std::string>{"Merging File: A.pdf", "Merging File: B.pdf",
                                                  "Merging File: A.pdf", "3 documents merged successfully"}));
  EXPECT_EQ(log.Progress, (std::vector<std::tuple<TkxOperation, int32_t, int32_t>>{
                              {opMerge, 1, 3}, {opMerge, 2, 3}, {opMerge, 1, 3}}));
  EXPECT_EQ(doc.GetPageCount(), 6);
  ExpectSameAsQpdfMerge(Save(doc, "merged.pdf"), {A, B, C}, Dir);
}

TEST_F(ComponentMerge, FilesGoBeforeTheLoadedPages) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(X), u""));
  doc.MergeDocs(std::vector<std::u16string>{U(A), U(B)});
  const fs::path out = Save(doc, "merged.pdf");
  // Five pages, two of A and three of B, now stand before X, so the target of its entry moves from
  // page 2 to page 7.
  ExpectSameAsQpdfMerge(out, {A, B, X}, Dir);
  // Without moIncludeOutlines only the loaded document's outline is there.
  navcomp::ExpectOutline(out, {{1, "Base two", 7}});
}

TEST_F(ComponentMerge, OutlinesKeepOneEntryPerMergedDocumentAtItsFirstPage) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(X), u""));
  doc.SetMergeOptions({moIncludeOutlines});
  std::vector<std::u16string> seen;
  // The file name and title come by reference. A title set here makes an entry for the merged
  // document, with that document's own items one level below it; left empty, the items stay at the
  // top level, as the next test shows.
  doc.OnBookmarkMerge = [&](TkxCustomPDFDocument*, std::u16string& AFileName, std::u16string& ATitle,
                            TkxPDFAction*&, TkxBookmarkAttribute*&) {
    seen.push_back(AFileName);
    ATitle = fs::path(AFileName).filename().u16string();
  };
  doc.MergeDocs(std::vector<std::u16string>{U(A), U(B), U(C)});
  // The event comes for the last file first, the reverse of the list, and also for C, which ends
  // up without an entry. A handler must not rely on list order.
  EXPECT_EQ(seen, (std::vector<std::u16string>{U(C), U(B), U(A)}));
  const fs::path out = Save(doc, "merged.pdf");
  // Expected pages: "Beta three" is page 3 of B after two pages of A, so 5; "Base two" is page 2
  // of X after 2 + 3 + 1 pages, so 8.
  ExpectSameAsQpdfMerge(out, {A, B, C, X}, Dir);
  // C has no outline: it gets no entry.
  navcomp::ExpectOutline(out, {{1, "A.pdf", 1},
                               {2, "Alpha start", 1},
                               {3, "Alpha two", 2},
                               {1, "B.pdf", 3},
                               {2, "Beta start", 3},
                               {2, "Beta three", 5},
                               {1, "Base two", 8}});
}

TEST_F(ComponentMerge, WithoutATitleTheCopiesStandAtTheTopInPageOrder) {
  TkxPDFDocument doc;
  doc.SetMergeOptions({moIncludeOutlines});
  int raised = 0;
  doc.OnBookmarkMerge = [&](TkxCustomPDFDocument*, std::u16string&, std::u16string& ATitle, TkxPDFAction*& AAction,
                            TkxBookmarkAttribute*&) {
    ++raised;
    EXPECT_TRUE(ATitle.empty());
    // The handler is offered a ready action. The cast gives null for any other kind of action, and
    // the check after it leaves only the lambda if it fails.
    auto* goTo = dynamic_cast<TkxPDFGoToAction*>(AAction);
    ASSERT_NE(goTo, nullptr);
    // Page 1 holds for both events although B ends up starting on page 3: documents are put in
    // front one at a time, the last first, so each one begins at page 1 when its event is raised.
    EXPECT_EQ(goTo->GetPageNo(), 1);
  };
  doc.MergeDocs(std::vector<std::u16string>{U(A), U(B), U(X)});
  // Three files, two events. In an empty component one source's document takes the place of the
  // loaded one, so its outline is already there; with a document loaded, as in the test before,
  // three files raise three.
  EXPECT_EQ(raised, 2);
  navcomp::ExpectOutline(Save(doc, "merged.pdf"), {{1, "Alpha start", 1},
                                                   {2, "Alpha two", 2},
                                                   {1, "Beta start", 3},
                                                   {1, "Beta three", 5},
                                                   {1, "Base two", 7}});
}

// A merged outline shows what the source's does, its pages shifted: each item's own
// view (an XYZ position, a rectangle), its URI action, and its colour and style.
TEST_F(ComponentMerge, MergedOutlinesKeepTargetsAndStyles) {
  // Object 10 is the outline root and 11 to 13 are its items, chained by /Next and /Prev; a change
  // to one link needs the matching change in its neighbour and in /First, /Last or /Count. Item 11
  // points to object 4, the second page, and item 13 to object 3, the first. In /F, 1 means italic
  // and 2 bold.
  const std::map<uint32_t, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"},
      {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"},
      {10, "<< /Type /Outlines /First 11 0 R /Last 13 0 R /Count 3 >>"},
      {11, "<< /Title (XYZ item) /Parent 10 0 R /Next 12 0 R /Dest [4 0 R /XYZ 0 806 0] /C [1 0 0] /F 2 >>"},
      {12, "<< /Title (URI item) /Parent 10 0 R /Prev 11 0 R /Next 13 0 R "
           "/A << /S /URI /URI (https://example.com/a) >> /F 1 >>"},
      {13, "<< /Title (GoTo item) /Parent 10 0 R /Prev 12 0 R "
           "/A << /S /GoTo /D [3 0 R /FitR 10 20 300 400] >> /C [0 0.5 1] >>"}};
  const fs::path source = Dir / "styled.pdf";
  testsupport::WriteFile(source, pagetest::BuildNumberedPdf(objects));
  TkxPDFDocument doc;
  doc.SetMergeOptions({moIncludeOutlines});
  doc.MergeDocs(std::vector<std::u16string>{U(X), U(source)});
  const fs::path out = Save(doc, "merged.pdf");

  // mutool's lines of the source (without its warnings), with its pages after X's two.
  const auto lines = [](const fs::path& APath) {
    // Only lines that begin with "|" are kept, which drops mutool's other output. That is enough
    // because both outlines are flat; items with children are marked differently.
    std::istringstream listed(pagetest::RunOracle({"mutool", "show", APath.string(), "outline"}).Output);
    std::string items;
    for (std::string line; std::getline(listed, line);)
      if (line.rfind("|", 0) == 0) items += line + "\n";
    return items;
  };
  // X's two pages come first, so page 1 becomes 3 and page 2 becomes 4. No new number matches
  // either pattern, so the two passes do not disturb each other. The patterns would also match the
  // start of "#page=10", which a source of two pages cannot contain.
  const std::string shifted = std::regex_replace(
      std::regex_replace(lines(source), std::regex("#page=2"), "#page=4"), std::regex("#page=1"), "#page=3");
  EXPECT_EQ(lines(out), lines(X) + shifted);

  const QJsonObject json =
      navcomp::ParseJson(pagetest::RunOracle({"qpdf", "--json=2", "--json-key=qpdf", out.string()}).Output);
  std::map<std::string, QJsonObject> items;
  // In qpdf's JSON the second element of the "qpdf" array maps each object to its content. Stream
  // objects have no "value" entry; they give an empty object here and drop out at the title test.
  for (const QJsonValue& value : json.value("qpdf").toArray().at(1).toObject()) {
    const QJsonObject item = value.toObject().value("value").toObject();
    // The titles serve as keys, so they must differ within the file. qpdf writes text strings with
    // the prefix "u:", which is why the lookups below carry it.
    if (item.contains("/Title")) items[item.value("/Title").toString().toStdString()] = item;
  }
  // Looking up an unknown title creates an empty item and gives an empty list, so a missing item
  // shows as a wrong colour, not as a crash.
  const auto color = [&](const std::string& ATitle) {
    std::vector<double> values;
    for (const QJsonValue& value : items[ATitle].value("/C").toArray()) values.push_back(value.toDouble());
    return values;
  };
  ASSERT_EQ(items.count("u:XYZ item"), 1u);
  EXPECT_EQ(color("u:XYZ item"), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(items["u:XYZ item"].value("/F").toInt(), 2);
  EXPECT_EQ(items["u:URI item"].value("/F").toInt(), 1);
  EXPECT_EQ(color("u:GoTo item"), (std::vector<double>{0, 0.5, 1}));
}

TEST_F(ComponentMerge, StreamsAndComponentsInListOrder) {
  rtl::TMemoryStream streamA, streamC;
  const std::string a = testsupport::ReadFile(A), c = testsupport::ReadFile(C);
  streamA.WriteBuffer(a.data(), static_cast<int64_t>(a.size()));
  streamC.WriteBuffer(c.data(), static_cast<int64_t>(c.size()));
  TkxPDFDocument componentB;
  ASSERT_TRUE(componentB.LoadFromFile(U(B), u""));
  TkxPDFDocument unloaded;
  TkxPDFDocument doc;
  TEventLog log;
  log.Attach(doc);
  // The empty item, the component without a document and the null stream add no pages and raise no
  // error, but they keep their places: B is reported as item 3, and the total stays 6 in both the
  // progress and the closing message.
  doc.MergeDocs(std::vector<TkxMergeItem>{&streamA, std::monostate{}, &componentB, &unloaded,
                                          static_cast<rtl::TStream*>(nullptr), &streamC});
  // A stream has no file name, so the message ends after the colon.
  EXPECT_EQ(log.Status.front(), "Merging File: ");
  EXPECT_EQ(log.Status.back(), "6 documents merged successfully");
  EXPECT_EQ(log.Progress, (std::vector<std::tuple<TkxOperation, int32_t, int32_t>>{
                              {opMerge, 1, 6}, {opMerge, 3, 6}, {opMerge, 1, 6}}));
  ExpectSameAsQpdfMerge(Save(doc, "merged.pdf"), {A, B, C}, Dir);
  // The caller's component is untouched.
  EXPECT_EQ(componentB.GetPageCount(), 3);
}

TEST_F(ComponentMerge, AComponentMergedWithItselfDoublesItsPages) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(A), u""));
  // Source and target are the same component here, so its two pages have to be read while it is
  // being extended, and the result has four.
  doc.MergeDocs(std::vector<TkxMergeItem>{&doc});
  ExpectSameAsQpdfMerge(Save(doc, "twice.pdf"), {A, A}, Dir);
}

TEST_F(ComponentMerge, AGivenUpPasswordMergesNothing) {
  const fs::path locked = Dir / "locked.pdf";
  // The second level is used, so the list of levels must hold at least two.
  comptest::Encrypt(A, locked, comptest::Levels()[1], "user", "owner");
  TkxPDFDocument doc;
  // No handler is attached, so the locked file cannot be opened. B before it in the list could be,
  // but the merge is all or nothing and the component stays empty.
  doc.MergeDocs(std::vector<std::u16string>{U(B), U(locked)});
  EXPECT_FALSE(doc.GetIsLoaded());
  EXPECT_EQ(doc.GetPageCount(), 0);
  // A source asks the component's handler.
  comptest::TPasswordScript script;
  script.Answers = {u"user"};
  script.Attach(doc);
  doc.MergeDocs(std::vector<std::u16string>{U(locked), U(B)});
  // One question with the number 0: the first answer opened the file, and B did not ask at all.
  EXPECT_EQ(script.Tries, std::vector<int32_t>{0});
  EXPECT_EQ(PageWords(Save(doc, "merged.pdf")), (std::vector<std::string>{"Alpha 1", "Alpha 2", "Beta 1", "Beta 2", "Beta 3"}));
  // A missing file raises an exception, while a password given up ends the merge without one.
  EXPECT_THROW(doc.MergeDocs(std::vector<std::u16string>{U(Dir / "missing.pdf")}), EFileNotFound);
}

// ---- Who frees a shared engine document

class ComponentMergeOwnership : public ComponentMerge {
protected:
  // Q shares P's document.
  void Share(TkxPDFDocument& P, TkxPDFDocument& Q) {
    ASSERT_TRUE(P.LoadFromFile(U(A), u""));
    // Q has to be empty and P the only item. Then there is nothing to combine, and Q takes over
    // P's engine document itself instead of a copy of its pages.
    Q.MergeDocs(std::vector<TkxMergeItem>{&P});
    ASSERT_TRUE(Q.GetIsLoaded());
    ASSERT_EQ(Q.GetPageCount(), 2);
  }
  // The page count alone could come from a stored number; saving and reading the text makes the
  // component go through the engine document, which fails if that is already freed.
  void ExpectAlphaDocument(TkxPDFDocument& ADoc, const std::string& AName) {
    EXPECT_EQ(ADoc.GetPageCount(), 2);
    EXPECT_EQ(PageWords(Save(ADoc, AName)), (std::vector<std::string>{"Alpha 1", "Alpha 2"}));
  }
};

TEST_F(ComponentMergeOwnership, TheOwnerMayGoFirst) {
  // The owner is on the heap so that the test can destroy it at a chosen moment, while the sharer
  // still uses the common document.
  auto owner = std::make_unique<TkxPDFDocument>();
  TkxPDFDocument sharer;
  Share(*owner, sharer);
  owner.reset();
  ExpectAlphaDocument(sharer, "sharer.pdf");
}

TEST_F(ComponentMergeOwnership, TheSharerMayGoFirst) {
  TkxPDFDocument owner;
  auto sharer = std::make_unique<TkxPDFDocument>();
  Share(owner, *sharer);
  // The opposite order: the sharer's end must not free what the owner still holds.
  sharer.reset();
  ExpectAlphaDocument(owner, "owner.pdf");
}

TEST_F(ComponentMergeOwnership, ResetsAndReloadsLeaveTheOtherOneItsDocument) {
  TkxPDFDocument owner, sharer;
  Share(owner, sharer);
  sharer.Reset();
  EXPECT_FALSE(sharer.GetIsLoaded());
  EXPECT_EQ(owner.GetPageCount(), 2);
  // The sharer is empty again after its Reset, as Share requires. The owner loads A anew on the
  // way, so both start from a new common document.
  Share(owner, sharer);
  // A reload of the owner gets a document of its own.
  ASSERT_TRUE(owner.LoadFromFile(U(B), u""));
  EXPECT_EQ(owner.GetPageCount(), 3);
  // The owner now has B's three pages, while the sharer still has the two of A: the reload let go
  // of the common document and did not change it.
  ExpectAlphaDocument(sharer, "sharer.pdf");
  TkxPDFDocument third;
  ASSERT_TRUE(third.LoadFromFile(U(A), u""));
  TkxPDFDocument fourth;
  Share(third, fourth);
  // Set through one component and read through the other: the path is kept in the engine document,
  // so both see it. Changing it must not unload the pages either.
  third.SetCMapPath(u"/tmp/cmaps/");
  EXPECT_TRUE(third.GetIsLoaded());
  EXPECT_EQ(third.GetPageCount(), 2);
  EXPECT_EQ(fourth.GetCMapPath(), u"/tmp/cmaps/");
}

TEST_F(ComponentMergeOwnership, ASourceLoadedFromAStreamOutlivesTheMergeList) {
  // The only item that loads becomes this component's document; its source component
  // goes with the merge list at the save.
  rtl::TMemoryStream stream;
  const std::string a = testsupport::ReadFile(A);
  stream.WriteBuffer(a.data(), static_cast<int64_t>(a.size()));
  TkxPDFDocument unloaded;
  TkxPDFDocument doc;
  doc.MergeDocs(std::vector<TkxMergeItem>{&stream, &unloaded});
  ASSERT_TRUE(doc.GetIsLoaded());
  const fs::path out = Dir / "adopted.pdf";
  // The last argument is true here, unlike in Save. The file and the component must both still
  // have the two pages afterwards, although the source component is gone.
  doc.SaveToFile(U(out), false, true);
  EXPECT_EQ(PageWords(out), (std::vector<std::string>{"Alpha 1", "Alpha 2"}));
  EXPECT_EQ(doc.GetPageCount(), 2);
  doc.MergeDocs(std::vector<TkxMergeItem>{&stream, &unloaded});
  // This time no save comes in between, so Reset has to clear away the adopted document and the
  // merge list that still holds its source, without freeing anything twice.
  doc.Reset();
  EXPECT_EQ(doc.GetPageCount(), 0);
}

TEST_F(ComponentMergeOwnership, SharingComponentsHearTheLoad) {
  TkxPDFDocument owner, sharer;
  comptest::TMessageLog messages;
  comptest::TRecordingControl control("sharer", messages);
  sharer.RegisterLinkedControl(&control);
  Share(owner, sharer);
  EXPECT_EQ(messages.Count(CM_PDFDOCUMENTCHANGED), 1);
  // The control was declared after the sharer and is destroyed before it. Without this call the
  // sharer's destructor would send its message to a control that no longer exists.
  sharer.UnRegisterLinkedControl(&control);
}

// ---- Appending, inserting, extracting, deleting and moving pages

TEST_F(ComponentMerge, AppendingBuildsADocumentOfTheListedPages) {
  TkxPDFDocument source;
  ASSERT_TRUE(source.LoadFromFile(U(B), u""));
  TkxPDFDocument doc;
  TEventLog log;
  log.Attach(doc);
  // The component is empty, so the append makes its document. The pages come in the order of the
  // list, 3 before 1, and the progress counts pages, not files.
  doc.AppendPagesFrom(source, u"3,1");
  EXPECT_EQ(log.Status, std::vector<std::string>{"Appending Pages..."});
  EXPECT_EQ(log.Progress, (std::vector<std::tuple<TkxOperation, int32_t, int32_t>>{{opAppend, 1, 2}, {opAppend, 2, 2}}));
  // "2-" runs from page 2 to the last page; A has two, so this adds one.
  doc.AppendPagesFrom(U(A), u"2-");
  // The component is its own source: its first page at this moment is "Beta 3", which is added
  // again at the end.
  doc.AppendPagesFrom(doc, u"1");
  EXPECT_EQ(PageWords(Save(doc, "appended.pdf")), (std::vector<std::string>{"Beta 3", "Beta 1", "Alpha 2", "Beta 3"}));
}

TEST_F(ComponentMerge, AppendingFailuresChangeNothing) {
  TkxPDFDocument doc;
  // The error is the engine's own type here, not the EFileNotFound that MergeDocs raises for a
  // missing file, so a caller of both has to catch both.
  EXPECT_THROW(doc.AppendPagesFrom(U(Dir / "missing.pdf"), u""), pdcore::PDBaseExceptions::ExFileNotFound);
  EXPECT_THROW(doc.AppendPagesFrom(U(A), u"3"), EInvalidPageError);
  const fs::path locked = Dir / "locked.pdf";
  comptest::Encrypt(A, locked, comptest::Levels()[0], "user", "owner");
  // A locked file raises an exception, where MergeDocs returns quietly with nothing merged.
  EXPECT_THROW(doc.AppendPagesFrom(U(locked), u""), pdcore::PDModelException::ExPasswordRequired);
  EXPECT_FALSE(doc.GetIsLoaded());
}

TEST_F(ComponentMerge, InsertedPagesKeepTheirListedOrder) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(X), u""));
  doc.AppendPagesFrom(U(C), u"");
  // Attached only after the append, so the log holds the messages of the insert alone.
  TEventLog log;
  log.Attach(doc);
  // The position is the number of pages that stay in front. The document is Base 1, Base 2, Gamma
  // 1, so the new pages go between Base 2 and Gamma 1, with page 2 of B before page 1.
  doc.InsertPagesFrom(U(B), u"2,1", 2);
  EXPECT_EQ(log.Status, std::vector<std::string>{"Inserting Pages..."});
  EXPECT_EQ(log.Progress, (std::vector<std::tuple<TkxOperation, int32_t, int32_t>>{{opInsert, 1, 2}, {opInsert, 2, 2}}));
  TkxPDFDocument source;
  ASSERT_TRUE(source.LoadFromFile(U(A), u""));
  doc.InsertPagesFrom(source, u"2", 0);
  // The document has six pages now, 2 + 1 + 2 + 1, so positions 0 to 6 are valid and 7 is the
  // first one too high. The error carries the position that was refused.
  comptest::ExpectInvalidPage([&] { doc.InsertPagesFrom(source, u"1", 7); }, 7);
  comptest::ExpectInvalidPage([&] { doc.InsertPagesFrom(U(A), u"1", -1); }, -1);
  EXPECT_THROW(doc.InsertPagesFrom(source, u"3", 1), EInvalidPageError);
  EXPECT_EQ(PageWords(Save(doc, "inserted.pdf")),
            (std::vector<std::string>{"Alpha 2", "Base 1", "Base 2", "Beta 2", "Beta 1", "Gamma 1"}));
  // Nothing without a loaded document.
  TkxPDFDocument empty;
  // Unlike an append, an insert does not make a document; it returns without an error and the
  // component stays empty.
  empty.InsertPagesFrom(U(A), u"1", 0);
  EXPECT_FALSE(empty.GetIsLoaded());
}

TEST_F(ComponentMerge, ExtractingWritesTheListedPagesAndKeepsTheSource) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(B), u""));
  TEventLog log;
  log.Attach(doc);
  const fs::path one = Dir / "one.pdf";
  doc.ExtractPagesTo(U(one), u"1");
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_EQ(PdfInfoPages(one), 1);
  EXPECT_EQ(PageWords(one), std::vector<std::string>{"Beta 1"});
  EXPECT_EQ(log.Status.front(), "Extracting Pages...");
  EXPECT_EQ(log.Progress, (std::vector<std::tuple<TkxOperation, int32_t, int32_t>>{{opExtract, 1, 1}}));

  TkxPDFDocument target;
  ASSERT_TRUE(target.LoadFromFile(U(X), u""));
  comptest::TMessageLog messages;
  comptest::TRecordingControl control("target", messages);
  target.RegisterLinkedControl(&control);
  // The target held X's pages; they are replaced and not extended, so only the two extracted ones
  // are left. Its controls are told once.
  doc.ExtractPagesTo(target, u"3,2");
  EXPECT_EQ(messages.Count(CM_PDFDOCUMENTCHANGED), 1);
  // The control is declared after the target and so destroyed first; it has to be taken out before
  // the target sends its last message.
  target.UnRegisterLinkedControl(&control);
  EXPECT_EQ(PageWords(Save(target, "target.pdf")), (std::vector<std::string>{"Beta 3", "Beta 2"}));
  // Extracting replaces the target's document, so a component cannot be its own target, although
  // it can append from itself.
  EXPECT_THROW(doc.ExtractPagesTo(doc, u"1"), EPDFException);
  EXPECT_THROW(doc.ExtractPagesTo(U(Dir / "bad.pdf"), u"4"), EInvalidPageError);
  // The page range is checked before the output is created, so a bad one leaves no file behind.
  EXPECT_FALSE(fs::exists(Dir / "bad.pdf"));
  EXPECT_EQ(doc.GetPageCount(), 3);
}

// 30 pages sharing two fonts, one with its program embedded: the pages that one call
// extracts or appends share one copy of each, as qpdf's page selection keeps them.
TEST_F(ComponentMerge, PagesOfOneCallShareTheResourcesTheyShared) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  PD_SKIP_WITHOUT_TOOL("fc-match");
  // The format prints the path alone, with no line end, so the output can be used as a file name
  // as it is.
  const std::string fontFile = testsupport::RunTool({"fc-match", "-f", "%{file}", "DejaVu Sans"}).Output;
  ASSERT_TRUE(fs::exists(fontFile)) << fontFile;
  const std::string program = testsupport::ReadFile(fontFile);
  std::map<uint32_t, std::string> objects = {
      {3, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 "
          "/FontDescriptor 4 0 R /Encoding /WinAnsiEncoding >>"},
      {4, "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
          "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 5 0 R >>"},
      {5, "<< /Length " + std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}};
  std::string kids;
  constexpr int kPages = 30;
  for (int i = 1; i <= kPages; ++i) {
    // Each page takes an even number and its content the odd one after it: 12 and 13 for the first
    // page, 70 and 71 for the last. That keeps clear of objects 1 to 6, which the document and its
    // fonts use.
    const uint32_t page = 10 + 2 * static_cast<uint32_t>(i);
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                    " 0 R /Resources << /Font << /F1 3 0 R /F2 6 0 R >> >> >>";
    const std::string text =
        "BT /F1 20 Tf 72 700 Td (Shared " + std::to_string(i) + ") Tj /F2 12 Tf 0 -30 Td (x) Tj ET";
    objects[page + 1] = "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
    kids += std::to_string(page) + " 0 R ";
  }
  // The page tree is written after the loop because only then is the list of kids complete.
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  const fs::path shared = Dir / "shared.pdf";
  testsupport::WriteFile(shared, pagetest::BuildNumberedPdf(objects));

  // 23 pages with gaps. The same range is spelled out again in the qpdf call below, and both have
  // to be changed together.
  const std::u16string range = u"1-20,22,25,30";
  const fs::path qpdf = Dir / "qpdf.pdf";
  pagetest::RunOracle({"qpdf", "--empty", "--pages", shared.string(), "1-20,22,25,30", "--", qpdf.string()});
  const auto fontsListed = [](const fs::path& APath) {
    const std::string listing = pagetest::RunOracle({"pdffonts", APath.string()}).Output;
    // pdffonts prints two heading lines and then one line for each font.
    return std::count(listing.begin(), listing.end(), '\n') - 2;
  };
  TkxPDFDocument source;
  ASSERT_TRUE(source.LoadFromFile(U(shared), u""));
  const fs::path extracted = Dir / "extracted.pdf";
  source.ExtractPagesTo(U(extracted), range);
  TkxPDFDocument appended;
  appended.AppendPagesFrom(U(shared), range);
  const fs::path appendedFile = Save(appended, "appended.pdf");
  TkxPDFDocument inserted;
  ASSERT_TRUE(inserted.LoadFromFile(U(C), u""));
  inserted.InsertPagesFrom(U(shared), range, 1);
  const fs::path insertedFile = Save(inserted, "inserted.pdf");
  const auto size = [](const fs::path& APath) { return static_cast<double>(fs::file_size(APath)); };
  // The inserted pages join C's page, with its own font.
  for (const auto& [out, fonts] : {std::pair{extracted, 2}, {appendedFile, 2}, {insertedFile, 3}}) {
    SCOPED_TRACE(out.filename().string());
    // The tenth on top leaves room for differences in writing. A copy of the embedded font program
    // for each of the 23 pages would go far beyond it.
    EXPECT_LE(size(out), 1.1 * size(qpdf)) << size(out) << " against qpdf's " << size(qpdf);
    EXPECT_EQ(fontsListed(out), fonts);
  }
}

TEST_F(ComponentMerge, DeletingTakesTheLastListedPageFirst) {
  // The order matters because every deletion renumbers the pages after it. "1,2" deletes 2 and
  // then 1, which leaves Beta 3. "2,1" deletes 1 first; Beta 3 is then page 2 and goes next, which
  // leaves Beta 2.
  const struct {
    const char16_t* Range;
    std::vector<std::string> Left;
    const char* Status;
  } cases[] = {
      {u"1,2", {"Beta 3"}, "2 pages deleted"},
      {u"2,1", {"Beta 2"}, "2 pages deleted"},
      {u"3", {"Beta 1", "Beta 2"}, "1 pages deleted"},
  };
  for (const auto& c : cases) {
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(U(B), u""));
    TEventLog log;
    log.Attach(doc);
    doc.DeletePages(c.Range);
    EXPECT_EQ(log.Status, std::vector<std::string>{c.Status}) << rtl::WideToUtf8(c.Range);
    // Each case saves under the same name, so the text is read before the next save replaces the
    // file.
    EXPECT_EQ(PageWords(Save(doc, "deleted.pdf")), c.Left) << rtl::WideToUtf8(c.Range);
  }
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(B), u""));
  // Page 1 is valid, but the wrong 4 in the same list stops the whole call, and nothing is
  // deleted.
  EXPECT_THROW(doc.DeletePages(u"1,4"), EInvalidPageError);
  EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST_F(ComponentMerge, MovingAPageMakesItThatPage) {
  // To is the page's number after the move, not a place to insert before: moving 1 to 3 puts Beta
  // 1 last, behind both others. Moving a page to its own number changes nothing.
  const struct {
    int32_t Page, To;
    std::vector<std::string> Order;
  } cases[] = {
      {3, 1, {"Beta 3", "Beta 1", "Beta 2"}},
      {1, 3, {"Beta 2", "Beta 3", "Beta 1"}},
      {2, 2, {"Beta 1", "Beta 2", "Beta 3"}},
  };
  for (const auto& c : cases) {
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(U(B), u""));
    doc.MovePage(c.Page, c.To);
    EXPECT_EQ(PageWords(Save(doc, "moved.pdf")), c.Order) << c.Page << " to " << c.To;
  }
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(B), u""));
  comptest::ExpectInvalidPage([&] { doc.MovePage(4, 1); }, 4);
  // Both numbers must lie between 1 and the page count, and the error names the one that does not,
  // here the target.
  comptest::ExpectInvalidPage([&] { doc.MovePage(1, 0); }, 0);
  comptest::ExpectInvalidPage([&] { doc.MovePage(1, 4); }, 4);
}

TEST_F(ComponentMerge, ASaveClosesTheSourcesOfAppendsAndInserts) {
  // Counts this process's open descriptors that point to the file, which works on Linux only. A
  // link that cannot be read gives an empty path and is not counted. The path must be spelled as
  // the kernel reports it, absolute and without links.
  const auto openFiles = [](const fs::path& APath) {
    int count = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec))
      if (fs::read_symlink(fd.path(), ec) == APath) ++count;
    return count;
  };
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(X), u""));
  doc.AppendPagesFrom(U(A), u"1");
  doc.InsertPagesFrom(U(B), u"1", 0);
  doc.MergeDocs(std::vector<std::u16string>{U(C)});
  // Before the save each source is still open, once: the taken pages may still need data from it,
  // so it cannot be closed when the call returns.
  EXPECT_EQ(openFiles(A), 1);
  EXPECT_EQ(openFiles(B), 1);
  EXPECT_EQ(openFiles(C), 1);
  Save(doc, "saved.pdf");
  // The save has written everything the pages needed, so the component can let go of all its
  // sources, however they came in.
  EXPECT_EQ(openFiles(A), 0);
  EXPECT_EQ(openFiles(B), 0);
  EXPECT_EQ(openFiles(C), 0);
}

// Real LaTeX documents with outlines: three merged into a fourth, with an entry per
// merged document.
TEST(ComponentMergeRealFiles, LaTeXManualsMergeAsQpdfMergesThem) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  std::string problem;
  const std::vector<fs::path> all = testsupport::DocPackageFiles("texlive-latex-base-doc", &problem);
  std::vector<fs::path> inputs;
  // The outer loop goes over the names, so inputs has this order however the package lists its
  // files. The last one becomes the base document, and the test needs exactly four.
  for (const char* name : {"texlive-doc_latex_tools_tools-overview.pdf", "texlive-doc_latex_l3kernel_l3news02.pdf",
                           "texlive-doc_latex_amsmath_technote.pdf", "texlive-doc_latex_hyperref_paper.pdf"})
    for (const fs::path& file : all)
      if (file.filename() == name) inputs.push_back(file);
  if (inputs.size() != 4) PD_SKIP_OR_FAIL("texlive-latex-base-doc is not available: " + problem);
  testsupport::TempDir dir;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(inputs.back()), u""));
  doc.SetMergeOptions({moIncludeOutlines});
  doc.OnBookmarkMerge = [](TkxCustomPDFDocument*, std::u16string& AFileName, std::u16string& ATitle, TkxPDFAction*&,
                           TkxBookmarkAttribute*&) { ATitle = fs::path(AFileName).stem().u16string(); };
  doc.MergeDocs(std::vector<std::u16string>{U(inputs[0]), U(inputs[1]), U(inputs[2])});
  const fs::path out = dir / "merged.pdf";
  doc.SaveToFile(U(out), false, false);
  // The merged files go before the base document, so the order of inputs, with the base last, is
  // also the page order of the result.
  ExpectSameAsQpdfMerge(out, inputs, dir);

  // Each merged document has one top-level entry at its first page, holding its own
  // outline's titles in order.
  const std::vector<TOutlineLine> merged = navcomp::QpdfOutline(out);
  // firstPage is where the current document begins in the merged file, and at is the next outline
  // line to check. Both only move forward, and the loop stops before the last input, the base
  // document.
  int firstPage = 1;
  size_t at = 0;
  for (size_t i = 0; i + 1 < inputs.size(); ++i) {
    ASSERT_LT(at, merged.size());
    EXPECT_EQ(merged[at], (TOutlineLine{1, inputs[i].stem().string(), firstPage}));
    ++at;
    for (const TOutlineLine& line : navcomp::QpdfOutline(inputs[i])) {
      ASSERT_LT(at, merged.size());
      EXPECT_EQ(merged[at].Title, line.Title);
      // The document's own entry takes level 1, so all its items move one level down.
      EXPECT_EQ(merged[at].Level, line.Level + 1);
      ++at;
    }
    // The next document starts right after this one's pages.
    firstPage += PdfInfoPages(inputs[i]);
  }
  // Then the base document's own outline.
  EXPECT_EQ(merged.size() - at, navcomp::QpdfOutline(inputs.back()).size());
  // A second reader has to find the same number of entries, so the outline's links hold for more
  // than one tool.
  EXPECT_EQ(navcomp::MutoolOutline(out).size(), merged.size());
}

}  // namespace
