// The wrappers of GetAnnotations over annotations that independent writers made: every
// kind MuPDF creates, read as MuPDF's own getters read it back, and reportlab's links;
// and wrappers that go dead, rather than dangle, when what they stand on is freed.
#include <gtest/gtest.h>

#include <map>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "tests/components/document/AnnotationTestSupport.h"

using namespace pdcomps;
using annottest::Fields;
using annottest::NearAll;
using annottest::Numbers;
using namespace annotcomptest;
using annotcomptest::ColorOf;
using annotcomptest::RectOf;
using comptest::U;
using testsupport::TempDir;

namespace {

// The enum value is the index, with no range check, so the names must stand in the order of the
// enum's members: value 1 gives Paperclip.
const char* IconName(TkxFileAttachmentIcon AIcon) {
  static constexpr const char* kNames[] = {"Graph", "Paperclip", "PushPin", "Tag"};
  return kNames[AIcon];
}

// The engine object number a wrapper stands on.
uint32_t NumberOf(const TkxPDFAnnotation& AAnnot) { return AAnnot.GetPDAnnot()->GetBaseObject()->GetObjNumber(); }

// The tool creates the file and prints one line per annotation, its fields split by '|'. Each line
// is matched to a wrapper by object number, the common fields are compared first, and the type
// name then picks the checks of the derived class.
TEST(AnnotationReadTest, WrappersReadWhatMuPDFReads) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  TempDir dir;
  const auto file = dir / "kinds.pdf";
  const testsupport::ToolResult made = annotcomptest::MuPDFAnnotations("make", file);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(file), u""));
  // The lists stay alive for the whole loop, because the annotation pointers taken from them are
  // raw and the lists own the wrappers.
  std::map<int, std::unique_ptr<TkxAnnotationList>> lists;
  int compared = 0;
  for (const std::string& line : annottest::Lines(made.Output)) {
    const std::vector<std::string> f = Fields(line, '|');
    // The count is asserted before any field is used, since indexing the vector is unchecked.
    ASSERT_EQ(f.size(), static_cast<size_t>(mfCount)) << line;
    const std::string what = "page " + f[mfPage] + " " + f[mfType];
    const int pageNo = std::stoi(f[mfPage]);
    // Looking up a new page number inserts an empty pointer, so the annotations of a page are
    // fetched once, at its first line.
    if (!lists[pageNo]) lists[pageNo] = doc.GetAnnotations(pageNo);
    TkxPDFAnnotation* annot = nullptr;
    // The search goes by object number and not by position, so the tool may print the annotations
    // in another order than the list holds them.
    for (int32_t i = 0; i < lists[pageNo]->GetCount(); ++i)
      if (NumberOf(*lists[pageNo]->GetAnnotation(i)) == std::stoul(f[mfNumber])) annot = lists[pageNo]->GetAnnotation(i);
    ASSERT_NE(annot, nullptr) << what;
    ++compared;

    // No unit set: points.
    EXPECT_STREQ(pdcore::AnnotSubtypeName(annot->GetAnnotType()), f[mfType].c_str()) << what;
    EXPECT_TRUE(NearAll(Numbers(f[mfRect]), RectOf(*annot))) << what;
    EXPECT_EQ(annot->GetBackgroundColor(), ColorOf(f[mfColor])) << what;
    EXPECT_DOUBLE_EQ(annot->GetBorderWidth(), std::stod(f[mfBorder])) << what;
    EXPECT_EQ(rtl::WideToUtf8(annot->GetContents()), f[mfContents]) << what;
    EXPECT_EQ(rtl::WideToUtf8(annot->GetAnnotTitle()), f[mfAuthor]) << what;
    // The expected opacity has passed through printed decimal text, so a small tolerance stands in
    // for equality.
    EXPECT_NEAR(annot->GetOpacity(), std::stod(f[mfOpacity]), 1e-6) << what;

    if (f[mfType] == "Square") {
      // The dynamic cast is itself a check: a wrapper of the wrong class gives null, and the
      // assertion stops the test before it is used.
      auto* square = dynamic_cast<TkxPDFSquareAnnotation*>(annot);
      ASSERT_NE(square, nullptr) << what;
      EXPECT_EQ(square->GetInteriorColor(), ColorOf(f[mfInterior])) << what;
    } else if (f[mfType] == "Circle") {
      auto* circle = dynamic_cast<TkxPDFCircleAnnotation*>(annot);
      ASSERT_NE(circle, nullptr) << what;
      EXPECT_EQ(circle->GetCircleInteriorColor(), ColorOf(f[mfInterior])) << what;
    } else if (f[mfType] == "Line") {
      auto* segment = dynamic_cast<TkxPDFLineAnnotation*>(annot);
      ASSERT_NE(segment, nullptr) << what;
      EXPECT_EQ(segment->GetLineInteriorColor(), ColorOf(f[mfInterior])) << what;
      EXPECT_TRUE(NearAll(Numbers(f[mfLine]), {segment->GetX1(), segment->GetY1(), segment->GetX2(), segment->GetY2()}))
          << what;
      // The two line endings are constants here and not fields of the output, so they must agree
      // with what the tool's make step gives its line annotation.
      EXPECT_EQ(segment->GetLineBeginingStyle(), laCircle) << what;
      EXPECT_EQ(segment->GetLineEndingStyle(), laClosedArrow) << what;
    } else if (f[mfType] == "Text") {
      auto* note = dynamic_cast<TkxPDFTextAnnotation*>(annot);
      ASSERT_NE(note, nullptr) << what;
      // Either spelling of a true value counts as open; anything else is read as closed.
      EXPECT_EQ(note->GetOpen(), f[mfOpen] == "1" || f[mfOpen] == "true") << what;
      EXPECT_EQ(note->GetAnnotationFlags().Bits(), std::stoul(f[mfFlags])) << what;
      EXPECT_EQ(note->GetAnnotationFlag(), annotPrint) << what;
    } else if (f[mfType] == "FreeText") {
      auto* text = dynamic_cast<TkxPDFFreeTextAnnotation*>(annot);
      ASSERT_NE(text, nullptr) << what;
      // The enum is compared as a number, so its members must keep the values of the PDF quadding
      // entry: 0 left, 1 centred, 2 right.
      EXPECT_EQ(static_cast<int>(text->GetFreeTextAllignment()), std::stoi(f[mfQuadding])) << what;
      // The border colour of a free text is expected to equal the same field that the background
      // colour was compared with above.
      EXPECT_EQ(text->GetBorderColor(), ColorOf(f[mfColor])) << what;
    } else if (f[mfType] == "FileAttachment") {
      auto* attachment = dynamic_cast<TkxPDFFileAttachment*>(annot);
      ASSERT_NE(attachment, nullptr) << what;
      EXPECT_STREQ(IconName(attachment->GetFileAttachmentIcon()), f[mfIcon].c_str()) << what;
      EXPECT_EQ(attachment->GetIconColor(), ColorOf(f[mfColor])) << what;
      EXPECT_EQ(rtl::WideToUtf8(attachment->GetFileName()), f[mfFile]) << what;
      EXPECT_EQ(attachment->GetAttachmentName(), u"") << what;
      rtl::TMemoryStream data;
      attachment->SaveToStream(data);
      // The size is asserted before the loop indexes the buffer. The attached content is the byte
      // values 0 to 255 in order, which would reveal lost zero bytes or translated line ends.
      ASSERT_EQ(data.GetSize(), std::stoll(f[mfSize])) << what;
      for (int b = 0; b < 256; ++b) ASSERT_EQ(data.Bytes()[b], b) << what;
    } else {
      // Kinds without a class of their own come as plain wrappers.
      EXPECT_EQ(typeid(*annot), typeid(TkxPDFAnnotation)) << what;
    }
  }
  // Without this count an empty output would pass, as the loop would compare nothing.
  EXPECT_EQ(compared, 18);
}

// The script prints a page number, a rectangle and a target for each link. Lines are matched by
// position here: the first line for a page must describe the first annotation of that page, and so
// on.
TEST(AnnotationReadTest, LinksReadAsReportlabWroteThem) {
  TempDir dir;
  const auto file = dir / "links.pdf";
  const testsupport::ToolResult made = annottest::PythonRun("make_links.py", {file.string()});
  // A missing module is recognised by its message, so that any other failure of the script still
  // fails the test below.
  if (made.ExitCode != 0 && made.Output.find("No module named 'reportlab'") != std::string::npos)
    PD_SKIP_OR_FAIL("python3-reportlab is not installed");
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(file), u""));
  std::map<int, std::unique_ptr<TkxAnnotationList>> lists;
  // A page seen for the first time starts at 0, because the map value-initialises new entries.
  std::map<int, int32_t> next;
  for (const std::string& line : annottest::Lines(made.Output)) {
    const std::vector<std::string> f = Fields(line, '|');
    ASSERT_EQ(f.size(), 3u) << line;
    const int pageNo = std::stoi(f[0]);
    if (!lists[pageNo]) lists[pageNo] = doc.GetAnnotations(pageNo);
    auto* link = dynamic_cast<TkxPDFLinkAnnotation*>(lists[pageNo]->GetAnnotation(next[pageNo]++));
    ASSERT_NE(link, nullptr) << line;
    const std::vector<double> pdf = Numbers(f[1]);
    const double height = doc.GetPageSize(pageNo, muPoints).Height;
    // PDF measures y upwards from the bottom of the page, the wrapper downwards from the top, so
    // the two y values are subtracted from the height and change places. On a page 842 points
    // high, 10 700 60 720 becomes 10 122 60 142.
    EXPECT_TRUE(NearAll({pdf[0], height - pdf[3], pdf[2], height - pdf[1]}, RectOf(*link))) << line;
    EXPECT_EQ(link->GetAnnotType(), annotLink);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The prefix is five characters long, hence the substr(5) below.
    if (f[2].rfind("dest:", 0) == 0) {
      // The page alone counts: the top left corner at full size.
      ASSERT_NE(link->GetDestination(), nullptr) << line;
      EXPECT_EQ(link->GetDestination()->GetPageNo(), static_cast<int32_t>(Numbers(f[2].substr(5))[0])) << line;
      EXPECT_EQ(link->GetDestination()->GetDestinationType(), dtXYZ) << line;
      EXPECT_EQ(link->GetDestination()->GetZoom(), 100) << line;
      // A link with a destination still returns an action object; it is the engine action behind
      // it that is null.
      EXPECT_EQ(link->GetAction()->GetPDAction(), nullptr) << line;
    } else {
      auto* uri = dynamic_cast<TkxPDFURIAction*>(link->GetAction());
      ASSERT_NE(uri, nullptr) << line;
      EXPECT_EQ(rtl::WideToUtf8(uri->GetURI()), f[2]) << line;
      EXPECT_EQ(link->GetDestination(), nullptr) << line;
    }
  }
  // Guards against a short output, and shows that pages 1 and 2 together account for four links.
  EXPECT_EQ(next[1] + next[2], 4);
}

// ---- Lifetime

class AnnotationLifetimeTest : public ::testing::Test {
protected:
  // A failed assertion here keeps the test body from running. The tests rely on the last one: the
  // first annotation of page 1 holds the text "square".
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("mutool");
    File = Dir / "kinds.pdf";
    const testsupport::ToolResult made = annotcomptest::MuPDFAnnotations("make", File);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    ASSERT_TRUE(Doc.LoadFromFile(U(File), u""));
    List = Doc.GetAnnotations(1);
    ASSERT_GT(List->GetCount(), 0);
    ASSERT_EQ(List->GetAnnotation(0)->GetContents(), u"square");
  }
  // Every wrapper reads the neutral values and changes nothing.
  void ExpectDead() {
    // The list and its wrappers are still owned by the test, so walking them is valid; what has
    // gone is the engine object behind each wrapper.
    for (int32_t i = 0; i < List->GetCount(); ++i) {
      TkxPDFAnnotation& annot = *List->GetAnnotation(i);
      EXPECT_EQ(annot.GetPDAnnot(), nullptr);
      EXPECT_EQ(annot.GetContents(), u"");
      EXPECT_EQ(annot.GetRectRight(), 0);
      EXPECT_EQ(annot.GetBackgroundColor(), clNoColor);
      // Nothing is read back after the setters: the point is that they return without touching
      // freed objects.
      annot.SetContents(u"changed");
      annot.SetBounds(1, 2, 3, 4);
      if (auto* attachment = dynamic_cast<TkxPDFFileAttachment*>(&annot)) {
        rtl::TMemoryStream data;
        attachment->SaveToStream(data);
        EXPECT_EQ(data.GetSize(), 0);
      }
      if (auto* link = dynamic_cast<TkxPDFLinkAnnotation*>(&annot)) {
        EXPECT_EQ(link->GetDestination(), nullptr);
      }
    }
  }

  // Members are destroyed in reverse order: the list goes first, then the document, and the
  // directory with its file last.
  TempDir Dir;
  std::filesystem::path File;
  annotcomptest::TReachableDocument Doc;
  std::unique_ptr<TkxAnnotationList> List;
};

TEST_F(AnnotationLifetimeTest, WrappersOutliveThePagesOwnObjects) {
  // Displaying a page frees its annotation objects; the wrappers have their own.
  Doc.Engine()->GetPage(1)->FreeAnnotList();
  EXPECT_EQ(List->GetAnnotation(0)->GetContents(), u"square");
  List->GetAnnotation(0)->SetContents(u"still here");
  // A newly fetched list shows the text, so the setter wrote to the document and not just to its
  // own wrapper.
  EXPECT_EQ(Doc.GetAnnotations(1)->GetAnnotation(0)->GetContents(), u"still here");
}

TEST_F(AnnotationLifetimeTest, SavesReloadsAndDeletionsEndThem) {
  // The page deletion removes page 2 while the wrappers belong to page 1: any deletion ends the
  // wrappers of the whole document.
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"page deletion", [&] { Doc.DeletePages(u"2"); }},
      {"stream save", [&] {
         rtl::TMemoryStream out;
         Doc.SaveToStream(out, false);
       }},
      {"reload", [&] { ASSERT_TRUE(Doc.LoadFromFile(U(File), u"")); }},
      {"reset", [&] { Doc.Reset(); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    // An ending such as the reset leaves nothing loaded, so the file is opened again before the
    // next round.
    if (!Doc.GetIsLoaded()) {
      ASSERT_TRUE(Doc.LoadFromFile(U(File), u""));
    }
    // Each round needs live wrappers, since those of the round before are dead. The assignment
    // also destroys the old ones after their document objects have gone.
    List = Doc.GetAnnotations(1);
    end();
    ExpectDead();
  }
}

TEST_F(AnnotationLifetimeTest, WrappersOutliveTheirComponent) {
  auto other = std::make_unique<TkxPDFDocument>();
  ASSERT_TRUE(other->LoadFromFile(U(File), u""));
  // The fixture's list is replaced because ExpectDead reads that member; the fixture's own
  // document stays loaded and plays no part.
  List = other->GetAnnotations(1);
  other.reset();
  ExpectDead();
}

}  // namespace
