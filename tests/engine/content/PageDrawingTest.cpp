// Page drawing and the content writer's paths, colours, opacity and images: the
// operators written, the streams beneath and above the content, and renderings of the
// result by poppler and MuPDF.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/PDContents.h"
#include "engine/content/PDGState.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/image/BmpReader.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;
using writertest::CurrentText;
using writertest::OnePage;

namespace {

// The search moves on by one character, so overlapping matches count: "aa" is found twice in
// "aaa".
size_t Count(const std::string& AText, const std::string& AWhat) {
  size_t n = 0;
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at + 1)) ++n;
  return n;
}

// The /Contents entries of page 1 as the texts of their streams.
std::vector<std::string> ContentTexts(TkxPDPage& APage) {
  std::vector<std::string> texts;
  // A page without contents gives an empty list, and a null stream is left out, so the result can
  // be shorter than GetStreamCount.
  TkxPDContents* contents = APage.GetContents();
  for (int32_t i = 0; contents && i < contents->GetStreamCount(); ++i)
    if (TkxPDContentStream* cs = contents->GetStream(i)) texts.push_back(ReadStreamData(*cs->GetStream()));
  return texts;
}

}  // namespace

TEST(PageDrawingTest, PathsOnUprightAndTurnedPages) {
  struct TCase {
    const char* Boxes;
    int Rotate;
    const char* Move;  // MoveTo(5, 7) in PDF orientation
    const char* Rect;  // Rectangle(0, 100, 50, 40)
  };
  // Coordinates are given for the page as shown and written in its unturned space. At 90 degrees
  // on a page 600 wide, x y becomes 600 - y and x, so 5 7 is written as 593 5 and the rectangle's
  // y range 40 to 100 as x 500 to 560. A crop box adds its lower-left corner: 5 + 10 and 7 + 20.
  const TCase cases[] = {
      {"/MediaBox [0 0 612 792]", 0, "5 7 m", "0 40 50 60 re"},
      {"/MediaBox [0 0 612 792] /CropBox [10 20 610 800]", 0, "15 27 m", "10 60 50 60 re"},
      {"/MediaBox [0 0 600 800]", 90, "593 5 m", "500 0 60 50 re"},
      {"/MediaBox [0 0 600 800]", 180, "595 793 m", "550 700 50 60 re"},
      {"/MediaBox [0 0 600 800]", 270, "7 795 m", "40 750 60 50 re"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Boxes) + " rotate " + std::to_string(c.Rotate));
    testsupport::TempDir dir;
    auto doc = OnePage(dir, c.Boxes, c.Rotate);
    TkxPDPage* page = doc->GetPage(1);
    page->SetRenderMode(rmOverLay);
    TkxPDContentStream* cs = page->GetCurrentContentStream();
    cs->MoveTo(5, 7);
    cs->Rectangle(0, 100, 50, 40);
    EXPECT_EQ(CurrentText(*page), std::string(c.Move) + "\r\n" + c.Rect + "\r\n");
  }
}

TEST(PageDrawingTest, ColoursDashesAndFillRules) {
  writertest::TLetterPage letter;
  TkxPDPage* page = letter.Page;
  page->SetPenColor(255, 0, 128);
  page->SetDashPattern(psSolid, pjsNone, pcsNone);
  page->SetDashPattern(psClear, pjsNone, pcsNone);
  page->SetDashPattern(psDash, pjsRound, pcsFlat);
  page->SetEvenOddFillMode(true);
  page->FillPath();
  page->SetEvenOddFillMode(false);
  page->FillPath();
  // 128 / 255 is 0.5020 in four decimals. One of the first two dash calls writes nothing, and
  // pjsNone and pcsNone leave out j and J, so only the third call sets join and cap.
  EXPECT_EQ(CurrentText(*page), "1.0000 0.0000 0.5020 RG\r\n[]0 d [16 8]0 d 1 j 0 J f*\r\nf\r\n");
  EXPECT_EQ(TkxPDContentStream::GetPattern(bsCross), "PC");
  EXPECT_EQ(TkxPDContentStream::GetPattern(bsSolid), "");
}

TEST(PageDrawingTest, OpacityStatesAreReusedOrMadeAnew) {
  writertest::TLetterPage letter;
  TkxPDPage* page = letter.Page;
  page->SetOpacity(50, 50);
  page->SetOpacity(50, 50);
  // The states are looked for in the page's own Resources entry first and, if not found there, in
  // the resource object the page works with.
  TkxPDDictionary* states = LookUpDict(AsDictionary(page->GetPageDict()->LookUp("Resources")), "ExtGState");
  if (!states) states = LookUpDict(AsDictionary(page->GetResource()->GetBaseObject()), "ExtGState");
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states->GetLength(), 1);
  // The same two values in the other order need a state of their own, so these calls add two to
  // the one above.
  page->SetOpacity(40, 60);
  page->SetOpacity(60, 40);
  EXPECT_EQ(states->GetLength(), 3);
  // A state taken away from the resources is replaced, never silently skipped.
  const std::string last = states->GetKey(2);
  // The length returns to 3 only if the state removed is the one for 60 and 40; with another gone,
  // the next call would reuse that one and leave 2. So the test relies on keys staying in the
  // order they were added.
  states->Remove(last);
  page->SetOpacity(60, 40);
  EXPECT_EQ(states->GetLength(), 3);
  // Five calls give five gs operators: reuse saves dictionary entries, not operators.
  EXPECT_EQ(Count(CurrentText(*page), " gs\r\n"), 5u);
}

TEST(PageDrawingTest, UnderlayAndOverlayStreamsKeepTheContentBalanced) {
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "in.pdf",
                                pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
                                                    "/Contents 4 0 R >>",
                                                    pagetest::StreamObject("0 0 1 rg 0 0 100 100 re f")}));
  TkxPDPage* page = doc->GetPage(1);
  page->SetRenderMode(rmOverLay);
  page->DrawLine(0, 0, 10, 10, 1, 0, 100, 100);
  std::vector<std::string> texts = ContentTexts(*page);
  // Setting a mode adds five streams: q and Q around what was there, and q, the current stream and
  // Q for the new drawing. With one original stream that makes 1 + 5 = 6.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "q\r\n");
  EXPECT_EQ(texts[1], "0 0 1 rg 0 0 100 100 re f");
  EXPECT_EQ(texts[2], "Q\r\n");
  EXPECT_EQ(texts[3], "q\r\n");
  EXPECT_NE(texts[4].find(" m\r\n"), std::string::npos);
  EXPECT_EQ(texts[5], "Q\r\n");
  page->SetRenderMode(rmUnderLay);
  page->DrawRectangle(10, 10, 20, 20, 1, 0, 0xFF, 100, 100);
  texts = ContentTexts(*page);
  // 6 + 5 again. The underlay goes in front, so the new drawing is at index 1, after its own q.
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_NE(texts[1].find(" re\r\nB\r\n"), std::string::npos) << texts[1];

  // Without /Contents: [q Q q current Q].
  auto bare = OnePage(dir, writertest::MediaBox(100, 100));
  bare->GetPage(1)->SetRenderMode(rmOverLay);
  EXPECT_EQ(ContentTexts(*bare->GetPage(1)).size(), 5u);
}

TEST(PageDrawingTest, ShapesFollowTheirPaintingRules) {
  writertest::TLetterPage letter;
  TkxPDPage* page = letter.Page;
  // Reads the current stream afresh at each call, so it follows the changes of stream below.
  auto text = [&] { return CurrentText(*page); };
  page->DrawEllipse(100, 100, 50, 30, 1, clNone, 0x0000FF, 100, 100);
  EXPECT_TRUE(text().ends_with(" c\r\nf*\r\n")) << text();
  EXPECT_EQ(Count(text(), " c\r\n"), 4u);
  // Setting the mode again starts an empty current stream, so the counts that follow see only the
  // next shape.
  page->SetRenderMode(rmOverLay);
  page->DrawEllipse(100, 100, 50, 30, 1, clNone, clNone, 100, 100);
  EXPECT_TRUE(text().ends_with(" c\r\nS\r\n")) << text();

  page->SetRenderMode(rmOverLay);
  const TPen clearPen{1, 0, psClear};
  const TBrush clearBrush{0, bsClear};
  page->DrawRectangle(10, 10, 50, 50, &clearPen, &clearBrush, 100, 100);
  // Nothing to paint: the path still ends before the next operator.
  EXPECT_TRUE(text().ends_with(" re\r\nn\r\n")) << text();

  page->SetRenderMode(rmOverLay);
  const TPen pen{2, 0xFF, psSolid};
  // One start point and three more make a curve. The fifth point does not complete another, so a
  // single c is written.
  page->DrawPolyBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, &pen);
  EXPECT_EQ(Count(text(), " c\r\n"), 1u);

  page->SetRenderMode(rmOverLay);
  // The start and end points are the same, 100 50, which means the whole ellipse and not an empty
  // arc.
  page->DrawArc(0, 0, 100, 100, 100, 50, 100, 50, &pen);
  EXPECT_EQ(Count(text(), " c\r\n"), 4u);  // a full ellipse in four quarters

  page->SetRenderMode(rmOverLay);
  TkxPolyDrawItem item;
  // The count is set before SetPoints, which takes no argument and sizes the point array from it.
  // The four operations write three m and l operators in all.
  item.FNoPoints = 4;
  item.SetPoints();
  item.FOperations = {6, 2, 7, 2};
  page->PolyDraw(item);
  EXPECT_EQ(Count(text(), " l\r\n"), 2u);
  EXPECT_EQ(Count(text(), " m\r\n"), 1u);

  // Angles are in degrees, counter-clockwise with y pointing up, and run past 180 instead of
  // turning negative: straight down is 270, not -90.
  EXPECT_EQ(CalculateAngle(0, 0, 0, -5), 270);
  EXPECT_DOUBLE_EQ(CalculateAngle(0, 0, -1, 1), 135);
  TkxPolyPolygonItem polygons;
  // The sizes build on each other: the number of polygons, then the points in each, then the
  // points of all, 3 + 2 = 5. Index 4 is therefore the last valid one and 5 gives null.
  polygons.FNoPoly = 2;
  polygons.SetNoPoints();
  polygons.FNoPoints = {3, 2};
  polygons.SetPoints();
  EXPECT_EQ(polygons.FPoints.size(), 5u);
  EXPECT_NE(polygons.GetPoints(4), nullptr);
  EXPECT_EQ(polygons.GetPoints(5), nullptr);
}

TEST(PageDrawingTest, ShapesRenderInPopplerAndMuPdf) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  for (int rotate : {0, 90}) {
    SCOPED_TRACE("rotate " + std::to_string(rotate));
    testsupport::TempDir dir;
    auto doc = OnePage(dir, writertest::MediaBox(200, 200), rotate);
    TkxPDPage* page = doc->GetPage(1);
    const TPen none{0, 0, psClear};
    // Pen and brush colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue.
    const TBrush red{0x0000FF, bsSolid};
    const TBrush blue{0xFF0000, bsSolid};
    // A red rectangle in the upper-left quarter of the page as shown, a half-transparent
    // blue round rectangle in the lower right, an ellipse in the middle.
    page->DrawRectangle(10, 10, 90, 90, &none, &red, 100, 100);
    page->DrawRoundRect(110, 110, 190, 190, 20, 20, &none, &blue, 100, 50);
    page->DrawEllipse(100, 100, 10, 10, 1, clNone, 0x00FF00, 100, 100);
    const auto pdf = writertest::Save(*doc, dir);
    EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
    for (const writertest::TGray& image : {writertest::RenderPoppler(pdf, dir), writertest::RenderMuPdf(pdf, dir)}) {
      ASSERT_EQ(image.Width, 200);
      ASSERT_EQ(image.Height, 200);
      // Gray is 0.299 R + 0.587 G + 0.114 B: red gives 76, green 150 and blue 29, which at half
      // opacity over white comes to about 142.
      EXPECT_NEAR(image.At(50, 50), 76, 3);    // red in gray
      EXPECT_NEAR(image.At(150, 150), 143, 6); // blue at 50 % over white
      // The other two quarters stay white; a mirrored shape or one turned wrongly would land
      // there.
      EXPECT_EQ(image.At(150, 50), 255);
      EXPECT_EQ(image.At(50, 150), 255);
      EXPECT_NEAR(image.At(100, 100), 150, 3); // green
      EXPECT_EQ(image.At(111, 111), 255);      // the round corner is cut
    }
  }
}

TEST(PageDrawingTest, ImagesAsXObjectsAndInlineDescribeTheirData) {
  PD_SKIP_WITHOUT_TOOL("pdfimages");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // The pixel values here hold red in the highest byte, the reverse of the brush colours. The
  // stream is plain RGB without the padding of BMP rows, 6 bytes for two pixels, and the expected
  // string needs its explicit length because it holds zero bytes.
  const std::string bmp = writertest::Bmp24(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
  const image::TBitmap bitmap = image::ReadBmp(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  EXPECT_EQ(TkxPDContentStream::GetPDFBitmapStream(bitmap), std::string("\xFF\0\0\0\0\xFF", 6));

  for (int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE("rotate " + std::to_string(rotate));
    testsupport::TempDir dir;
    auto doc = OnePage(dir, writertest::MediaBox(200, 100), rotate);
    TkxPDPage* page = doc->GetPage(1);
    // Left half red, right half blue, 40 x 20 pixels, placed at the shown page's top
    // left as 40 x 20 points; an inline copy below it.
    const std::string picture =
        writertest::Bmp24(40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFF0000u : 0x0000FFu; });
    auto stream = writertest::StreamOf(picture);
    page->InsertImage(0, 0, stream.get(), ofBMP, false, 40, 20, 0, iofBMP);
    // The first insertion has read the stream, so it is rewound for the inline copy.
    stream->SetPosition(0);
    page->InsertImage(0, 30, stream.get(), ofBMP, true, 40, 20, 0, iofBMP);
    EXPECT_NE(CurrentText(*page).find("BI\r\n/W 40\r\n/H 20\r\n/CS /RGB\r\n/BPC 8\r\nID "), std::string::npos);
    const auto pdf = writertest::Save(*doc, dir);
    EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
    const std::string list = writertest::ToolOutput({"pdfimages", "-list", pdf.string()});
    EXPECT_NE(list.find("     40    20  rgb     3   8  image"), std::string::npos) << list;
    const writertest::TGray image = writertest::RenderMuPdf(pdf, dir);
    // A quarter turn swaps the sides of the 200 by 100 page, so it is shown 100 wide.
    const bool upright = rotate % 180 == 0;
    ASSERT_EQ(image.Width, upright ? 200 : 100);
    // Red and blue in gray, at the shown page's top left, for both copies.
    for (int y : {10, 40}) {
      // Row 10 lies in the first copy, 0 to 20, and row 40 in the inline one, 30 to 50. Column 60
      // is beyond their width of 40 and stays white.
      EXPECT_NEAR(image.At(10, y), 76, 3) << y;
      EXPECT_NEAR(image.At(30, y), 29, 3) << y;
      EXPECT_EQ(image.At(60, y), 255) << y;
    }
  }
  testsupport::TempDir dir;
  auto doc = OnePage(dir, writertest::MediaBox(200, 100));
  auto junk = writertest::StreamOf("not a bitmap");
  EXPECT_THROW(doc->GetPage(1)->InsertImage(0, 0, junk.get(), ofBMP, false, 10, 10, 0, iofBMP), image::EBmpError);
  // The failure leaves no Do operator behind, which would name an image that was never added.
  EXPECT_TRUE(CurrentText(*doc->GetPage(1)).find("Do") == std::string::npos);
}
