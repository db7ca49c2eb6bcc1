#include "platform/gfx/GfxDash.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxConsts.h"

namespace gfx {
namespace {

// Length of the stand-in segment for a zero-length dash, in device pixels.
constexpr double cZeroDashPixels = 0.01;

// Where the walk stands in the pattern.
struct TDashCursor {
  size_t Index = 0;
  bool On = true;
  double Remaining = 0;  // of the current element
};

class TDasher {
public:
  TDasher(const TPen& APen, double APeriod, const TMatrix& AToUser, double AEpsilon, const TRectF& AVisible, int64_t ALimit)
      : FDash(APen.Dash), FPeriod(APeriod), FToUser(AToUser), FEpsilon(AEpsilon), FVisible(AVisible), FLimit(ALimit) {}

  int64_t GetSegments() const { return FSegments; }

  void SetStart(const TDashCursor& AStart) { FStart = AStart; }
  // Moves a cursor on by a distance along the pattern, in O(pattern) steps however far.
  void Skip(TDashCursor& ACursor, double ADistance) const {
    if (!(ADistance > 0)) return;
    if (ADistance < ACursor.Remaining) {
      ACursor.Remaining -= ADistance;
      return;
    }
    ADistance -= ACursor.Remaining;
    Advance(ACursor);
    ADistance = std::fmod(ADistance, FPeriod);
    for (size_t steps = 0; ADistance >= ACursor.Remaining && steps <= 2 * FDash.size(); ++steps) {
      ADistance -= ACursor.Remaining;
      Advance(ACursor);
    }
    ACursor.Remaining = std::max(ACursor.Remaining - ADistance, 0.0);
  }

  // One flattened figure, in device pixels.
  void CutFigure(const QPolygonF& AFigure) {
    if (AFigure.size() < 2) return;
    if (FSegments >= FLimit) return AppendSolid(AFigure, 0);
    FCursor = FStart;
    FEmitted = false;
    double ax, ay;
    FToUser.Map(AFigure[0].x(), AFigure[0].y(), ax, ay);
    for (qsizetype k = 1; k < AFigure.size(); ++k) {
      double bx, by;
      FToUser.Map(AFigure[k].x(), AFigure[k].y(), bx, by);
      CutSegment(AFigure[k - 1], AFigure[k], ax, ay, bx, by, k + 1 == AFigure.size());
      if (FSegments >= FLimit) {
        AppendSolid(AFigure, k - 1);
        return;
      }
      ax = bx;
      ay = by;
    }
  }

  TPath Take() { return std::move(FOut); }

private:
  struct TSegment {
    double Ax, Ay, Bx, By, Dx, Dy, Length;
    void At(double APos, double& AX, double& AY) const {
      if (APos >= Length) {
        AX = Bx;
        AY = By;
      } else {
        AX = Ax + Dx * APos / Length;
        AY = Ay + Dy * APos / Length;
      }
    }
  };

  void Advance(TDashCursor& ACursor) const {
    ACursor.Index = (ACursor.Index + 1) % FDash.size();
    ACursor.On = !ACursor.On;
    ACursor.Remaining = FDash[ACursor.Index];
  }

  // ALast: the figure's last segment, at whose very end no dash begins.
  void CutSegment(const QPointF& ADevA, const QPointF& ADevB, double AAx, double AAy, double ABx, double ABy, bool ALast) {
    const TSegment seg{AAx, AAy, ABx, ABy, ABx - AAx, ABy - AAy, std::hypot(ABx - AAx, ABy - AAy)};
    if (!(seg.Length > 0) || !std::isfinite(seg.Length)) return;
    double t0 = 1, t1 = 1;
    VisibleInterval(ADevA, ADevB, t0, t1);
    Hidden(seg, 0, t0 * seg.Length);
    Visible(seg, t0 * seg.Length, t1 * seg.Length, ALast && t1 == 1);
    Hidden(seg, t1 * seg.Length, seg.Length);
  }

  void StartDash(const TSegment& ASeg, double APos) {
    ASeg.At(APos, FDashX, FDashY);
    FOut.MoveTo(FDashX, FDashY);
    FEmitted = true;
    ++FSegments;
  }

  void EndDash(const TSegment& ASeg, double APos) {
    double x, y;
    ASeg.At(APos, x, y);
    if (x == FDashX && y == FDashY)
      FOut.LineTo(x + ASeg.Dx / ASeg.Length * FEpsilon, y + ASeg.Dy / ASeg.Length * FEpsilon);
    else
      FOut.LineTo(x, y);
    FEmitted = false;
  }

  // The part [AFrom, ATo] of the segment, which can show: every dash in it is drawn.
  // AFigureEnd: ATo ends the figure.
  void Visible(const TSegment& ASeg, double AFrom, double ATo, bool AFigureEnd) {
    if (!(ATo > AFrom)) return;
    double pos = AFrom;
    for (;;) {
      if (FCursor.On && !FEmitted) {
        if (AFigureEnd && pos >= ATo) return;
        StartDash(ASeg, pos);
      }
      if (ATo - pos < FCursor.Remaining) {
        FCursor.Remaining -= ATo - pos;
        if (FCursor.On) {
          double x, y;
          ASeg.At(ATo, x, y);
          FOut.LineTo(x, y);
        }
        return;
      }
      pos += FCursor.Remaining;
      if (FCursor.On) EndDash(ASeg, pos);
      Advance(FCursor);
      if (FSegments >= FLimit) return;
    }
  }

  // The part [AFrom, ATo] of the segment, out of sight: a dash already drawn is finished,
  // the rest of the pattern is passed over without output.
  void Hidden(const TSegment& ASeg, double AFrom, double ATo) {
    if (!(ATo > AFrom)) return;
    double pos = AFrom;
    if (FCursor.On && FEmitted) {
      if (ATo - pos < FCursor.Remaining) {
        FCursor.Remaining -= ATo - pos;
        double x, y;
        ASeg.At(ATo, x, y);
        FOut.LineTo(x, y);
        return;
      }
      pos += FCursor.Remaining;
      EndDash(ASeg, pos);
      Advance(FCursor);
    }
    Skip(FCursor, ATo - pos);
  }

  // The fractions [AT0, AT1] of the device segment inside the visible area (clipping by
  // the four sides in turn); AT0 = AT1 = 1 when none is.
  void VisibleInterval(const QPointF& AA, const QPointF& AB, double& AT0, double& AT1) const {
    AT0 = AT1 = 1;
    if (FVisible.IsEmpty()) return;
    double lo = 0, hi = 1;
    const double dx = AB.x() - AA.x(), dy = AB.y() - AA.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {AA.x() - FVisible.X, FVisible.Right() - AA.x(), AA.y() - FVisible.Y, FVisible.Bottom() - AA.y()};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0)
        lo = std::max(lo, r);
      else
        hi = std::min(hi, r);
      if (lo > hi) return;
    }
    AT0 = lo;
    AT1 = hi;
  }

  void AppendSolid(const QPolygonF& AFigure, qsizetype AFrom) {
    double x, y;
    FToUser.Map(AFigure[AFrom].x(), AFigure[AFrom].y(), x, y);
    FOut.MoveTo(x, y);
    for (qsizetype k = AFrom + 1; k < AFigure.size(); ++k) {
      FToUser.Map(AFigure[k].x(), AFigure[k].y(), x, y);
      FOut.LineTo(x, y);
    }
  }

  const std::vector<double>& FDash;
  double FPeriod;
  TMatrix FToUser;
  double FEpsilon;
  TRectF FVisible;
  TDashCursor FStart, FCursor;
  bool FEmitted = false;  // the current dash has its first point in FOut
  double FDashX = 0, FDashY = 0;
  int64_t FSegments = 0;
  int64_t FLimit;
  TPath FOut;
};

}  // namespace

TPath CutDashes(const TPath& APath, const TPen& APen, const TMatrix& AToDevice, const TRectF& AVisible, int64_t& ABudget) {
  if (!APen.IsDashed() || ABudget <= 0) return APath;
  TMatrix toUser;
  if (!AToDevice.Invert(toUser)) return TPath();
  double sum = 0;
  for (const double length : APen.Dash) sum += length;
  // An odd pattern repeats with dashes and gaps exchanged, so its period is twice its sum.
  const double period = APen.Dash.size() % 2 ? 2 * sum : sum;
  const double expansion = AToDevice.Expansion();
  if (!(period * expansion >= cMinDashPeriodPixels)) return APath;

  // The visible area grows by the line's reach on the device, so that no end or join of
  // a dash left out could have shown.
  const double reach = APen.UsableWidth() *
                           (std::fabs(AToDevice.M11) + std::fabs(AToDevice.M12) + std::fabs(AToDevice.M21) + std::fabs(AToDevice.M22)) +
                       2;
  const TRectF visible = AVisible.IsEmpty() ? AVisible
                                            : TRectF{AVisible.X - reach, AVisible.Y - reach, AVisible.Width + 2 * reach,
                                                     AVisible.Height + 2 * reach};
  TDasher dasher(APen, period, toUser, cZeroDashPixels / expansion, visible, std::min(ABudget, cMaxDashSegments));
  TDashCursor start{0, true, APen.Dash[0]};
  const double phase = std::isfinite(APen.DashPhase) ? std::fmod(APen.DashPhase, period) : 0;
  dasher.Skip(start, phase < 0 ? phase + period : phase);
  dasher.SetStart(start);
  for (const QPolygonF& figure : APath.ToQt().toSubpathPolygons(AToDevice.ToQt())) dasher.CutFigure(figure);
  ABudget -= dasher.GetSegments();
  return dasher.Take();
}

}  // namespace gfx
