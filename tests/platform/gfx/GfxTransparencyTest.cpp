// Opacity and soft masks through the graphics layer against poppler and MuPDF: fill and
// stroke opacity, and luminosity masks over a coloured page, made with page bitmaps.
#include <gtest/gtest.h>

#include "tests/platform/gfx/GfxScene.h"

using gfxtest::ExpectAgrees;
using gfxtest::TScene;

namespace {

constexpr gfxtest::TRgb cRed{0.9, 0.1, 0.1}, cBlue{0.1, 0.2, 0.8}, cWhite{1, 1, 1}, cBlack{0, 0, 0};

TEST(GfxTransparency, FillAndStrokeOpacityAgreeWithBothPeers) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  auto scene = [](double AFill, double AStroke) {
    TScene s(80, 60);
    s.FillColor(cBlue);
    s.Rect(5, 5, 45, 50);
    s.Fill();
    s.Opacity(AFill, AStroke);
    s.FillColor(cRed);
    s.Rect(30, 15, 45, 30);
    s.Fill();
    // A stroke that crosses itself is one shape: its crossings are not darker.
    s.StrokeColor({0.1, 0.6, 0.2});
    s.LineWidth(8);
    s.Move(10, 10).Line(70, 50).Line(70, 10).Line(10, 50);
    s.Stroke();
    return s;
  };
  const TScene opaque = scene(1, 1);
  ExpectAgrees(scene(0.5, 0.5), "opacity", 72, &opaque);
  ExpectAgrees(scene(0.25, 0.75), "opacity-mixed", 72, &opaque);
}

// A blue page, a luminosity mask over its right part, and red content under the mask.
TScene MaskScene(const std::function<void(TScene&)>& AGroup, double AContentOpacity) {
  TScene s(100, 60);
  s.FillColor(cBlue);
  s.Rect(0, 0, 100, 60);
  s.Fill();
  s.Save();
  s.SoftMask(AGroup);
  if (AContentOpacity < 1) s.Opacity(AContentOpacity, 1);
  s.FillColor(cRed);
  s.Rect(10, 10, 80, 40);
  s.Fill();
  s.Restore();
  // Drawing after the mask's level is not masked.
  s.FillColor({0.1, 0.6, 0.2});
  s.Rect(0, 0, 100, 6);
  s.Fill();
  return s;
}

void WhiteLeftHalf(TScene& AGroup) {
  AGroup.FillColor(cWhite);
  AGroup.Rect(0, 0, 50, 60);
  AGroup.Fill();
}

void BlackToWhite(TScene& AGroup) { AGroup.Axial(10, 0, 90, 0, cBlack, cWhite, true, true); }

TEST(GfxTransparency, LuminositySoftMasksOverAColouredPage) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TScene unmasked = MaskScene([](TScene& AGroup) { AGroup.FillColor(cWhite), AGroup.Rect(0, 0, 100, 60), AGroup.Fill(); }, 1);
  // Where the mask is black the page stays visible: the content starts transparent.
  ExpectAgrees(MaskScene(WhiteLeftHalf, 1), "smask-halves", 72, &unmasked);
  ExpectAgrees(MaskScene(BlackToWhite, 1), "smask-gradient", 72, &unmasked);
  // The content's own alpha multiplies the mask. MuPDF applies that opacity twice here
  // (a quarter where the mask is white); poppler, as we do, once.
  const TScene opaqueContent = MaskScene(BlackToWhite, 1);
  ExpectAgrees(MaskScene(BlackToWhite, 0.5), "smask-gradient-opacity", 72, &opaqueContent, {gfxtest::TPeer::Poppler});
}

}  // namespace
