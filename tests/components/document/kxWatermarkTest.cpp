// Watermarks: the placement rule, line splitting, text where GetXY puts it on plain,
// turned and crop-shifted pages (pdftotext -bbox), fonts embedded where asked
// (pdffonts), shapes, images and opacity in pdftoppm's pixels and qpdf's ExtGState.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <set>

#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Checks watermark templates at three depths. The plain tests call the placement arithmetic, the
// line splitter and the template setters directly and compare exact values. The fixture tests
// insert templates into a loaded three-page document measured in points, save it, and read the
// result back through an external PDF tool, so they judge the written file and not the component's
// own state. Such a test returns early, and so passes, when its tool is not installed. The last
// test calls a document that has loaded nothing.
TEST(WatermarkPlacementTest, GetXYFollowsTheTableForEachAngle) {
  const double w = 600, h = 800, tw = 120, th = 20;
  struct TCase {
    TkxHorizontalPosition H;
    TkxVerticalPosition V;
    int32_t Angle;
    double X, Y;
  };
  const TCase cases[] = {
      {hpCenter, vpMiddle, 0, w / 2 - tw / 2, h / 2 - th / 2},
      {hpRight, vpBottom, 0, w - tw, h - th},
      {hpLeft, vpTop, 45, 2 * th, 2.8 * th},
      {hpCenter, vpMiddle, 45, w / 2 - tw / 4.5, h / 2 + th / 2},
      {hpRight, vpTop, -30, w - th, 2.8 * th},
      {hpLeft, vpTop, 135, 1.4 * tw, -th},
      {hpCenter, vpMiddle, 180, w / 2 + tw / 2, h / 2 - th},
      {hpCenter, vpMiddle, 270, w / 2 + th / 2, h / 2 - tw},
      {hpLeft, vpBottom, 270, th, -th},
      {hpRight, vpMiddle, 200, w, h / 2 - th / 2},
      {hpLeft, vpBottom, 300, 0, h - th},
  };
  for (const TCase& c : cases) {
    // A new template per case keeps one row's alignment out of the next. Row one works out as x =
    // 300 - 60 = 240 and y = 400 - 10 = 390.
    TkxTextWatermarkTemplate mark;
    mark.SetHorizPos(c.H);
    mark.SetVertPos(c.V);
    double x = 0, y = 0;
    mark.GetXY(w, h, x, y, tw, th, muPoints, c.Angle);
    EXPECT_DOUBLE_EQ(x, c.X) << c.H << " " << c.V << " " << c.Angle;
    EXPECT_DOUBLE_EQ(y, c.Y) << c.H << " " << c.V << " " << c.Angle;
  }
  // Custom positions come in as the template's values, in the unit given.
  TkxTextWatermarkTemplate mark;
  double x = 10, y = 20;
  mark.GetXY(w, h, x, y, tw, th, muMM, 0);
  // The expected value fixes the factor at 2.83464 points per millimetre. The unrounded 72 / 25.4
  // would give 28.346457 for 10 mm, which is outside the 1e-9 tolerance, so changing the constant
  // fails here.
  EXPECT_NEAR(x, 28.3464, 1e-9);
  EXPECT_NEAR(y, 56.6928, 1e-9);
}

// The result tells whether a break was found, not whether there are lines: "A" gives one line and
// false. CR LF counts as one break, a lone CR or LF as one each, and a break at the end leaves an
// empty last line. Empty text gives no line at all.
TEST(WatermarkPlacementTest, ProcessControlStringsSplitsAtEveryBreak) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Lines;
    bool Broken;
  };
  const TCase cases[] = {
      {"", {}, false},
      {"A", {"A"}, false},
      {"A\r\nB", {"A", "B"}, true},
      {"A\rB\nC", {"A", "B", "C"}, true},
      {"A\n", {"A", ""}, true},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(ProcessControlStrings(c.Text, lines), c.Broken) << c.Text;
    EXPECT_EQ(lines, c.Lines) << c.Text;
  }
}

TEST(WatermarkTemplateTest, DefaultsCompositeAndImageChecks) {
  TkxCircleWaterMarkTemplate circle;
  EXPECT_EQ(circle.GetStrokeColor(), 0);
  EXPECT_EQ(circle.GetFillcolor(), clNoColor);
  EXPECT_DOUBLE_EQ(circle.GetPenWidth(), 1.0);
  TkxTextWatermarkTemplate text;
  EXPECT_FALSE(text.GetOverlay());
  EXPECT_EQ(text.GetHorizPos(), hpCustom);
  EXPECT_EQ(text.GetOpacityStroke(), 100);
  TkxCompositeWatermarkTemplate composite;
  // AddWatermark returns the zero-based index of the new entry, and GetWatermarkAt gives back the
  // same address. The composite therefore refers to the caller's templates, which must outlive its
  // use.
  EXPECT_EQ(composite.AddWatermark(&circle), 0);
  EXPECT_EQ(composite.AddWatermark(&text), 1);
  EXPECT_EQ(composite.GetWatermarkAt(1), &text);
  EXPECT_THROW(composite.GetWatermarkAt(2), rtl::EListError);
  TkxImageWatermarkTemplate image;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  image.SetImage(red);
  // A null image is refused before the stored one is touched: the width of 4 read afterwards is
  // still that of the red image.
  EXPECT_THROW(image.SetImage(QImage()), EUnsupportedImageError);
  EXPECT_EQ(image.GetImage().width(), 4);
}

class WatermarkFileTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    Load(marktest::ThreeKindsPdf());
    // Points are also the unit of pdftotext's boxes and of the 72 dpi pixels, so the numbers
    // passed to the setters can be compared with the tools' output without scaling.
    Doc.SetMeasurementUnit(muPoints);
  }
};

TEST_F(WatermarkFileTest, TextStandsWhereGetXYPutsItOnEveryKindOfPage) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  TkxTextWatermarkTemplate centred;
  centred.SetText(u"Centred");
  centred.SetHorizPos(hpCenter);
  centred.SetVertPos(vpMiddle);
  TFont font;
  font.Size = 20;
  centred.SetFont(font);
  // Without a page range the mark goes on all three pages, as the loop below expects; the corner
  // mark names its pages instead.
  Doc.InsertWatermark(centred);
  TkxTextWatermarkTemplate corner;
  corner.SetText(u"Corner");
  corner.SetOverlay(true);
  corner.SetX(72);
  corner.SetY(100);
  Doc.InsertWatermark(corner, u"1-3");
  TkxTextWatermarkTemplate right;
  right.SetText(u"Righthand");
  right.SetHorizPos(hpRight);
  right.SetVertPos(vpBottom);
  Doc.InsertWatermark(right);
  const fs::path out = Save("placed.pdf");
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::vector<marktest::TWord> words = marktest::Words(out, page);
    // The sizes are those of the page as shown, and the array counts from 0 while pages count from
    // 1.
    const marktest::TShownSize size = marktest::kShownSizes[page - 1];
    const marktest::TWord c = marktest::FindWord(words, "Centred");
    // FindWord reports a missing word through an empty Text, so this must stop the test before the
    // coordinates are compared.
    ASSERT_FALSE(c.Text.empty());
    EXPECT_NEAR(c.XMid(), size.Width / 2, 2);
    EXPECT_NEAR(c.YMid(), size.Height / 2, 3);
    const marktest::TWord k = marktest::FindWord(words, "Corner");
    ASSERT_FALSE(k.Text.empty());
    EXPECT_NEAR(k.XMin, 72, 1.5);
    // Y counts down from the top of the shown page: the word's upper edge lies at about 100. The
    // tolerance leaves room for the font's own box.
    EXPECT_NEAR(k.YMin, 100, 2.5);
    const marktest::TWord r = marktest::FindWord(words, "Righthand");
    ASSERT_FALSE(r.Text.empty());
    EXPECT_NEAR(r.XMax, size.Width, 2);
    EXPECT_NEAR(r.YMax, size.Height, 3);
  }
}

TEST_F(WatermarkFileTest, CompositeDrawsEachOfItsTemplatesOncePerPage) {
  if (!testsupport::OracleAvailable("pdftotext")) return;
  TkxTextWatermarkTemplate stamp;
  // The two placeholders are replaced per page, so page 2 reads "Stamp 2 of 3".
  stamp.SetText(u"Stamp <%PageNo%> of <%TotPage%>");
  stamp.SetX(100);
  stamp.SetY(50);
  TkxLineWatermarkTemplate line;
  line.SetInitialPoint({10, 10});
  line.SetEndPoint({200, 10});
  TkxCompositeWatermarkTemplate composite;
  composite.AddWatermark(&stamp);
  composite.AddWatermark(&line);
  TkxCompositeWatermarkTemplate outer;
  // Nesting one composite in another shows that the inner templates are reached through both
  // levels and still drawn a single time.
  outer.AddWatermark(&composite);
  Doc.InsertWatermark(outer, u"1-3");
  const fs::path out = Save("composite.pdf");
  for (int page = 1; page <= 3; ++page) {
    const std::vector<marktest::TWord> words = marktest::Words(out, page);
    int stamps = 0;
    for (const marktest::TWord& w : words) stamps += w.Text == "Stamp";
    EXPECT_EQ(stamps, 1) << page;
    EXPECT_EQ(marktest::FindWord(words, std::to_string(page)).Text, std::to_string(page));
    EXPECT_EQ(marktest::FindWord(words, "3").Text, "3");
  }
}

TEST_F(WatermarkFileTest, FontsAreEmbeddedWhereAsked) {
  if (!testsupport::OracleAvailable("pdffonts")) return;
  TkxTextWatermarkTemplate embedded;
  embedded.SetText(u"Embedded");
  TFont sans;
  sans.Name = u"Times New Roman";
  sans.Size = 14;
  embedded.SetFont(sans);
  // Full embedding is requested for this mark alone. The second keeps the default, which must
  // leave its font without a program.
  embedded.SetEmbedTrueTypeFonts(tfeFull);
  Doc.InsertWatermark(embedded, u"1");
  TkxTextWatermarkTemplate plain;
  plain.SetText(u"Plain");
  plain.SetY(100);
  TFont serif;
  serif.Name = u"Arial";
  plain.SetFont(serif);
  Doc.InsertWatermark(plain, u"1");
  const std::vector<marktest::TFontRow> fonts = marktest::Fonts(Save("fonts.pdf"));
  // The writer names its simple fonts after the standard font whose metrics they take;
  // what tells the two apart is the embedded program.
  int programs = 0;
  for (const marktest::TFontRow& f : fonts) programs += f.Embedded;
  EXPECT_EQ(fonts.size(), 2u) << marktest::Describe(fonts);
  EXPECT_EQ(programs, 1) << marktest::Describe(fonts);
}

TEST_F(WatermarkFileTest, OpacityGoesIntoExtGState) {
  if (!testsupport::OracleAvailable("qpdf")) return;
  TkxTextWatermarkTemplate text;
  text.SetText(u"Faint");
  // Text has one opacity for both alphas: 40 percent must come out as stroke 0.4 and fill 0.4. The
  // circle below sets its fill alone and keeps the stroke at 100, giving 1.0 and 0.25.
  text.SetOpacityStroke(40);
  Doc.InsertWatermark(text, u"1");
  TkxCircleWaterMarkTemplate circle;
  circle.SetCenter({100, 100});
  circle.SetRadius(20);
  circle.SetFillcolor(clBlue);
  circle.SetOpacityFill(25);
  Doc.InsertWatermark(circle, u"1");
  const fs::path out = Save("opacity.pdf");
  const std::string json = testsupport::RunTool({"qpdf", "--json", out.string()}).Output;
  // Each graphics state object: its stroke and fill alphas.
  std::set<std::pair<double, double>> alphas;
  // Excluding braces inside the match confines it to one innermost JSON object, so the two alphas
  // of a pair come from the same graphics state. Case tells the stroke key from the fill key.
  const std::regex state(R"(\{[^{}]*"/ExtGState"[^{}]*\})"), ca("\"/CA\": ([0-9.]+)"), fill("\"/ca\": ([0-9.]+)");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), state); it != std::sregex_iterator(); ++it) {
    const std::string body = it->str();
    std::smatch a, f;
    if (std::regex_search(body, a, ca) && std::regex_search(body, f, fill))
      alphas.insert({std::stod(a[1]), std::stod(f[1])});
  }
  // Exact lookup of doubles works because the text 0.4 parses to the same value as the literal.
  EXPECT_TRUE(alphas.count({0.4, 0.4})) << json.substr(0, 3000);
  EXPECT_TRUE(alphas.count({1.0, 0.25})) << json.substr(0, 3000);
}

TEST_F(WatermarkFileTest, ShapesAndImagesShowInThePixels) {
  if (!testsupport::OracleAvailable("pdftoppm")) return;
  TkxRectangleWatermarkTemplate rect;
  rect.SetInitialPoint({100, 100});
  rect.SetEndPoint({200, 150});
  rect.SetFillcolor(clRed);
  TkxCircleWaterMarkTemplate faint;
  faint.SetCenter({300, 300});
  faint.SetRadius(40);
  faint.SetStrokeColor(clNoColor);
  faint.SetFillcolor(clBlue);
  // Half of blue over white paper leaves red and green at 255 * 0.5 = 127.5, hence the 127 in the
  // probe.
  faint.SetOpacityFill(50);
  TkxCircleWaterMarkTemplate ring;
  ring.SetCenter({300, 450});
  ring.SetRadius(40);
  ring.SetPenWidth(3);
  TkxPolygonWatermark diamond;
  diamond.SetCenter({450, 450});
  diamond.SetNoOfSides(4);
  // A side of 100 puts the corners 100 / sqrt(2) = 70.7 from the centre, the top one at y = 379.3.
  // The probe at y = 385 is inside only if a corner points up; a square with level sides would end
  // at y = 400.
  diamond.SetSideLength(100);
  diamond.SetStrokeColor(clNoColor);
  diamond.SetFillcolor(clLime);
  TkxLineWatermarkTemplate line;
  line.SetInitialPoint({50, 600});
  line.SetEndPoint({300, 600});
  line.SetPenWidth(4);
  TkxCurveWaterMarkTemplate curve;
  curve.SetInitialPoint({50, 700});
  curve.SetEndPoint({250, 700});
  curve.SetPenWidth(4);
  curve.SetStrokeColor(clBlue);
  TkxEllipseWaterMarkTemplate ellipse;
  ellipse.SetCenter({450, 650});
  // The radii are half axes: the shape reaches x = 530 and y = 670, so the probe at 520 is inside
  // and the one at 676 outside.
  ellipse.SetMajorRadius(80);
  ellipse.SetMinorRadius(20);
  ellipse.SetStrokeColor(clNoColor);
  ellipse.SetFillcolor(clYellow);
  TkxImageWatermarkTemplate image;
  // At 96 pixels per inch, 96 x 48 pixels become 72 x 36 points. From (100, 300) the image ends at
  // x = 172, which the probe at 180 has passed.
  QImage red(96, 48, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  image.SetImage(red);
  image.SetX(100);
  image.SetY(300);
  image.SetOverlay(true);
  TkxCompositeWatermarkTemplate all;
  for (TkxWatermarkTemplate* t : std::initializer_list<TkxWatermarkTemplate*>{
           &rect, &faint, &ring, &diamond, &line, &curve, &ellipse, &image})
    all.AddWatermark(t);
  Doc.InsertWatermark(all, u"1");
  const marktest::TPixels p = marktest::Render(Save("shapes.pdf"), 1);
  // A width of 612 proves one pixel per point. At another scale the probes would read the wrong
  // places, so the test stops here.
  ASSERT_EQ(p.Width, 612);
  const struct {
    int X, Y, R, G, B;
    const char* What;
  } probes[] = {
      {150, 125, 255, 0, 0, "rectangle filled red"},
      {100, 125, 0, 0, 0, "rectangle stroked black"},
      {300, 300, 127, 127, 255, "half-opaque blue circle"},
      {300, 450, 255, 255, 255, "ring not filled"},
      {340, 450, 0, 0, 0, "ring stroked black"},
      {450, 450, 0, 255, 0, "diamond filled"},
      {450, 385, 0, 255, 0, "diamond's top corner straight above the centre"},
      {395, 395, 255, 255, 255, "outside the diamond's side"},
      {150, 600, 0, 0, 0, "line"},
      {150, 700, 0, 0, 255, "curve with unset control points is straight"},
      {520, 650, 255, 255, 0, "ellipse along its major radius"},
      {450, 676, 255, 255, 255, "outside the ellipse's minor radius"},
      {136, 318, 255, 0, 0, "image at 72 x 36 points"},
      {180, 318, 255, 255, 255, "right of the image"},
  };
  // The tolerance of 4 per channel absorbs rounding in blending and rendering.
  for (const auto& probe : probes)
    EXPECT_TRUE(marktest::Near(p.At(probe.X, probe.Y), probe.R, probe.G, probe.B, 4))
        << probe.What << ": " << p.At(probe.X, probe.Y).R << "," << p.At(probe.X, probe.Y).G << ","
        << p.At(probe.X, probe.Y).B;
}

TEST(WatermarkNoDocumentTest, NothingHappensWithoutAnEngineDocument) {
  TkxPDFDocument doc;
  TkxTextWatermarkTemplate text;
  text.SetText(u"x");
  EXPECT_NO_THROW(doc.InsertWatermark(text, u"1"));
  EXPECT_EQ(doc.GetFontList(), nullptr);
}

}  // namespace
