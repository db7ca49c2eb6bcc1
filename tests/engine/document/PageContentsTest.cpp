// A page's contents and resources as pages change them: adding streams, resources, and
// stitching one page onto another.
#include <gtest/gtest.h>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDContents.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// Objects are numbered by their place in the list: pages 3 and 4, their text streams 5 and 6, the
// font 7 and the image 8. AFirstContents is pasted in as is, so it can be one reference or a whole
// array. The pages name the shared font differently, and only the second has /XObject and
// /ExtGState, which lets the stitching tests see what was merged. Both inherit the 612 by 792
// media box unless ASecondEntries overrides it.
std::string TwoPages(const std::string& AFirstContents, const std::string& ASecondEntries = "") {
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Contents " + AFirstContents +
          " /Resources << /Font << /F1 7 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F2 7 0 R >> "
      "/XObject << /Im1 8 0 R >> /ExtGState << /G1 << /CA 0.5 >> >> >> " +
          ASecondEntries + " >>",
      TextStream("left"),
      TextStream("right"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Length 1 >>\nstream\n\x7f\nendstream",
  });
}

// Returns a marker for anything that is not a stream, so a wrong object shows up as a readable
// mismatch instead of a null dereference.
std::string StreamText(TkxPDBaseObject* AObject) {
  TkxPDStream* stream = AsStream(AObject);
  return stream ? ReadStreamData(*stream) : std::string("<no stream>");
}

}  // namespace

TEST(PageContentsTest, StreamsOfASingleStreamOrAnArray) {
  testsupport::TempDir dir;
  auto single = LoadText(dir, "a.pdf", TwoPages("5 0 R"));
  TkxPDContents* contents = single->GetPage(1)->GetContents();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->GetStreamCount(), 1);
  EXPECT_NE(contents->GetStream(0), nullptr);
  // An index past the end or below zero gives null rather than throwing.
  EXPECT_EQ(contents->GetStream(1), nullptr);
  EXPECT_EQ(contents->GetStream(-1), nullptr);
  // The count is the array's; the list holds its streams only.
  auto array = LoadText(dir, "b.pdf", TwoPages("[5 0 R 99 0 R 6 0 R]"));
  TkxPDContents* listed = array->GetPage(1)->GetContents();
  // Object 99 does not exist, so three array entries yield two streams: index 1 is the stream of
  // object 6 and index 2 is null. A loop up to GetStreamCount must therefore be ready for null.
  EXPECT_EQ(listed->GetStreamCount(), 3);
  EXPECT_NE(listed->GetStream(1), nullptr);
  EXPECT_EQ(listed->GetStream(2), nullptr);
}

TEST(PageContentsTest, AddStreamTurnsASingleStreamIntoAnArray) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "a.pdf", TwoPages("5 0 R"));
  TkxPDPage* page = doc->GetPage(1);
  TkxPDContents* contents = page->GetContents();
  // Borrows object 6, the second page's stream, so the order of the resulting array can be told
  // from object numbers.
  TkxPDBaseObject* second = doc->GetPage(2)->GetContents()->GetStream(0)->GetBaseObject();
  contents->AddStream(std::make_unique<TkxPDContentStream>(doc.get(), page, second), true, -1);
  TkxPDBaseObject* stored = page->GetPageDict()->LookupRefObj("Contents");
  // The new array is an object of its own: the page's entry is still a reference, and LookUp
  // follows it to the array.
  ASSERT_TRUE(stored && stored->IsIndirectRef());
  TkxPDArray* array = AsArray(page->GetPageDict()->LookUp("Contents"));
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->GetLength(), 2);
  // With true and -1 as arguments the added stream lands in front, giving 6 then 5.
  EXPECT_EQ(array->GetRefObj(0)->GetObjNumber(), 6u);
  EXPECT_EQ(array->GetRefObj(1)->GetObjNumber(), 5u);
  // The contents object was fetched before the change and must follow it without being fetched
  // again.
  EXPECT_EQ(contents->GetStreamCount(), 2);
  EXPECT_EQ(contents->GetStream(0)->GetBaseObject(), second);
  SaveFull(*doc, dir / "out.pdf");
  // Where qpdf is not installed this step is skipped and the checks on the objects above still
  // count.
  if (testsupport::OracleAvailable("qpdf")) {
    EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf"));
  }
}

TEST(PageContentsTest, AddResourceNamesTheObjectInTheRightDictionary) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "a.pdf", TwoPages("5 0 R"));
  TkxPDPage* page = doc->GetPage(1);
  TkxPDBaseObject* image = doc->GetBaseDoc()->GetObject(8);
  // Page 1 starts with nothing but /Font in its resources, so the /XObject dictionary has to be
  // created here.
  page->AddResource(resXObject, "ImX", image);
  TkxPDDictionary* xobjects = LookUpDict(AsDictionary(page->GetPageDict()->LookUp("Resources")), "XObject");
  ASSERT_NE(xobjects, nullptr);
  // The number 8 shows that the image is stored by reference, not copied into the dictionary.
  EXPECT_EQ(xobjects->LookupRefObj("ImX")->GetObjNumber(), 8u);
  // The page's resource object has to see the new name too, not just the raw dictionary. The
  // image's /Subtype makes IsForm false.
  ASSERT_NE(page->GetResource()->LookUpXObject("ImX"), nullptr);
  EXPECT_FALSE(page->GetResource()->LookUpXObject("ImX")->IsForm());
  page->AddResource(resProcSet, "P", image);  // kinds the page does not add
  EXPECT_EQ(LookUpDict(AsDictionary(page->GetPageDict()->LookUp("Resources")), "ProcSet"), nullptr);
}

TEST(PageContentsTest, StitchingDrawsTheSourceOverTheTarget) {
  testsupport::TempDir dir;
  // The source gets a box of its own that is wider but lower than the inherited one, 700 by 500
  // against 612 by 792.
  auto doc = LoadText(dir, "a.pdf", TwoPages("5 0 R", "/MediaBox [0 0 700 500]"));
  doc->Stitch(1, 2);
  TkxPDPage* target = doc->GetPage(1);
  EXPECT_EQ(target->GetMediaBox()->GetRight(), 700) << "the wider source's media box";
  EXPECT_EQ(target->GetContents()->GetStreamCount(), 2);
  TkxPDDictionary* resources = AsDictionary(target->GetPageDict()->LookUp("Resources"));
  // F2, Im1 and the graphics states came from page 2. The source's stream refers to resources by
  // name, so the names must be found on the target once it draws that stream.
  EXPECT_NE(LookUpDict(resources, "Font")->LookupRefObj("F2"), nullptr);
  EXPECT_NE(LookUpDict(resources, "XObject")->LookupRefObj("Im1"), nullptr);
  EXPECT_NE(LookUpDict(resources, "ExtGState"), nullptr);
  SaveFull(*doc, dir / "out.pdf");
  if (testsupport::OracleAvailable("pdftotext")) {
    // Finding both words on page 1 shows that neither page's content was lost.
    const std::string text = PageText(dir / "out.pdf", 1);
    EXPECT_NE(text.find("left"), std::string::npos);
    EXPECT_NE(text.find("right"), std::string::npos);
  }
  if (testsupport::OracleAvailable("qpdf")) {
    EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf"));
  }
}

TEST(PageContentsTest, StitchingSideBySideWidensTheTargetAndShiftsTheSource) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "a.pdf", TwoPages("5 0 R"));
  doc->StitchPagesSideBySide(1, 2);
  TkxPDPage* target = doc->GetPage(1);
  TkxPDRect* media = target->GetMediaBox();
  // Two widths of 612 add up to 1224, while the height stays 792. GetBottom returns the box's
  // fourth number, its upper y.
  EXPECT_EQ(media->GetRight(), 1224);
  EXPECT_EQ(media->GetBottom(), 792);
  // The original box sits on the /Pages node and serves both pages. The target needs its own, or
  // widening it would widen page 2 as well.
  EXPECT_FALSE(target->GetIsInheritedMediaBox());
  TkxPDArray* contents = AsArray(target->GetPageDict()->LookUp("Contents"));
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(contents->GetLength(), 4);
  // The target's own stream is wrapped in q and Q, so whatever it does to the graphics state is
  // undone before the source is drawn. The cm that follows Q then moves the source right by 612,
  // the target's old width; without the Q it would add to any transform left over from stream 5.
  EXPECT_EQ(StreamText(contents->Get(0)), "q\r\n");
  EXPECT_EQ(contents->GetRefObj(1)->GetObjNumber(), 5u);
  EXPECT_EQ(StreamText(contents->Get(2)), "Q\r\n1 0 0 1  612 0 cm");
  EXPECT_EQ(contents->GetRefObj(3)->GetObjNumber(), 6u);
  SaveFull(*doc, dir / "out.pdf");
  if (testsupport::OracleAvailable("pdftotext") && testsupport::OracleAvailable("pdfinfo")) {
    const std::string text = PageText(dir / "out.pdf", 1);
    EXPECT_NE(text.find("left"), std::string::npos);
    EXPECT_NE(text.find("right"), std::string::npos);
    EXPECT_TRUE(Near(PdfInfoGeometry(dir / "out.pdf", 2)[0].Media, Box{0, 0, 1224, 792}));
  }
  if (testsupport::OracleAvailable("qpdf")) {
    EXPECT_TRUE(QpdfCheckClean(dir / "out.pdf"));
  }
}

TEST(PageContentsTest, ContentWriterAppendsOperatorsAtThePageOrigin) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "a.pdf",
                      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [10 20 300 400] >>"}));
  TkxPDPage* page = doc->GetPage(1);
  TkxPDBaseDoc* base = doc->GetBaseDoc();
  // The writer appends to this object, which is why its data can be read back through the same
  // pointer below.
  TkxPDBaseObject* object = AddNewObject(*base, MakeDataStream(base, 0, ""));
  TkxPDContentStream stream(doc.get(), page, object);
  stream.MoveTo(1, 2);
  stream.Rectangle(0, 0, 5, 6);
  // Has to come before FillPath, which then writes f* for the even-odd rule.
  stream.SetEvenOddFillMode(true);
  stream.FillPath();
  stream.SetBrushColor(255, 0, 51);
  stream.SetPenStyle(psDash);
  stream.SetPenJoinStyle(pjsRound);
  stream.SetPenCapStyle(pcsFlat);
  stream.SetDashPattern();
  // Points are shifted by the crop box corner: 1, 2 becomes 11, 22 and 0, 0 becomes 10, 20, while
  // the rectangle's size stays 5 by 6. Colours are divided by 255, so 51 gives 0.2000. The pen
  // settings end up as a dash array, 1 j for the round join and 0 J for the flat cap.
  EXPECT_EQ(StreamText(object), "11 22 m\r\n10 20 5 6 re\r\nf*\r\n1.0000 0.0000 0.2000 rg\r\n[16 8]0 d 1 j 0 J ");
  std::unique_ptr<TkxPDContentStream> clone = stream.Clone();
  // A clone shares the underlying stream, so writing through either one changes the same data.
  EXPECT_EQ(clone->GetStream(), stream.GetStream());
  // The page has no /Contents, so the stream is made the current one before the page is asked to
  // bring /Length up to date with the appended operators.
  page->SetCurrentContentStream(&stream);
  page->UpdatePDStreamLength();
  auto* length = static_cast<TkxPDInteger*>(stream.GetStream()->GetDict()->LookUp("Length"));
  EXPECT_EQ(length->GetValue(), static_cast<int32_t>(StreamText(object).size()));
}

TEST(PageContentsTest, OpacityIsAGraphicsStateOfThePageReusedWhileItIsTheSame) {
  testsupport::TempDir dir;
  auto doc = LoadText(dir, "a.pdf",
                      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                "<< /Length 0 >>\nstream\n\nendstream"}));
  TkxPDPage* page = doc->GetPage(1);
  TkxPDBaseDoc* base = doc->GetBaseDoc();
  TkxPDBaseObject* object = AddNewObject(*base, MakeDataStream(base, 0, ""));
  TkxPDContentStream stream(doc.get(), page, object);
  // The percentages are stored as fractions, the first in /CA and the second in /ca: 0.5 and 0.25
  // here. The repeated call must find the same state again, so three calls leave two dictionaries.
  stream.SetOpacity(50, 25);
  stream.SetOpacity(50, 25);
  stream.SetOpacity(100, 100);
  const std::string text = StreamText(object);
  TkxPDDictionary* states = LookUpDict(AsDictionary(page->GetPageDict()->LookUp("Resources")), "ExtGState");
  ASSERT_NE(states, nullptr);
  ASSERT_EQ(states->GetLength(), 2);
  const std::string first = states->GetKey(0), second = states->GetKey(1);
  // A match at position 0 means that the generated name starts with this prefix.
  EXPECT_EQ(first.rfind("DGGS", 0), 0u);
  TkxPDDictionary* half = AsDictionary(states->LookUp(first));
  TkxPDDictionary* full = AsDictionary(states->LookUp(second));
  // The order of the two keys is not relied on; they are swapped if the first is not the
  // half-opaque state. Exact comparison works because 0.5, 0.25 and 1.0 have exact binary forms.
  if (static_cast<TkxPDReal*>(half->LookUp("CA"))->GetValue() != 0.5) std::swap(half, full);
  EXPECT_EQ(static_cast<TkxPDReal*>(half->LookUp("ca"))->GetValue(), 0.25);
  EXPECT_EQ(static_cast<TkxPDReal*>(full->LookUp("CA"))->GetValue(), 1.0);
  size_t lines = 0;
  for (size_t at = text.find(" gs\r\n"); at != std::string::npos; at = text.find(" gs\r\n", at + 1)) ++lines;
  // Reuse saves a dictionary, not an operator: each of the three calls still writes its own gs
  // line.
  EXPECT_EQ(lines, 3u);
}
