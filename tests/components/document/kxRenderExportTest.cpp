// Rendering, image export and page elements of the document component, against
// pdftoppm and mutool (pixels), tiffinfo, identify, pdfimages and MuPDF's device trace.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <regex>
#include <set>

#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"
#include "tests/components/document/ContentTestSupport.h"
#include "tests/engine/render/RenderOracle.h"
#include "tests/support/MuPdfTrace.h"

namespace {

using namespace contenttest;
using pdcomps::TkxImageProperties;

// Reads from the highest byte down. The cast to uint8_t stops bytes from 0x80 up being
// sign-extended into the upper bits, and at() throws if the data is too short.
uint32_t LittleEndian32(const std::string& ABytes, size_t AAt) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(ABytes.at(AAt + static_cast<size_t>(i)));
  return v;
}

// Renders the page with both peers and uses how far they agree with each other as the yardstick
// for our image, since two correct renderers differ in antialiasing. A failed ASSERT leaves just
// this helper; the calling test goes on.
void ExpectAgreesWithPeers(const QImage& AOurs, const fs::path& APdf, double ADpi, int APage, const std::string& AName) {
  std::map<gfxtest::TPeer, QImage> peers;
  for (const gfxtest::TPeer peer : {gfxtest::TPeer::Poppler, gfxtest::TPeer::MuPdf}) {
    peers[peer] = rendertest::RenderPeer(peer, APdf, ADpi, APage);
    ASSERT_FALSE(peers[peer].isNull()) << gfxtest::PeerName(peer);
    // The comparison is pixel by pixel, so a size mismatch ends it here instead of giving a
    // meaningless share.
    ASSERT_EQ(peers[peer].size(), AOurs.size()) << AName << " against " << gfxtest::PeerName(peer);
  }
  const double between = gfxtest::Agreement(peers[gfxtest::TPeer::Poppler], peers[gfxtest::TPeer::MuPdf]);
  for (const auto& [peer, image] : peers)
    EXPECT_TRUE(rendertest::AgreesWithPeer(gfxtest::Agreement(AOurs.convertToFormat(QImage::Format_RGB32), image),
                                           between))
        << AName << " against " << gfxtest::PeerName(peer);
}

std::vector<std::string> FilesIn(const fs::path& ADir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ADir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting lets the tests compare against literal
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Pages, sizes and resolutions of a TIFF file as tiffinfo reports them.
struct TTiffInfo {
  int Pages = 0;
  std::vector<std::pair<int, int>> Sizes;
  std::vector<int> Dpi;
};
// Runs the tool and scans its text. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value; a failed run therefore normally shows up as zero pages too.
TTiffInfo TiffInfo(const fs::path& AFile) {
  TTiffInfo info;
  const testsupport::ToolResult result = testsupport::RunTool({"tiffinfo", AFile.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  const std::regex size(R"(Image Width: (\d+) Image Length: (\d+))"), dpi(R"(Resolution: ([\d.]+), ([\d.]+) pixels/inch)");
  // One size line is printed per TIFF directory, so the number of matches serves as the page
  // count.
  for (std::sregex_iterator it(result.Output.begin(), result.Output.end(), size), end; it != end; ++it)
    info.Sizes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  // Takes the horizontal resolution and rounds it, as the tool may print a fraction for a value
  // stored per inch as a rational.
  for (std::sregex_iterator it(result.Output.begin(), result.Output.end(), dpi), end; it != end; ++it)
    info.Dpi.push_back(static_cast<int>(std::lround(std::stod((*it)[1]))));
  info.Pages = static_cast<int>(info.Sizes.size());
  return info;
}

// ---- Rendering

class Rendering : public TContentTest {};

TEST_F(Rendering, BitmapsMatchThePeersAtTheResolution) {
  for (const int dpi : {72, 150}) {
    const std::unique_ptr<QImage> bitmap = Doc.GetBitmap(kImagesPage, dpi, dpi, 0);
    ASSERT_TRUE(bitmap && !bitmap->isNull());
    // At 150 dpi this is 612 * 150 / 72 = 1275 pixels.
    EXPECT_EQ(bitmap->width(), 612 * dpi / 72);
    ExpectAgreesWithPeers(*bitmap, Pdf, dpi, kImagesPage, "images page at " + std::to_string(dpi));
  }
  ExpectAgreesWithPeers(*Doc.GetBitmap(kLinesPage, 100, 100, 0), Pdf, 100, kLinesPage, "text page at 100");
}

TEST_F(Rendering, SizesResolutionsAndTurns) {
  // Width by the horizontal resolution, height by the vertical one; both recorded in full.
  const std::unique_ptr<QImage> bitmap = Doc.GetBitmap(kLinesPage, 150, 300, 0);
  // The unequal resolutions expose swapped axes: 612 * 150 / 72 = 1275 and 792 * 300 / 72 = 3300.
  EXPECT_EQ(bitmap->size(), QSize(1275, 3300));
  const std::string bmp = pdcomps::BmpBytes(*bitmap).toStdString();
  // A BMP starts with a 14-byte file header and a 40-byte info header. The pixels per metre read
  // below lie at offsets 38 (horizontal) and 42 (vertical), inside those 54 bytes.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // The expected figures are one above the rounded pixels per metre: 150 / 0.0254 = 5905.5 rounds
  // to 5906 and 5907 is stored; 300 / 0.0254 = 11811.02 gives 11812. Plain rounding would not
  // match them.
  EXPECT_EQ(LittleEndian32(bmp, 38), 5907u);   // 150 dpi
  EXPECT_EQ(LittleEndian32(bmp, 42), 11812u);  // 300 dpi
  // Resolutions past 16 bits keep their high half.
  QImage big(4, 4, QImage::Format_RGB32);
  pdcomps::SetBmpDPI(big, 2400, 2400);
  // Cut to 16 bits, 94489 would read back as 94489 - 65536 = 28953.
  EXPECT_EQ(LittleEndian32(pdcomps::BmpBytes(big).toStdString(), 38), 94489u);
  // The landscape page turned by its /Rotate 90 is portrait; a turn on top of it turns
  // it back.
  EXPECT_EQ(Doc.GetBitmap(kTurnedPage, 72, 72, 0)->size(), QSize(612, 792));
  // The angle is added to the page's own rotation: 90 + 90 = 180 degrees, which leaves the
  // landscape shape.
  EXPECT_EQ(Doc.GetBitmap(kTurnedPage, 72, 72, 90)->size(), QSize(792, 612));
  ExpectAgreesWithPeers(*Doc.GetBitmap(kTurnedPage, 72, 72, 0), Pdf, 72, kTurnedPage, "turned page");
  // Page numbers start at 1, so 0 is refused just like a number past the end, by an exception and
  // not by a null result.
  EXPECT_THROW(Doc.GetBitmap(9, 72, 72, 0), pdcomps::EInvalidPageError);
  EXPECT_THROW(Doc.GetMetaFile(0, 72, 72, 0), pdcomps::EInvalidPageError);
}

// Records a page as a picture stream, plays it through painters, and compares the pixels with a
// bitmap of the same page, size and angle. Comparison is by share of agreeing pixels because
// replaying need not give identical antialiasing.
TEST_F(Rendering, PicturesReplayOntoPainters) {
  const std::unique_ptr<QImage> direct = Doc.GetBitmap(kImagesPage, 72, 72, 0);
  const std::unique_ptr<rtl::TMemoryStream> picture = Doc.GetMetaFile(kImagesPage, 72, 72, 0);
  ASSERT_GT(picture->GetSize(), 0);
  // The stream comes back rewound, so it can be played straight away; before it is used again, the
  // test rewinds it itself.
  EXPECT_EQ(picture->GetPosition(), 0);
  QImage replayed(612, 792, QImage::Format_RGB32);
  {
    // The inner block ends the painter, and with it the drawing, before the image is compared. The
    // blocks below do the same.
    QPainter painter(&replayed);
    Doc.RenderImageToCanvas(painter, *picture, 612, 792, 0);
  }
  EXPECT_GE(gfxtest::Agreement(replayed, direct->convertToFormat(QImage::Format_RGB32)), gfxtest::cAgreeShare);
  // RenderToStream gives the same page.
  rtl::TMemoryStream stream;
  // The size is given in fractions on purpose; its nearest whole pixels, 612 by 792, are the size
  // it is played back at.
  Doc.RenderToStream(stream, kImagesPage, 611.6, 792.4, 72, 72, 0, true, true);
  QImage again(612, 792, QImage::Format_RGB32);
  {
    QPainter painter(&again);
    Doc.RenderImageToCanvas(painter, stream, 612, 792, 0);
  }
  EXPECT_GE(gfxtest::Agreement(again, replayed), gfxtest::cAgreeShare);
  // A quarter turn while painting; an angle that is no quarter turn paints white only.
  picture->SetPosition(0);
  // Width and height change places for the quarter turn, and the bitmap compared with it is
  // rendered at 90 degrees too.
  QImage turned(792, 612, QImage::Format_RGB32);
  {
    QPainter painter(&turned);
    Doc.RenderImageToCanvas(painter, *picture, 792, 612, 90);
  }
  EXPECT_GE(gfxtest::Agreement(turned, Doc.GetBitmap(kImagesPage, 72, 72, 90)->convertToFormat(QImage::Format_RGB32)),
            gfxtest::cAgreeShare);
  picture->SetPosition(0);
  QImage white(100, 100, QImage::Format_RGB32);
  // Starting from black proves that the white found at the centre was painted by the call.
  white.fill(Qt::black);
  {
    QPainter painter(&white);
    Doc.RenderImageToCanvas(painter, *picture, 100, 100, 45);
  }
  EXPECT_EQ(white.pixel(50, 50), qRgb(255, 255, 255));
  // A canvas of the page's size in interface pixels, and a device context of any size.
  QImage canvas(816, 1056, QImage::Format_RGB32);
  {
    QPainter painter(&canvas);
    // At 96 pixels per inch the page measures 612 * 96 / 72 = 816 by 792 * 96 / 72 = 1056, the
    // size of the image prepared here.
    Doc.RenderToCanvas(kImagesPage, painter, pdcomps::tpDefault, 0);
  }
  EXPECT_GE(gfxtest::Agreement(canvas, Doc.GetBitmap(kImagesPage, 96, 96, 0)->convertToFormat(QImage::Format_RGB32)),
            gfxtest::cAgreeShare);
  // Half of 612 by 792, which matches the 36 dpi passed below: 612 * 36 / 72 = 306.
  QImage dc(306, 396, QImage::Format_RGB32);
  {
    QPainter painter(&dc);
    Doc.RenderToDC(painter, 306, 396, kImagesPage, 36, 36, 0, true, false);
  }
  EXPECT_GE(gfxtest::Agreement(dc, Doc.GetBitmap(kImagesPage, 36, 36, 0)->convertToFormat(QImage::Format_RGB32)),
            gfxtest::cAgreeShare);
}

TEST_F(Rendering, ClipboardGetsThePageOrItsRegion) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  Doc.RenderToClipBoard(kImagesPage);
  const QImage page = clipboard->image();
  EXPECT_EQ(page.size(), QSize(816, 1056));
  // The region is x, y, width and height in pixels of the 96 dpi page, counted from the top left
  // corner.
  Doc.RenderToClipBoard(kImagesPage, {10, 20, 100, 50});
  const QImage region = clipboard->image();
  ASSERT_EQ(region.size(), QSize(100, 50));
  // Equality is exact here, unlike the other comparisons: the region must be a cut from the same
  // rendering, neither scaled nor drawn with a shifted pixel grid.
  EXPECT_EQ(region.convertToFormat(QImage::Format_RGB32), page.copy(10, 20, 100, 50).convertToFormat(QImage::Format_RGB32));
}

// A page (ASize points square) with a square and a free text (print flag set), a
// print-only square (print and no-view) in its lower left corner, and the same page
// without them.
std::string AnnotatedPage(bool AAnnots, double ASize = 200) {
  // Add and AddStream return the object number, so an object has to be added before another one
  // can refer to it: the font before the resources, the appearances before the annotations.
  gfxtest::TPdfFile file;
  const int font = file.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int resources = file.Add("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  std::string extras;
  if (AAnnots) {
    // The box of 100 by 80 equals the first annotation's rectangle, 120 - 20 by 180 - 100, so it
    // is drawn unscaled there. The third annotation reuses it in a rectangle 60 wide, which
    // squeezes it horizontally.
    const int square = file.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 80]",
                                      "0.8 0 0 RG 0.7 0.85 1 rg 6 w 3 3 94 74 re b");
    const int text = file.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 180 40] /Resources " +
                                        std::to_string(resources) + " 0 R",
                                    "1 1 0.8 rg 0 0 180 40 re f BT /F1 20 Tf 0 g 6 12 Td (Reviewer) Tj ET");
    // Closes two dictionaries, the /AP entry and the annotation around it.
    const std::string ap = " 0 R >> >>";
    // /F is a bit set: 4 is Print. The 36 further down is 32 + 4, NoView and Print, which shows on
    // paper but not on screen.
    const int a = file.Add("<< /Type /Annot /Subtype /Square /F 4 /Rect [20 100 120 180] /AP << /N " +
                           std::to_string(square) + ap);
    const int b = file.Add("<< /Type /Annot /Subtype /FreeText /F 4 /Rect [10 20 190 60] /AP << /N " +
                           std::to_string(text) + ap);
    const int c = file.Add("<< /Type /Annot /Subtype /Square /F 36 /Rect [130 100 190 180] /AP << /N " +
                           std::to_string(square) + ap);
    extras = "/Annots [" + std::to_string(a) + " 0 R " + std::to_string(b) + " 0 R " + std::to_string(c) + " 0 R]";
  }
  return file.Build(ASize, ASize, "0 g BT /F1 14 Tf 20 185 Td (Content) Tj ET 0.75 g 10 70 180 10 re f", resources,
                    extras);
}

// Everything that shows the page shows its annotations, each as its flags allow for print
// (RenderToDC for printing) or for the screen (GetBitmap, GetMetaFile, RenderToDC,
// RenderToCanvas: the print-only square is left out); text extraction leaves them out.
TEST_F(Rendering, AnnotationsShowInEveryPictureButNotInTheText) {
  PD_SKIP_WITHOUT_TOOL("pdftocairo");
  const fs::path pdf = Dir / "annotated.pdf", bare = Dir / "bare.pdf";
  testsupport::WriteFile(pdf, AnnotatedPage(true));
  testsupport::WriteFile(bare, AnnotatedPage(false));
  pdcomps::TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(pdf.u16string(), u""));
  // Converts both images to one pixel format first, so differing formats do not count as differing
  // pixels.
  auto alike = [](const QImage& AA, const QImage& AB) {
    return gfxtest::Agreement(AA.convertToFormat(QImage::Format_RGB32), AB.convertToFormat(QImage::Format_RGB32)) >=
           gfxtest::cAgreeShare;
  };
  // The bare page is the negative control: a rendering that agrees with it has lost its
  // annotations.
  const QImage without = rendertest::RenderPeer(gfxtest::TPeer::Poppler, bare, 72);
  // Poppler's print path writes the printed page as a PDF file.
  const fs::path printedPdf = Dir / "printed.pdf";
  // The printed reference takes a detour through a PDF, because the peer's ordinary rendering
  // shows the screen state, without the print-only square.
  ASSERT_EQ(testsupport::RunTool({"pdftocairo", "-pdf", pdf.string(), printedPdf.string()}).ExitCode, 0);
  const QImage printed = rendertest::RenderPeer(gfxtest::TPeer::Poppler, printedPdf, 72);
  ASSERT_FALSE(without.isNull());
  ASSERT_FALSE(printed.isNull());

  const std::unique_ptr<QImage> bitmap = doc.GetBitmap(1, 72, 72, 0);
  // The bitmap must differ from both references: from the bare page because two annotations show,
  // and from the printed one because the third does not. The peers then confirm the exact picture.
  EXPECT_FALSE(alike(*bitmap, without));
  EXPECT_FALSE(alike(*bitmap, printed)) << "GetBitmap is no print";
  ExpectAgreesWithPeers(*bitmap, pdf, 72, 1, "GetBitmap");
  const std::unique_ptr<rtl::TMemoryStream> metafile = doc.GetMetaFile(1, 72, 72, 0);
  QImage played(200, 200, QImage::Format_RGB32);
  {
    QPainter painter(&played);
    doc.RenderImageToCanvas(painter, *metafile, 200, 200, 0);
  }
  EXPECT_TRUE(alike(played, *bitmap)) << "GetMetaFile";
  // The page's 200 points are 200 pixels at 72 dpi, while at 96 dpi they are 200 * 96 / 72 =
  // 266.67, hence 267 for the canvas.
  QImage forPrint(200, 200, QImage::Format_RGB32), screen(200, 200, QImage::Format_RGB32),
      canvas(267, 267, QImage::Format_RGB32);
  {
    QPainter painter(&forPrint);
    // The last argument separates the two RenderToDC calls: true draws for print, false for the
    // screen.
    doc.RenderToDC(painter, 200, 200, 1, 72, 72, 0, true, true);
  }
  EXPECT_TRUE(alike(forPrint, printed)) << "RenderToDC for printing";
  {
    QPainter painter(&screen);
    doc.RenderToDC(painter, 200, 200, 1, 72, 72, 0, true, false);
  }
  EXPECT_FALSE(alike(screen, without));
  ExpectAgreesWithPeers(screen, pdf, 72, 1, "RenderToDC on screen");
  {
    QPainter painter(&canvas);
    doc.RenderToCanvas(1, painter, pdcomps::tpDefault, 0);
  }
  // A print rendering at the canvas's own size is needed as the counterpart, because the peer's
  // printed image is 200 pixels wide and cannot be compared with 267.
  QImage printedCanvas(267, 267, QImage::Format_RGB32);
  {
    QPainter painter(&printedCanvas);
    doc.RenderToDC(painter, 267, 267, 1, 96, 96, 0, true, true);
  }
  EXPECT_FALSE(alike(canvas, printedCanvas)) << "the canvas shows the screen, not print";
  ExpectAgreesWithPeers(canvas, pdf, 96, 1, "RenderToCanvas");

  const auto lines = doc.ExtractTextFromPage(1, false);
  std::u16string text;
  for (int i = 0; i < lines->GetCount(); ++i) text += lines->Get(i) + u"\n";
  // Finding the page's own text first shows that extraction worked; otherwise an empty result
  // would also satisfy the check that the annotation's text is absent.
  EXPECT_NE(text.find(u"Content"), std::u16string::npos);
  EXPECT_EQ(text.find(u"Reviewer"), std::u16string::npos) << "annotations are no page text";
}

// ---- Image export

class ImageExport : public TContentTest {
protected:
  void SetUp() override {
    TContentTest::SetUp();
    Out = Dir / "out";
    fs::create_directory(Out);
    // Nothing may go into the shared temporary folder.
    Shared = Dir / "shared-tmp";
    fs::create_directory(Shared);
    // Temporary-folder lookups that honour TMPDIR now land in Shared, where TearDown can see
    // leftovers.
    setenv("TMPDIR", Shared.c_str(), 1);
  }
  void TearDown() override {
    // Runs after each test of this fixture, so exports that are stopped or fail are held to the
    // same rule as complete ones.
    EXPECT_TRUE(fs::is_empty(Shared)) << "files were left in the shared temporary folder";
    unsetenv("TMPDIR");
  }
  fs::path Out, Shared;
};

TEST_F(ImageExport, BitmapsHaveTheResolutionAskedFor) {
  // An empty prefix takes the document's name and adds _Page_ and the number; a null properties
  // pointer means the defaults.
  Doc.SaveAsImage(u"1", pdcomps::itBitmap, Out.u16string(), u"", nullptr);
  ASSERT_EQ(FilesIn(Out), std::vector<std::string>{"content_Page_1.bmp"});
  const std::string bmp = testsupport::ReadFile(Out / "content_Page_1.bmp");
  // 96 dpi by default: 612 x 792 points are 816 x 1056 pixels.
  EXPECT_EQ(LittleEndian32(bmp, 18), 816u);
  // Offsets 18 and 22 hold the BMP's width and height.
  EXPECT_EQ(LittleEndian32(bmp, 22), 1056u);
  // 96 / 0.0254 = 3779.5 rounds to 3780, and the stored figure is again one higher.
  EXPECT_EQ(LittleEndian32(bmp, 38), 3781u);
  EXPECT_EQ(LittleEndian32(bmp, 42), 3781u);
  TkxImageProperties properties;
  properties.SetxDPI(150);
  properties.SetyDPI(150);
  // With a prefix the name is the prefix and the page number, without the word Page: Scan_4.bmp.
  Doc.SaveAsImage(u"4", pdcomps::itBitmap, Out.u16string(), u"Scan", &properties);
  QImage exported(QString::fromStdString((Out / "Scan_4.bmp").string()));
  ASSERT_EQ(exported.size(), QSize(1275, 1650));
  ExpectAgreesWithPeers(exported, Pdf, 150, kImagesPage, "exported bitmap at 150");
  properties.SetBMPMonochrome(true);
  Doc.SaveAsImage(u"1", pdcomps::itBitmap, Out.u16string(), u"Mono", &properties);
  // A depth of 1 shows that the pixels themselves are stored as one bit, not merely drawn in black
  // and white.
  EXPECT_EQ(QImage(QString::fromStdString((Out / "Mono_1.bmp").string())).depth(), 1);
  // Pages go into their files as they are encoded, byte for byte what Qt's BMP writer
  // makes of them (rows of an odd width padded).
  const std::unique_ptr<QImage> page = Doc.GetBitmap(4, 37, 37, 0);
  // BMP rows are padded to a multiple of four bytes. This guards the choice of 37 dpi: if three
  // bytes per pixel filled the rows evenly, the comparison below would no longer exercise the
  // padding.
  ASSERT_NE(page->width() * 3 % 4, 0);
  rtl::TMemoryStream written;
  pdcomps::WriteBmp(*page, written);
  // The string is built with an explicit length because BMP data contains NUL bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.GetMemory()), static_cast<size_t>(written.GetSize())),
            pdcomps::BmpBytes(*page).toStdString());
}

TEST_F(ImageExport, JpegQualityAndNames) {
  if (!testsupport::OracleAvailable("identify")) return;
  TkxImageProperties properties;
  properties.SetJPEGCompressionQuality(60);
  Doc.SaveAsImage(u"2,5", pdcomps::itJPEG, Out.u16string(), u"Scan", &properties);
  EXPECT_EQ(FilesIn(Out), (std::vector<std::string>{"Scan_2.jpeg", "Scan_5.jpeg"}));
  // JPEG files do not store their quality; identify estimates it from the quantisation tables.
  auto quality = [](const fs::path& AFile) {
    return testsupport::RunTool({"identify", "-format", "%Q", AFile.string()}).Output;
  };
  EXPECT_EQ(quality(Out / "Scan_2.jpeg"), "60");
  Doc.SaveAsImage(u"1", pdcomps::itJPEG, Out.u16string(), u"Default", nullptr);
  // Without properties the quality is 75.
  EXPECT_EQ(quality(Out / "Default_1.jpeg"), "75");
  EXPECT_EQ(QImage(QString::fromStdString((Out / "Scan_5.jpeg").string())).size(), QSize(816, 1056));
}

TEST_F(ImageExport, TiffFilesSingleAndMultiPage) {
  Doc.SaveAsImage(u"1-4", pdcomps::itMultiPageTIFF, Out.u16string(), u"Scan", nullptr);
  Doc.SaveAsImage(u"3", pdcomps::itSinglePageTIFF, Out.u16string(), u"", nullptr);
  // The four pages share one file, whereas the single-page type names its file after the page.
  EXPECT_EQ(FilesIn(Out), (std::vector<std::string>{"Scan_1.tiff", "content_Page_3.tiff"}));
  const TTiffInfo multi = TiffInfo(Out / "Scan_1.tiff");
  EXPECT_EQ(multi.Pages, 4);
  EXPECT_EQ(multi.Sizes.front(), std::make_pair(816, 1056));
  // Four equal entries: the resolution is written for each page, not just for the first.
  EXPECT_EQ(multi.Dpi, std::vector<int>(4, 96));
  EXPECT_EQ(TiffInfo(Out / "content_Page_3.tiff").Pages, 1);
}

TEST_F(ImageExport, OnSavingRenamesAndStops) {
  std::vector<std::u16string> offered;
  // The handler is called with a page's proposed name before that page is written. It refuses the
  // third call, so three names are offered but two files exist.
  Doc.OnSaving = [&](pdcomps::TkxCustomPDFDocument*, std::u16string& AName, bool& AContinue, bool&) {
    offered.push_back(AName);
    AContinue = offered.size() < 3;
  };
  Doc.SaveAsImage(u"1-4", pdcomps::itBitmap, Out.u16string(), u"", nullptr);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"content_Page_1.bmp", u"content_Page_2.bmp", u"content_Page_3.bmp"}));
  EXPECT_EQ(FilesIn(Out), (std::vector<std::string>{"content_Page_1.bmp", "content_Page_2.bmp"}));
  // A multi-page TIFF stopped on its third page holds the two pages written.
  fs::remove_all(Out);
  fs::create_directory(Out);
  // The handler counts through this vector. Left at three entries, it would refuse the next
  // export's first page.
  offered.clear();
  Doc.SaveAsImage(u"1-4", pdcomps::itMultiPageTIFF, Out.u16string(), u"", nullptr);
  EXPECT_EQ(FilesIn(Out), std::vector<std::string>{"content.tiff"});
  // Here the handler is asked per page as well, although there is one file: stopping ends the
  // pages but still closes a readable TIFF.
  EXPECT_EQ(TiffInfo(Out / "content.tiff").Pages, 2);
  // A fixed name: every page to the same file, the last one winning.
  fs::remove_all(Out);
  fs::create_directory(Out);
  // Assigning to AName replaces the proposed name; the folder stays the one passed to SaveAsImage.
  Doc.OnSaving = [](pdcomps::TkxCustomPDFDocument*, std::u16string& AName, bool&, bool&) { AName = u"same.bmp"; };
  Doc.SaveAsImage(u"1,5", pdcomps::itBitmap, Out.u16string(), u"", nullptr);
  EXPECT_EQ(FilesIn(Out), std::vector<std::string>{"same.bmp"});
  // The last page (the turned one) wins: its text is in the file.
  const QImage same(QString::fromStdString((Out / "same.bmp").string()));
  EXPECT_GE(gfxtest::Agreement(same.convertToFormat(QImage::Format_RGB32),
                               Doc.GetBitmap(kTurnedPage, 96, 96, 0)->convertToFormat(QImage::Format_RGB32)),
            gfxtest::cAgreeShare);
  // Range errors before anything is written.
  Doc.OnSaving = nullptr;
  fs::remove_all(Out);
  fs::create_directory(Out);
  // Page 1 is valid and would come first, so the empty folder proves that the whole range is
  // checked before any page is written.
  EXPECT_THROW(Doc.SaveAsImage(u"1,9", pdcomps::itBitmap, Out.u16string(), u"", nullptr), pdcomps::EInvalidPageError);
  EXPECT_TRUE(fs::is_empty(Out));
  // A folder that cannot take the files: the file system's error, and nothing left behind.
  const fs::path missing = Out / "missing";
  // The export does not create the target folder. The single-file and multi-page writers are tried
  // separately, and both must report the same error class.
  EXPECT_THROW(Doc.SaveAsImage(u"1", pdcomps::itJPEG, missing.u16string(), u"", nullptr), rtl::EFCreateError);
  EXPECT_THROW(Doc.SaveAsImage(u"1-2", pdcomps::itMultiPageTIFF, missing.u16string(), u"", nullptr),
               rtl::EFCreateError);
  EXPECT_TRUE(fs::is_empty(Out));
}

// The EMF file of a page, through an independent reader (emf2svg) and librsvg, as an
// image of the page's size at 96 dpi.
QImage ShownEmf(const fs::path& AEmf, const testsupport::TempDir& ADir, QSize ASize) {
  const std::string bytes = testsupport::ReadFile(AEmf);
  EXPECT_GT(bytes.size(), 108u);
  // The header checks below read up to offset 51, so short data has to stop here; the EXPECT above
  // records the failure but does not return.
  if (bytes.size() <= 108) return {};
  // An EMF opens with a header record of type 1. Its signature, a blank followed by EMF, is at
  // offset 40 and the file's total size at 48.
  EXPECT_EQ(LittleEndian32(bytes, 0), 1u) << "a header record first";
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  EXPECT_EQ(LittleEndian32(bytes, 48), bytes.size()) << "the header's size is the file's";
  // The names are constant, so successive calls with the same folder overwrite them; the image is
  // loaded before the function returns.
  const fs::path svg = ADir / "page.svg", png = ADir / "page.png";
  const testsupport::ToolResult converted = testsupport::RunTool({"emf2svg-conv", "-i", AEmf.string(), "-o", svg.string()});
  EXPECT_EQ(converted.ExitCode, 0) << converted.Output;
  // Width and height are forced to the bitmap's so the two can be compared pixel by pixel, and the
  // white background supplies the paper that an SVG does not have.
  const testsupport::ToolResult rasterised =
      testsupport::RunTool({"rsvg-convert", "-w", std::to_string(ASize.width()), "-h", std::to_string(ASize.height()),
                            "-b", "white", "-o", png.string(), svg.string()});
  EXPECT_EQ(rasterised.ExitCode, 0) << rasterised.Output;
  return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

void ExpectEmfShowsPage(pdcomps::TkxPDFDocument& ADoc, int APage, const fs::path& AEmf, const testsupport::TempDir& ADir,
                        const std::string& AName) {
  // Compares the export with the component's own bitmap, not with the peers, so it tests the EMF
  // writing and not the rendering, which has tests of its own.
  const std::unique_ptr<QImage> bitmap = ADoc.GetBitmap(APage, 96, 96, 0);
  const QImage shown = ShownEmf(AEmf, ADir, bitmap->size());
  // Also catches a failed conversion, since an image that could not be loaded has no size.
  ASSERT_EQ(shown.size(), bitmap->size()) << AName;
  gfxtest::Keep(shown, "emf-" + AName);
  gfxtest::Keep(*bitmap, "bitmap-" + AName);
  EXPECT_GE(gfxtest::Agreement(shown, bitmap->convertToFormat(QImage::Format_RGB32)), gfxtest::cAgreeShare) << AName;
}

// An independent reader shows the page: its SVG, rasterised, agrees with the page's bitmap.
TEST_F(ImageExport, EmfFilesShowThePage) {
  // Two tools are needed in a row, one from EMF to SVG and one from SVG to pixels, so both are
  // looked for before anything is exported.
  if (!testsupport::OracleAvailable("emf2svg-conv") || !testsupport::OracleAvailable("rsvg-convert")) return;
  Doc.SaveAsImage(u"1,2,4", pdcomps::itEMF, Out.u16string(), u"Page", nullptr);
  EXPECT_EQ(FilesIn(Out), (std::vector<std::string>{"Page_1.emf", "Page_2.emf", "Page_4.emf"}));
  for (const int page : {kLinesPage, kColumnsPage, kImagesPage})
    ExpectEmfShowsPage(Doc, page, Out / ("Page_" + std::to_string(page) + ".emf"), Dir, "page-" + std::to_string(page));
}

// The EMF export draws the annotations as printed, like the bitmap. (On a page large
// enough that the edges the reader draws a pixel apart do not decide.)
TEST_F(ImageExport, EmfFilesShowTheAnnotations) {
  if (!testsupport::OracleAvailable("emf2svg-conv") || !testsupport::OracleAvailable("rsvg-convert")) return;
  const fs::path pdf = Dir / "annotated.pdf";
  // Uses 600 points instead of the default 200: the annotations keep their size, so their edges
  // are a smaller share of the pixels.
  testsupport::WriteFile(pdf, AnnotatedPage(true, 600));
  pdcomps::TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(pdf.u16string(), u""));
  doc.SaveAsImage(u"1", pdcomps::itEMF, Out.u16string(), u"Annotated", nullptr);
  ExpectEmfShowsPage(doc, 1, Out / "Annotated_1.emf", Dir, "annotated");
}

// Strokes with dashes, curves, a clip, a turned inline image and a shading. (Translucent
// fills are left to the writer's own test: emf2svg reads the premultiplied pixels of
// alpha-blended bitmaps as if they were not.)
TEST_F(ImageExport, EmfFilesCarryPathsClipsAndTurnedImages) {
  if (!testsupport::OracleAvailable("emf2svg-conv") || !testsupport::OracleAvailable("rsvg-convert")) return;
  gfxtest::TPdfFile file;
  // The axis runs from x = 50, red, to x = 250, blue, exactly the width of the clip that the
  // shading is painted through at the end of the content.
  const int resources = file.Add(
      "<< /Shading << /Axial << /ShadingType 2 /ColorSpace /DeviceRGB "
      "/Coords [50 0 250 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>");
  // Red, green, blue and yellow samples (with NUL bytes, hence the explicit length).
  const std::string samples("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 12);
  // The green fill is larger than its clip, so a lost clip shows as green outside the 150-point
  // square. The image matrix holds the cosine and sine of 30 degrees, 0.866 and 0.5, and the
  // second cm scales the unit square to 120 by 80.
  const std::string content =
      "q 1 0 0 RG 6 w [12 6] 0 d 50 50 m 300 200 l 500 50 l S Q\n"
      "q 0 0 1 rg 100 400 m 200 600 300 600 400 400 c f Q\n"
      "q 300 300 150 150 re W n 0 0.6 0 rg 250 250 300 300 re f Q\n"
      "q 0.866 0.5 -0.5 0.866 420 520 cm 120 0 0 80 0 0 cm\n"
      "BI /W 2 /H 2 /CS /RGB /BPC 8 ID " + samples + " EI Q\n"
      "q 50 650 200 100 re W n /Axial sh Q\n";
  const fs::path pdf = Dir / "shapes.pdf";
  testsupport::WriteFile(pdf, file.Build(612, 792, content, resources));
  pdcomps::TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(pdf.u16string(), u""));
  doc.SaveAsImage(u"1", pdcomps::itEMF, Out.u16string(), u"Shapes", nullptr);
  ExpectEmfShowsPage(doc, 1, Out / "Shapes_1.emf", Dir, "shapes");
}

TEST(ImageFileNames, FromPrefixDocumentNameOrPage) {
  using pdcomps::ImageFileName;
  // Document may be a full path of either platform; Name is the expected file name without a
  // folder.
  struct TCase {
    pdcomps::TkxImageType Type;
    const char16_t* Prefix;
    const char16_t* Document;
    int32_t Page;
    const char16_t* Name;
  };
  // Folder and extension are cut and blanks trimmed, repeatedly for " a.pdf.pdf ", which leaves a.
  // When nothing usable remains, as with "..", ".pdf" or a name holding a line break, the name
  // starts at Page_, or at TEMP_ for a multi-page TIFF.
  const std::vector<TCase> cases = {
      {pdcomps::itJPEG, u"", u"C:\\Docs\\Report.PDF", 3, u"Report_Page_3.jpeg"},
      {pdcomps::itBitmap, u"", u"/home/a/Report.pdf", 1, u"Report_Page_1.bmp"},
      {pdcomps::itBitmap, u"Scan", u"/home/a/Report.pdf", 2, u"Scan_2.bmp"},
      {pdcomps::itEMF, u"", u"", 3, u"Page_3.emf"},
      {pdcomps::itSinglePageTIFF, u"", u" a.pdf.pdf ", 4, u"a_Page_4.tiff"},
      {pdcomps::itMultiPageTIFF, u"", u"/x/Report.pdf", 4, u"Report.tiff"},
      {pdcomps::itMultiPageTIFF, u"", u"", 4, u"TEMP_4.tiff"},
      {pdcomps::itMultiPageTIFF, u"Scan", u"/x/Report.pdf", 1, u"Scan_1.tiff"},
      // Names from the document choose no folder.
      {pdcomps::itBitmap, u"", u"/x/..", 1, u"Page_1.bmp"},
      {pdcomps::itBitmap, u"", u"/x/bad\nname.pdf", 1, u"Page_1.bmp"},
      {pdcomps::itBitmap, u"", u"/x/.pdf", 1, u"Page_1.bmp"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ImageFileName(c.Type, c.Prefix, c.Document, c.Page), c.Name) << rtl::WideToUtf8(c.Document);
  pdcomps::TkxPDFDocument doc;
  // PDF file specifications use slashes: the drive letter becomes the first folder, without its
  // colon, and the two leading backslashes of a share shrink to one slash. Relative paths stay
  // relative.
  EXPECT_EQ(doc.CreateFileSpecStr(u"C:\\Docs\\a.pdf"), u"/C/Docs/a.pdf");
  EXPECT_EQ(doc.CreateFileSpecStr(u"\\\\server\\share\\a.pdf"), u"/server/share/a.pdf");
  EXPECT_EQ(doc.CreateFileSpecStr(u"docs/a.pdf"), u"docs/a.pdf");
  TkxImageProperties properties;
  EXPECT_EQ(properties.GetxDPI(), 96);
  EXPECT_EQ(properties.GetyDPI(), 96);
  // A fresh object reports 0, not the 75 that an export without properties uses.
  EXPECT_EQ(properties.GetJPEGCompressionQuality(), 0);
}

// ---- Page elements

class PageElements : public TContentTest {};

// Checks the elements against two independent sources: pdfimages for the sizes in samples and the
// trace for the places on the page. Both list images in painting order, so the three lists are
// matched by index.
TEST_F(PageElements, ImagesMatchPdfimagesAndTheTrace) {
  const std::unique_ptr<pdcomps::TkxPDFPageElementList> list =
      Doc.GetPageElements(kImagesPage, {pdcomps::etImage}, pdcomps::muPoints);
  ASSERT_EQ(list->GetCount(), 3);
  // Sizes in samples as pdfimages lists them, in painting order.
  const testsupport::ToolResult images = testsupport::RunTool(
      {"pdfimages", "-list", "-f", std::to_string(kImagesPage), "-l", std::to_string(kImagesPage), Pdf.string()});
  ASSERT_EQ(images.ExitCode, 0) << images.Output;
  std::vector<std::pair<int, int>> listed;
  // Accepts rows whose type column is image, which skips the heading lines and masks, and captures
  // width and height.
  const std::regex row(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+))");
  std::istringstream lines(images.Output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) listed.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
  }
  ASSERT_EQ(listed.size(), 3u);
  // Places as the CTM that MuPDF's trace reports (device space, y down).
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(Pdf, kImagesPage);
  ASSERT_EQ(trace.ExitCode, 0) << trace.Output;
  std::vector<pdcore::TkxPDMatrix> placed;
  for (const testsupport::TTraceCall& call : testsupport::ParseMuPdfTrace(trace.Output))
    if (call.Name == "fill_image") placed.push_back(call.Transform);
  // The count must match before the loop indexes the list; otherwise the comparison would read
  // past its end.
  ASSERT_EQ(placed.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    const auto* image = dynamic_cast<pdcomps::TkxPDFImageElement*>(list->GetItem(i));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetElementType(), pdcomps::etImage);
    EXPECT_EQ(image->GetPageNum(), kImagesPage);
    EXPECT_EQ(image->GetWidth(), listed[static_cast<size_t>(i)].first);
    EXPECT_EQ(image->GetHeight(), listed[static_cast<size_t>(i)].second);
    const pdcore::TkxPDMatrix& m = placed[static_cast<size_t>(i)];
    // With y pointing down and no rotation, the matrix maps the unit square directly: Dx and Dy
    // are the upper left corner, M11 the width and M22 the height. Half a point of tolerance
    // absorbs rounding between the two programs.
    EXPECT_NEAR(image->GetX(), m.GetDx(), 0.5) << i;
    EXPECT_NEAR(image->GetY(), m.GetDy(), 0.5) << i;
    EXPECT_NEAR(image->GetScaledWidth(), m.GetM11(), 0.5) << i;
    EXPECT_NEAR(image->GetScaledHeight(), m.GetM22(), 0.5) << i;
  }
  // The colour JPEG comes as its JPEG data; the grey one and the flate picture as BMP files.
  auto head = [&](int32_t AIndex) {
    auto* image = static_cast<pdcomps::TkxPDFImageElement*>(list->GetItem(AIndex));
    rtl::TMemoryStream& stream = image->GetImage();
    std::string bytes(2, '\0');
    // Rewinds first, so the two bytes read are the file signature wherever the stream stood
    // before.
    stream.SetPosition(0);
    stream.Read(bytes.data(), 2);
    return std::make_pair(image->GetisJPEG(), bytes);
  };
  // FF D8 is the marker that opens a JPEG file, and BM opens a BMP. The flag and the data are
  // compared together so that they cannot contradict each other.
  EXPECT_EQ(head(0), std::make_pair(true, std::string("\xFF\xD8")));
  EXPECT_EQ(head(1), std::make_pair(false, std::string("BM")));
  EXPECT_EQ(head(2), std::make_pair(false, std::string("BM")));
  // In pixels the same places at 96 per inch.
  const auto pixels = Doc.GetPageElements(kImagesPage, {pdcomps::etImage}, pdcomps::muPixels);
  // Converts the first image's x of 50 points: 50 * 96 / 72 = 66.67 pixels.
  EXPECT_NEAR(pixels->GetItem(0)->GetX(), 50 * 96.0 / 72.0, 0.01);
}

TEST_F(PageElements, KindsOrderAndOwnership) {
  EXPECT_EQ(Doc.GetPageElements(kLinesPage, {pdcomps::etImage}, pdcomps::muPoints)->GetCount(), 0);
  // Asking for kinds that yield nothing on this page gives an empty list, not an error or a null
  // pointer.
  EXPECT_EQ(Doc.GetPageElements(kImagesPage, {pdcomps::etPath, pdcomps::etFormField}, pdcomps::muPoints)->GetCount(), 0);
  // Images as they are painted, then the texts.
  std::unique_ptr<pdcomps::TkxPDFPageElementList> both =
      Doc.GetPageElements(kImagesPage, {pdcomps::etText, pdcomps::etImage}, pdcomps::muPoints);
  ASSERT_EQ(both->GetCount(), 4);
  // Text was named first in the request, yet the images lead: the order does not depend on how the
  // kinds are written.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(both->GetItem(i)->GetElementType(), pdcomps::etImage);
  const auto* text = dynamic_cast<pdcomps::TkxPDFTextElement*>(both->GetItem(3));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), u"Images above");
  // The string's glyphs: from x 72, on the baseline 100 points above the bottom.
  EXPECT_NEAR(text->GetRect().Left, 72, 2);
  // The rectangle is measured from the top of the page, so a baseline 100 points above the bottom
  // lies at 692, and Top is smaller than Bottom.
  EXPECT_NEAR(text->GetRect().Bottom, 792 - 100, 4);
  EXPECT_LT(text->GetRect().Top, text->GetRect().Bottom);
  // Extract removes the element from the list and hands it to the caller, while Delete destroys
  // it: 4 - 1 - 1 leaves 2.
  std::unique_ptr<pdcomps::TkxPDFPageElement> taken = both->Extract(3);
  both->Delete(0);
  EXPECT_EQ(both->GetCount(), 2);
  // An index past the end throws instead of being ignored.
  EXPECT_THROW(both->Delete(5), std::out_of_range);
  // The strings of the lines page, in the order shown.
  const auto texts = Doc.GetPageElements(kLinesPage, {pdcomps::etText}, pdcomps::muPoints);
  ASSERT_EQ(texts->GetCount(), 7);
  EXPECT_EQ(static_cast<pdcomps::TkxPDFTextElement*>(texts->GetItem(1))->GetText(), u"cat dog");
  // Fresh elements.
  pdcomps::TkxPDFTextElement fresh;
  EXPECT_EQ(fresh.GetElementType(), pdcomps::etText);
  EXPECT_EQ(fresh.GetRect().Right, 0);
  pdcomps::TkxPDFImageElement image;
  // An image element without data still has a stream, an empty one, so GetImage can be called on
  // it.
  EXPECT_EQ(image.GetImage().GetSize(), 0);
}

}  // namespace
