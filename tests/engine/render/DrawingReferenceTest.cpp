// Page drawing against an independent picture of the same thing: every case is drawn on
// a fresh page through the page drawing API, rendered by poppler and MuPDF, and compared
// under the render tests' agreement rule with the same geometry drawn by QPainter on an
// image of the same size (y down from the shown page's top edge, as page coordinates
// are). Turned pages reuse the upright cases: their shown page has the same size, so the
// reference does not change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/PDShapeItems.h"
#include "tests/engine/content/WriterTestSupport.h"
#include "tests/engine/render/RenderOracle.h"

using namespace pdcore;

namespace {

// The shown page, in points.
constexpr double kWidth = 120;
constexpr double kHeight = 90;
// Four pixels a point: at 72 dpi poppler's snapping of stroke edges to whole pixels, and
// each renderer's own anti-aliasing of thin lines, part from QPainter on more pixels
// than the rule allows; at this size what is left is geometry.
constexpr double kDpi = 288;

constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00A000;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00E0FF;

QColor Qc(TColor AColor, double AAlpha = 1) {
  QColor color(static_cast<int>(AColor & 0xFF), static_cast<int>(AColor >> 8 & 0xFF),
               static_cast<int>(AColor >> 16 & 0xFF));
  color.setAlphaF(static_cast<float>(AAlpha));
  return color;
}

// A PDF pen in Qt's terms: butt caps, miter joins with PDF's default limit (Qt measures
// the limit from the join point, PDF across the whole miter), dashes in points.
QPen Qp(TColor AColor, double AWidth, std::vector<qreal> ADashes = {}, double AAlpha = 1) {
  QPen pen(Qc(AColor, AAlpha), AWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(5);
  if (!ADashes.empty()) {
    for (qreal& dash : ADashes) dash /= AWidth;  // Qt counts dashes in pen widths
    pen.setDashPattern(QList<qreal>(ADashes.begin(), ADashes.end()));
  }
  return pen;
}

// Dash lengths the canvas pen styles stand for, in points.
const std::vector<qreal> kDash = {16, 8};
const std::vector<qreal> kDot = {3, 4};
const std::vector<qreal> kDashDot = {8, 4, 2, 4};

// The path as fine line segments (closed where it ends at its start): Qt's stroker
// offsets curves of wide pens by their control points, which is off by a quarter point
// on an ellipse 5 points wide, where poppler and MuPDF agree exactly.
QPainterPath Flattened(const QPainterPath& APath) {
  constexpr double kFine = 16;
  const QTransform back = QTransform::fromScale(1 / kFine, 1 / kFine);
  QPainterPath flat;
  for (const QPolygonF& polygon : APath.toSubpathPolygons(QTransform::fromScale(kFine, kFine))) {
    flat.addPolygon(back.map(polygon));
    if (polygon.size() > 2 && polygon.front() == polygon.back()) flat.closeSubpath();
  }
  return flat;
}

// Fill (by the path's rule), then stroke, as B does.
void Paint(QPainter& AP, const QPainterPath& APath, std::optional<QPen> APen, std::optional<QColor> AFill = {}) {
  if (AFill) AP.fillPath(APath, *AFill);
  if (APen) AP.strokePath(Flattened(APath), *APen);
}

QPainterPath LinePath(QPointF AFrom, QPointF ATo) {
  QPainterPath path(AFrom);
  path.lineTo(ATo);
  return path;
}

QPainterPath RectPath(const QRectF& ARect) {
  QPainterPath path;
  path.addRect(ARect);
  return path;
}

QPainterPath EllipsePath(QPointF ACentre, double ARX, double ARY) {
  QPainterPath path;
  path.addEllipse(ACentre, ARX, ARY);
  return path;
}

// Corner ellipses of radii ARX and ARY.
QPainterPath RoundRectPath(const QRectF& ARect, double ARX, double ARY) {
  QPainterPath path;
  path.addRoundedRect(ARect, ARX, ARY);
  return path;
}

QPainterPath Polygon(const std::vector<QPointF>& APoints, bool AClose, Qt::FillRule ARule = Qt::OddEvenFill) {
  QPainterPath path;
  path.setFillRule(ARule);
  path.moveTo(APoints.front());
  for (size_t i = 1; i < APoints.size(); ++i) path.lineTo(APoints[i]);
  if (AClose) path.closeSubpath();
  return path;
}

TPDPoints Points(const std::vector<QPointF>& APoints) {
  TPDPoints out;
  for (const QPointF& p : APoints) out.push_back({p.x(), p.y()});
  return out;
}

// The direction from the centre to a point as seen on the page, counter-clockwise from
// the positive x axis, in degrees.
double SeenAngle(QPointF ACentre, QPointF APoint) {
  return std::atan2(ACentre.y() - APoint.y(), APoint.x() - ACentre.x()) * 180 / std::numbers::pi;
}

// An arc of the ellipse in ARect from the radial through AFrom counter-clockwise to the
// one through ATo (a full turn when they coincide), as Qt draws it.
struct TArcCase {
  QRectF Rect;
  QPointF From, To;
  double Start() const { return SeenAngle(Rect.center(), From); }
  double Sweep() const {
    double sweep = SeenAngle(Rect.center(), To) - Start();
    while (sweep <= 0) sweep += 360;
    return sweep;
  }
  // The point of the ellipse at ADegrees as seen.
  QPointF At(double ADegrees) const {
    const double t = ADegrees * std::numbers::pi / 180;
    return Rect.center() + QPointF(Rect.width() / 2 * std::cos(t), -Rect.height() / 2 * std::sin(t));
  }
  QPainterPath Arc() const {
    QPainterPath path;
    path.arcMoveTo(Rect, Start());
    path.arcTo(Rect, Start(), Sweep());
    return path;
  }
  QPainterPath Chord() const {
    QPainterPath path = Arc();
    path.closeSubpath();
    return path;
  }
  QPainterPath Pie() const {
    QPainterPath path;
    path.moveTo(Rect.center());
    path.arcTo(Rect, Start(), Sweep());
    path.closeSubpath();
    return path;
  }
  // The same through the page drawing API: bounding rectangle, then the radial points.
  void DrawArc(TkxPDPage& APage, const TPen* APen) const {
    APage.DrawArc(Rect.left(), Rect.top(), Rect.right(), Rect.bottom(), From.x(), From.y(), To.x(), To.y(), APen);
  }
  void DrawChord(TkxPDPage& APage, const TPen* APen, const TBrush* ABrush) const {
    APage.DrawChord(Rect.left(), Rect.top(), Rect.right(), Rect.bottom(), From.x(), From.y(), To.x(), To.y(), APen,
                    ABrush, 100, 100);
  }
  void DrawPie(TkxPDPage& APage, const TPen* APen, const TBrush* ABrush) const {
    APage.DrawPie(Rect.left(), Rect.top(), Rect.right(), Rect.bottom(), From.x(), From.y(), To.x(), To.y(), APen,
                  ABrush, 100, 100);
  }
};

// A point on the radial at ADegrees (as seen), far outside the rectangle.
QPointF Radial(const QRectF& ARect, double ADegrees) {
  const double t = ADegrees * std::numbers::pi / 180;
  return ARect.center() + QPointF(100 * std::cos(t), -100 * std::sin(t));
}

const TArcCase kCircleArc{QRectF(20, 5, 80, 80), QPointF(200, 45), QPointF(60, 200)};  // east to south: 270°
const TArcCase kEllipseArc{QRectF(10, 15, 100, 60), QPointF(-50, 45), QPointF(60, -50)};  // west to north
const TArcCase kChordArc{QRectF(20, 5, 80, 80), Radial(QRectF(20, 5, 80, 80), 30), Radial(QRectF(20, 5, 80, 80), 200)};
const TArcCase kPieArc{QRectF(20, 5, 80, 80), Radial(QRectF(20, 5, 80, 80), 60), Radial(QRectF(20, 5, 80, 80), 330)};

// A regular polygon of ASides sides of ALength, its first vertex straight above the centre.
std::vector<QPointF> RegularPolygon(QPointF ACentre, double ALength, int ASides) {
  const double r = ALength / (2 * std::sin(std::numbers::pi / ASides));
  std::vector<QPointF> points;
  for (int i = 0; i < ASides; ++i) {
    const double t = std::numbers::pi / 2 + 2 * std::numbers::pi * i / ASides;
    points.emplace_back(ACentre.x() + r * std::cos(t), ACentre.y() - r * std::sin(t));
  }
  return points;
}

// A five-pointed star drawn in one stroke: even-odd leaves its centre empty. Its tips
// reach past the top and bottom edges.
const std::vector<QPointF> kStar = [] {
  const std::vector<QPointF> tips = RegularPolygon({60, 48}, 70, 5);
  return std::vector<QPointF>{tips[0], tips[2], tips[4], tips[1], tips[3]};
}();
const std::vector<QPointF> kZigzag = {{10, 80}, {35, 10}, {60, 80}, {85, 10}, {110, 80}};
const std::vector<QPointF> kHexagon = RegularPolygon({60, 45}, 38, 6);
// Two squares overlapping in the middle, both clockwise as seen.
const std::vector<QPointF> kSquareA = {{10, 10}, {70, 10}, {70, 70}, {10, 70}};
const std::vector<QPointF> kSquareB = {{45, 25}, {110, 25}, {110, 85}, {45, 85}};
// A frame: an outer and an inner square in the same direction.
const std::vector<QPointF> kOuter = {{10, 5}, {110, 5}, {110, 85}, {10, 85}};
const std::vector<QPointF> kInner = {{35, 25}, {85, 25}, {85, 65}, {35, 65}};
// Two curves through seven points.
const std::vector<QPointF> kBezier = {{10, 80}, {20, 0}, {50, 0}, {60, 45}, {70, 90}, {100, 90}, {110, 10}};

QPainterPath BezierPath(const std::vector<QPointF>& APoints) {
  QPainterPath path(APoints[0]);
  for (size_t i = 1; i + 2 < APoints.size(); i += 3) path.cubicTo(APoints[i], APoints[i + 1], APoints[i + 2]);
  return path;
}

TkxPolyPolygonItem PolyPolygon(const std::vector<std::vector<QPointF>>& APolygons, bool AAlternate, TPen APen,
                               TBrush ABrush) {
  TkxPolyPolygonItem item;
  item.FNoPoly = static_cast<int32_t>(APolygons.size());
  item.SetNoPoints();
  for (size_t i = 0; i < APolygons.size(); ++i) item.FNoPoints[i] = static_cast<int32_t>(APolygons[i].size());
  item.SetPoints();
  size_t at = 0;
  for (const auto& polygon : APolygons)
    for (const QPointF& p : polygon) item.FPoints[at++] = {p.x(), p.y()};
  item.FillAlternate = AAlternate;
  item.Pen = APen;
  item.Brush = ABrush;
  return item;
}

QPainterPath PolyPolygonPath(const std::vector<std::vector<QPointF>>& APolygons, bool AAlternate) {
  QPainterPath path;
  path.setFillRule(AAlternate ? Qt::OddEvenFill : Qt::WindingFill);
  for (const auto& polygon : APolygons) path.addPath(Polygon(polygon, true));
  path.setFillRule(AAlternate ? Qt::OddEvenFill : Qt::WindingFill);
  return path;
}

// The point ADistance beyond the corner ACorner of a figure whose sides run to ASide1 and
// ASide2: inside a wide pen's join, outside the butt ends of two unjoined sides.
QPointF Beyond(QPointF ACorner, QPointF ASide1, QPointF ASide2, double ADistance = 1.5) {
  auto unit = [](QPointF AV) { return AV / std::hypot(AV.x(), AV.y()); };
  const QPointF inward = unit(ASide1 - ACorner) + unit(ASide2 - ACorner);
  return ACorner - unit(inward) * ADistance;
}

struct TCase {
  std::string Name;
  std::function<void(TkxPDPage&)> Ours;
  std::function<void(QPainter&)> Reference;
  // Corners of wide pens, where the peers must show the reference's colour: the share
  // rule alone lets a missing join pass.
  std::vector<QPointF> Corners;
  int Rotate = 0;
};

const TPen kNoPen{1, kBlack, psClear};
const TBrush kNoBrush{kBlack, bsClear};

std::vector<TCase> UprightCases() {
  std::vector<TCase> cases;
  auto add = [&](std::string AName, std::function<void(TkxPDPage&)> AOurs, std::function<void(QPainter&)> ARef,
                 std::vector<QPointF> ACorners = {}) {
    cases.push_back({std::move(AName), std::move(AOurs), std::move(ARef), std::move(ACorners)});
  };
  const TPen thinBlack{1, kBlack, psSolid};

  // ---- Lines: widths 1 and 5, solid and dashed
  add("LinesWidth1",
      [](TkxPDPage& p) {
        p.DrawLine(10, 10, 110, 80, 1, kBlack, 100, 100);
        p.DrawLine(10, 80, 110, 10, 1, kRed, 100, 100);
        p.DrawLine(10, 45, 110, 45, 1, kBlue, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, LinePath({10, 10}, {110, 80}), Qp(kBlack, 1));
        Paint(q, LinePath({10, 80}, {110, 10}), Qp(kRed, 1));
        Paint(q, LinePath({10, 45}, {110, 45}), Qp(kBlue, 1));
      });
  add("LinesWidth5Dashed",
      [](TkxPDPage& p) {
        const TPen dash{5, kBlue, psDash}, dashDot{5, kRed, psDashDot}, solid{5, kBlack, psSolid};
        p.DrawLine(10, 15, 110, 15, &dash, 100, 100);
        p.DrawLine(10, 45, 110, 45, &dashDot, 100, 100);
        p.DrawLine(10, 75, 110, 75, &solid, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, LinePath({10, 15}, {110, 15}), Qp(kBlue, 5, kDash));
        Paint(q, LinePath({10, 45}, {110, 45}), Qp(kRed, 5, kDashDot));
        Paint(q, LinePath({10, 75}, {110, 75}), Qp(kBlack, 5));
      });
  add("LinesWidth1Dotted",
      [](TkxPDPage& p) {
        const TPen dot{1, kBlack, psDot};
        for (double y : {10.0, 30.0, 50.0, 70.0}) p.DrawLine(10, y, 110, y + 10, &dot, 100, 100);
      },
      [](QPainter& q) {
        for (double y : {10.0, 30.0, 50.0, 70.0}) Paint(q, LinePath({10, y}, {110, y + 10}), Qp(kBlack, 1, kDot));
      });
  add("LineWithAClearPenDrawsNothing",
      [](TkxPDPage& p) {
        p.DrawLine(10, 20, 110, 20, &kNoPen, 100, 100);
        const TPen pen{5, kRed, psSolid};
        p.DrawLine(10, 60, 110, 60, &pen, 100, 100);
      },
      [](QPainter& q) { Paint(q, LinePath({10, 60}, {110, 60}), Qp(kRed, 5)); });

  // ---- Rectangles: fill and stroke, stroke only, fill only
  add("RectangleColoursFillAndStroke", [](TkxPDPage& p) { p.DrawRectangle(15, 15, 105, 75, 5, kBlack, kRed, 100, 100); },
      [](QPainter& q) { Paint(q, RectPath({15, 15, 90, 60}), Qp(kBlack, 5), Qc(kRed)); });
  add("RectanglePenWithoutBrush",
      [=](TkxPDPage& p) {
        const TPen pen{1, kBlue, psSolid};
        p.DrawRectangle(10, 10, 110, 80, &pen, nullptr, 100, 100);
        p.DrawRectangle(30, 25, 90, 65, &pen, &kNoBrush, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, RectPath({10, 10, 100, 70}), Qp(kBlue, 1));
        Paint(q, RectPath({30, 25, 60, 40}), Qp(kBlue, 1));
      });
  add("RectangleBrushWithoutPen",
      [](TkxPDPage& p) {
        const TBrush brush{kGreen, bsSolid};
        p.DrawRectangle(20, 10, 100, 80, &kNoPen, &brush, 100, 100);
      },
      [](QPainter& q) { Paint(q, RectPath({20, 10, 80, 70}), std::nullopt, Qc(kGreen)); });
  // clNone as the brush colour: the frame is drawn, the shape beneath shows through.
  add("RectangleColoursWithoutBrushOverAShape",
      [](TkxPDPage& p) {
        p.DrawEllipse(60, 45, 45, 35, 1, clNone, kGreen, 100, 100);
        p.DrawRectangle(15, 15, 105, 75, 5, kBlack, clNone, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, EllipsePath({60, 45}, 45, 35), std::nullopt, Qc(kGreen));
        Paint(q, RectPath({15, 15, 90, 60}), Qp(kBlack, 5));
      });

  // ---- Ellipses
  add("EllipseColoursFillAndStroke", [](TkxPDPage& p) { p.DrawEllipse(60, 45, 50, 35, 5, kBlack, kYellow, 100, 100); },
      [](QPainter& q) { Paint(q, EllipsePath({60, 45}, 50, 35), Qp(kBlack, 5), Qc(kYellow)); });
  add("EllipsePenWithoutBrush",
      [](TkxPDPage& p) {
        const TPen pen{1, kRed, psSolid};
        p.DrawEllipse(60, 45, 50, 35, &pen, nullptr, 100, 100);
        p.DrawEllipse(60, 45, 25, 40, &pen, &kNoBrush, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, EllipsePath({60, 45}, 50, 35), Qp(kRed, 1));
        Paint(q, EllipsePath({60, 45}, 25, 40), Qp(kRed, 1));
      });
  add("EllipseFillWithoutPen", [](TkxPDPage& p) { p.DrawEllipse(60, 45, 30, 40, 1, clNone, kBlue, 100, 100); },
      [](QPainter& q) { Paint(q, EllipsePath({60, 45}, 30, 40), std::nullopt, Qc(kBlue)); });

  // ---- Polygons and polylines
  add("RegularPentagonColours", [](TkxPDPage& p) { p.DrawPolygon(60, 48, 48, 5, 1, kBlack, kGreen, 100, 100); },
      [](QPainter& q) { Paint(q, Polygon(RegularPolygon({60, 48}, 48, 5), true), Qp(kBlack, 1), Qc(kGreen)); });
  add("HexagonPointsColoursWidth5",
      [](TkxPDPage& p) { p.DrawPolygon(Points(kHexagon), 6, 5, kBlue, kYellow, 100, 100); },
      [](QPainter& q) { Paint(q, Polygon(kHexagon, true), Qp(kBlue, 5), Qc(kYellow)); },
      {Beyond(kHexagon[0], kHexagon[1], kHexagon[5])});
  add("StarPastThePageEdgesFillsEvenOdd",
      [=](TkxPDPage& p) {
        const TBrush brush{kRed, bsSolid};
        p.DrawPolygon(Points(kStar), 5, &thinBlack, &brush, 100, 100);
      },
      [](QPainter& q) { Paint(q, Polygon(kStar, true, Qt::OddEvenFill), Qp(kBlack, 1), Qc(kRed)); });
  add("PolylineWidth5Dashed",
      [](TkxPDPage& p) {
        const TPen pen{5, kBlue, psDash};
        p.DrawPolyline(&pen, nullptr, Points(kZigzag), 100, 100);
      },
      [](QPainter& q) { Paint(q, Polygon(kZigzag, false), Qp(kBlue, 5, kDash)); });
  // A brush fills the open polyline as if closed; the stroke stays open.
  add("PolylineWithBrush",
      [=](TkxPDPage& p) {
        const TBrush brush{kYellow, bsSolid};
        p.DrawPolyline(&thinBlack, &brush, Points(kZigzag), 100, 100);
      },
      [](QPainter& q) {
        Paint(q, Polygon(kZigzag, true), std::nullopt, Qc(kYellow));
        Paint(q, Polygon(kZigzag, false), Qp(kBlack, 1));
      });

  // ---- Curves, arcs, chords, pies, rounded rectangles
  add("PolyBezierWidths1And5",
      [=](TkxPDPage& p) {
        const TPen wide{5, kRed, psSolid};
        p.DrawPolyBezier(Points(kBezier), &wide);
        p.DrawPolyBezier({{10, 10}, {40, 90}, {80, 90}, {110, 40}}, &thinBlack);
      },
      [](QPainter& q) {
        Paint(q, BezierPath(kBezier), Qp(kRed, 5));
        Paint(q, BezierPath({{10, 10}, {40, 90}, {80, 90}, {110, 40}}), Qp(kBlack, 1));
      });
  add("ArcOfACircleWidth5",
      [](TkxPDPage& p) {
        const TPen pen{5, kBlue, psSolid};
        kCircleArc.DrawArc(p, &pen);
      },
      [](QPainter& q) { Paint(q, kCircleArc.Arc(), Qp(kBlue, 5)); });
  add("ArcOfAnEllipseWidth1", [=](TkxPDPage& p) { kEllipseArc.DrawArc(p, &thinBlack); },
      [](QPainter& q) { Paint(q, kEllipseArc.Arc(), Qp(kBlack, 1)); });
  add("ChordWidth5FillAndStroke",
      [=](TkxPDPage& p) {
        const TPen pen{5, kBlack, psSolid};
        const TBrush brush{kGreen, bsSolid};
        kChordArc.DrawChord(p, &pen, &brush);
      },
      [](QPainter& q) { Paint(q, kChordArc.Chord(), Qp(kBlack, 5), Qc(kGreen)); },
      {Beyond(kChordArc.At(kChordArc.Start()), kChordArc.At(kChordArc.Start() + kChordArc.Sweep()),
              kChordArc.At(kChordArc.Start() + 1))});
  add("PieWidth5FillAndStroke",
      [](TkxPDPage& p) {
        const TPen pen{5, kBlack, psSolid};
        const TBrush brush{kRed, bsSolid};
        kPieArc.DrawPie(p, &pen, &brush);
      },
      [](QPainter& q) { Paint(q, kPieArc.Pie(), Qp(kBlack, 5), Qc(kRed)); },
      {Beyond(kPieArc.At(kPieArc.Start()), kPieArc.Rect.center(), kPieArc.At(kPieArc.Start() + 1)),
       Beyond(kPieArc.Rect.center(), kPieArc.At(kPieArc.Start()), kPieArc.At(kPieArc.Start() + kPieArc.Sweep()))});
  add("RoundRectWidth5FillAndStroke",
      [](TkxPDPage& p) {
        const TPen pen{5, kBlue, psSolid};
        const TBrush brush{kYellow, bsSolid};
        p.DrawRoundRect(10, 10, 110, 80, 40, 30, &pen, &brush, 100, 100);
      },
      [](QPainter& q) { Paint(q, RoundRectPath({10, 10, 100, 70}, 20, 15), Qp(kBlue, 5), Qc(kYellow)); });
  add("RoundRectWithoutBrush",
      [=](TkxPDPage& p) {
        p.DrawRoundRect(10, 10, 110, 80, 30, 30, &thinBlack, &kNoBrush, 100, 100);
        p.DrawRoundRect(30, 25, 90, 65, 20, 10, &thinBlack, &kNoBrush, 100, 100);
      },
      [](QPainter& q) {
        Paint(q, RoundRectPath({10, 10, 100, 70}, 15, 15), Qp(kBlack, 1));
        Paint(q, RoundRectPath({30, 25, 60, 40}, 10, 5), Qp(kBlack, 1));
      });

  // ---- Paths of several figures
  add("PolyDrawMovesLinesAndCurves",
      [](TkxPDPage& p) {
        TkxPolyDrawItem item;
        item.FNoPoints = 9;
        item.SetPoints();
        item.FPoints = {{10, 10}, {110, 10}, {110, 40}, {10, 50}, {40, 90}, {80, 90}, {110, 80}, {60, 30}, {60, 85}};
        item.FOperations = {6, 2, 2, 6, 4, 4, 4, 6, 2};
        // The item's own pen is not used: the stream's is.
        p.SetPenColor(0, 0, 255);
        p.SetPenWidth(5);
        p.PolyDraw(item);
      },
      [](QPainter& q) {
        QPainterPath path(QPointF(10, 10));
        path.lineTo(110, 10);
        path.lineTo(110, 40);
        path.moveTo(10, 50);
        path.cubicTo(40, 90, 80, 90, 110, 80);
        path.moveTo(60, 30);
        path.lineTo(60, 85);
        Paint(q, path, Qp(kBlue, 5));
      });
  add("PolyPolygonWindingFillsTheOverlap",
      [=](TkxPDPage& p) { p.DrawPolyPolygon(PolyPolygon({kSquareA, kSquareB}, false, thinBlack, {kBlue, bsSolid})); },
      [](QPainter& q) { Paint(q, PolyPolygonPath({kSquareA, kSquareB}, false), Qp(kBlack, 1), Qc(kBlue)); });
  add("PolyPolygonAlternateLeavesAHole",
      [](TkxPDPage& p) {
        p.DrawPolyPolygon(PolyPolygon({kOuter, kInner}, true, {5, kBlack, psSolid}, {kGreen, bsSolid}));
      },
      [](QPainter& q) { Paint(q, PolyPolygonPath({kOuter, kInner}, true), Qp(kBlack, 5), Qc(kGreen)); },
      {Beyond(kOuter[0], kOuter[1], kOuter[3]), Beyond(kInner[0], kInner[1], kInner[3])});
  // The fill rule of an earlier shape must not carry over to a winding poly-polygon.
  add("PolyPolygonWindingAfterAnEllipse",
      [=](TkxPDPage& p) {
        p.DrawEllipse(15, 80, 8, 8, 1, kBlack, kRed, 100, 100);
        p.DrawPolyPolygon(PolyPolygon({kSquareA, kSquareB}, false, thinBlack, {kBlue, bsSolid}));
      },
      [](QPainter& q) {
        Paint(q, EllipsePath({15, 80}, 8, 8), Qp(kBlack, 1), Qc(kRed));
        Paint(q, PolyPolygonPath({kSquareA, kSquareB}, false), Qp(kBlack, 1), Qc(kBlue));
      });
  add("PolyPolylineItemsClosed",
      [](TkxPDPage& p) {
        TkxPolyShapeItem shapes;
        auto thick = std::make_unique<TkxShapeItem>(true, stPolyLine);
        thick->SetPen({5, kRed, psSolid});
        thick->SetBrush({kYellow, bsSolid});
        thick->SetPoints(Points(kSquareA));
        auto thin = std::make_unique<TkxShapeItem>(true, stPolyLine);
        thin->SetPen({1, kBlue, psSolid});
        thin->SetBrush({kGreen, bsSolid});
        thin->SetPoints(Points(kSquareB));
        shapes.GetShapes().push_back(std::move(thick));
        shapes.GetShapes().push_back(std::move(thin));
        p.DrawPolyPolyline(shapes, true);
      },
      [](QPainter& q) {
        Paint(q, Polygon(kSquareA, true), Qp(kRed, 5), Qc(kYellow));
        Paint(q, Polygon(kSquareB, true), Qp(kBlue, 1), Qc(kGreen));
      },
      {Beyond(kSquareA[0], kSquareA[1], kSquareA[3])});

  // ---- Opacity
  add("HalfOpaqueFillOverAShape",
      [](TkxPDPage& p) {
        p.DrawRectangle(10, 10, 70, 80, 1, kRed, kRed, 100, 100);
        p.DrawEllipse(75, 45, 40, 35, 1, kBlack, kBlue, 100, 50);
      },
      [](QPainter& q) {
        Paint(q, RectPath({10, 10, 60, 70}), Qp(kRed, 1), Qc(kRed));
        Paint(q, EllipsePath({75, 45}, 40, 35), Qp(kBlack, 1), Qc(kBlue, 0.5));
      });
  add("HalfOpaqueStrokeAndFillOverAShape",
      [](TkxPDPage& p) {
        const TBrush green{kGreen, bsSolid};
        p.DrawRectangle(10, 30, 110, 60, &kNoPen, &green, 100, 100);
        const TPen pen{5, kBlack, psSolid};
        const TBrush blue{kBlue, bsSolid};
        p.DrawRoundRect(25, 10, 95, 80, 20, 20, &pen, &blue, 50, 50);
      },
      [](QPainter& q) {
        Paint(q, RectPath({10, 30, 100, 30}), std::nullopt, Qc(kGreen));
        Paint(q, RoundRectPath({25, 10, 70, 70}, 10, 10), Qp(kBlack, 5, {}, 0.5), Qc(kBlue, 0.5));
      });
  return cases;
}

std::vector<TCase> AllCases() {
  std::vector<TCase> cases = UprightCases();
  // Turned pages: the shapes keep their place and axes on the page as shown.
  const std::vector<std::pair<std::string, int>> turned = {
      {"RectangleColoursFillAndStroke", 90}, {"EllipsePenWithoutBrush", 90}, {"ArcOfACircleWidth5", 90},
      {"RoundRectWidth5FillAndStroke", 90},  {"PolylineWidth5Dashed", 90},   {"HalfOpaqueFillOverAShape", 90},
      {"PieWidth5FillAndStroke", 180},      {"HexagonPointsColoursWidth5", 90},       {"RoundRectWidth5FillAndStroke", 270},
      {"HalfOpaqueFillOverAShape", -90}};
  const std::vector<TCase> upright = cases;
  for (const auto& [name, rotate] : turned)
    for (const TCase& c : upright)
      if (c.Name == name) cases.push_back({c.Name + "Rotate" + (rotate < 0 ? "Minus" + std::to_string(-rotate) : std::to_string(rotate)),
                         c.Ours, c.Reference, c.Corners, rotate});
  return cases;
}

QImage ReferenceImage(const TCase& ACase) {
  const double scale = kDpi / 72;
  QImage image(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  ACase.Reference(painter);
  return image;
}

void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class DrawingReferenceTest : public ::testing::TestWithParam<TCase> {};

TEST_P(DrawingReferenceTest, PeersRenderWhatQPainterDraws) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const TCase& c = GetParam();
  const bool turned = c.Rotate % 180 != 0;
  testsupport::TempDir dir;
  auto doc = writertest::OnePage(dir, writertest::MediaBox(turned ? kHeight : kWidth, turned ? kWidth : kHeight),
                                 c.Rotate);
  c.Ours(*doc->GetPage(1));
  const auto pdf = writertest::Save(*doc, dir, c.Name + ".pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));

  const QImage reference = ReferenceImage(c);
  gfxtest::Keep(reference, c.Name + "-reference");
  // The case must be one that a page left empty would fail.
  QImage blank(reference.size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  ASSERT_LT(gfxtest::Agreement(reference, blank), gfxtest::cAgreeShare) << c.Name << " draws too little to tell";

  std::map<gfxtest::TPeer, QImage> rendered;
  for (const gfxtest::TPeer peer : {gfxtest::TPeer::Poppler, gfxtest::TPeer::MuPdf}) {
    std::string output;
    rendered[peer] = rendertest::RenderPeer(peer, pdf, kDpi, 1, &output);
    ASSERT_FALSE(rendered[peer].isNull()) << gfxtest::PeerName(peer) << " failed: " << output;
    gfxtest::Keep(rendered[peer], c.Name + "-" + gfxtest::PeerName(peer));
  }
  const double peers = gfxtest::Agreement(rendered[gfxtest::TPeer::Poppler], rendered[gfxtest::TPeer::MuPdf]);
  for (const auto& [peer, theirs] : rendered) {
    const double agreement = gfxtest::Agreement(reference, theirs);
    EXPECT_TRUE(rendertest::AgreesWithPeer(agreement, peers))
        << c.Name << ": " << agreement << " against " << gfxtest::PeerName(peer) << " (the peers agree " << peers
        << ")";
    for (const QPointF& corner : c.Corners) {
      const QPoint at = (corner * (kDpi / 72)).toPoint();
      const QRgb want = reference.pixel(at), got = theirs.pixel(at);
      EXPECT_TRUE(std::abs(qRed(want) - qRed(got)) < gfxtest::cAgreeChannelLimit &&
                  std::abs(qGreen(want) - qGreen(got)) < gfxtest::cAgreeChannelLimit &&
                  std::abs(qBlue(want) - qBlue(got)) < gfxtest::cAgreeChannelLimit)
          << c.Name << ": " << gfxtest::PeerName(peer) << " shows " << QColor(got).name().toStdString() << " for "
          << QColor(want).name().toStdString() << " beyond the corner near (" << corner.x() << ", " << corner.y()
          << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingReferenceTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
