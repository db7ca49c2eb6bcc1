// The page's action dictionaries: each kind's entries, destinations turned into PDF
// coordinates with the height of the page they lead to, read back by qpdf from links and
// page actions, and followed by MuPDF from links and outline items.
#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDFormActions.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// Page 1 is 792 high, page 2 842.
class ActionDictTest : public ::testing::Test {
protected:
  // Runs before each test and again inside AsQpdfShowsIt, so Doc and Page are replaced after every
  // dictionary that is checked. Pointers taken from the earlier document, including those held by
  // an action, must not be used after that point.
  void SetUp() override {
    Doc = annottest::PagesDoc(Dir, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 595 842]"});
    Page = Doc->GetPage(1);
  }

  // The destination receives raw pointers to Doc and to one of its pages, so build the action just
  // before it is used and never across an AsQpdfShowsIt call. ARect is not always a rectangle: its
  // four slots carry what AOption needs, so FitZoom reads left, top and, in the right slot, the
  // zoom factor.
  std::unique_ptr<TkxPDGoToAction> GoTo(int32_t APage, TkxPageDisplayOptions AOption, const TkxPDRect& ARect) {
    return std::make_unique<TkxPDGoToAction>(
        std::make_unique<TkxPDDestination>(Doc.get(), Doc->GetPage(APage), AOption, &ARect));
  }

  // The dictionary as qpdf shows it once saved as the /A of a link on page 1. The save
  // ends the document's objects, so the document is loaded afresh.
  std::map<std::string, std::string> AsQpdfShowsIt(std::unique_ptr<TkxPDAction> AAction) {
    TkxPDLinkAnnot link;
    link.SetRect(TkxPDRect(0, 0, 10, 10));
    link.SetAction(std::move(AAction));
    Page->InsertAnnotation(link);
    const auto out = Dir / "action.pdf";
    annottest::SaveFull(*Doc, out);
    // Page still points into the old document here. SetUp has to follow at once so that the next
    // action is built on live objects.
    Doc.reset();
    SetUp();
    EXPECT_TRUE(pagetest::QpdfCheckClean(out));
    // The file holds one link (the writer numbers objects afresh).
    std::string a;
    std::string kids;
    // The values are qpdf's JSON text, which is why a name is compared with its quotes on. The
    // count test comes first because at() throws for objects that lack the key.
    for (const auto& [number, object] : annottest::QpdfObjects(out)) {
      if (object.count("/Subtype") && object.at("/Subtype") == "\"/Link\"") a = object.at("/A");
      if (object.count("/Type") && object.at("/Type") == "\"/Pages\"") kids = object.at("/Kids");
    }
    // The page references as the file has them, under "page 1" and "page 2".
    std::map<std::string, std::string> entries;
    // The first and last characters are the array's brackets. Taking position as page number
    // relies on /Kids being one flat list in page order, which holds for this two-page document.
    const std::vector<std::string> pages = annottest::Fields(kids.substr(1, kids.size() - 2), ',');
    for (size_t i = 0; i < pages.size(); ++i) entries["page " + std::to_string(i + 1)] = pages[i];
    // {"/Key":value,...} into its entries; values hold no top-level commas in quotes.
    int depth = 0;
    std::string item;
    // Splits at the first quote and colon: "/S":"/GoTo" has them at index 3, so the key is /S and
    // the value keeps its quotes. A nested dictionary has more such pairs further on, and these
    // stay inside the value. An empty item has no colon and adds nothing.
    const auto flush = [&] {
      const size_t colon = item.find("\":");
      if (colon != std::string::npos) entries[item.substr(1, colon - 1)] = item.substr(colon + 2);
      item.clear();
    };
    // Starts after the outer brace and stops before the closing one; writing the bound as i + 1
    // keeps an empty string from wrapping round. Depth keeps [4,"/Fit"] together, since its comma
    // is met at depth 1. Brackets inside strings are counted too, so test values need to keep them
    // balanced.
    for (size_t i = 1; i + 1 < a.size(); ++i) {
      const char c = a[i];
      if (c == '[' || c == '{') ++depth;
      if (c == ']' || c == '}') --depth;
      if (c == ',' && depth == 0) {
        flush();
        continue;
      }
      item += c;
    }
    // No comma follows the last entry, so without this call it would be lost.
    flush();
    return entries;
  }

  // Declared before Doc, so it is destroyed after it: the document is gone by the time the
  // directory is cleaned up.
  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  // Not owned; it belongs to Doc and is valid only until Doc is reset.
  TkxPDPage* Page = nullptr;
};

TEST_F(ActionDictTest, GoToDestinationsAreFlippedWithTheirPage) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // Only vertical values are flipped. On page 2, a top of 100 becomes 842 - 100 = 742, while the
  // left 10 and the zoom 1.5 pass through. FitRect also swaps its edges into PDF order: top 100
  // and bottom 300 on page 1 give 492 as the lower and 692 as the upper value.
  const struct {
    int32_t Page;
    TkxPageDisplayOptions Option;
    TkxPDRect Rect;
    std::string Tail;  // /D after the page reference
  } cases[] = {
      {2, TkxPageDisplayOptions::FitZoom, {10, 100, 1.5, 0}, "\"/XYZ\",10,742,1.5"},
      {1, TkxPageDisplayOptions::FitRect, {50, 100, 150, 300}, "\"/FitR\",50,492,150,692"},
      {2, TkxPageDisplayOptions::FitHeight, {0, 42, 0, 0}, "\"/FitH\",800"},
      {1, TkxPageDisplayOptions::FitWidth, {30, 0, 0, 0}, "\"/FitV\",30"},
      {2, TkxPageDisplayOptions::FitAll, {-1, -1, -1, -1}, "\"/Fit\""},
      {2, TkxPageDisplayOptions::FitBoundingBox, {-1, -1, -1, -1}, "\"/FitB\""},
      {1, TkxPageDisplayOptions::FitBoundingBoxHeight, {0, 92, 0, 0}, "\"/FitBH\",700"},
      {1, TkxPageDisplayOptions::FitBoundingBoxWidth, {12.5, 0, 0, 0}, "\"/FitBV\",12.5"},
  };
  for (const auto& c : cases) {
    const TkxPDRect rect(c.Rect.GetLeft(), c.Rect.GetTop(), c.Rect.GetRight(), c.Rect.GetBottom());
    auto entries = AsQpdfShowsIt(GoTo(c.Page, c.Option, rect));
    EXPECT_EQ(entries["/D"], "[" + entries["page " + std::to_string(c.Page)] + "," + c.Tail + "]") << c.Tail;
    EXPECT_EQ(entries["/S"], "\"/GoTo\"");
    EXPECT_EQ(entries["/Type"], "\"/Action\"");
    // Three entries of the action, /D, /S and /Type, plus the two page references that
    // AsQpdfShowsIt adds. A stray key in the dictionary would make it six.
    EXPECT_EQ(entries.size(), 5u);
  }
  // A destination without a display option writes an empty /D.
  auto none = std::make_unique<TkxPDGoToAction>();
  EXPECT_EQ(AsQpdfShowsIt(std::move(none))["/D"], "[]");
}

TEST_F(ActionDictTest, EveryKindWritesItsEntries) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  {
    // A remote destination has no page object to refer to, hence the null page. The number from
    // SetPageNum is written as it stands at the head of /D.
    auto remote = std::make_unique<TkxPDGoToRemoteAction>(
        std::make_unique<TkxPDDestination>(Doc.get(), nullptr, TkxPageDisplayOptions::FitAll, nullptr));
    remote->SetPageNum(4);
    remote->SetFileName("other.pdf");
    remote->SetOpenInNewWindow(true);
    const auto e = AsQpdfShowsIt(std::move(remote));
    EXPECT_EQ(e.at("/S"), "\"/GoToR\"");
    EXPECT_EQ(e.at("/D"), "[4,\"/Fit\"]");
    EXPECT_EQ(e.at("/F"), "\"u:other.pdf\"");
    EXPECT_EQ(e.at("/NewWindow"), "true");
  }
  {
    // GoToR's numbers turn with this page's height: the remote page is not at hand.
    const TkxPDRect rect(0, 100, 0, 0);
    // The destination names page 2, yet the result is 792 - 100 = 692 and not 842 - 100 = 742,
    // because the link sits on page 1. The leading 0 is the page number when SetPageNum was not
    // called; the destination's own page does not supply it.
    auto remote = std::make_unique<TkxPDGoToRemoteAction>(
        std::make_unique<TkxPDDestination>(Doc.get(), Doc->GetPage(2), TkxPageDisplayOptions::FitHeight, &rect));
    EXPECT_EQ(AsQpdfShowsIt(std::move(remote)).at("/D"), "[0,\"/FitH\",692]");
  }
  for (TkxLaunchActionType type : {ltPrint, ltOpen}) {
    auto launch = std::make_unique<TkxPDLaunchAction>();
    launch->SetApplicationToLaunch("viewer.exe");
    launch->SetLaunchActionType(type);
    const auto e = AsQpdfShowsIt(std::move(launch));
    EXPECT_EQ(e.at("/S"), "\"/Launch\"");
    EXPECT_EQ(e.at("/NewWindow"), "false");
    EXPECT_EQ(e.at("/Win"),
              std::string("{\"/F\":\"u:viewer.exe\",\"/O\":\"u:") + (type == ltPrint ? "print" : "open") + "\"}");
  }
  // The format alone decides /Flags: XML and HTML set one bit each, 32 and 4, and FDF sets none
  // but still writes the 0.
  for (auto [format, flags] : {std::pair{fsfXML, "32"}, std::pair{fsfHTML, "4"}, std::pair{fsfFDF, "0"}}) {
    auto submit = std::make_unique<TkxPDSubmitFormAction>();
    submit->SetURL("https://example.com/form");
    submit->SetFormat(format);
    const auto e = AsQpdfShowsIt(std::move(submit));
    EXPECT_EQ(e.at("/S"), "\"/SubmitForm\"");
    EXPECT_EQ(e.at("/F"), "\"u:https://example.com/form\"");
    EXPECT_EQ(e.at("/Flags"), flags);
  }
  {
    const auto e = AsQpdfShowsIt(std::make_unique<TkxPDResetFormAction>());
    EXPECT_EQ(e.at("/S"), "\"/ResetForm\"");
    EXPECT_EQ(e.at("/Flags"), "0");
  }
  {
    auto script = std::make_unique<TkxPDJavaScriptAction>();
    script->SetJavaScript("app.alert(1)");
    EXPECT_EQ(AsQpdfShowsIt(std::move(script)).at("/JS"), "\"u:app.alert(1)\"");
  }
  {
    auto uri = std::make_unique<TkxPDURIAction>("https://example.com/");
    const auto e = AsQpdfShowsIt(std::move(uri));
    EXPECT_EQ(e.at("/URI"), "\"u:https://example.com/\"");
    EXPECT_EQ(e.at("/IsMap"), "false");
  }
  {
    // A named action has nothing of its own to write.
    auto e = AsQpdfShowsIt(std::make_unique<TkxPDAction>(Doc.get(), nullptr, actionNamed));
    // The helper's page references are taken out so that the whole map can be compared, which also
    // proves that /S is absent.
    e.erase("page 1");
    e.erase("page 2");
    EXPECT_EQ(e, (std::map<std::string, std::string>{{"/Type", "\"/Action\""}}));
  }
}

// An outline whose items carry the page's action dictionaries.
void AddOutline(TkxPDDocument& ADoc, TkxPDPage& APage, std::vector<std::pair<std::string, TkxPDAction*>> AItems) {
  // The order follows from the references: the root needs an object number before items can name
  // it as /Parent, and items need theirs before they can name each other.
  TkxPDBaseDoc& base = *ADoc.GetBaseDoc();
  auto root = std::make_unique<TkxPDDictionary>(&base);
  root->Add("Type", TkxPDName::FromDecoded("Outlines"));
  TkxPDBaseObject* rootObject = AddNewObject(base, std::move(root));
  auto& rootDict = static_cast<TkxPDDictionary&>(*rootObject);
  std::vector<TkxPDBaseObject*> items;
  for (auto& [title, action] : AItems) {
    auto item = std::make_unique<TkxPDDictionary>(&base);
    item->Add("Title", std::make_unique<TkxPDString>(title, false));
    item->Add("Parent", std::make_unique<TkxPDIndirectRef>(rootObject->GetObjNumber(), 0));
    // The page makes a dictionary from the action and leaves the action with the caller, so the
    // pointers in AItems need to live only for the duration of this call.
    item->Add("A", APage.CreateActionDict(*action));
    items.push_back(AddNewObject(base, std::move(item)));
  }
  // A second pass, because /Next names an item that did not exist yet when its predecessor was
  // made. Three items give the pairs 0-1 and 1-2, leaving the first without /Prev and the last
  // without /Next.
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    static_cast<TkxPDDictionary*>(items[i])->Add("Next", std::make_unique<TkxPDIndirectRef>(items[i + 1]->GetObjNumber(), 0));
    static_cast<TkxPDDictionary*>(items[i + 1])->Add("Prev", std::make_unique<TkxPDIndirectRef>(items[i]->GetObjNumber(), 0));
  }
  // front() and back() require at least one item; an empty AItems must not be passed.
  rootDict.Add("First", std::make_unique<TkxPDIndirectRef>(items.front()->GetObjNumber(), 0));
  rootDict.Add("Last", std::make_unique<TkxPDIndirectRef>(items.back()->GetObjNumber(), 0));
  rootDict.Add("Count", std::make_unique<TkxPDInteger>(static_cast<int32_t>(items.size())));
  ADoc.GetCatalog()->GetCatalogDict()->SetKeyValue("Outlines",
                                                   std::make_unique<TkxPDIndirectRef>(rootObject->GetObjNumber(), 0));
}

TEST_F(ActionDictTest, MuPDFFollowsLinksAndOutlineItems) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Top-down targets: MuPDF reports them in the same terms.
  const TkxPDRect zoomAt(10, 100, 1.5, 0);
  const TkxPDRect heightAt(0, 300, 0, 0);
  // The outline needs actions of its own: those in the linked vector are moved into the
  // annotations, whereas these stay here and are lent to AddOutline.
  auto toSecond = GoTo(2, TkxPageDisplayOptions::FitZoom, zoomAt);
  auto toFirst = GoTo(1, TkxPageDisplayOptions::FitHeight, heightAt);
  TkxPDURIAction web("https://example.com/page");
  std::vector<std::unique_ptr<TkxPDAction>> linked;
  linked.push_back(GoTo(2, TkxPageDisplayOptions::FitZoom, zoomAt));
  linked.push_back(GoTo(1, TkxPageDisplayOptions::FitHeight, heightAt));
  linked.push_back(std::make_unique<TkxPDURIAction>("https://example.com/page"));
  for (auto& action : linked) {
    TkxPDLinkAnnot link;
    link.SetRect(TkxPDRect(10, 10, 100, 30));
    link.SetAction(std::move(action));
    Page->InsertAnnotation(link);
  }
  AddOutline(*Doc, *Page, {{"Second", toSecond.get()}, {"First", toFirst.get()}, {"Web", &web}});
  const auto out = Dir / "targets.pdf";
  annottest::SaveFull(*Doc, out);
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  const testsupport::ToolResult result = annottest::MutoolRun("list_targets.js", {out.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<std::string> lines;
  // MuPDF's warnings share the output with the script's lines. They are dropped so that the rest
  // can be compared as an exact sequence.
  for (const std::string& line : annottest::Lines(result.Output))
    if (line.rfind("warning:", 0) != 0) lines.push_back(line);
  // Links come first in insertion order, then outline items. The zoom 1.5 returns as 150 percent,
  // and the stored 742 on page 2 returns as 100 from the top, so a flip with the wrong page height
  // would show here.
  const std::vector<std::string> expected = {
      "link|#page=2&zoom=150,10,100|2|XYZ|10,100,,,150",
      "link|#page=1&view=FitH,300|1|FitH|,300,,,",
      "link|https://example.com/page|0||",
      "outline|Second|#page=2&zoom=150,10,100|2|XYZ|10,100,,,150",
      "outline|First|#page=1&view=FitH,300|1|FitH|,300,,,",
      "outline|Web|https://example.com/page|0||",
  };
  EXPECT_EQ(lines, expected) << result.Output;
}

}  // namespace
