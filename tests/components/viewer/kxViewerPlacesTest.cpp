// Where the viewer puts a page and what lies on it, on pages that are not the plain case
// (a crop box inside the media box, a media box off the origin, a page turned by its
// own /Rotate, fields turned by /MK /R, radio groups of every shape, a check box with
// three widgets, a page of 32,768 links), against pdftoppm -cropbox and MuPDF: each
// widget annotation of the fixtures (oracles/make_places.py) fills its rectangle with a
// colour of its own, so the peers' pictures show where every widget belongs. Text
// positions on a cropped page against pdftotext -bbox; documents without pages, a
// file changed under the viewer and an XFA form.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTransform>
#include <cmath>
#include <map>
#include <sstream>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPageElementWidget.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxViewerWidgets.h"
#include "components/viewer/kxWidgetManager.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/document/ContentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"
#include "tests/engine/render/RenderOracle.h"

namespace pdcomps {
namespace {

using gfxtest::TPeer;
namespace fs = std::filesystem;

#ifndef PD_PDVIEW_PATH
#define PD_PDVIEW_PATH ""
#endif

// The widgets' colours of make_places.py, in /Annots order.
const QColor cPalette[] = {{230, 30, 30}, {30, 160, 30}, {30, 30, 230}, {210, 160, 0},
                           {160, 0, 160}, {0, 150, 150}, {240, 120, 0}, {120, 60, 20}};

fs::path MakePlaces(const testsupport::TempDir& ADir, int ALinks = 32768) {
  const fs::path folder = ADir / "places";
  const testsupport::ToolResult made = testsupport::RunTool(
      {"/usr/bin/python3", (testsupport::SourceDir() / "tests/components/viewer/oracles/make_places.py").string(),
       folder.string(), std::to_string(ALinks)});
  EXPECT_EQ(made.ExitCode, 0) << made.Output;
  return folder;
}

// Each channel must differ by less than 28 on its own. Against (230, 30, 30), the pixel (205, 50,
// 40) counts with differences of 25, 20 and 10, while (200, 30, 30) does not because red is 30
// off.
bool Near(const QColor& A, const QColor& B) {
  return std::abs(A.red() - B.red()) < 28 && std::abs(A.green() - B.green()) < 28 && std::abs(A.blue() - B.blue()) < 28;
}

// Where each palette colour covers the picture (null for a colour it does not show).
std::vector<QRect> Blobs(const QImage& AImage, size_t ACount) {
  // The rectangles start null, and uniting a null QRect with a single pixel gives that pixel, so
  // each result grows into the bounding box of its colour. ACount indexes cPalette and must not
  // exceed its eight entries.
  std::vector<QRect> blobs(ACount);
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) {
      const QColor c = AImage.pixelColor(x, y);
      // One matching pixel far from the rest stretches the box of its colour, so page content
      // outside the widgets has to keep clear of the palette.
      for (size_t k = 0; k < ACount; ++k)
        if (Near(c, cPalette[k])) blobs[k] |= QRect(x, y, 1, 1);
    }
  return blobs;
}

// The peer's page at the view's zoom and turn.
QImage PeerView(TPeer APeer, const fs::path& APdf, double AZoom, int ADegrees) {
  // The view shows 96 pixels per inch at 100%, so the peer renders at 96 dpi for zoom 100 and at
  // 192 dpi for zoom 200.
  QImage peer = rendertest::RenderPeer(APeer, APdf, 96 * AZoom / 100);
  // The turn is applied to the finished picture, on top of the page's own /Rotate which the peer
  // has already honoured. In image coordinates y runs down, so positive degrees turn clockwise
  // like raCW90, and a quarter turn swaps width and height. A null picture is passed on for the
  // caller to assert.
  if (!peer.isNull() && ADegrees % 360) peer = peer.transformed(QTransform().rotate(ADegrees));
  return peer.convertToFormat(QImage::Format_RGB32);
}

// Both rectangles agree within APixels on every side.
bool Within(const QRect& A, const QRect& B, int APixels) {
  // Edges are compared rather than position and size, so a shift and a wrong size both count. A 20
  // x 20 rectangle at x 10 against one at x 12 is 2 off at the left and at the right, and passes
  // with APixels 2 but not 1.
  return std::abs(A.left() - B.left()) <= APixels && std::abs(A.top() - B.top()) <= APixels &&
         std::abs(A.right() - B.right()) <= APixels && std::abs(A.bottom() - B.bottom()) <= APixels;
}

// Gives "x,y wxh", for instance "10,20 30x40", for failure messages.
std::string Show(const QRect& R) {
  return std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" +
         std::to_string(R.height());
}

// Every peer blob has one widget over it, and there are no others.
void ExpectWidgetsOverBlobs(const std::vector<QRect>& AWidgets, const std::vector<QRect>& ABlobs, int ATolerance,
                            const std::string& AWhat) {
  // Marks the widgets already claimed by a colour. Without it, two fields could both be satisfied
  // by one widget while another widget sat in a wrong place.
  std::vector<bool> used(AWidgets.size());
  size_t shown = 0;
  for (size_t k = 0; k < ABlobs.size(); ++k) {
    // A colour that the picture does not show needs no widget. A caller that expects every colour
    // has to check for null rectangles itself, as the offscreen test does.
    if (ABlobs[k].isNull()) continue;
    ++shown;
    bool found = false;
    // Takes the first free widget within the tolerance, not the nearest one. This is enough as
    // long as fields lie further apart than the tolerance; the order of the widgets need not
    // follow the order of the colours.
    for (size_t i = 0; i < AWidgets.size() && !found; ++i)
      if (!used[i] && Within(AWidgets[i], ABlobs[k], ATolerance)) found = used[i] = true;
    std::string places;
    for (const QRect& w : AWidgets) places += " " + Show(w);
    EXPECT_TRUE(found) << AWhat << ": no widget over colour " << k << " at " << Show(ABlobs[k]) << "; widgets:" << places;
  }
  // The loop above only finds missing widgets. Comparing the counts also catches surplus ones,
  // such as a second widget built for the same field.
  EXPECT_EQ(AWidgets.size(), shown) << AWhat;
}

// Only direct children count, so a control nested inside another widget is not taken for a field
// of its own. Their geometry is relative to the surface, which makes it comparable with pixel
// positions in the peer's page picture. Visibility is asked relative to the surface, so it does
// not depend on whether the surface's own window is on screen.
std::vector<QRect> ShownWidgets(TkxPageSurface& ASurface) {
  std::vector<QRect> places;
  for (auto* widget : ASurface.findChildren<TkxPDFViewerWidget*>(Qt::FindDirectChildrenOnly))
    if (widget->isVisibleTo(&ASurface)) places.push_back(widget->geometry());
  return places;
}

// A viewer with one document loaded, shown at 100% and active as soon as the constructor returns.
// AForms decides whether the fields become live widgets or stay drawn in the page picture, so
// tests that compare pictures pass false and tests that look for widgets keep the default.
struct TPlacesViewer {
  explicit TPlacesViewer(const fs::path& APdf, bool AForms = true) {
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(Document.LoadFromFile(comptest::U(APdf), u""));
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(1900, 1900);
    Viewer->GetCaching().SetEnabled(false);
    Viewer->SetInteractiveForms(AForms);
    // Set before the document is handed over, so that messages raised while it opens are collected
    // too. The test of the empty document looks for one of them.
    Viewer->OnError = [this](TkxPDFViewer*, int32_t APage, const std::u16string& AMessage) {
      Errors.push_back({APage, AMessage});
    };
    Viewer->show();
    Viewer->SetPDFDocument(&Document);
    Viewer->SetZoom(100);
    Viewer->SetActive(true);
  }
  // Looks the surface up anew at each call, so a change of zoom or settings between two calls does
  // not leave a test with an old pointer. Page 1 must have a surface at that moment; code that may
  // run earlier asks GetPageSurfaceOf(1) first, as the XFA test does.
  TkxPageSurface& Surface() {
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(1);
    EXPECT_TRUE(surface);
    return *surface;
  }
  // Declared before Viewer and therefore destroyed after it: the viewer holds a pointer to this
  // document for its whole life.
  TkxPDFDocument Document;
  std::unique_ptr<TkxPDFViewer> Viewer;
  std::vector<std::pair<int32_t, std::u16string>> Errors;
};

// One fixture and how many palette colours to look for, counted from the start of cPalette. The
// number has to match the page's widget annotations, since ExpectWidgetsOverBlobs compares it
// indirectly with the number of widgets.
struct TPlacesCase {
  const char* File;
  size_t Colours;  // widget annotations of the page
};
// The 7 of buttons.pdf is one widget for the group without kids, three for the kids with names of
// their own and three for the check box.
const TPlacesCase cFieldCases[] = {{"crop.pdf", 1}, {"negative.pdf", 3}, {"rotate90.pdf", 3}, {"mkr.pdf", 4},
                                   {"buttons.pdf", 7}};

// ---- Offscreen: widgets and pictures

TEST(ViewerPlaces, WidgetsSitWhereThePeersDrawTheirFieldsAtEveryZoomAndTurn) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  for (const TPlacesCase& c : cFieldCases) {
    // One viewer serves all eight combinations of zoom and turn, so the widgets must also follow
    // changes to a page that is already laid out, not just be right when first built.
    TPlacesViewer v(folder / c.File);
    for (const double zoom : {100.0, 200.0})
      for (const TkxRotationAngle angle : {ra0, raCW90, raCW180, raCW270}) {
        const std::string what = std::string(c.File) + " at " + std::to_string(static_cast<int>(zoom)) + "% turned " +
                                 std::to_string(RotationDegrees(angle));
        v.Viewer->SetZoom(zoom);
        v.Viewer->SetRotationAngle(angle);
        // Lets posted layout and resize events run before the widgets' places are read.
        QCoreApplication::processEvents();
        const QImage peer = PeerView(TPeer::Poppler, folder / c.File, zoom, RotationDegrees(angle));
        ASSERT_FALSE(peer.isNull()) << what;
        const std::vector<QRect> blobs = Blobs(peer, c.Colours);
        // ExpectWidgetsOverBlobs skips null rectangles, so without this check a field missing from
        // the peer's picture would go unnoticed as long as its widget was missing too.
        for (size_t k = 0; k < c.Colours; ++k) EXPECT_FALSE(blobs[k].isNull()) << what << ": colour " << k;
        // The tolerance is 2 pixels at 100% and 3 at 200%, where rounding differences in page
        // units are enlarged.
        ExpectWidgetsOverBlobs(ShownWidgets(v.Surface()), blobs, zoom > 100 ? 3 : 2, what);
      }
  }
}

TEST(ViewerPlaces, ACroppedOrShiftedPageIsCutToItsCropBoxNotSqueezed) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  for (const char* file : {"crop.pdf", "negative.pdf", "rotate90.pdf", "mkr.pdf"}) {
    // Forms are off so that the fields are part of our picture, as they are of the peers'
    // pictures.
    TPlacesViewer v(folder / file, false);
    for (const double zoom : {100.0, 200.0}) {
      v.Viewer->SetZoom(zoom);
      const QImage ours = v.Surface().GrabPage().convertToFormat(QImage::Format_RGB32);
      gfxtest::Keep(ours, std::string("places-") + file + "-" + std::to_string(static_cast<int>(zoom)));
      std::map<TPeer, QImage> peers;
      for (const TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
        QImage theirs = PeerView(peer, folder / file, zoom, 0);
        ASSERT_FALSE(theirs.isNull());
        // The peers and the layout each round the page's pixel size their own way.
        ASSERT_LE(std::abs(theirs.width() - ours.width()), 2) << file;
        // The size is checked before the scaling below, which ignores the aspect ratio. Scaling
        // alone would hide a page squeezed from its media box into its crop box, or shown at the
        // wrong size.
        ASSERT_LE(std::abs(theirs.height() - ours.height()), 2) << file;
        peers[peer] = theirs.scaled(ours.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      // The rule, or as close as the peers come to each other.
      const double between = gfxtest::Agreement(peers[TPeer::Poppler], peers[TPeer::MuPdf]);
      // The agreement between the two peers is passed along, so our picture is judged in the light
      // of how far the peers themselves differ on the page.
      for (const auto& [peer, theirs] : peers)
        EXPECT_TRUE(rendertest::AgreesWithPeer(gfxtest::Agreement(ours, theirs), between))
            << file << " at " << zoom << "% against " << gfxtest::PeerName(peer) << ": "
            << gfxtest::Agreement(ours, theirs) << ", the peers " << between;
    }
  }
}

TEST(ViewerPlaces, ButtonsOfEveryShapeGetAWidgetPerWidgetAnnotationAndTakeClicks) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  TPlacesViewer v(folder / "buttons.pdf");
  TkxPageSurface& surface = v.Surface();
  // Groups are keyed by the field's own name, "k0" and not "named.k0" as in the saved file below.
  // Equal names would overwrite each other here, so the count of four also shows that the names
  // are distinct. The check box's widgets go into a list instead, because all three belong to one
  // field.
  std::map<std::string, TkxRadioGroup*> groups;
  std::vector<TkxCheckBox*> boxes;
  for (int32_t i = 0; i < surface.GetWidgetList().GetCount(); ++i) {
    TkxPDFViewerWidget* widget = surface.GetWidgetList().GetItem(i);
    if (auto* group = dynamic_cast<TkxRadioGroup*>(widget))
      groups[QString::fromStdU16String(group->GetFormField()->GetFieldName()).toStdString()] = group;
    if (auto* box = dynamic_cast<TkxCheckBox*>(widget)) boxes.push_back(box);
  }
  // The kid-less group and each kid with a name of its own: one item each.
  ASSERT_EQ(groups.size(), 4u);
  for (const char* name : {"solo", "k0", "k1", "k2"}) {
    ASSERT_TRUE(groups.count(name)) << name;
    ASSERT_EQ(groups[name]->GetItemCount(), 1) << name;
    ASSERT_TRUE(groups[name]->GetItem(0)) << name;
  }
  // The starting state matters for the clicks below: "solo" is off and has to go on, and "k1" is
  // on and has to go off when "k0" is clicked.
  EXPECT_FALSE(groups["solo"]->GetItem(0)->GetChecked());
  EXPECT_TRUE(groups["k1"]->GetItem(0)->GetChecked());
  EXPECT_FALSE(groups["k0"]->GetItem(0)->GetChecked());
  // The check box: three widgets at three places, all on.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0]->geometry(), boxes[1]->geometry());
  EXPECT_NE(boxes[1]->geometry(), boxes[2]->geometry());
  for (TkxCheckBox* box : boxes) EXPECT_TRUE(box->GetChecked());

  // Sends the press and release straight to the given widget at its own centre, so for a radio
  // group the item has to be passed, not the group around it.
  auto click = [](QWidget* AWidget) { QTest::mouseClick(AWidget, Qt::LeftButton, {}, AWidget->rect().center()); };
  click(groups["solo"]->GetItem(0));
  EXPECT_TRUE(groups["solo"]->GetItem(0)->GetChecked());
  // A kid named apart is one group with its siblings: the others go off.
  click(groups["k0"]->GetItem(0));
  EXPECT_TRUE(groups["k0"]->GetItem(0)->GetChecked());
  EXPECT_FALSE(groups["k1"]->GetItem(0)->GetChecked());
  EXPECT_FALSE(groups["k2"]->GetItem(0)->GetChecked());
  // One click on any widget of the check box switches all three (they share their state).
  click(boxes[1]);
  for (TkxCheckBox* box : boxes) EXPECT_FALSE(box->GetChecked());
  // The second click brings the check box back to on, which is why the saved file is expected to
  // hold /Yes for all three widgets.
  click(boxes[2]);
  for (TkxCheckBox* box : boxes) EXPECT_TRUE(box->GetChecked());

  // The saved file, as qpdf reads it.
  const fs::path saved = dir / "buttons-saved.pdf";
  // Saves the state the clicks left: "solo" on, "k0" on with its siblings off, and the check box
  // on again. Reading it back with another program shows that the changes reached the document and
  // not just the widgets.
  v.Document.SaveToFile(comptest::U(saved), false, false);
  const formtest::TOracleForm form = formtest::ReadForm(saved);
  // Looks a widget up by full field name and index. A field or widget that is absent gives "?", so
  // the comparison fails with a readable value instead of reading past the end of the list.
  auto state = [&](const std::string& AName, size_t AWidget) {
    const auto found = form.Qpdf.find(AName);
    return found != form.Qpdf.end() && AWidget < found->second.size() ? found->second[AWidget].State : "?";
  };
  EXPECT_EQ(state("solo", 0), "/Yes") << form.Output;
  EXPECT_EQ(state("named.k0", 0), "/C0") << form.Output;
  EXPECT_EQ(state("named.k1", 0), "/Off") << form.Output;
  EXPECT_EQ(state("named.k2", 0), "/Off") << form.Output;
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(state("three", k), "/Yes") << form.Output;
}

TEST(ViewerPlaces, APageOf32768LinksKeepsThemAsAreasAndFollowsThem) {
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir);
  // Declared before the fixture so that it outlives the viewer that points to it.
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(comptest::U(folder / "links.pdf"), u""));
  testing::TViewerFixture f({{1, 1}}, 700, 900);
  f.Viewer->GetCaching().SetEnabled(false);
  f.Viewer->SetInteractiveAnnots(true);
  f.Viewer->SetPDFDocument(&document);
  // Fits the whole page into the viewer, so that the middle of the surface, clicked below, is on
  // screen.
  f.Viewer->SetZoomType(sztFitPage);
  f.Viewer->SetActive(true);
  TkxPageSurface* surface = f.Viewer->GetPageSurfaceOf(1);
  ASSERT_TRUE(surface);
  // 32,768 is one more than a signed 16-bit number can hold, so a count or index kept in such a
  // type would show here.
  EXPECT_EQ(surface->GetLinkAreaCount(), 32768);
  // The links are areas kept by the surface itself. None of them becomes a child widget, which at
  // this number would be costly to create and lay out.
  EXPECT_EQ(surface->GetWidgetList().GetCount(), 0);
  // It paints, and a click on a link moves to its destination page.
  f.Viewer->repaint();
  const QPoint middle = surface->rect().center();
  // Makes sure that a link lies under the point first, so that a failure after the click speaks of
  // following the link and not of hitting it.
  ASSERT_TRUE(surface->LinkAreaAt(middle));
  QTest::mouseClick(surface, Qt::LeftButton, {}, middle);
  EXPECT_TRUE(testing::WaitFor([&] { return f.Viewer->GetCurrentPageIndex() == 2; }));
  // Off again: the areas go at once.
  f.Viewer->SetInteractiveAnnots(false);
  // After the jump page 1 may no longer be shown, so the pages visible now are asked instead of
  // the surface pointer taken earlier.
  for (size_t i = 0; i < f.Viewer->GetPageManager().GetVisiblePageCount(); ++i)
    EXPECT_EQ(static_cast<TkxPageSurface&>(f.Viewer->GetPageManager().GetVisiblePage(i)).GetLinkAreaCount(), 0);
}

TEST(ViewerPlaces, SwitchingWidgetSettingsOnAShownDocumentTakesEffect) {
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  TPlacesViewer v(folder / "links.pdf", false);
  EXPECT_EQ(v.Surface().GetLinkAreaCount(), 0);
  v.Viewer->SetInteractiveAnnots(true);
  // The document is neither set again nor reactivated in between: the setter alone has to bring
  // the areas onto the page that is already shown.
  EXPECT_EQ(v.Surface().GetLinkAreaCount(), 4);
  TPlacesViewer form(folder / "negative.pdf", false);
  EXPECT_EQ(form.Surface().GetWidgetList().GetCount(), 0);
  // The picture with the fields drawn into it. It must differ while the widgets are on, and must
  // come back pixel for pixel once they are off again.
  const QImage printed = form.Surface().GrabPage();
  form.Viewer->SetInteractiveForms(true);
  EXPECT_EQ(form.Surface().GetWidgetList().GetCount(), 3);
  // The picture is drawn again, without the fields (their widgets show them).
  EXPECT_NE(form.Surface().GrabPage(), printed);
  form.Viewer->SetInteractiveForms(false);
  EXPECT_EQ(form.Surface().GetWidgetList().GetCount(), 0);
  EXPECT_EQ(form.Surface().GrabPage(), printed);
  // UpdateWidgets(true) builds them again over the same settings.
  form.Viewer->SetInteractiveForms(true);
  // Kept only to compare addresses. The rebuild replaces the widget, so the pointer must not be
  // followed after it.
  TkxPDFViewerWidget* before = form.Surface().GetWidgetList().GetItem(0);
  form.Viewer->UpdateWidgets(true);
  ASSERT_EQ(form.Surface().GetWidgetList().GetCount(), 3);
  EXPECT_NE(form.Surface().GetWidgetList().GetItem(0), before);
  // The images of a shown page get their widgets when AllowImageCopy comes on.
  TPlacesViewer images(contenttest::FixturePdf(), false);
  images.Viewer->GoToPage(contenttest::kImagesPage);
  // Counts the image widgets of the page, and gives 0 as well when the page has no surface. The
  // later expectation of at least 3 shows that the surface is there.
  auto imageWidgets = [&] {
    TkxPageSurface* surface = images.Viewer->GetPageSurfaceOf(contenttest::kImagesPage);
    int count = 0;
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      count += dynamic_cast<TkxImageElement*>(surface->GetWidgetList().GetItem(i)) != nullptr;
    return count;
  };
  EXPECT_EQ(imageWidgets(), 0);
  images.Viewer->SetAllowImageCopy(true);
  EXPECT_GE(imageWidgets(), 3);
  images.Viewer->SetAllowImageCopy(false);
  EXPECT_EQ(imageWidgets(), 0);
}

// ---- Text on a cropped page

struct TWordBox {
  std::string Word;
  double XMin, YMin, XMax, YMax;  // points from the media box's top left
};

// Runs pdftotext and reads its output line by line, relying on each word element standing on one
// line with its four attributes. The text between the tags is taken as written, so character
// entities are not decoded.
std::vector<TWordBox> PdftotextWords(const fs::path& APdf) {
  const fs::path html = APdf.parent_path() / "words.html";
  const testsupport::ToolResult run = testsupport::RunTool({"pdftotext", "-bbox", APdf.string(), html.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  std::vector<TWordBox> words;
  std::istringstream in(testsupport::ReadFile(html));
  for (std::string line; std::getline(in, line);) {
    if (line.find("<word ") == std::string::npos) continue;
    TWordBox w{};
    // Finds the name followed by =" and skips both with the + 2: for xMin the number starts 6
    // characters after the match. std::stod stops at the closing quote. An attribute that is not
    // there gives 0.
    auto attr = [&](const char* AName) {
      const size_t at = line.find(std::string(AName) + "=\"");
      return at == std::string::npos ? 0.0 : std::stod(line.substr(at + std::strlen(AName) + 2));
    };
    w.XMin = attr("xMin");
    w.YMin = attr("yMin");
    w.XMax = attr("xMax");
    w.YMax = attr("yMax");
    // With '>' at index 10 and "</word>" at 15, the word is the 4 characters from index 11.
    const size_t open = line.find('>'), close = line.find("</word>");
    w.Word = line.substr(open + 1, close - open - 1);
    words.push_back(w);
  }
  return words;
}

TEST(ViewerPlaces, TextPositionsOnACroppedPageCountFromItsCropBox) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  const fs::path pdf = folder / "crop.pdf";
  // The crop box of make_places.py: [100 150 500 700] on a 612 x 792 media box.
  const double cropLeft = 100, cropTop = 792 - 700, cropRight = 500;
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(comptest::U(pdf), u""));
  // Counts the words that were really compared. Without the minimum asserted after the loop, an
  // empty word list or a filter that rejects every word would pass the test.
  int checked = 0;
  for (const TWordBox& word : PdftotextWords(pdf)) {
    // Words the crop box cuts are not wholly shown.
    if (word.XMin < cropLeft || word.XMax > cropRight || word.Word.size() < 4) continue;
    TkxSearchStringList hits;
    document.SearchInPage(1, QString::fromStdString(word.Word).toStdU16String(), TkxSearchTypes{stWholeWord}, hits);
    ASSERT_GE(hits.GetCount(), 1) << word.Word;
    // Search hits come in pixels at 96 per inch, pdftotext's boxes in points at 72. A word
    // starting at 172 points is expected at (172 - 100) * 4 / 3 = 96 pixels from the crop box's
    // left edge.
    const double k = 96.0 / 72;
    // The hit nearest to the word as pdftotext gives it, moved to the crop box's corner.
    const double left = (word.XMin - cropLeft) * k, right = (word.XMax - cropLeft) * k;
    const double top = (word.YMin - cropTop) * k, bottom = (word.YMax - cropTop) * k;
    // The same word can occur several times on the page, so the hit whose top left corner is
    // nearest, by the sum of both distances, is taken for this one.
    double best = 1e9;
    TRect found;
    for (int32_t i = 0; i < hits.GetCount(); ++i) {
      const TRect r = hits.GetObject(i)->GetBoundingRect();
      const double d = std::abs(r.Left - left) + std::abs(r.Top - top);
      if (d < best) best = d, found = r;
    }
    // Left and right are held to 3 pixels in both directions, since the advance of the text fixes
    // them. Top and bottom are only bounded from outside, as the two programs measure the height
    // differently.
    EXPECT_NEAR(found.Left, left, 3) << word.Word;
    EXPECT_NEAR(found.Right, right, 3) << word.Word;
    // Glyph boxes against font boxes: the ink lies within pdftotext's line.
    EXPECT_GE(found.Top, top - 3) << word.Word;
    EXPECT_LE(found.Bottom, bottom + 3) << word.Word;
    ++checked;
  }
  EXPECT_GE(checked, 8);
  // The viewer's search highlight sits there too.
  TPlacesViewer v(pdf, false);
  TkxSearchStringList hits;
  document.SearchInPage(1, u"size", TkxSearchTypes{stWholeWord}, hits);
  ASSERT_EQ(hits.GetCount(), 1);
  const TRect hit = hits.GetObject(0)->GetBoundingRect();
  // The hit comes from a separate copy of the document, loaded above, but the rectangle holds for
  // this one too because both are the same file. At 100% a page pixel is a screen pixel, so the
  // rectangle can be compared with the highlighter's place without scaling.
  v.Viewer->InternalHighlightRegion(hit, 1, true);
  const QRect shown = v.Viewer->GetSearchHighlighter().geometry();
  EXPECT_TRUE(Within(shown, QRect(QPoint(hit.Left, hit.Top), QPoint(hit.Right, hit.Bottom)), 2))
      << Show(shown);
}

// ---- Documents that show no page, files changed under the viewer, XFA forms

TEST(ViewerPlaces, PageTreesAreRepairedAsThePeersReadThemAndAnEmptyOneSaysSo) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  for (const char* file : {"nopages.pdf", "streampage.pdf", "empty.pdf"}) {
    // The peer decides how many pages each file has; no number is written into the test. The count
    // follows the 7 characters of "Pages: " in the output, and std::stoi ignores what comes after
    // the digits.
    const testsupport::ToolResult info = testsupport::RunTool({"mutool", "info", (folder / file).string()});
    const size_t at = info.Output.find("Pages: ");
    ASSERT_NE(at, std::string::npos) << info.Output;
    const int expected = std::stoi(info.Output.substr(at + 7));
    TPlacesViewer v(folder / file);
    EXPECT_EQ(v.Document.GetPageCount(), expected) << file;
    EXPECT_EQ(v.Viewer->GetShowsNoPages(), expected == 0) << file;
    // Page 0 marks an error that belongs to the document and not to one of its pages. The message
    // has to be there when no page is found, and must be absent when pages were recovered.
    const bool said = std::find(v.Errors.begin(), v.Errors.end(),
                                std::pair<int32_t, std::u16string>{0, sDocumentHasNoPages}) != v.Errors.end();
    EXPECT_EQ(said, expected == 0) << file;
    if (expected == 0) {
      auto* note = v.Viewer->viewport()->findChild<QLabel*>();
      ASSERT_TRUE(note);
      EXPECT_TRUE(note->isVisible());
      EXPECT_EQ(note->text().toStdU16String(), sDocumentHasNoPages);
      continue;
    }
    // The pages found show what the peer draws of the same file with a sound tree (the
    // peers count the pages of the damaged one but do not draw them all).
    const fs::path sound = folder / (fs::path(file).stem().string() + "-kids.pdf");
    for (int page = 1; page <= expected; ++page) {
      // A page has a surface only once it is shown, so the viewer goes there before asking for it.
      v.Viewer->GoToPage(page);
      TkxPageSurface* surface = v.Viewer->GetPageSurfaceOf(page);
      ASSERT_TRUE(surface);
      const QImage ours = surface->GrabPage().convertToFormat(QImage::Format_RGB32);
      QImage theirs = rendertest::RenderPeer(TPeer::MuPdf, sound, 96, page);
      ASSERT_FALSE(theirs.isNull());
      theirs = theirs.scaled(ours.size()).convertToFormat(QImage::Format_RGB32);
      EXPECT_GE(gfxtest::Agreement(ours, theirs), gfxtest::cAgreeShare) << file << " page " << page;
    }
  }
}

TEST(ViewerPlaces, AFileChangedBeforeItIsShownGivesErrorMarksAndNoException) {
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  const fs::path copy = dir / "changing.pdf";
  // A copy is overwritten, which leaves the fixture itself intact.
  fs::copy_file(folder / "crop.pdf", copy);
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(comptest::U(copy), u""));
  // Another program rewrites the file between the load and the display.
  testsupport::WriteFile(copy, testsupport::ReadFile(folder / "buttons.pdf"));
  testing::TViewerFixture f({{1, 1}});
  f.Viewer->GetCaching().SetEnabled(false);
  std::vector<int32_t> pages;
  // Keeps only the page numbers, as the test asks whether the failure was reported, not in which
  // words.
  f.Viewer->OnError = [&](TkxPDFViewer*, int32_t APage, const std::u16string&) { pages.push_back(APage); };
  f.Viewer->SetPDFDocument(&document);
  EXPECT_NO_THROW(f.Viewer->SetActive(true));
  EXPECT_TRUE(f.Viewer->GetActive());
  // Whether a page that cannot be read still gets a surface is left open. If it does, GrabPage has
  // to come first, because it draws the page and the failure flag tells how that went.
  if (TkxPageSurface* surface = f.Viewer->GetPageSurfaceOf(1)) {
    EXPECT_NO_THROW(surface->GrabPage());
    EXPECT_TRUE(surface->GetRenderFailed());
  }
  EXPECT_FALSE(pages.empty());
  // The viewer goes on: zoom and scroll raise nothing either.
  EXPECT_NO_THROW(f.Viewer->SetZoom(150));
  EXPECT_NO_THROW(f.Viewer->ScrollDown(100));
}

TEST(ViewerPlaces, AnXfaFormShowsItsPageAsThePeersDo) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  TPlacesViewer v(folder / "xfa.pdf");
  // The surface is asked for before v.Surface(), which must not be called while page 1 has none.
  // Waiting for the picture keeps the comparison from starting on an unfinished page.
  ASSERT_TRUE(testing::WaitFor([&] { return v.Viewer->GetPageSurfaceOf(1) && v.Surface().HasPicture(); }, 10000));
  const QImage ours = v.Surface().GrabPage().convertToFormat(QImage::Format_RGB32);
  QImage theirs = rendertest::RenderPeer(TPeer::Poppler, folder / "xfa.pdf", 96);
  ASSERT_FALSE(theirs.isNull());
  theirs = theirs.scaled(ours.size()).convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(v.Surface().GetRenderFailed());
  EXPECT_GE(gfxtest::Agreement(ours, theirs), gfxtest::cAgreeShare);
  // A form with fields and XFA data beside them (as forms made for both are): its page
  // and its widgets.
  TPlacesViewer both(formtest::IndependentForm(dir, true));
  ASSERT_TRUE(testing::WaitFor([&] { return both.Viewer->GetPageSurfaceOf(1) && both.Surface().HasPicture(); }, 10000));
  // Called for its drawing and not for the picture, so that the failure flag below reflects a page
  // that was really rendered.
  both.Surface().GrabPage();
  EXPECT_FALSE(both.Surface().GetRenderFailed());
  EXPECT_GT(both.Surface().GetWidgetList().GetCount(), 3);
  EXPECT_TRUE(both.Errors.empty());
}

// ---- The page's geometry and the widget layer's small units

TEST(ViewerPlaces, PageSpaceFollowsTheVisibleBoxAndThePagesTurnAndHugeRectanglesStayOnThePage) {
  // The visible box is deliberately off the origin: user-space x runs from -10 to 590 and y from
  // 20 to 820, so a conversion that forgets to subtract the box's corner gives wrong results.
  TkxPageGeometry g;
  g.Left = -10;
  g.Bottom = 20;
  g.Right = 590;
  g.Top = 820;  // 600 x 800 points
  const double k = CPixelsPerInch / 72;
  struct TTurn {
    int32_t Rotate;
    TkxPointF TopLeftOfBox;  // where user-space (-10, 820) lands
    TkxPointF Origin;        // where user-space (0, 20) lands
  };
  // Turning clockwise moves the box's top left corner to the top right at 90, the bottom right at
  // 180 and the bottom left at 270. The point (0, 20) lies on the bottom edge, 10 points from the
  // left; after 90 degrees that edge is the left one and the point is 10 points below the top,
  // hence {0, 10 * k}.
  const TTurn turns[] = {{0, {0, 0}, {10 * k, 800 * k}},
                         {90, {800 * k, 0}, {0, 10 * k}},
                         {180, {600 * k, 800 * k}, {590 * k, 0}},
                         {270, {0, 600 * k}, {800 * k, 590 * k}}};
  for (const TTurn& t : turns) {
    g.Rotate = t.Rotate;
    const TkxPointF a = g.ToPageSpace(-10, 820), b = g.ToPageSpace(0, 20);
    EXPECT_NEAR(a.X, t.TopLeftOfBox.X, 1e-9) << t.Rotate;
    EXPECT_NEAR(a.Y, t.TopLeftOfBox.Y, 1e-9) << t.Rotate;
    EXPECT_NEAR(b.X, t.Origin.X, 1e-9) << t.Rotate;
    EXPECT_NEAR(b.Y, t.Origin.Y, 1e-9) << t.Rotate;
  }
  g.Rotate = 0;
  // A rectangle far larger than the page is cut to the page exactly. The extra parentheses keep
  // the preprocessor from splitting the braces at their commas.
  EXPECT_EQ(g.RectToPageSpace(-3e9, -3e9, 3e9, 3e9), (TkxRect{0, 0, 600 * k, 800 * k}));
  const TkxRect broken = g.RectToPageSpace(std::nan(""), -3e9, 3e9, std::nan(""));
  // Comparisons with NaN are false, so these checks also refuse a side that stayed NaN. All four
  // sides are held to the longer one, 800 points, since the test does not fix where a broken side
  // ends up.
  for (const double side : {broken.Left, broken.Top, broken.Right, broken.Bottom}) {
    EXPECT_GE(side, 0);
    EXPECT_LE(side, 800 * k);
  }
  // A widget given such a rectangle is placed at integers it can keep.
  TkxPDFViewerWidget widget({}, nullptr, nullptr);
  // Converting a double such as 1e300 to int is undefined in C++, so the values have to be limited
  // before they become widget coordinates. Top and bottom are given in the wrong order as well.
  widget.SetRect({-3e9, 1e300, 3e9, -1e300});
  EXPECT_LT(std::abs(widget.x()), 1 << 25);
  EXPECT_GT(widget.width(), 0);
}

TEST(ViewerPlaces, TheWidgetLayersHoldersAndClassReferences) {
  TkxFormFieldWidget holder;
  QWidget control;
  // Add returns the index of the new entry, and Get answers an index past the end or below zero
  // with null instead of failing.
  EXPECT_EQ(holder.GetFormFields().Add(&control), 0);
  EXPECT_EQ(holder.GetFormFields().Get(0), &control);
  EXPECT_EQ(holder.GetFormFields().Get(1), nullptr);
  EXPECT_EQ(holder.GetFieldRects().Add({1, 2, 3, 4}), 0);
  ASSERT_TRUE(holder.GetFieldRects().Get(0));
  // The last of the four values is the width, so the order in the braces is not left, top, width,
  // height.
  EXPECT_EQ(holder.GetFieldRects().Get(0)->Width, 4);
  EXPECT_EQ(holder.GetFieldRects().Get(-1), nullptr);

  // A class reference carries a base type and the class to create. Here Create returns a
  // TkxAnnotationWidget pointer to what is really a TkxLinkAnnotationWidget.
  const TkxAnnotationWidgetClass link = OverlayClassOf<TkxAnnotationWidget, TkxLinkAnnotationWidget>();
  const TkxHighlightWidgetClass highlight = OverlayClassOf<TkxHighlightWidget, TkxHighlightWidget>();
  const TkxSelectionWidgetClass selection = OverlayClassOf<TkxRegionSelectionWidget, TkxRegionSelectionWidget>();
  QWidget parent;
  // The widget has two owners, its Qt parent and this pointer. It is declared after the parent and
  // so destroyed first, which takes it out of the parent's child list; the other way round it
  // would be deleted twice.
  std::unique_ptr<TkxAnnotationWidget> made = link.Create(&parent);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->parentWidget(), &parent);
  EXPECT_TRUE(dynamic_cast<TkxLinkAnnotationWidget*>(made.get()));
  EXPECT_TRUE(link.IsInstance(*made));
  // IsInstance accepts derived classes, so a link widget also counts as a highlight widget, while
  // the selection class turns it down.
  EXPECT_TRUE(highlight.IsInstance(*made));
  EXPECT_FALSE(selection.IsInstance(*made));
  EXPECT_TRUE(selection.IsInstance(*selection.Create(nullptr)));
  // The inner parentheses are needed because the comma between the template arguments would
  // otherwise split the macro's argument in two.
  EXPECT_FALSE((link == OverlayClassOf<TkxAnnotationWidget, TkxAnnotationWidget>()));
  EXPECT_EQ(SelectionTypeToShapeType[stImage], stRectangle);
  EXPECT_EQ(SelectionTypeToShapeType[stText], stRectangle);

  const TkxPDFPageElementClass images = PageElementClassOf<TkxPDFImageElement>();
  TkxPDFImageElement image;
  TkxPDFTextElement plain;
  EXPECT_TRUE(images.IsInstance(image));
  // A class reference to one kind of element rejects its sibling, while the reference to the
  // common base, checked next, accepts it.
  EXPECT_FALSE(images.IsInstance(plain));
  EXPECT_TRUE(PageElementClassOf<TkxPDFPageElement>().IsInstance(image));

  TkxFormFieldProperty property;
  property.HighlightColor = clYellow;
  property.BorderStyle = bsSingle;
  EXPECT_EQ(property.Font.Size, TFont().Size);
}

// ---- pdview under Xvfb: the screenshot table

struct TViewShot {
  QImage Window;
  QRect Surface;  // page 1's place in the window
  std::vector<QRect> Widgets;
  // Stays -1 when pdview prints no links line for page 1, which keeps "nothing reported" apart
  // from a count of 0.
  int Links = -1;
  std::string Output;
};

// Runs pdview on a virtual X display, has it save a screenshot to AOut and reads the places it
// prints. The cache goes into a folder beside AOut, so the run does not use the user's own cache.
TViewShot Pdview(const fs::path& APdf, double AZoom, const std::vector<std::string>& AOptions, const fs::path& AOut) {
  std::vector<std::string> args = {"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1100x24", "env",
                                   "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                   "XDG_CACHE_HOME=" + (AOut.parent_path() / "cache").string(), PD_PDVIEW_PATH,
                                   APdf.string(), "--zoom", gfxtest::TPdfFile::Num(AZoom), "--screenshot",
                                   AOut.string()};
  args.insert(args.end(), AOptions.begin(), AOptions.end());
  const testsupport::ToolResult result = testsupport::RunTool(args);
  TViewShot shot;
  shot.Output = result.Output;
  // A failed run comes back with a null Window but with its output, so that callers can assert on
  // the picture and print the reason.
  if (result.ExitCode != 0) return shot;
  shot.Window = QImage(QString::fromStdString(AOut.string())).convertToFormat(QImage::Format_RGB32);
  std::istringstream lines(result.Output);
  // Each line gets a stream of its own, so a line that does not parse leaves the next one
  // unaffected, and lines with other first words are ignored. "surface 1 40 10 816 1056" becomes a
  // rectangle at (40, 10) of 816 x 1056. The surface and links lines are taken for page 1 only,
  // widget lines without regard to the page.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, kind;
    int page = 0, x = 0, y = 0, w = 0, h = 0;
    words >> word;
    if (word == "surface" && words >> page >> x >> y >> w >> h && page == 1) shot.Surface = QRect(x, y, w, h);
    if (word == "widget" && words >> kind >> x >> y >> w >> h) shot.Widgets.push_back(QRect(x, y, w, h));
    if (word == "links" && words >> page >> x && page == 1) shot.Links = x;
  }
  return shot;
}

TEST(ViewerPlaces, PdviewScreenshotsOfCroppedShiftedAndTurnedPagesMatchThePeers) {
  PD_SKIP_WITHOUT_TOOL("xvfb-run");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Missing tools skip the test, but pdview is part of this project, so its absence is a failure.
  ASSERT_TRUE(fs::exists(PD_PDVIEW_PATH)) << PD_PDVIEW_PATH;
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir, 4);
  const TPlacesCase cases[] = {{"crop.pdf", 1}, {"negative.pdf", 3}, {"mkr.pdf", 4}, {"buttons.pdf", 7}};
  // Numbers the screenshots across all files and zooms, two for each combination, so that no run
  // overwrites the picture of another.
  int n = 0;
  for (const TPlacesCase& c : cases)
    for (const double zoom : {100.0, 200.0}) {
      const std::string what = std::string(c.File) + " at " + std::to_string(static_cast<int>(zoom)) + "%";
      // The page as printed (its fields drawn into it) against both peers.
      const TViewShot printed = Pdview(folder / c.File, zoom, {"--printed-fields"}, dir / ("shot" + std::to_string(++n) + ".png"));
      ASSERT_FALSE(printed.Window.isNull()) << what << ": " << printed.Output;
      ASSERT_FALSE(printed.Surface.isEmpty()) << what << ": " << printed.Output;
      // At 200% a page can be larger than the screen: the 400 x 550 point crop box becomes about
      // 1067 x 1467 pixels on a screen 1100 high. Only the part inside the window can be compared.
      const QRect shown = printed.Surface.intersected(printed.Window.rect());
      const QImage ours = printed.Window.copy(shown);
      gfxtest::Keep(ours, "places-pdview-" + std::to_string(n));
      std::map<TPeer, QImage> peers;
      for (const TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
        QImage theirs = PeerView(peer, folder / c.File, zoom, 0);
        ASSERT_FALSE(theirs.isNull()) << what;
        // The peers are measured against the whole surface and not against the visible part, so
        // the page size is tested even where the window cuts it.
        ASSERT_LE(std::abs(theirs.width() - printed.Surface.width()), 2) << what;
        ASSERT_LE(std::abs(theirs.height() - printed.Surface.height()), 2) << what;
        // The peer's page is first brought to the size of the whole surface and then cut like
        // ours. The translation turns window coordinates into page coordinates: with the surface
        // at x -20 and the visible part starting at 0, the cut starts at 20.
        peers[peer] = theirs.scaled(printed.Surface.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .copy(shown.translated(-printed.Surface.topLeft()));
      }
      const double between = gfxtest::Agreement(peers[TPeer::Poppler], peers[TPeer::MuPdf]);
      for (const auto& [peer, theirs] : peers)
        EXPECT_TRUE(rendertest::AgreesWithPeer(gfxtest::Agreement(ours, theirs), between))
            << what << " against " << gfxtest::PeerName(peer) << ": " << gfxtest::Agreement(ours, theirs);
      // The widgets of the interactive view, over the fields the peer draws.
      const TViewShot live = Pdview(folder / c.File, zoom, {}, dir / ("shot" + std::to_string(++n) + ".png"));
      ASSERT_FALSE(live.Window.isNull()) << what << ": " << live.Output;
      const QImage peer = PeerView(TPeer::Poppler, folder / c.File, zoom, 0);
      std::vector<QRect> blobs = Blobs(peer, c.Colours);
      // Blobs are found in page coordinates, while pdview prints its widgets in window
      // coordinates, so they are moved by the surface's corner. The widgets are compared by these
      // printed places, not by the pixels of the screenshot.
      for (QRect& blob : blobs)
        if (!blob.isNull()) blob.translate(live.Surface.topLeft());
      ExpectWidgetsOverBlobs(live.Widgets, blobs, zoom > 100 ? 3 : 2, what);
    }
}

TEST(ViewerPlaces, PdviewDrawsAndClosesAPageOf32768LinksWithInteractiveAnnots) {
  PD_SKIP_WITHOUT_TOOL("xvfb-run");
  ASSERT_TRUE(fs::exists(PD_PDVIEW_PATH)) << PD_PDVIEW_PATH;
  testsupport::TempDir dir;
  const fs::path folder = MakePlaces(dir);
  // A normal exit is part of the test: if pdview failed while closing the page with all its links,
  // Pdview would return no picture and the next line would stop the test.
  const TViewShot shot = Pdview(folder / "links.pdf", 100, {"--annots"}, dir / "links.png");
  ASSERT_FALSE(shot.Window.isNull()) << shot.Output;
  EXPECT_EQ(shot.Links, 32768) << shot.Output;
  EXPECT_TRUE(shot.Widgets.empty());
  // The page's blue fill is shown.
  EXPECT_EQ(shot.Window.pixelColor(shot.Surface.center()), QColor(0, 0, 255)) << shot.Output;
}

}  // namespace
}  // namespace pdcomps
