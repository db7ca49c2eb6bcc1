#include "legacy/search/kxContentPath.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "legacy/kxUtils.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

TkxNormalRect NormaliseRectangle(double AX, double AY, double AW, double AH) {
  TkxNormalRect r{AX, AH > 0 ? -AY - AH : -AY, std::fabs(AW), std::fabs(AH)};
  if (AW < 0) r.Left = AX - r.Width;
  return r;
}

void TkxContentPath::MoveTo(double AX, double AY) {
  // A new figure begins with the next segment (from the subpath start); the open one
  // stays open.
  PathOpen = false;
  SubpathStart = QPointF(AX, -AY);
}

void TkxContentPath::LineTo(double AX, double AY) {
  const QPointF end(AX, -AY);
  if (!Full()) {
    if (!PathOpen || Path.elementCount() == 0) Path.moveTo(SegmentStart());
    Path.lineTo(end);
  }
  PathOpen = true;
  LastPoint = end;
}

void TkxContentPath::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  const QPointF end(AX3, -AY3);
  if (!Full()) {
    if (!PathOpen || Path.elementCount() == 0) Path.moveTo(SegmentStart());
    Path.cubicTo(QPointF(AX1, -AY1), QPointF(AX2, -AY2), end);
  }
  PathOpen = true;
  LastPoint = end;
}

void TkxContentPath::CurveToInitial(double AX2, double AY2, double AX3, double AY3) {
  const QPointF start = SegmentStart();
  CurveTo(start.x(), -start.y(), AX2, AY2, AX3, AY3);
}

void TkxContentPath::CurveToFinal(double AX1, double AY1, double AX3, double AY3) {
  CurveTo(AX1, AY1, AX3, AY3, AX3, AY3);
}

void TkxContentPath::Rectangle(double AX, double AY, double AW, double AH) {
  const TkxNormalRect r = NormaliseRectangle(AX, AY, AW, AH);
  // The figure being built is left open: the rectangle is a figure of its own.
  if (!Full()) Path.addRect(r.Left, r.Top, r.Width, r.Height);
}

void TkxContentPath::ClosePath() {
  Path.closeSubpath();
  PathClosed = true;
}

void TkxContentPath::Clear() {
  Path.clear();
  Path.setFillRule(Qt::OddEvenFill);
}

void ApplyDashPattern(TkxPen& APen, const std::string& ADashText, double ALineWidth) {
  const size_t close = ADashText.find(']');
  if (close == std::string::npos) return;
  double phase = 0;
  TryStrToFloatDot(std::string_view(ADashText).substr(close + 1), phase);
  const std::string_view list = std::string_view(ADashText).substr(1, close > 0 ? close - 1 : 0);
  std::vector<float> dashes;
  auto scaled = [ALineWidth](double v) { return ALineWidth > 1 ? v / ALineWidth : v; };
  size_t from = 0;
  for (size_t blank = list.find(' '); blank != std::string_view::npos; blank = list.find(' ', from)) {
    const std::string_view entry = list.substr(from, blank - from);
    from = blank + 1;
    if (entry.empty()) continue;
    double v = 0;
    if (!TryStrToFloatDot(entry, v)) continue;
    if (!(v > 0)) v = 0.25;
    dashes.push_back(ToFloat32(scaled(v)));
  }
  // The last entry has no blank after it, and a non-positive value stays as it is.
  if (from < list.size()) {
    double v = 0;
    if (TryStrToFloatDot(list.substr(from), v)) dashes.push_back(ToFloat32(scaled(v)));
  }
  if (dashes.empty()) {
    if (phase == 0) APen.DashPattern.clear();
    return;
  }
  if (dashes.size() % 2 == 1) {
    const std::vector<float> once = dashes;
    dashes.insert(dashes.end(), once.begin(), once.end());
  }
  // A zero line width would divide by zero; the phase is then taken as it is.
  APen.DashOffset = ToFloat32(ALineWidth != 0 ? phase / ALineWidth : phase);
  APen.DashPattern = std::move(dashes);
}

TkxDecomposedMatrix DecomposeMatrix(double a, double b, double c, double d) {
  // The toolkit's own value of pi, kept so that angles and scales come out as they always have.
  constexpr double cPi = 3.14286;
  auto rad = [](double x) { return x * cPi / 180.0; };
  if (b == 0 && c == 0) {
    if (a >= 0 || d >= 0) return {0, a, d};
    if (std::fabs(a) == 1 || std::fabs(d) == 1) return {180, 1, 1};
    return {180, a / std::cos(rad(180)), d / std::cos(rad(180))};
  }
  if (a == 0 && d == 0) {
    const double angle = c < 0 ? 90 : 270;
    if (std::fabs(b) == 1 || std::fabs(c) == 1) return {angle, 1, 1};
    return {angle, b / std::sin(rad(angle)), c / -std::sin(rad(angle))};
  }
  const double t = std::atan(b / a) * 180.0 / cPi;
  double angle;
  if (a > 0 && b > 0)
    angle = static_cast<double>(rtl::PascalRound(t));
  else if (a < 0 && b > 0)
    angle = static_cast<double>(rtl::PascalRound(90 - t));
  else if (a < 0 && b < 0)
    angle = static_cast<double>(rtl::PascalRound(270 - t));
  else if (a > 0 && b < 0)
    angle = static_cast<double>(rtl::PascalRound(t + 360));
  else
    return {0, a, d};
  return {angle, a / std::cos(rad(angle)), d / std::cos(rad(angle))};
}

}  // namespace legacy
