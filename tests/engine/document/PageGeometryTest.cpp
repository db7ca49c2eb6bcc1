// A page's boxes, size, rotation, render box and display hand-over.
#include <gtest/gtest.h>

#include "engine/content/PDExportDevice.h"
#include "engine/document/PDModelException.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// One page under a root that gives /Rotate 90 and a media box; APageEntries go into the
// page dictionary.
std::unique_ptr<TkxPDDocument> OnePage(testsupport::TempDir& ADir, const std::string& APageEntries,
                                       const std::string& ARootEntries = "/Rotate 90 /MediaBox [0 0 612 792]") {
  // ARootEntries go on the /Pages node, so they reach the page only by inheritance. Passing an
  // empty string leaves out the default rotation and media box as well.
  return LoadText(ADir, "page.pdf",
                  BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 " + ARootEntries + " >>",
                            "<< /Type /Page /Parent 2 0 R " + APageEntries + " >>"}));
}

// Stands in for an output device: it answers the question about drawing a page slice with a fixed
// yes or no and records how often it was asked and with which rotation.
class TDevice : public TkxPDExportDevice {
public:
  // FUpsideDown belongs to the base class, so it is assigned in the body; a constructor's
  // initializer list can only name the class's own members.
  explicit TDevice(bool AAnswer, bool AUpsideDown = false) : FAnswer(AAnswer) { FUpsideDown = AUpsideDown; }
  bool CheckPageSlice(TkxPDPage*, double, double, int32_t ARotate, bool, bool, double, double, double,
                      double) override {
    ++Asked;
    LastRotate = ARotate;
    return FAnswer;
  }
  int Asked = 0;
  // Starts at -1, which no test passes as a rotation, so a device that was never asked can be told
  // from one asked with 0.
  int32_t LastRotate = -1;

private:
  bool FAnswer;
};

}  // namespace

// The crop box wins over the media box: 110 - 10 by 220 - 20 gives 100 by 200. A negative corner
// still yields a positive height, [0 0 300 -100] being 100 high. With no box anywhere the size is
// 612 by 792, and a box on the root counts as the page's.
TEST(PageGeometryTest, SizeComesFromTheCropBoxElseTheMediaBox) {
  testsupport::TempDir dir;
  struct Case {
    std::string Page, Root;
    double Width, Height;
  } cases[] = {
      {"/CropBox [10 20 110 220] /MediaBox [0 0 500 500]", "", 100, 200},
      {"/MediaBox [0 0 300 -100]", "", 300, 100},
      {"", "", 612, 792},
      {"", "/MediaBox [0 0 400 410]", 400, 410},
  };
  for (const Case& c : cases) {
    auto doc = OnePage(dir, c.Page, c.Root);
    TkxPDPage* page = doc->GetPage(1);
    EXPECT_EQ(page->GetPageWidth(), c.Width) << c.Page << c.Root;
    EXPECT_EQ(page->GetPageHeight(), c.Height) << c.Page << c.Root;
  }
}

TEST(PageGeometryTest, DamagedBoxesRaiseBadPageAndAbsentOnesAreBlank) {
  testsupport::TempDir dir;
  // Both entries are present but are not arrays, which is treated as damage. /TrimBox is left out
  // to show the other outcome, a blank box without an exception.
  auto doc = OnePage(dir, "/CropBox /Name /BleedBox 5");
  TkxPDPage* page = doc->GetPage(1);
  // Written as try and catch because the message is checked too, not only the type.
  try {
    page->GetCropBox();
    FAIL() << "no exception";
  } catch (const PDModelException::ExBadPage& e) {
    EXPECT_STREQ(e.what(), "Bad Page object");
  }
  EXPECT_THROW(page->GetBleedBox(), PDModelException::ExBadPage);
  TkxPDRect* trim = page->GetTrimBox();
  ASSERT_NE(trim, nullptr);
  EXPECT_FALSE(trim->GetIsValid());
  EXPECT_EQ(trim->GetLeft(), -1);
  // A second call returns the same rectangle, so the blank box is kept by the page and not made
  // anew for each call.
  EXPECT_EQ(page->GetTrimBox(), trim);
}

TEST(PageGeometryTest, RotationIsTheOwnIntegerElseTheInheritedOne) {
  testsupport::TempDir dir;
  EXPECT_EQ(OnePage(dir, "")->GetPage(1)->GetRotate(), 90);
  EXPECT_EQ(OnePage(dir, "/Rotate 0")->GetPage(1)->GetRotate(), 0);
  // A /Rotate that is not an integer gives 0; it does not fall back to the root's 90.
  EXPECT_EQ(OnePage(dir, "/Rotate 1.5")->GetPage(1)->GetRotate(), 0);
  auto doc = OnePage(dir, "/Rotate 1.5");
  TkxPDPage* page = doc->GetPage(1);
  struct Case {
    // Whole turns are taken off and the sign stays: 450 - 360 is stored as 90, 360 as 0, and -90
    // remains -90 rather than becoming 270.
    int32_t Set, Stored;
  } cases[] = {{450, 90}, {-90, -90}, {360, 0}, {180, 180}};
  for (const Case& c : cases) {
    page->SetRotate(c.Set);
    EXPECT_EQ(page->GetRotate(), c.Stored) << c.Set;
  }
}

TEST(PageGeometryTest, NativeYPositionUsesTheTurnedHeight) {
  testsupport::TempDir dir;
  // The position is measured from the other edge: 792 - 100 = 692. Turned by 270, the page is as
  // high as its media box is wide, so the next line expects 612 - 100 = 512.
  EXPECT_EQ(OnePage(dir, "/Rotate 0")->GetPage(1)->GetNativeYPos(100), 692);
  EXPECT_EQ(OnePage(dir, "/Rotate 270")->GetPage(1)->GetNativeYPos(100), 512);
}

TEST(PageGeometryTest, SettingABoxWritesTheOwnArrayOrAddsOne) {
  testsupport::TempDir dir;
  auto doc = OnePage(dir, "/CropBox [0 0 100 100]");
  TkxPDPage* page = doc->GetPage(1);
  ASSERT_NE(page->GetMediaBox(), nullptr);
  EXPECT_TRUE(page->GetIsInheritedMediaBox());
  page->SetMediaBox(10, 10, 600, 800);
  EXPECT_FALSE(page->GetIsInheritedMediaBox());
  TkxPDArray* media = AsArray(page->GetPageDict()->LookUp("MediaBox"));
  ASSERT_NE(media, nullptr);
  // The added array holds reals, while the crop box rewritten below keeps its integers. The casts
  // rely on this difference, as static_cast does not check the type.
  EXPECT_EQ(static_cast<TkxPDReal*>(media->Get(2))->GetValue(), 600);
  TkxPDArray* crop = AsArray(page->GetPageDict()->LookUp("CropBox"));
  page->SetCropBox(1, 2, 50, 60);
  EXPECT_EQ(AsArray(page->GetPageDict()->LookUp("CropBox")), crop) << "rewritten in place";
  EXPECT_EQ(static_cast<TkxPDInteger*>(crop->Get(3))->GetValue(), 60);
  // The parent's box is untouched.
  TkxPDDictionary* root = AsDictionary(page->GetPageDict()->LookUp("Parent"));
  // The inherited array belongs to the root, so writing into it would have resized every page
  // below that node. Its right edge must still be 612.
  EXPECT_EQ(static_cast<TkxPDInteger*>(AsArray(root->LookUp("MediaBox"))->Get(2))->GetValue(), 612);
}

TEST(PageGeometryTest, MakeBoxFollowsTheSliceTable) {
  testsupport::TempDir dir;
  auto doc = OnePage(dir, "/MediaBox [0 0 600 800] /CropBox [10 20 510 720]");
  TkxPDPage* page = doc->GetPage(1);
  TkxPDRect box;
  bool crop = false;
  // The four -1 values mean that no slice is asked for, so the whole box comes back. With the
  // first flag false that is the crop box, and crop is set to true.
  page->MakeBox(72, 72, 0, false, false, -1, -1, -1, -1, &box, crop);
  EXPECT_TRUE(crop);
  EXPECT_EQ(box.GetLeft(), 10);
  // Bottom holds the larger y, 720, when the upside-down flag is false.
  EXPECT_EQ(box.GetBottom(), 720);
  // Reset so that the next check cannot see the true left by the call above.
  crop = false;
  page->MakeBox(72, 72, 0, true, false, -1, -1, -1, -1, &box, crop);
  EXPECT_FALSE(crop);
  EXPECT_EQ(box.GetRight(), 600);
  struct Case {
    // At 144 dpi the slice becomes 5..55 along x and 10..35 along y in page units. Upside down at
    // 0 degrees, y is mirrored in the height: 800 - 35 = 765 to 800 - 10 = 790. At 90 degrees the
    // slice's y runs along the page's x, mirrored in the width: 600 - 35 = 565 to 600 - 10 = 590.
    int32_t Rotate;
    bool UpsideDown;
    double L, T, R, B;
  } cases[] = {
      // media box R = [0 0 600 800]; slice x 10..110, y 20..70 at 144 dpi (scale 0.5)
      {0, false, 5, 10, 55, 35},     {0, true, 5, 765, 55, 790},   {90, false, 565, 5, 590, 55},
      {90, true, 10, 5, 35, 55},     {180, false, 545, 765, 595, 790}, {180, true, 545, 10, 595, 35},
      {270, false, 10, 745, 35, 795}, {270, true, 565, 745, 590, 795},
  };
  for (const Case& c : cases) {
    // The slice is passed as a corner and a size, so 10, 20, 100, 50 covers x from 10 to 110 and y
    // from 20 to 70.
    page->MakeBox(144, 144, c.Rotate, true, c.UpsideDown, 10, 20, 100, 50, &box, crop);
    EXPECT_EQ(box.GetLeft(), c.L) << c.Rotate << c.UpsideDown;
    EXPECT_EQ(box.GetTop(), c.T) << c.Rotate << c.UpsideDown;
    EXPECT_EQ(box.GetRight(), c.R) << c.Rotate << c.UpsideDown;
    EXPECT_EQ(box.GetBottom(), c.B) << c.Rotate << c.UpsideDown;
  }
}

TEST(PageGeometryTest, DisplayAsksTheDeviceFirst) {
  testsupport::TempDir dir;
  // The file has three objects, so /Contents names one that does not exist; the willing device
  // below shows that such a page displays without an exception.
  auto doc = OnePage(dir, "/Rotate 270 /Contents 4 0 R");
  TkxPDPage* page = doc->GetPage(1);
  TDevice refusing(false);
  page->Display(&refusing, 72, 72, 180, false, true, false, false);
  EXPECT_EQ(refusing.Asked, 1);
  // The device sees the 180 given to Display as it is; the page's own 270 has not been added to
  // it.
  EXPECT_EQ(refusing.LastRotate, 180);
  TDevice willing(true);
  EXPECT_NO_THROW(page->Display(&willing, 72, 72, 180, false, true, false, false));
  EXPECT_EQ(willing.Asked, 1);
}

// A save leaves the document as it was: pages held across it stay usable, and changes
// made after it go into the next save.
TEST(PageGeometryTest, PagesKeptAcrossASaveStayUsable) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  testsupport::TempDir dir;
  auto doc = OnePage(dir, "");
  TkxPDPage* page = doc->GetPage(1);
  // Reads the box before the save, so that the page already holds it when the document is written.
  ASSERT_NE(page->GetMediaBox(), nullptr);
  SaveFull(*doc, dir / "out.pdf");
  ASSERT_NE(page->GetMediaBox(), nullptr);
  EXPECT_EQ(page->GetMediaBox()->GetRight(), 612);
  page->SetRotate(90);
  // Both saves come from the same open document, the incremental one after a full one, so neither
  // may use up what the next needs.
  for (const char* name : {"again.pdf", "incremental.pdf"}) {
    if (std::string(name) == "incremental.pdf") SaveIncremental(*doc, dir / name);
    else SaveFull(*doc, dir / name);
    ExpectQpdfCheckClean(dir / name);
    const std::string info = RunOracle({"pdfinfo", (dir / name).string()}).Output;
    // The spaces are part of pdfinfo's column layout and must match exactly.
    EXPECT_NE(info.find("Page rot:        90"), std::string::npos) << info;
  }
}
