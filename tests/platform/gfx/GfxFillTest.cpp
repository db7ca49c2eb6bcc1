// Fills and clips through the graphics layer against poppler and MuPDF: the even-odd
// and the winding rule, nested clips of both rules, clips that only narrow, and the
// clip to a stroke's outline.
#include <gtest/gtest.h>

#include "tests/platform/gfx/GfxScene.h"

using gfxtest::ExpectAgrees;
using gfxtest::TScene;

namespace {

constexpr gfxtest::TRgb cRed{0.85, 0.1, 0.1}, cGreen{0.1, 0.6, 0.2}, cBlue{0.1, 0.2, 0.75};

// A five-pointed star and two squares one inside the other, both drawn the same way
// round: the rules differ in the star's centre and in the inner square.
TScene RuleScene(bool AEvenOdd) {
  TScene scene(100, 50);
  scene.FillColor(cBlue);
  scene.Move(25, 46).Line(39, 4).Line(3, 30).Line(47, 30).Line(11, 4).Close();
  scene.Fill(AEvenOdd);
  scene.Move(54, 4).Line(96, 4).Line(96, 46).Line(54, 46).Close();
  scene.Move(62, 12).Line(88, 12).Line(88, 38).Line(62, 38).Close();
  scene.Fill(AEvenOdd);
  return scene;
}

TEST(GfxFill, EvenOddAndWindingAgreeWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TScene evenOdd = RuleScene(true), winding = RuleScene(false);
  ExpectAgrees(evenOdd, "fill-evenodd", 72, &winding);
  ExpectAgrees(winding, "fill-winding", 72, &evenOdd);
}

TEST(GfxFill, CurvedFillsAtTwoResolutions) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  TScene scene(60, 60);
  scene.FillColor(cGreen);
  scene.Ellipse(30, 30, 26, 18);
  scene.Ellipse(30, 30, 10, 22);
  scene.Fill(true);
  ExpectAgrees(scene, "fill-curves-72");
  ExpectAgrees(scene, "fill-curves-150", 150);
}

// A circle clip (a ring under the even-odd rule), a page-wide fill, a rectangle clip
// inside it and a second fill, a restore and a third fill under the circle alone, a
// last one outside every clip. AReplace makes the rectangle replace the circle instead
// of narrowing it, which is what must not happen.
TScene NestedClipScene(bool AEvenOdd, bool AReplace) {
  TScene scene(80, 60);
  auto circle = [&] {
    scene.Ellipse(40, 30, 28, 28);
    if (AEvenOdd) scene.Ellipse(40, 30, 12, 12);
    scene.Clip(AEvenOdd);
  };
  scene.Save();
  circle();
  scene.FillColor(cGreen);
  scene.Rect(0, 0, 80, 60);
  scene.Fill();
  if (AReplace) scene.Restore();
  scene.Save();
  scene.Rect(30, 0, 50, 40);
  scene.Clip();
  scene.FillColor(cRed);
  scene.Rect(0, 0, 80, 60);
  scene.Fill();
  scene.Restore();
  if (AReplace) {
    scene.Save();
    circle();
  }
  scene.FillColor(cBlue);
  scene.Rect(0, 44, 80, 16);
  scene.Fill();
  scene.Restore();
  scene.FillColor(cBlue);
  scene.Rect(0, 0, 10, 10);
  scene.Fill();
  return scene;
}

TEST(GfxFill, NestedClipsIntersectAndRestore) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (const bool evenOdd : {false, true}) {
    const TScene replaced = NestedClipScene(evenOdd, true);
    ExpectAgrees(NestedClipScene(evenOdd, false), evenOdd ? "clip-nested-evenodd" : "clip-nested", 72, &replaced);
  }
}

TEST(GfxFill, ClipUnderTransformsAndToAStroke) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  // A clip made under one transform holds under the next.
  TScene turned(80, 60);
  turned.Save();
  turned.Concat(0.8660254, 0.5, -0.5, 0.8660254, 40, 8);
  turned.Rect(-10, 0, 30, 40);
  turned.Clip();
  turned.Concat(1, 0, 0, 1, -40, -8);
  turned.FillColor(cRed);
  turned.Rect(0, 0, 80, 60);
  turned.Fill();
  turned.Restore();
  ExpectAgrees(turned, "clip-turned");

  // The area a thick stroke covers, as a clip (what clipping to a stroke path asks).
  TScene stroke(80, 60);
  stroke.LineWidth(12);
  stroke.LineJoin(1);
  stroke.Move(10, 10).Line(40, 50).Line(70, 10);
  stroke.ClipStroke();
  stroke.FillColor(cBlue);
  stroke.Rect(0, 0, 80, 60);
  stroke.Fill();
  TScene asStroke(80, 60);
  asStroke.StrokeColor(cBlue);
  asStroke.LineWidth(12);
  asStroke.LineJoin(1);
  asStroke.Move(10, 10).Line(40, 50).Line(70, 10);
  asStroke.Stroke();
  // The PDF side of the first scene has no clip operator for it, so the stroked twin
  // stands for it with the peers.
  testsupport::TempDir dir;
  const std::filesystem::path pdf = dir / "clip-stroke.pdf";
  testsupport::WriteFile(pdf, asStroke.Pdf());
  for (const gfxtest::TPeer peer : {gfxtest::TPeer::Poppler, gfxtest::TPeer::MuPdf})
    EXPECT_GE(gfxtest::Agreement(stroke.Draw(72), gfxtest::RenderWithPeer(peer, pdf, 72)), gfxtest::cAgreeShare)
        << gfxtest::PeerName(peer);
}

}  // namespace
