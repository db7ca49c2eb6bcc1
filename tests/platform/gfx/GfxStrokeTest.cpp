// Strokes through the graphics layer against poppler and MuPDF: every cap, join and
// miter limit, and dash patterns with phases.
#include <gtest/gtest.h>

#include "tests/platform/gfx/GfxScene.h"

using gfxtest::ExpectAgrees;
using gfxtest::TScene;

namespace {

constexpr gfxtest::TRgb cInk{0.1, 0.2, 0.7};

// A thick line with the cap at both ends, on a page small enough that the ends matter.
TScene CapScene(int ACap) {
  TScene scene(60, 40);
  scene.StrokeColor(cInk);
  scene.LineWidth(18);
  scene.LineCap(ACap);
  scene.Move(20, 20).Line(40, 20);
  scene.Stroke();
  return scene;
}

TEST(GfxStroke, EveryCapAgreesWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (int cap = 0; cap < 3; ++cap) {
    const TScene wrong = CapScene((cap + 1) % 3);
    ExpectAgrees(CapScene(cap), "cap" + std::to_string(cap), 72, &wrong);
  }
}

// A zigzag of three sharp corners (about 53 degrees each, a miter ratio of 2.2).
TScene JoinScene(int AJoin, double AMiterLimit) {
  TScene scene(60, 50);
  scene.StrokeColor(cInk);
  scene.LineWidth(10);
  scene.LineJoin(AJoin);
  scene.MiterLimit(AMiterLimit);
  scene.Move(8, 12).Line(20, 36).Line(32, 12).Line(44, 36).Line(52, 20);
  scene.Stroke();
  return scene;
}

TEST(GfxStroke, EveryJoinAgreesWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (int join = 0; join < 3; ++join) {
    const TScene wrong = JoinScene((join + 1) % 3, 10);
    ExpectAgrees(JoinScene(join, 10), "join" + std::to_string(join), 72, &wrong);
  }
}

TEST(GfxStroke, MiterLimitBevelsOnlyPastTheRatio) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // The corners' ratio is 1 / sin(26.6°) = 2.24: a limit of 2 bevels them, 2.5 keeps the
  // points. Each is checked against the other, which shows the limit's scale.
  const TScene bevelled = JoinScene(0, 2), pointed = JoinScene(0, 2.5);
  ExpectAgrees(bevelled, "miter2", 72, &pointed);
  ExpectAgrees(pointed, "miter2.5", 72, &bevelled);
  // A limit below 1 acts as 1.
  ExpectAgrees(JoinScene(0, 0.5), "miter0.5", 72, &pointed);
}

struct TDashCase {
  const char* Name;
  std::vector<double> Dash;
  double Phase;
  double Width;
  int Cap;
  double WrongPhase;  // the same pattern started elsewhere, which must show
  // Where the peers differ from each other, the one we agree with.
  enum { Both, PopplerOnly, MuPdfOnly } Peers = Both;
};

// Horizontal lines across the page, close together, so that the dashes cover much of it.
TScene DashScene(const TDashCase& ACase, double APhase) {
  TScene scene(80, 40);
  scene.StrokeColor(cInk);
  scene.LineWidth(ACase.Width);
  scene.LineCap(ACase.Cap);
  scene.Dash(ACase.Dash, APhase);
  // Line edges on pixel edges (hairlines on pixel centres), where no peer needs to
  // move them: poppler snaps strokes to whole pixels.
  const double offset = ACase.Width < 1 ? 0.5 : ACase.Width / 2 - std::floor(ACase.Width / 2);
  for (double y = 4 + offset; y < 40; y += std::max(std::ceil(ACase.Width) * 2, 3.0)) {
    scene.Move(4, y).Line(76, y);
    scene.Stroke();
  }
  return scene;
}

TEST(GfxStroke, DashPatternsWithPhasesAgreeWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TDashCase cases[] = {
      {"dash-even", {12, 6}, 0, 4, 0, 9},
      {"dash-phase", {12, 6}, 5, 4, 0, 0},
      {"dash-odd", {7}, 3, 4, 0, 10},
      {"dash-three", {6, 3, 3}, 6, 3, 0, 0},
      {"dash-dots", {0, 8}, 0, 5, 1, 4},
      {"dash-square", {4, 8}, 2, 4, 2, 8},
      // MuPDF starts a pattern with a negative phase at its beginning; poppler, as we do,
      // that far before it.
      {"dash-negative-phase", {10, 5}, -4, 4, 0, 0, TDashCase::PopplerOnly},
      // Lines thinner than a pixel: poppler widens them to a whole pixel, MuPDF (as we
      // do) draws them faint.
      {"dash-thin", {4, 4}, 2, 0.5, 0, 6, TDashCase::MuPdfOnly},
  };
  for (const TDashCase& dashCase : cases) {
    const TScene wrong = DashScene(dashCase, dashCase.WrongPhase);
    const TScene scene = DashScene(dashCase, dashCase.Phase);
    if (dashCase.Peers == TDashCase::PopplerOnly)
      ExpectAgrees(scene, dashCase.Name, 72, &wrong, {gfxtest::TPeer::Poppler});
    else if (dashCase.Peers == TDashCase::MuPdfOnly)
      ExpectAgrees(scene, dashCase.Name, 72, &wrong, {gfxtest::TPeer::MuPdf});
    else
      ExpectAgrees(scene, dashCase.Name, 72, &wrong);
  }
}

TEST(GfxStroke, DashesFollowCurvesAndUserSpace) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Dashes along a circle, and along lines under a transform that stretches x only: the
  // dashes are measured in user space.
  TScene circle(60, 60);
  circle.StrokeColor(cInk);
  circle.LineWidth(6);
  circle.Dash({9, 5}, 3);
  circle.Ellipse(30, 30, 22, 22);
  circle.Stroke();
  circle.Ellipse(30, 30, 12, 12);
  circle.Stroke();
  ExpectAgrees(circle, "dash-circle");

  auto stretched = [](double AStretch) {
    TScene scene(80, 40);
    scene.Concat(AStretch, 0, 0, 1, 0, 0);
    scene.StrokeColor(cInk);
    scene.LineWidth(4);
    scene.Dash({5, 3}, 0);
    for (double y = 4; y < 40; y += 8) {
      scene.Move(2, y).Line(76 / AStretch, y);
      scene.Stroke();
    }
    return scene;
  };
  const TScene unstretched = stretched(1);
  ExpectAgrees(stretched(2), "dash-stretched", 72, &unstretched);
}

TEST(GfxStroke, StrokeAtTwiceTheResolution) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  TScene scene = JoinScene(1, 10);
  scene.LineCap(1);
  scene.LineWidth(3);
  scene.Dash({8, 5}, 1);
  scene.Move(6, 45).Curve(20, 60, 40, 20, 56, 45);
  scene.Stroke();
  ExpectAgrees(scene, "stroke-144", 144);
}

}  // namespace
