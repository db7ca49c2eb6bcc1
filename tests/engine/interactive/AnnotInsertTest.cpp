// Inserting annotations into pages with the thirteen writers: each dictionary passes
// qpdf --check, holds its keys once with the values qpdf --json shows, lists in MuPDF
// with its kind and rectangle, and is drawn by pdftoppm where it belongs on plain,
// rotated and crop-shifted pages. The page's /Annots and annotation list follow.
#include <gtest/gtest.h>

#include <set>

#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDInkAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDRubberStampAnnot.h"
#include "engine/interactive/PDSoundAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/content/WriterTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using annottest::Rgb;
using annottest::NearAll;
using annottest::Numbers;
using testsupport::TempDir;

namespace {


// The fields every inserted annotation gets here.
template <typename T>
std::unique_ptr<T> Blank(std::unique_ptr<T> AAnnot, double ALeft, double ATop, double ARight, double ABottom) {
  // These values are the ones kCommon expects, so a change to one has to be made in both places.
  // The annotation is handed back in its own type, which lets the caller go on with the setters of
  // that kind and override what was set here.
  AAnnot->SetRect(TkxPDRect(ALeft, ATop, ARight, ABottom));
  AAnnot->SetColor(Rgb(1, 0, 0));
  AAnnot->SetFlags({afPrint});
  AAnnot->SetOpacity(1);
  AAnnot->SetTitle("Author");
  AAnnot->SetName("id-1");
  AAnnot->SetContents("Some text");
  AAnnot->SetBorderWidth(2);
  return AAnnot;
}

// One case: the annotation to insert, its /Subtype, its own entries as qpdf shows
// them (besides the common ones), and whether the page lists an object for it.
struct TInsertCase {
  std::unique_ptr<TkxPDAnnot> Annot;
  std::string Subtype;
  // Laid over the common entries, so a key given here replaces the common value; the file
  // attachment uses this for /T and /C.
  std::map<std::string, std::string> Entries;
  // False for ink and stamp, which are written to the file but get no object in the page's
  // annotation list.
  bool Listed = true;
};

// The common entries of Blank for the rectangle 100, 50, 200, 80 on a page 792 high.
const std::map<std::string, std::string> kCommon = {
    {"/Rect", "[100,742,200,712]"}, {"/C", "[1,0,0]"},       {"/F", "4"},
    {"/CA", "1"},                   {"/Type", "\"/Annot\""}, {"/T", "\"u:Author\""},
    {"/NM", "\"u:id-1\""},          {"/Contents", "\"u:Some text\""},
    {"/BS", "{\"/S\":\"/S\",\"/Type\":\"/Border\",\"/W\":2}"}};

// The order of the cases matters to both callers: one matches case i with the i-th annotation in
// the file, the other puts case i on page i + 1.
std::vector<TInsertCase> Cases(TkxPDDocument& ADoc, const std::filesystem::path& AAttached) {
  std::vector<TInsertCase> cases;
  const auto add = [&](std::unique_ptr<TkxPDAnnot> AAnnot, const char* ASubtype,
                       std::map<std::string, std::string> AEntries, bool AListed = true) {
    cases.push_back({std::move(AAnnot), ASubtype, std::move(AEntries), AListed});
  };
  {
    auto a = Blank(std::make_unique<TkxPDSquareAnnot>(), 100, 50, 200, 80);
    // The intensity is written to /BE even though the border is not cloudy: the style stays /S
    // beside /I 1.5.
    a->SetInteriorColor(Rgb(0, 0, 1));
    a->SetIntensity(1.5);
    add(std::move(a), "Square", {{"/IC", "[0,0,1]"}, {"/BE", "{\"/I\":1.5,\"/S\":\"/S\"}"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDCircleAnnot>(), 100, 50, 200, 80);
    // The opposite of the square: cloudy turns the /BE style into /C with intensity 0, and a
    // transparent interior means that no /IC is written at all.
    a->SetIsCloudy(true);
    a->SetTransparantInterior(true);
    add(std::move(a), "Circle", {{"/BE", "{\"/I\":0,\"/S\":\"/C\"}"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDPolygonAnnot>(), 100, 50, 200, 80);
    // The string is read as x,y pairs and only the y values are turned: 50,50 becomes 50,742. With
    // no interior colour set, /IC comes out white.
    a->SetVertices("0,0,100,0,50,50");
    add(std::move(a), "Polygon",
        {{"/IC", "[1,1,1]"}, {"/BE", "{\"/I\":0,\"/S\":\"/S\"}"}, {"/Vertices", "[0,792,100,792,50,742]"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDPolyLineAnnot>(), 100, 50, 200, 80);
    // Blanks after commas and quotes round a number are accepted by the parser, so "200" counts as
    // 200. Fractions survive the flip: 792 - 70.5 = 721.5.
    a->SetVertices("100, 60, 150, 70.5, \"200\", 80");
    a->SetLineBeginningStyle(laCircle);
    a->SetLineEndingStyle(laRClosedArrow);
    add(std::move(a), "PolyLine",
        {{"/IC", "[1,1,1]"}, {"/LE", "[\"/Circle\",\"/RClosedArrow\"]"}, {"/Vertices", "[100,732,150,721.5,200,712]"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDLineAnnot>(), 100, 50, 200, 80);
    a->SetX1(10);
    a->SetY1(20);
    a->SetX2(110);
    a->SetY2(20);
    // Setting one end only still writes both: /LE is a pair, and the beginning is filled with
    // /None.
    a->SetLineEndingStyle(laOpenArrow);
    add(std::move(a), "Line", {{"/IC", "[1,1,1]"}, {"/L", "[10,772,110,772]"}, {"/LE", "[\"/None\",\"/OpenArrow\"]"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDInkAnnot>(), 100, 50, 200, 80);
    // One string is one stroke, so /InkList holds a single inner array. The final false marks the
    // case as not listed by the page.
    a->SetInkList("110,60,150,75,190,65");
    add(std::move(a), "Ink", {{"/InkList", "[[110,732,150,717,190,727]]"}}, false);
  }
  {
    auto a = Blank(std::make_unique<TkxPDLinkAnnot>(), 100, 50, 200, 80);
    // The action is written as a direct dictionary inside the link, which is why its entries can
    // be compared here as one string with the keys in qpdf's order.
    a->SetHighLightType(lhOutline);
    a->SetAction(std::make_unique<TkxPDURIAction>("https://example.com/x"));
    add(std::move(a), "Link",
        {{"/H", "\"/O\""},
         {"/A", "{\"/IsMap\":false,\"/S\":\"/URI\",\"/Type\":\"/Action\",\"/URI\":\"u:https://example.com/x\"}"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDMarkUpAnnot>(maSquiggly), 100, 50, 200, 80);
    // The four corners go upper left, upper right, lower left, lower right, and the writer keeps
    // that order while turning y: 50 becomes 742 and 80 becomes 712.
    a->SetQuadPoints(100, 50, 200, 50, 100, 80, 200, 80);
    add(std::move(a), "Squiggly", {{"/QuadPoints", "[100,742,200,742,100,712,200,712]"}});
  }
  add(Blank(std::make_unique<TkxPDRubberStampAnnot>(), 100, 50, 200, 80), "Stamp", {}, false);
  {
    auto a = Blank(std::make_unique<TkxPDTextAnnot>(), 100, 50, 200, 80);
    a->setOpen(true);
    add(std::move(a), "Text", {{"/Open", "true"}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDFreeTextAnnot>(), 100, 50, 200, 80);
    // The font is written twice, in two notations. /DS carries the bold style, the family and the
    // colour as #FF0000; /DA carries the size and the colour as fractions, with /Helv as the font
    // and no trace of bold.
    a->GetFont()->SetSize(12);
    a->GetFont()->SetStyle({fsBold});
    a->GetFont()->SetColor(0x0000FF);  // red in the low byte
    add(std::move(a), "FreeText",
        {{"/Q", "0"},
         {"/DS", "\"u:font:normal bold 12pt Arial;text-align:left;color:#FF0000\""},
         {"/DA", "\"u:/Helv 12 Tf 1.0000 0.0000 0.0000 rg\""}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDCaretAnnot>(), 100, 50, 200, 80);
    a->SetCaretSymbol(csParagraph);
    add(std::move(a), "Caret", {{"/Sy", "\"/P\""}});
  }
  {
    auto a = Blank(std::make_unique<TkxPDFileAttachmentAnnot>(), 100, 50, 200, 80);
    // Only the path is stored here. The file is opened on insertion, so it has to exist by then,
    // and both callers write it before they ask for the cases.
    a->SetFileName(AAttached.string());
    a->SetAuthor("Writer");
    a->SetSubject("Report");
    a->SetIconColor(Rgb(0, 1, 0));
    a->SetAttachmentIcon(faPaperclip);
    // The attachment's /C is the icon colour, its /T the author.
    add(std::move(a), "FileAttachment",
        {{"/Name", "\"/Paperclip\""}, {"/Subj", "\"u:Report\""}, {"/T", "\"u:Writer\""}, {"/C", "[0,1,0]"}});
  }
  (void)ADoc;
  return cases;
}

// The annotation dictionaries of page 1 in /Annots order, as qpdf reads them.
std::vector<std::map<std::string, std::string>> PageAnnots(const annottest::TQpdfObjects& AObjects) {
  // Expects /Annots as a direct array of references on the first page. The result also holds
  // annotations that the page's own list leaves out.
  std::vector<std::map<std::string, std::string>> annots;
  const std::string list = AObjects.at(pagetest::kFirstPageNum).at("/Annots");
  for (const std::string& item : annottest::Fields(list.substr(1, list.size() - 2), ',')) {
    // The item is a quoted reference: substr(1) drops the quote, and stoul stops at the first
    // character after the object number.
    const uint32_t number = static_cast<uint32_t>(std::stoul(item.substr(1)));
    annots.push_back(AObjects.at(number));
  }
  return annots;
}

TEST(AnnotInsertTest, EveryWriterWritesItsDictionary) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  TempDir dir;
  testsupport::WriteFile(dir / "attached.txt", "attached");
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  TkxPDPage* page = doc->GetPage(1);
  std::vector<TInsertCase> cases = Cases(*doc, dir / "attached.txt");
  // Insertion takes a reference and leaves the annotation with its case, so the pointers can still
  // be compared with the page's own objects below.
  for (TInsertCase& c : cases) page->InsertAnnotation(*c.Annot);

  // The page lists the factory's own objects (none for ink and stamp).
  TkxPDPageAnnots* annots = page->GetAnnots();
  ASSERT_NE(annots, nullptr);
  size_t listed = 0;
  // Adds up the flags as 0 or 1: thirteen cases less ink and stamp make eleven.
  for (const TInsertCase& c : cases) listed += c.Listed;
  ASSERT_EQ(static_cast<size_t>(annots->GetCount()), listed);
  for (TkxPDAnnot* annot : annots->GetAnnots())
    for (const TInsertCase& c : cases) EXPECT_NE(annot, c.Annot.get());
  EXPECT_EQ(annots->GetAttachmentCount(), 1);

  const auto out = dir / "inserted.pdf";
  annottest::SaveFull(*doc, out);
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  const std::vector<std::map<std::string, std::string>> written = PageAnnots(annottest::QpdfObjects(out));
  // Compared with the full thirteen, not with the listed count: ink and stamp must be in the
  // file's /Annots too.
  ASSERT_EQ(written.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TInsertCase& c = cases[i];
    std::map<std::string, std::string> expected = kCommon;
    expected["/Subtype"] = "\"/" + c.Subtype + "\"";
    // Runs after the common entries are copied in, so a case's own value wins over the common one.
    for (const auto& [key, value] : c.Entries) expected[key] = value;
    // A copy, so that entries which differ from run to run can be checked and removed. What
    // remains is compared as a whole map, where a key too many fails just like a missing one.
    std::map<std::string, std::string> actual = written[i];
    // The date stamp is now: "D:" and fourteen digits.
    ASSERT_EQ(actual.count("/M"), 1u) << c.Subtype;
    EXPECT_EQ(actual["/M"].size(), std::string("\"u:D:20240101120000\"").size()) << c.Subtype << actual["/M"];
    actual.erase("/M");
    // /FS refers to an object by a number the test does not know in advance, so only its presence
    // is checked.
    if (c.Subtype == "FileAttachment") {
      ASSERT_EQ(actual.count("/FS"), 1u);
      actual.erase("/FS");
    }
    EXPECT_EQ(actual, expected) << c.Subtype;
  }

  // MuPDF lists each with its kind and the rectangle given (top-down, as MuPDF's own).
  const testsupport::ToolResult listing = annottest::MutoolRun("list_annotations.js", {out.string()});
  ASSERT_EQ(listing.ExitCode, 0) << listing.Output;
  // Compared as a multiset: MuPDF's order does not matter, but a kind listed twice or left out
  // does.
  std::multiset<std::string> kinds;
  for (const std::string& line : annottest::Lines(listing.Output)) {
    const std::vector<std::string> f = annottest::Fields(line, '|');
    ASSERT_GE(f.size(), 3u) << line;
    kinds.insert(f[1]);
    // The file holds 742 and 712, and MuPDF turns them back to 50 and 80, so this checks the
    // writer's flip by independent means.
    EXPECT_TRUE(NearAll({100, 50, 200, 80}, Numbers(f[2]))) << line;
    if (f[1] == "Link") {
      // at() is used because the check above guarantees three fields only; a link without a target
      // then fails with an exception instead of reading past the end.
      EXPECT_EQ(f.at(3), "https://example.com/x");
    }
  }
  std::multiset<std::string> expectedKinds;
  for (const TInsertCase& c : cases) expectedKinds.insert(c.Subtype);
  EXPECT_EQ(kinds, expectedKinds);
}

// Each kind on a page of its own, opaque as new annotations are: MuPDF and poppler
// draw it (from its entries: none has an appearance stream) inside its rectangle, and
// MuPDF reads the free text's text. Links show nothing of their own, and poppler draws
// carets only from appearance streams.
TEST(AnnotInsertTest, EveryKindWrittenIsDrawnInItsRectangle) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  TempDir dir;
  testsupport::WriteFile(dir / "attached.txt", "attached");
  // The cases have to be built before the real document, since their number decides how many pages
  // it gets.
  auto probe = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  std::vector<TInsertCase> cases = Cases(*probe, dir / "attached.txt");
  auto doc = annottest::PagesDoc(dir, std::vector<std::string>(cases.size(), "/MediaBox [0 0 612 792]"));
  for (size_t i = 0; i < cases.size(); ++i) {
    // The opacity a new annotation starts with.
    cases[i].Annot->SetOpacity(TkxPDAnnot().GetOpacity());
    // Given two words so that the extracted text can be told from the other annotations' common
    // contents.
    if (auto* text = dynamic_cast<TkxPDFreeTextAnnot*>(cases[i].Annot.get())) text->SetContents("Boxed words");
    // The shapes inside the rectangle.
    if (auto* polygon = dynamic_cast<TkxPDPolygonAnnot*>(cases[i].Annot.get())) polygon->SetVertices("110,55,190,55,150,78");
    // In the shared case the line runs at y 20, above the rectangle, where its ink could not count
    // as inside. It is moved to y 65, halfway between 50 and 80.
    if (auto* line = dynamic_cast<TkxPDLineAnnot*>(cases[i].Annot.get())) {
      line->SetX1(110);
      line->SetY1(65);
      line->SetX2(190);
      line->SetY2(65);
    }
    doc->GetPage(static_cast<int32_t>(i + 1))->InsertAnnotation(*cases[i].Annot);
  }
  const auto out = dir / "drawn.pdf";
  annottest::SaveFull(*doc, out);
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  // Pixels off white inside and outside the rectangle 100, 50, 200, 80 (with a margin
  // for line endings and icons drawn over its edge).
  auto ink = [](const annottest::TImage& AImage, bool AInside) {
    // At 72 dpi a pixel is a point, so the rectangle's numbers serve as pixel bounds. Pixels in
    // the 30-wide margin count for neither question: one at 90, 60 is not inside, but it is near,
    // so it is skipped both times. Red is marked through its green and blue channels, while faint
    // smoothing at 220 or above is ignored.
    int count = 0;
    for (int y = 0; y < AImage.Height; ++y)
      for (int x = 0; x < AImage.Width; ++x) {
        const bool inside = x >= 100 && x < 200 && y >= 50 && y < 80;
        const bool near = x >= 70 && x < 230 && y >= 20 && y < 110;
        const uint8_t* p = AImage.At(x, y);
        const bool marked = p[0] < 220 || p[1] < 220 || p[2] < 220;
        count += marked && (AInside ? inside : !near);
      }
    return count;
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Subtype);
    // Skips the drawing checks but not the page: numbers are derived from i, so later cases keep
    // their own pages.
    if (cases[i].Subtype == "Link") continue;
    const int page = static_cast<int>(i + 1);
    std::vector<annottest::TImage> images = {annottest::MuRender(out, page, 72, dir)};
    if (cases[i].Subtype != "Caret") images.push_back(annottest::Render(out, page, 72, dir));
    for (const annottest::TImage& image : images) {
      // Stops on an empty image, which would otherwise pass the outside check with a count of 0.
      ASSERT_GT(image.Width, 0);
      EXPECT_GT(ink(image, true), 10);
      EXPECT_EQ(ink(image, false), 0);
    }
    if (cases[i].Subtype == "FreeText") {
      // Ink alone could come from the frame. The structured text shows that characters were drawn,
      // and the plain text is searched without the space between the words.
      const std::string text = writertest::ToolOutput(
          {"mutool", "draw", "-q", "-F", "stext", "-o", "-", out.string(), std::to_string(page)});
      EXPECT_NE(text.find("c=\"B\""), std::string::npos) << text;
      EXPECT_NE(writertest::MuPdfText(out, page).find("Boxedwords"), std::string::npos);
    }
  }
}

// The pixel box pdftoppm draws at 72 dpi for a red square annotation at the top-down
// rectangle 100, 50, 200, 150 on pages of each geometry.
TEST(AnnotInsertTest, DrawnWhereItBelongsOnRotatedAndShiftedPages) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  TempDir dir;
  const struct {
    const char* Page;
    // A quarter turn maps a top-down point x, y to 792 - y, x, so 100, 50, 200, 150 lands at 642,
    // 100, 742, 200. A half turn gives 412, 642, 512, 742. The crop box only moves x by 50. The
    // last page has its top at 692, yet the drawn box is that of the first page, because y counts
    // from the top edge and not from zero.
    annottest::TPixelBox Expected;
  } cases[] = {
      {"/MediaBox [0 0 612 792]", {100, 50, 200, 150}},
      // Turned clockwise: the page's left edge is drawn at the top.
      {"/MediaBox [0 0 612 792] /Rotate 90", {792 - 150, 100, 792 - 50, 200}},
      {"/MediaBox [0 0 612 792] /Rotate 180", {612 - 200, 792 - 150, 612 - 100, 792 - 50}},
      // The crop box starts at x 50 and its top edge is at y 742: y counts from there.
      {"/MediaBox [0 0 612 792] /CropBox [50 100 562 742]", {50, 50, 150, 150}},
      {"/MediaBox [0 -100 612 692]", {100, 50, 200, 150}},
  };
  std::vector<std::string> pages;
  for (const auto& c : cases) pages.push_back(c.Page);
  auto doc = annottest::PagesDoc(dir, pages);
  for (size_t i = 0; i < pages.size(); ++i) {
    TkxPDSquareAnnot square;
    square.SetRect(TkxPDRect(100, 50, 200, 150));
    square.SetColor(Rgb(1, 0, 0));
    // Leaves only the red border, whose outer extent is what RedPixels measures.
    square.SetTransparantInterior(true);
    square.SetBorderWidth(4);
    square.SetOpacity(1);
    doc->GetPage(static_cast<int32_t>(i) + 1)->InsertAnnotation(square);
  }
  const auto out = dir / "drawn.pdf";
  annottest::SaveFull(*doc, out);
  for (size_t i = 0; i < pages.size(); ++i) {
    const annottest::TImage image = annottest::Render(out, static_cast<int>(i) + 1, 72, dir);
    const annottest::TPixelBox box = annottest::RedPixels(image);
    // Ends the test here, since an empty box has no edges worth comparing.
    ASSERT_FALSE(box.Empty()) << cases[i].Page;
    const annottest::TPixelBox& e = cases[i].Expected;
    // Two pixels equal half the border width of 4 at this resolution, which leaves room for how a
    // renderer places and smooths the stroke.
    constexpr int kTolerance = 2;
    EXPECT_TRUE(std::abs(box.Left - e.Left) <= kTolerance && std::abs(box.Top - e.Top) <= kTolerance &&
                std::abs(box.Right - e.Right) <= kTolerance && std::abs(box.Bottom - e.Bottom) <= kTolerance)
        << cases[i].Page << ": drawn at " << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom
        << ", expected " << e.Left << "," << e.Top << "," << e.Right << "," << e.Bottom;
  }
}

TEST(AnnotInsertTest, AnnotsArrayAndListFollow) {
  TempDir dir;
  // Page 1 without /Annots, page 2 with a single annotation where the array belongs,
  // page 3 with a list already built.
  auto doc = annottest::PagesDoc(
      dir,
      {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792] /Annots 10 0 R",
       "/MediaBox [0 0 612 792] /Annots [10 0 R]"},
      "", {{10, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>"}});
  TkxPDTextAnnot note;
  note.SetRect(TkxPDRect(1, 2, 3, 4));

  TkxPDPage* first = doc->GetPage(1);
  // A page without /Annots answers null, not an empty list. The first insertion has to create both
  // the array and the list.
  EXPECT_EQ(first->GetAnnots(), nullptr);
  first->InsertAnnotation(note);
  ASSERT_NE(first->GetAnnots(), nullptr);
  EXPECT_EQ(first->GetAnnots()->GetCount(), 1);
  EXPECT_EQ(static_cast<TkxPDArray*>(first->GetPageDict()->LookUp("Annots"))->GetLength(), 1);

  TkxPDPage* second = doc->GetPage(2);
  // The same note as on page 1: insertion does not use it up. The single annotation must be
  // wrapped in a new array with the old reference first, or it would be lost from the page.
  second->InsertAnnotation(note);
  auto* array = static_cast<TkxPDArray*>(second->GetPageDict()->LookUp("Annots"));
  ASSERT_TRUE(array && array->IsArray());
  ASSERT_EQ(array->GetLength(), 2);
  // GetRefObj gives the reference itself, so its object number can be compared.
  EXPECT_EQ(array->GetRefObj(0)->GetObjNumber(), 10u);
  EXPECT_EQ(second->GetAnnots()->GetCount(), 2);

  TkxPDPage* third = doc->GetPage(3);
  // Fetched before the insertions on purpose: a list that already exists has to grow in place, so
  // that this pointer and the annotation taken from it stay valid.
  TkxPDPageAnnots* list = third->GetAnnots();
  ASSERT_EQ(list->GetCount(), 1);
  TkxPDAnnot* kept = list->GetAnnot(0);
  TkxPDFileAttachmentAnnot attachment;
  testsupport::WriteFile(dir / "a.bin", "a");
  attachment.SetFileName((dir / "a.bin").string());
  third->InsertAnnotation(attachment);
  // A repeated insertion is not merged: the page gets a second annotation, making three with the
  // one it had and two attachments.
  third->InsertAnnotation(attachment);
  EXPECT_EQ(third->GetAnnots(), list);
  EXPECT_EQ(list->GetAnnot(0), kept);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(third->GetAttachmentCount(), 2);
  // Asked twice because the count must not grow with repeated calls. Attachments are numbered from
  // 0, so 1 is the last one and 2 answers null.
  EXPECT_EQ(third->GetAttachmentCount(), 2);
  EXPECT_NE(third->GetAttachment(1), nullptr);
  EXPECT_EQ(third->GetAttachment(2), nullptr);

  // Kinds the writers do not handle change nothing.
  auto soundDict = annottest::ParseObject("<< /Subtype /Sound >>", doc->GetBaseDoc());
  TkxPDSoundAnnot sound(doc.get(), third, soundDict.get());
  // The last object number reveals anything added to the document, even an object that no page
  // refers to.
  const uint32_t last = doc->GetLastObjectNumber();
  third->InsertAnnotation(sound);
  EXPECT_EQ(doc->GetLastObjectNumber(), last);
  EXPECT_EQ(list->GetCount(), 3);
}

TEST(AnnotInsertTest, FailedWritesLeaveTheDocumentAsItWas) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  TkxPDPage* page = doc->GetPage(1);
  // Taken before the failures: each write below has to throw before it adds an object, or the
  // final number would be higher.
  const uint32_t last = doc->GetLastObjectNumber();

  TkxPDPolygonAnnot polygon;
  // The third coordinate is not a number. The error comes from the insertion, since SetVertices
  // merely keeps the string.
  polygon.SetVertices("1,2,x");
  EXPECT_THROW(page->InsertAnnotation(polygon), rtl::EConvertError);
  TkxPDFileAttachmentAnnot missing;
  missing.SetFileName((dir / "no such file").string());
  EXPECT_THROW(page->InsertAnnotation(missing), rtl::EFOpenError);
  // The file specification can also be made on its own, and it fails in the same way as through
  // the insertion.
  EXPECT_THROW(page->CreateFileSpec(missing), rtl::EFOpenError);
  TkxPDFileAttachmentAnnot folder;
  folder.SetFileName(dir.Path().string());
  // Only the base exception is asked for, so the test does not depend on how opening a folder
  // fails.
  EXPECT_THROW(page->InsertAnnotation(folder), rtl::Exception);

  EXPECT_EQ(doc->GetLastObjectNumber(), last);
  // A failed insertion must not leave an empty /Annots behind either.
  EXPECT_EQ(page->GetPageDict()->LookUp("Annots"), nullptr);
  const auto out = dir / "unchanged.pdf";
  annottest::SaveFull(*doc, out);
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  const annottest::TQpdfObjects objects = annottest::QpdfObjects(out);
  for (const auto& [number, entries] : objects) EXPECT_EQ(entries.count("/Filespec"), 0u) << number;
}

TEST(AnnotInsertTest, DashedBordersAndOpacityAsHeld) {
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  TkxPDPage* page = doc->GetPage(1);
  // The dashed style comes first, so index 0 is the one annotation below that may have a dash
  // array.
  const TkxAnnotBorderStyle styles[] = {absDashed, absSolid, absBeveled, absInset, absUnderline};
  for (TkxAnnotBorderStyle style : styles) {
    TkxPDSquareAnnot square;
    // Nothing else is set, so the opacity and width checked below are the defaults of a new
    // annotation.
    square.SetBorderStyle(style);
    page->InsertAnnotation(square);
  }
  TkxPDPageAnnots* annots = page->GetAnnots();
  ASSERT_EQ(annots->GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    TkxPDDictionary* dict = annots->GetAnnot(i)->GetDict();
    auto* bs = static_cast<TkxPDDictionary*>(dict->LookUp("BS"));
    EXPECT_EQ(bs->LookUp("D") != nullptr, i == 0);
    // Read back through the page's own object, so the style has to survive the way into the
    // dictionary and out again.
    EXPECT_EQ(annots->GetAnnot(i)->GetBorderStyle(), styles[i]);
    // A blank object's opacity, never set, is opaque.
    EXPECT_EQ(static_cast<TkxPDReal*>(dict->LookUp("CA"))->GetValue(), 1);
    EXPECT_DOUBLE_EQ(annots->GetAnnot(i)->GetBorderWidth(), 1);
  }
  auto* dash = static_cast<TkxPDArray*>(static_cast<TkxPDDictionary*>(annots->GetAnnot(0)->GetDict()->LookUp("BS"))->LookUp("D"));
  // The kind is checked because the dash lengths are to be written as integers; the cast on the
  // next line takes that for granted and does not test it.
  EXPECT_TRUE(dash->Get(0)->IsInteger());
  EXPECT_EQ(static_cast<TkxPDInteger*>(dash->Get(1))->GetValue(), 2);
}

}  // namespace
