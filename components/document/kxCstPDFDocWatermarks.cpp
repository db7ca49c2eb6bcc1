// Watermarks: each template kind drawn onto pages through the engine page's drawing.
#include <QBuffer>
#include <QImage>

#include <cmath>
#include <numbers>

#include "components/document/kxCstPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/content/PDContentStream.h"
#include "engine/document/PDPage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// The control distance of a quarter ellipse drawn as a cubic curve.
constexpr double kEllipseKappa = 0.5522847498;
// Where the flattening correction (FFlag) moves a text, in points.
constexpr double kFlagShiftX = 20;
constexpr double kFlagShiftY = 18;

// A TColor holds red in its lowest byte, then green, then blue: 0x336699 splits into red 0x99,
// green 0x66 and blue 0x33.
uint8_t Red(TColor AColor) { return static_cast<uint8_t>(AColor & 0xFF); }
uint8_t Green(TColor AColor) { return static_cast<uint8_t>(AColor >> 8 & 0xFF); }
uint8_t Blue(TColor AColor) { return static_cast<uint8_t>(AColor >> 16 & 0xFF); }

void Pen(pdcore::TkxPDPage& APage, TColor AColor) { APage.SetPenColor(Red(AColor), Green(AColor), Blue(AColor)); }
void Brush(pdcore::TkxPDPage& APage, TColor AColor) {
  APage.SetBrushColor(Red(AColor), Green(AColor), Blue(AColor));
}

// Width and height of the page as shown, in points.
void ShownPageSize(pdcore::TkxPDPage& APage, double& AWidth, double& AHeight) {
  const pdcore::TkxPageSize size = APage.GetPageSize();
  // Negative angles are brought into 0 to 359 first, so -90 counts as 270. A page of 612 by 792
  // then gives a width of 792 and a height of 612.
  const int32_t rotate = (APage.GetRotate() % 360 + 360) % 360;
  const bool turned = rotate == 90 || rotate == 270;
  AWidth = turned ? size.Height : size.Width;
  AHeight = turned ? size.Width : size.Height;
}

// Circle, ellipse and polygon: both colours fill and stroke, one of them paints alone,
// neither strokes.
void PaintClosedShape(pdcore::TkxPDPage& APage, const TkxClosedShapeWatermark& AShape) {
  // clNoColor marks a side as not painted. ClosedShapeState sets pen and brush regardless, so the
  // choice of operator here is what keeps an unwanted side off the page.
  const bool stroke = AShape.GetStrokeColor() != clNoColor, fill = AShape.GetFillcolor() != clNoColor;
  if (stroke && fill)
    APage.FillAndStrokePath();
  else if (fill)
    APage.FillPath();
  else
    APage.StrokePath();
}

}  // namespace

void TkxCustomPDFDocument::InsertWatermark(const TkxWatermarkTemplate& Template) {
  // Builds a range over the whole document, such as "1-12" for twelve pages, and leaves the rest
  // to the other overload.
  InsertWatermark(Template, u"1-" + rtl::AnsiToWide(std::to_string(GetPageCount())));
}

void TkxCustomPDFDocument::InsertWatermark(const TkxWatermarkTemplate& Template, const std::u16string& PageRange) {
  if (!FPDDoc) return;
  for (int32_t pageNo : GetPages(PageRange, GetPageCount())) InsertWatermarkOnPage(Template, pageNo);
}

// Picks the drawing method by the template's dynamic type. Text and image templates choose overlay
// or underlay themselves, so they leave before the overlay mode for shapes is set. FPDDoc must be
// set, which InsertWatermark has checked.
void TkxCustomPDFDocument::InsertWatermarkOnPage(const TkxWatermarkTemplate& ATemplate, int32_t APageNo) {
  if (auto* text = dynamic_cast<const TkxTextWatermarkTemplate*>(&ATemplate)) return AddTextWaterMark(*text, APageNo);
  if (auto* image = dynamic_cast<const TkxImageWatermarkTemplate*>(&ATemplate))
    return AddImageWaterMark(*image, APageNo);
  if (auto* composite = dynamic_cast<const TkxCompositeWatermarkTemplate*>(&ATemplate)) {
    // Items are drawn in index order, each through this same method, so a composite may contain
    // further composites. An empty entry is skipped.
    for (int32_t i = 0; i < composite->GetCount(); ++i)
      if (TkxWatermarkTemplate* item = composite->GetWatermarkAt(i)) InsertWatermarkOnPage(*item, APageNo);
    return;
  }
  // An unknown template type leaves here, before the page's render mode is touched.
  if (!dynamic_cast<const TkxShapeWatermark*>(&ATemplate)) return;
  // This null check also covers the shape methods below, which fetch the page again and
  // dereference it without a test of their own.
  pdcore::TkxPDPage* page = FPDDoc->GetPage(APageNo);
  if (!page) return;
  // Shapes always lie over the content.
  page->SetRenderMode(pdcore::rmOverLay);
  if (auto* line = dynamic_cast<const TkxLineWatermarkTemplate*>(&ATemplate)) return AddLineWaterMark(*line, APageNo);
  if (auto* curve = dynamic_cast<const TkxCurveWaterMarkTemplate*>(&ATemplate))
    return AddCurveWaterMark(*curve, APageNo);
  if (auto* rect = dynamic_cast<const TkxRectangleWatermarkTemplate*>(&ATemplate))
    return AddRectangleWaterMark(*rect, APageNo);
  if (auto* circle = dynamic_cast<const TkxCircleWaterMarkTemplate*>(&ATemplate))
    return AddCircleWaterMark(*circle, APageNo);
  if (auto* ellipse = dynamic_cast<const TkxEllipseWaterMarkTemplate*>(&ATemplate))
    return AddEllipseWaterMark(*ellipse, APageNo);
  if (auto* polygon = dynamic_cast<const TkxPolygonWatermark*>(&ATemplate)) AddPolygonWaterMark(*polygon, APageNo);
}

// ---- Text and images

void TkxCustomPDFDocument::AddTextWaterMark(const TkxTextWatermarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage* page = FPDDoc ? FPDDoc->GetPage(APageNo) : nullptr;
  if (!page) return;
  pdcore::TkxFont font = EngineFont(ATemplate.GetFont());
  font.SetEncoding(ATemplate.GetFontEncoding());
  // Full embedding writes the installed program of the face under its own name; the
  // engine finds it once per face, so that every run and page shares one dictionary.
  font.SetEmbedProgram(ATemplate.GetEmbedTrueTypeFonts() == tfeFull);
  // With sharing on, FSharedOverlays remembers for each page the stream that an overlay text
  // started. A later overlay text goes on in it only while it is still the page's current stream;
  // if another one has become current, the text sets the render mode again and records the new
  // stream. Underlay text never shares.
  const auto known = FShareOverlayStream ? FSharedOverlays.find(page) : FSharedOverlays.end();
  const bool shared = ATemplate.GetOverlay() && known != FSharedOverlays.end() &&
                      page->GetCurrentContentStream() == known->second;
  if (!shared) {
    page->SetRenderMode(ATemplate.GetOverlay() ? pdcore::rmOverLay : pdcore::rmUnderLay);
    // This has to follow SetRenderMode, so that the stream recorded is the one the text is about
    // to be written to.
    if (FShareOverlayStream && ATemplate.GetOverlay()) FSharedOverlays[page] = page->GetCurrentContentStream();
  }
  Pen(*page, ATemplate.GetStrokeColor());
  Brush(*page, font.GetColor());
  page->SetOpacity(ATemplate.GetOpacityStroke(), ATemplate.GetOpacityStroke());
  // The cast passes the ordinal on, so the template's modes must be numbered like the engine's.
  page->SetTextRenderMode(static_cast<pdcore::TTextRenderMode>(ATemplate.GetRenderMode()));
  double w = 0, h = 0;
  ShownPageSize(*page, w, h);

  // Placeholders are resolved before measuring, so the placement uses the width of the final text:
  // on page 7 "<%PageNo%>" is measured as "7". The measuring works on the ANSI bytes, while
  // TextOut receives the Unicode text.
  const std::u16string text = ReplacePlaceHolders(ATemplate.GetText(), APageNo);
  const std::string bytes = rtl::WideToAnsi(text);
  // Measured with the font the page's simple font writes.
  std::vector<std::string> lines;
  double tw = 0;
  if (ProcessControlStrings(bytes, lines)) {
    // A text of several lines is as wide as its widest line: widths of 40, 90 and 60 give 90.
    for (const std::string& line : lines) tw = std::max(tw, MeasuredWidth(font, line));
  } else {
    tw = MeasuredWidth(font, bytes);
  }
  const double th = MeasuredHeight(font) * static_cast<double>(lines.size());

  double x = ATemplate.GetX(), y = ATemplate.GetY();
  ATemplate.GetXY(w, h, x, y, tw, th, FMeasurementUnit, ATemplate.GetAngle());
  // With FFlag set, the position worked out by GetXY is dropped. The template's own coordinates
  // are used with the fixed shift and no unit conversion, so 100 and 50 become 120 and 68.
  if (FFlag) {
    x = ATemplate.GetX() + kFlagShiftX;
    y = ATemplate.GetY() + kFlagShiftY;
  }
  const auto mode = ATemplate.GetWritingMode() == wmVertical ? pdcore::wmVertical : pdcore::wmHorizontal;
  page->TextOut(text, font, x, y, mode, ATemplate.GetAngle());
}

void TkxCustomPDFDocument::AddImageWaterMark(const TkxImageWatermarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage* page = FPDDoc ? FPDDoc->GetPage(APageNo) : nullptr;
  const QImage& image = ATemplate.GetImage();
  // The page's image writer reads bitmap files only: a JPEG template draws nothing.
  if (!page || image.isNull() || ATemplate.GetImageFormat() == pdcore::ofJPEG) return;
  page->SetRenderMode(ATemplate.GetOverlay() ? pdcore::rmOverLay : pdcore::rmUnderLay);
  // An image has no stroke, so only the fill opacity comes from the template.
  page->SetOpacity(100, ATemplate.GetOpacityFill());
  double w = 0, h = 0;
  ShownPageSize(*page, w, h);
  // A size of 0 stands for the image's own size in pixels. Each side is decided separately, so
  // setting only the width leaves the height at its natural value and changes the proportions.
  const double iw = ATemplate.GetWidth() != 0 ? ConvertToPDFUnit(FMeasurementUnit, ATemplate.GetWidth())
                                              : ConvertToPDFUnit(muPixels, image.width());
  const double ih = ATemplate.GetHeight() != 0 ? ConvertToPDFUnit(FMeasurementUnit, ATemplate.GetHeight())
                                               : ConvertToPDFUnit(muPixels, image.height());
  double x = ATemplate.GetX(), y = ATemplate.GetY();
  // The page's rotation, not the template's angle, picks the placement.
  ATemplate.GetXY(w, h, x, y, iw, ih, FMeasurementUnit, page->GetRotate());

  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  // The conversion to RGB888 drops any alpha channel; transparency comes only from the opacity set
  // above.
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  rtl::TMemoryStream stream;
  stream.Write(file.constData(), file.size());
  // Writing leaves the position at the end of the data, so it is moved back to let the bitmap be
  // read from its start.
  stream.SetPosition(0);
  const auto outFormat = static_cast<pdcore::TkxImageOutFormat>(ATemplate.GetOutputImageFormat());
  page->InsertImage(x, y, &stream, ATemplate.GetImageFormat(), ATemplate.GetInLine(), iw, ih, ATemplate.GetAngle(),
                    outFormat);
}

// ---- Shapes (the caller has set overlay drawing)

void TkxCustomPDFDocument::AddLineWaterMark(const TkxLineWatermarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  // Coordinates are in the document's measurement unit and are converted one by one; the pen width
  // below is passed on as it is. The other shape methods follow the same pattern.
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  Pen(page, ATemplate.GetStrokeColor());
  page.SetOpacity(ATemplate.GetOpacityStroke(), 100);
  page.SetPenWidth(ATemplate.GetPenWidth());
  page.MoveTo(u(ATemplate.GetInitialPoint().GetX()), u(ATemplate.GetInitialPoint().GetY()));
  page.LineTo(u(ATemplate.GetEndPoint().GetX()), u(ATemplate.GetEndPoint().GetY()));
  page.StrokePath();
}

void TkxCustomPDFDocument::AddCurveWaterMark(const TkxCurveWaterMarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  // A control point at exactly (0, 0) counts as not given, so the origin itself cannot serve as
  // one.
  const auto unset = [](const TkxPoint& P) { return P.GetX() == 0 && P.GetY() == 0; };
  const TkxPoint& p0 = ATemplate.GetInitialPoint();
  const TkxPoint& p3 = ATemplate.GetEndPoint();
  // A missing control point falls back to the end of the curve next to it. With both missing, a
  // curve from (10, 10) to (100, 40) becomes the straight line between them.
  const TkxPoint& c1 = unset(ATemplate.GetFirstControlPoint()) ? p0 : ATemplate.GetFirstControlPoint();
  const TkxPoint& c2 = unset(ATemplate.GetSecondControlPoint()) ? p3 : ATemplate.GetSecondControlPoint();
  Pen(page, ATemplate.GetStrokeColor());
  page.SetOpacity(ATemplate.GetOpacityStroke(), 100);
  page.SetPenWidth(ATemplate.GetPenWidth());
  page.MoveTo(u(p0.GetX()), u(p0.GetY()));
  page.CurveTo(u(c1.GetX()), u(c1.GetY()), u(c2.GetX()), u(c2.GetY()), u(p3.GetX()), u(p3.GetY()));
  page.StrokePath();
}

void TkxCustomPDFDocument::AddRectangleWaterMark(const TkxRectangleWatermarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  Pen(page, ATemplate.GetStrokeColor());
  Brush(page, ATemplate.GetFillcolor());
  page.SetOpacity(ATemplate.GetOpacityStroke(), ATemplate.GetOpacityFill());
  page.SetPenWidth(ATemplate.GetPenWidth());
  // The two points are opposite corners, not an origin with a width and height.
  page.Rectangle(u(ATemplate.GetInitialPoint().GetX()), u(ATemplate.GetInitialPoint().GetY()),
                 u(ATemplate.GetEndPoint().GetX()), u(ATemplate.GetEndPoint().GetY()));
  page.FillAndStrokePath();
}

namespace {

// Pen width, opacities, colours and the even-odd rule of a circle, ellipse or polygon.
void ClosedShapeState(pdcore::TkxPDPage& APage, const TkxClosedShapeWatermark& AShape) {
  // All state is set before the path begins, because PDF allows no such operators between path
  // construction and painting. The outlines drawn here do not cross themselves, so the even-odd
  // rule fills their whole inside.
  APage.SetPenWidth(AShape.GetPenWidth());
  APage.SetOpacity(AShape.GetOpacityStroke(), AShape.GetOpacityFill());
  Pen(APage, AShape.GetStrokeColor());
  Brush(APage, AShape.GetFillcolor());
  APage.SetEvenOddFillMode(true);
}

// Four quarter arcs from the lowest point, in top-down page coordinates.
void EllipsePath(pdcore::TkxPDPage& APage, double cx, double cy, double a, double b) {
  // The factor places the control points so that each cubic closely follows a quarter ellipse. For
  // a centre of (100, 100) and radii of 50, the first arc runs from (100, 150) through the
  // controls (127.6, 150) and (150, 127.6) to (150, 100).
  const double k = kEllipseKappa;
  APage.MoveTo(cx, cy + b);
  APage.CurveTo(cx + k * a, cy + b, cx + a, cy + k * b, cx + a, cy);
  APage.CurveTo(cx + a, cy - k * b, cx + k * a, cy - b, cx, cy - b);
  APage.CurveTo(cx - k * a, cy - b, cx - a, cy - k * b, cx - a, cy);
  // The last arc ends on the starting point, so the outline is complete without a separate closing
  // step.
  APage.CurveTo(cx - a, cy + k * b, cx - k * a, cy + b, cx, cy + b);
}

}  // namespace

void TkxCustomPDFDocument::AddCircleWaterMark(const TkxCircleWaterMarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  ClosedShapeState(page, ATemplate);
  const double r = u(ATemplate.GetRadius());
  // A circle is an ellipse with equal radii, so the radius is converted once and passed twice.
  EllipsePath(page, u(ATemplate.GetCenter().GetX()), u(ATemplate.GetCenter().GetY()), r, r);
  PaintClosedShape(page, ATemplate);
}

void TkxCustomPDFDocument::AddEllipseWaterMark(const TkxEllipseWaterMarkTemplate& ATemplate, int32_t APageNo) {
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  ClosedShapeState(page, ATemplate);
  // The major radius always lies along the horizontal axis and the minor one along the vertical;
  // neither is compared with the other.
  EllipsePath(page, u(ATemplate.GetCenter().GetX()), u(ATemplate.GetCenter().GetY()), u(ATemplate.GetMajorRadius()),
              u(ATemplate.GetMinorRadius()));
  PaintClosedShape(page, ATemplate);
}

void TkxCustomPDFDocument::AddPolygonWaterMark(const TkxPolygonWatermark& ATemplate, int32_t APageNo) {
  const int32_t n = ATemplate.GetNoOfSides();
  // Fewer than three sides enclose no area, so nothing is drawn. This also keeps 0 out of the
  // divisions below.
  if (n < 3) return;
  pdcore::TkxPDPage& page = *FPDDoc->GetPage(APageNo);
  const auto u = [this](double AValue) { return ConvertToPDFUnit(FMeasurementUnit, AValue); };
  ClosedShapeState(page, ATemplate);
  const double cx = u(ATemplate.GetCenter().GetX()), cy = u(ATemplate.GetCenter().GetY());
  // Distance from the centre to a corner, derived from the side length: half a side divided by the
  // sine of half the central angle. Six sides of 60 points give 30 / sin(30°) = 60.
  const double radius = u(ATemplate.GetSideLength()) / 2 / std::sin(std::numbers::pi / n);
  // Runs one step past the last corner; i % n makes that step repeat the angle of the first corner
  // exactly, so the outline closes without a rounding gap.
  for (int32_t i = 0; i <= n; ++i) {
    // The quarter turn puts the first corner straight above the centre, as y grows downwards and
    // the sine is subtracted. Four sides therefore give corners at the top, left, bottom and
    // right, a square standing on its tip.
    const double theta = (i % n) * 2 * std::numbers::pi / n + std::numbers::pi / 2;
    const double x = cx + radius * std::cos(theta), y = cy - radius * std::sin(theta);
    if (i == 0)
      page.MoveTo(x, y);
    else
      page.LineTo(x, y);
  }
  PaintClosedShape(page, ATemplate);
}

}  // namespace pdcomps
