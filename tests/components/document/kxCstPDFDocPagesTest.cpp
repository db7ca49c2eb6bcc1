// Page properties through the component: sizes and boxes in the measurement units,
// rotation, transitions, thumbnails, the blank document and blank pages, stitching and
// masking; saved pages checked with pdfinfo, qpdf and pdftotext.
#include <gtest/gtest.h>

#include <QImage>

#include "components/document/kxBlankDocument.h"
#include "components/document/kxPDFDoc.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/document/DocumentTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::ExpectInvalidPage;
using comptest::U;
namespace fs = std::filesystem;

// Page 1: letter; page 2: A4 rotated 90 with a crop box; page 3: rotated 450; page 4:
// rotated -90.
std::string GeometryPdf() {
  // The references count the strings from 1, so the four pages are objects 3 to 6. Adding or
  // moving a string means renumbering /Kids, /Parent and /Count with it.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /CropBox [10 20 500 800] /Rotate 90 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 450 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate -90 >>",
  });
}

class ComponentPages : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override { Load(GeometryPdf()); }
};

// The size is that of the crop box, or of the media box where there is none, converted to the unit
// and with the sides swapped for a quarter turn. Page 2's crop box is 490 by 780 points, so at 90
// degrees it reports 780 by 490. Rotations of 450 and -90 are quarter turns too, so 200 by 100
// becomes 100 by 200. Pixels count 96 to the inch: 612 * 96 / 72 = 816.
TEST_F(ComponentPages, SizesFollowUnitsAndRotation) {
  const struct {
    int Page;
    TkxMeasurementUnit Unit;
    double Width, Height;
  } cases[] = {
      {1, muInches, 8.5, 11},  {1, muPoints, 612, 792}, {1, muPixels, 816, 1056},
      {2, muPoints, 780, 490}, {3, muPoints, 100, 200}, {4, muPoints, 100, 200},
      {1, muMM, 612 / 2.83464, 792 / 2.83464},          {1, muTwips, 12240, 15840},
  };
  for (const auto& c : cases) {
    const TkxPageSize size = Doc.GetPageSize(c.Page, c.Unit);
    EXPECT_NEAR(size.Width, c.Width, 1e-9) << c.Page << " " << c.Unit;
    EXPECT_NEAR(size.Height, c.Height, 1e-9) << c.Page << " " << c.Unit;
  }
  EXPECT_EQ(Doc.GetPageRotate(2), 90);
  // Page numbers start at 1, so with four pages 0, 5 and -1 lie just outside the range. Each
  // getter has to throw and report the number it was given.
  for (int bad : {0, 5, -1}) {
    ExpectInvalidPage([&] { Doc.GetPageSize(bad, muPoints); }, bad);
    ExpectInvalidPage([&] { Doc.GetPageCropBox(bad, muPoints); }, bad);
    ExpectInvalidPage([&] { Doc.GetPageMediaBox(bad); }, bad);
    ExpectInvalidPage([&] { Doc.GetPageRotate(bad); }, bad);
  }
  // With nothing loaded the same getters don't throw: they answer with a zero width, -1 for the
  // rotation and an empty rectangle. Callers have to test for these values.
  TkxPDFDocument empty;
  EXPECT_EQ(empty.GetPageSize(1, muPoints).Width, 0);
  EXPECT_EQ(empty.GetPageRotate(1), -1);
  EXPECT_EQ(empty.GetPageCropBox(1, muPoints), TkxRect{});
}

TEST_F(ComponentPages, BoxesInTheUnitAsked) {
  // The component's unit applies only where a call names none: page 1 comes back in inches, while
  // the calls that pass muPoints ignore the setting. Boxes are not turned with the page, so page
  // 2's media box stays 595 by 842 despite its 90 degrees.
  Doc.SetMeasurementUnit(muInches);
  EXPECT_EQ(Doc.GetPageMediaBox(muPoints, 2), (TkxRect{0, 0, 595, 842}));
  EXPECT_EQ(Doc.GetPageMediaBox(1), (TkxRect{0, 0, 8.5, 11}));
  EXPECT_EQ(Doc.GetPageCropBox(2, muPoints), (TkxRect{10, 20, 500, 800}));
  // A page without a crop box gives an empty rectangle here, not its media box, although
  // GetPageSize does fall back to the media box.
  EXPECT_EQ(Doc.GetPageCropBox(1, muPoints), TkxRect{});
}

TEST_F(ComponentPages, ChangedBoxesAndRotationShowInPdfinfo) {
  Doc.SetMeasurementUnit(muInches);
  // Inches are stored as points, so {0.5, 0.25, 2, 1} has to read {36, 18, 144, 72} in pdfinfo,
  // and page 4's 5 by 4 becomes 360 by 288.
  Doc.SetPageCropBox(u"1,3", {0.5, 0.25, 2, 1});
  Doc.SetPageMediaBox(u"4", {0, 0, 5, 4});
  // The angle replaces the page's rotation and is not added to it: page 2 goes from 90 to 180, not
  // to 270. A turn of 90 against the clock is stored as 270.
  Doc.RotatePages(u"1", raACW90);
  Doc.RotatePages(u"2-3", raCW180);
  Doc.RotatePages(u"4", ra0);
  // An invalid range changes nothing.
  EXPECT_THROW(Doc.RotatePages(u"1,9", raCW90), EInvalidPageError);
  // Page 1 is in the refused range "1,9" and still has 270, so the range is checked in full before
  // a page is turned.
  EXPECT_EQ(Doc.GetPageRotate(1), 270);
  const fs::path out = SaveAs("boxes.pdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  const auto pages = pagetest::PdfInfoGeometry(out, 4);
  EXPECT_TRUE(pagetest::Near(pages[0].Crop, {36, 18, 144, 72})) << pagetest::Describe(pages[0]);
  EXPECT_EQ(pages[0].Rotate, 270);
  EXPECT_EQ(pages[1].Rotate, 180);
  EXPECT_EQ(pages[2].Rotate, 180);
  EXPECT_TRUE(pagetest::Near(pages[2].Crop, {36, 18, 144, 72})) << pagetest::Describe(pages[2]);
  EXPECT_TRUE(pagetest::Near(pages[3].Media, {0, 0, 360, 288})) << pagetest::Describe(pages[3]);
  EXPECT_EQ(pages[3].Rotate, 0);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
}

TEST_F(ComponentPages, PixelBoxesReadBackAsWritten) {
  Doc.SetMeasurementUnit(muPixels);
  const TkxRect box{10, 20, 500, 700};
  Doc.SetPageCropBox(u"1", box);
  EXPECT_EQ(Doc.GetPageCropBox(1, muPixels), box);
  // At 96 pixels to the inch one pixel is 0.75 point, so 10, 20, 500 and 700 become 7.5, 15, 375
  // and 525. These values are exact in binary, which lets the test compare without a tolerance.
  EXPECT_EQ(Doc.GetPageCropBox(1, muPoints), (TkxRect{7.5, 15, 375, 525}));
}

TEST_F(ComponentPages, TransitionsAndThumbnails) {
  Doc.SetPageTransitionEffect(u"2-3", 2.5f, teDissolve);
  Doc.SetPageTransitionEffect(u"1", 1, teWipeLeftToRight);
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  Doc.AddThumbnail(1, image);
  // The list form accepts fewer images than the document has pages, here two for four, and may
  // follow a thumbnail already set on page 1.
  Doc.AddThumbnail(std::vector<QImage>{image, image.scaled(2, 2)});
  // A null image and a page out of range fail with different errors, and the document can still be
  // saved afterwards.
  EXPECT_THROW(Doc.AddThumbnail(1, QImage()), EUnsupportedImageError);
  ExpectInvalidPage([&] { Doc.AddThumbnail(7, image); }, 7);
  const fs::path out = SaveAs("trans.pdf");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  const std::string json = pagetest::QpdfJson(out, "qpdf");
  EXPECT_NE(json.find("\"/S\": \"/Dissolve\""), std::string::npos);
  EXPECT_NE(json.find("\"/Dur\": 2.5"), std::string::npos);
  EXPECT_NE(json.find("\"/Thumb\""), std::string::npos);
  // The thumbnails' samples: 2 x 2 and 4 x 3 pixels of 8-bit RGB.
  const std::string raw = testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", out.string(), "-"}).Output;
  EXPECT_NE(raw.find("/Width 2"), std::string::npos);
  // The length 12 is needed because the pattern holds zero bytes, at which a plain C string would
  // end. It stands for four red pixels, and qpdf's --qdf form leaves the streams uncompressed so
  // that they can be found.
  EXPECT_NE(raw.find("\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00", 0, 12), std::string::npos);
}

TEST(ComponentBlankPages, TheBlankDocumentIsAValidFile) {
  const std::string blank = BlankOnePageDocument();
  // A cross-reference table finds objects by byte offset, so one byte more or less in the text
  // shifts every later object. These checks pin the positions even where qpdf is not installed.
  EXPECT_EQ(blank.size(), 330u);
  EXPECT_EQ(blank.substr(10, 7), "1 0 obj");
  EXPECT_EQ(blank.substr(59, 7), "2 0 obj");
  EXPECT_EQ(blank.substr(138, 7), "3 0 obj");
  EXPECT_EQ(blank.substr(185, 4), "xref");
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "blank.pdf", blank);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "blank.pdf"));
}

TEST(ComponentBlankPages, InsertBlankPagesIntoANewComponent) {
  testsupport::TempDir dir;
  TkxPDFDocument doc;
  doc.SetMeasurementUnit(muPoints);
  // A page may go in at 1 up to the page count plus one. An empty component therefore takes only
  // 1, and with two pages 4 is refused.
  ExpectInvalidPage([&] { doc.InsertBlankPageAt(2, 612, 792); }, 2);
  // The first insertion also creates the document, so the component counts as loaded without a
  // call to load.
  doc.InsertBlankPageAt(1, 612, 792);
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(doc.GetPageMediaBox(1), (TkxRect{0, 0, 612, 792}));
  doc.SetMeasurementUnit(muInches);
  // The new page goes before the one at that position and its size is read in the current unit: 4
  // inches give 288 points, and the letter page moves to 2.
  doc.InsertBlankPageAt(1, 4, 6);
  ExpectInvalidPage([&] { doc.InsertBlankPageAt(4, 1, 1); }, 4);
  EXPECT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(doc.GetPageSize(1, muPoints).Width, 288);
  EXPECT_EQ(doc.GetPageSize(2, muPoints).Height, 792);
  const fs::path out = dir / "blank-pages.pdf";
  doc.SaveToFile(U(out), false, false);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  EXPECT_EQ(pagetest::QpdfPageCount(out), 2);
}

TEST(ComponentStitch, PagesDrawnOverAndBeside) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "flat.pdf", doctest::FlatPdf(3, "Line"));
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(dir / "flat.pdf"), u""));
  doc.Stitch(1, 2);
  doc.StitchSideBySide(3, 2);
  const fs::path out = dir / "stitched.pdf";
  doc.SaveToFile(U(out), false, false);
  const std::string first = pagetest::PageText(out, 1);
  // Page 2's text is drawn over page 1's, at the same place: both digits show.
  EXPECT_NE(first.find("Line 21"), std::string::npos) << first;
  // Page 2 is only the source of both stitches and must come out unchanged.
  EXPECT_EQ(pagetest::PageText(out, 2).find("Line 1"), std::string::npos);
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  // Side by side widens the first page named by the width of the second: 612 + 612 = 1224.
  EXPECT_EQ(again.GetPageSize(3, muPoints).Width, 1224);
}

TEST_F(ComponentPages, MaskRectPaintsOverThePageAndTellsTheViewer) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  comptest::TMessageLog log;
  comptest::TRecordingControl control("viewer", log);
  Doc.RegisterLinkedControl(&control);
  // Letter page, top-down inches: x 1..2, y 1..3 from the top edge.
  Doc.SetMeasurementUnit(muInches);
  Doc.MaskRect(1, {1, 1, 2, 3}, clRed);
  EXPECT_TRUE(Doc.GetNeedsRedraw(1));
  EXPECT_EQ(log.Count(CM_PDFDOCUMENTUPDATED), 1);
  // A page that does not exist is only flagged and announced.
  Doc.MaskRect(9, {0, 0, 1, 1}, clRed);
  EXPECT_TRUE(Doc.GetNeedsRedraw(9));
  EXPECT_FALSE(Doc.GetNeedsRedraw(8));
  EXPECT_FALSE(Doc.GetNeedsRedraw(1000));
  EXPECT_EQ(log.Count(CM_PDFDOCUMENTUPDATED), 2);
  Doc.ClearNeedsRedraw(9);
  EXPECT_FALSE(Doc.GetNeedsRedraw(9));
  // Doc belongs to the fixture and outlives this local control, so it must let go of the pointer
  // before the test ends. The checks before this line are EXPECTs, which don't return early.
  Doc.UnRegisterLinkedControl(&control);

  const fs::path out = SaveAs("masked.pdf");
  EXPECT_EQ(testsupport::RunTool({"qpdf", "--check", out.string()}).ExitCode, 0);
  testsupport::TempDir renders;
  const annottest::TImage shown = annottest::Render(out, 1, 72, renders);
  const annottest::TPixelBox box = annottest::RedPixels(shown);
  ASSERT_FALSE(box.Empty());
  // 72 dpi: one pixel per point, the box's edges within a pixel.
  EXPECT_NEAR(box.Left, 72, 1);
  EXPECT_NEAR(box.Right, 143, 1);
  EXPECT_NEAR(box.Top, 72, 1);
  EXPECT_NEAR(box.Bottom, 215, 1);
  // System colours are resolved before painting: a window-colour mask is not black.
  Doc.SetMeasurementUnit(muPoints);
  Doc.MaskRect(1, {300, 300, 400, 400}, clWindow);
  const fs::path second = SaveAs("masked-window.pdf");
  const annottest::TImage window = annottest::Render(second, 1, 72, renders);
  // The pixel is the centre of the mask, and the sum asks for a mean above 128 per channel, where
  // black would give 0.
  const uint8_t* p = window.At(350, 350);
  EXPECT_GT(p[0] + p[1] + p[2], 3 * 128);
}

}  // namespace
