#pragma once
// A drawing written twice from one description: as the content of a small PDF page (for
// the peers to render) and as calls of the graphics layer (for us to render), the way
// the render device will make them. Coordinates are PDF user space, y up; the layer
// side gets the page's flip and scale as its first world transform. The layer side
// draws onto a draw target: a painting one over a bitmap, or a picture recorder.
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/GfxPaintTarget.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureFile.h"
#include "tests/platform/gfx/GfxOracle.h"

namespace gfxtest {

struct TRgb {
  double R = 0, G = 0, B = 0;
  gfx::TColor ToColor(double AAlpha = 1) const {
    auto byte = [](double AValue) { return static_cast<uint8_t>(std::lround(std::clamp(AValue, 0.0, 1.0) * 255)); };
    return gfx::TColor::FromArgb(byte(AAlpha), byte(R), byte(G), byte(B));
  }
  std::string Pdf() const { return TPdfFile::Num(R) + " " + TPdfFile::Num(G) + " " + TPdfFile::Num(B); }
};

// The layer side's graphics state, saved and restored with q and Q.
struct TDrawer {
  struct TSaved {
    gfx::TStateToken Token;
    gfx::TPen Pen;
    TRgb Fill, Stroke;
    double FillAlpha, StrokeAlpha;
    bool EndsMask;
  };

  gfx::TDrawTarget* G = nullptr;     // where drawing goes now
  gfx::TDrawTarget* Page = nullptr;  // the page, while a soft mask diverts drawing
  gfx::TPath Path;
  gfx::TPen Pen;
  TRgb Fill, Stroke;
  double FillAlpha = 1, StrokeAlpha = 1;
  std::vector<TSaved> Stack;
  std::unique_ptr<gfx::TLayer> Mask, Content;

  gfx::TPen StrokePen() const {
    gfx::TPen pen = Pen;
    pen.Color = Stroke.ToColor(StrokeAlpha);
    return pen;
  }
  void EndMask() {
    G = Page;
    G->DrawLayer(std::move(Content), std::move(Mask), gfx::TMaskKind::Luminosity);
  }
};

class TScene {
public:
  TScene(double AWidth, double AHeight) : FWidth(AWidth), FHeight(AHeight), FRegistry(std::make_shared<TRegistry>()) {}

  TScene& Move(double AX, double AY) { return Op(P(AX) + " " + P(AY) + " m", [=](TDrawer& D) { D.Path.MoveTo(AX, AY); }); }
  TScene& Line(double AX, double AY) { return Op(P(AX) + " " + P(AY) + " l", [=](TDrawer& D) { D.Path.LineTo(AX, AY); }); }
  TScene& Curve(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
    return Op(P(AX1) + " " + P(AY1) + " " + P(AX2) + " " + P(AY2) + " " + P(AX3) + " " + P(AY3) + " c",
              [=](TDrawer& D) { D.Path.BezierTo(AX1, AY1, AX2, AY2, AX3, AY3); });
  }
  TScene& Close() { return Op("h", [](TDrawer& D) { D.Path.CloseFigure(); }); }
  TScene& Rect(double AX, double AY, double AW, double AH) {
    return Op(P(AX) + " " + P(AY) + " " + P(AW) + " " + P(AH) + " re", [=](TDrawer& D) {
      D.Path.MoveTo(AX, AY);
      D.Path.LineTo(AX + AW, AY);
      D.Path.LineTo(AX + AW, AY + AH);
      D.Path.LineTo(AX, AY + AH);
      D.Path.CloseFigure();
    });
  }
  // An ellipse of four Béziers, counter-clockwise.
  TScene& Ellipse(double ACx, double ACy, double ARx, double ARy) {
    const double k = 0.5522847498;
    Move(ACx + ARx, ACy);
    Curve(ACx + ARx, ACy + k * ARy, ACx + k * ARx, ACy + ARy, ACx, ACy + ARy);
    Curve(ACx - k * ARx, ACy + ARy, ACx - ARx, ACy + k * ARy, ACx - ARx, ACy);
    Curve(ACx - ARx, ACy - k * ARy, ACx - k * ARx, ACy - ARy, ACx, ACy - ARy);
    Curve(ACx + k * ARx, ACy - ARy, ACx + ARx, ACy - k * ARy, ACx + ARx, ACy);
    return Close();
  }

  void Fill(bool AEvenOdd = false) {
    Op(AEvenOdd ? "f*" : "f", [=](TDrawer& D) {
      D.Path.SetFillMode(AEvenOdd ? gfx::TFillMode::Alternate : gfx::TFillMode::Winding);
      D.G->FillPath(D.Path, D.Fill.ToColor(D.FillAlpha));
      D.Path.Clear();
    });
  }
  void Stroke() {
    Op("S", [](TDrawer& D) {
      D.G->StrokePath(D.Path, D.StrokePen());
      D.Path.Clear();
    });
  }
  void FillStroke() {
    Op("B", [](TDrawer& D) {
      D.Path.SetFillMode(gfx::TFillMode::Winding);
      D.G->FillPath(D.Path, D.Fill.ToColor(D.FillAlpha));
      D.G->StrokePath(D.Path, D.StrokePen());
      D.Path.Clear();
    });
  }
  void Clip(bool AEvenOdd = false) {
    Op(AEvenOdd ? "W* n" : "W n", [=](TDrawer& D) {
      D.Path.SetFillMode(AEvenOdd ? gfx::TFillMode::Alternate : gfx::TFillMode::Winding);
      D.G->IntersectClip(D.Path);
      D.Path.Clear();
    });
  }
  // The path clipped to the area its stroke covers (the outline kept as a clip).
  void ClipStroke() {
    Op("", [](TDrawer& D) {
      D.G->IntersectClipStroke(D.Path, D.StrokePen());
      D.Path.Clear();
    });
  }

  void Save() {
    Op("q", [](TDrawer& D) {
      D.Stack.push_back({D.G->Save(), D.Pen, D.Fill, D.Stroke, D.FillAlpha, D.StrokeAlpha, false});
    });
  }
  void Restore() {
    Op("Q", [](TDrawer& D) {
      if (D.Stack.empty()) return;
      const TDrawer::TSaved saved = RestoreLevel(D);
      D.Pen = saved.Pen;
      D.Fill = saved.Fill;
      D.Stroke = saved.Stroke;
      D.FillAlpha = saved.FillAlpha;
      D.StrokeAlpha = saved.StrokeAlpha;
    });
  }
  void Concat(double AA, double AB, double AC, double AD, double AE, double AF) {
    Op(P(AA) + " " + P(AB) + " " + P(AC) + " " + P(AD) + " " + P(AE) + " " + P(AF) + " cm",
       [=](TDrawer& D) { D.G->MultiplyWorldTransform({AA, AB, AC, AD, AE, AF}); });
  }

  void FillColor(TRgb AColor) { Op(AColor.Pdf() + " rg", [=](TDrawer& D) { D.Fill = AColor; }); }
  void StrokeColor(TRgb AColor) { Op(AColor.Pdf() + " RG", [=](TDrawer& D) { D.Stroke = AColor; }); }
  void LineWidth(double AWidth) { Op(P(AWidth) + " w", [=](TDrawer& D) { D.Pen.Width = AWidth; }); }
  void LineCap(int ACap) {
    Op(std::to_string(ACap) + " J", [=](TDrawer& D) { D.Pen.Cap = static_cast<gfx::TLineCap>(ACap); });
  }
  void LineJoin(int AJoin) {
    Op(std::to_string(AJoin) + " j", [=](TDrawer& D) { D.Pen.Join = static_cast<gfx::TLineJoin>(AJoin); });
  }
  void MiterLimit(double ALimit) { Op(P(ALimit) + " M", [=](TDrawer& D) { D.Pen.MiterLimit = ALimit; }); }
  void Dash(const std::vector<double>& ALengths, double APhase) {
    std::string array = "[";
    for (const double length : ALengths) array += P(length) + " ";
    Op(array + "] " + P(APhase) + " d", [=](TDrawer& D) {
      D.Pen.Dash = ALengths;
      D.Pen.DashPhase = APhase;
    });
  }
  void Opacity(double AFill, double AStroke) {
    const std::string name = FRegistry->Add("ExtGState", [=](TPdfFile&, int) {
      return "<< /Type /ExtGState /ca " + P(AFill) + " /CA " + P(AStroke) + " >>";
    });
    Op("/" + name + " gs", [=](TDrawer& D) {
      D.FillAlpha = AFill;
      D.StrokeAlpha = AStroke;
    });
  }

  // sh over the clip, and a path filled with the shading as a pattern (in page space).
  void Axial(double AX0, double AY0, double AX1, double AY1, TRgb AC0, TRgb AC1, bool AExtend0, bool AExtend1) {
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [" + P(AX0) + " " + P(AY0) + " " + P(AX1) +
                                " " + P(AY1) + "]" + ShadingTail(AC0, AC1, AExtend0, AExtend1);
    Shade(shading, gfx::TBrush::Linear(AX0, AY0, AX1, AY1, Stops(AC0, AC1), AExtend0, AExtend1));
  }
  void Radial(double AX0, double AY0, double AR0, double AX1, double AY1, double AR1, TRgb AC0, TRgb AC1, bool AExtend0,
              bool AExtend1) {
    const std::string shading = "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [" + P(AX0) + " " + P(AY0) + " " +
                                P(AR0) + " " + P(AX1) + " " + P(AY1) + " " + P(AR1) + "]" +
                                ShadingTail(AC0, AC1, AExtend0, AExtend1);
    Shade(shading, gfx::TBrush::Radial(AX0, AY0, AR0, AX1, AY1, AR1, Stops(AC0, AC1), AExtend0, AExtend1));
  }
  void FillWithAxial(double AX0, double AY0, double AX1, double AY1, TRgb AC0, TRgb AC1, bool AExtend0, bool AExtend1) {
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [" + P(AX0) + " " + P(AY0) + " " + P(AX1) +
                                " " + P(AY1) + "]" + ShadingTail(AC0, AC1, AExtend0, AExtend1);
    const std::string name = FRegistry->Add("Pattern", [=](TPdfFile& AFile, int) {
      return "<< /Type /Pattern /PatternType 2 /Shading " + std::to_string(AFile.Add(shading)) + " 0 R >>";
    });
    const gfx::TBrush brush = gfx::TBrush::Linear(AX0, AY0, AX1, AY1, Stops(AC0, AC1), AExtend0, AExtend1);
    Op("/Pattern cs /" + name + " scn f", [=](TDrawer& D) {
      D.Path.SetFillMode(gfx::TFillMode::Winding);
      D.G->FillPath(D.Path, brush);
      D.Path.Clear();
    });
  }

  // An image of AWidth × AHeight RGB pixels (top row first) in the unit square of user
  // space, with an optional alpha byte per pixel (an /SMask).
  void Image(int32_t AWidth, int32_t AHeight, const std::vector<uint8_t>& ARgb, bool AInterpolate,
             const std::vector<uint8_t>& AAlpha = {}) {
    const std::string dict = "/Type /XObject /Subtype /Image /Width " + std::to_string(AWidth) + " /Height " +
                             std::to_string(AHeight) + " /BitsPerComponent 8 /Interpolate " +
                             (AInterpolate ? "true" : "false");
    const std::string rgb(ARgb.begin(), ARgb.end()), alpha(AAlpha.begin(), AAlpha.end());
    const std::string name = FRegistry->Add("XObject", [=](TPdfFile& AFile, int) {
      std::string extra;
      if (!alpha.empty())
        extra = " /SMask " + std::to_string(AFile.AddStream(dict + " /ColorSpace /DeviceGray", alpha)) + " 0 R";
      return std::to_string(AFile.AddStream(dict + " /ColorSpace /DeviceRGB" + extra, rgb)) + " 0 R";
    });
    auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(AWidth) * AHeight);
    for (size_t i = 0; i < pixels->size(); ++i)
      (*pixels)[i] = uint32_t(AAlpha.empty() ? 255 : AAlpha[i]) << 24 | uint32_t(ARgb[i * 3]) << 16 |
                     uint32_t(ARgb[i * 3 + 1]) << 8 | ARgb[i * 3 + 2];
    const gfx::TImageView view{reinterpret_cast<const uint8_t*>(pixels->data()), AWidth, AHeight, 4 * AWidth,
                               AAlpha.empty() ? gfx::TPixelFormat::Bgrx : gfx::TPixelFormat::Bgra};
    Op("/" + name + " Do", [=](TDrawer& D) {
      // The image's first row is the top of the unit square, the highest y.
      const gfx::TStateToken token = D.G->Save();
      D.G->MultiplyWorldTransform({1, 0, 0, -1, 0, 1});
      D.G->DrawImage(gfx::TSharedImage::View(view), {0, 0, 1, 1}, AInterpolate, D.FillAlpha);
      D.G->Restore(token);
      (void)pixels;  // the view's memory lives with the operation
    });
  }

  // A luminosity soft mask of white shapes, the paths AShapes makes, filled.
  void WhiteMask(const std::function<void(TScene&)>& AShapes) {
    SoftMask([&](TScene& AMask) {
      AMask.FillColor({1, 1, 1});
      AShapes(AMask);
      AMask.Fill();
    });
  }

  // A luminosity soft mask whose group AGroup draws in the current user space; it holds
  // until the Restore that ends the current save level.
  void SoftMask(const std::function<void(TScene&)>& AGroup) {
    TScene group(FWidth, FHeight, FRegistry);
    AGroup(group);
    const std::string content = group.FContent;
    const double width = FWidth, height = FHeight;
    const std::string name = FRegistry->Add("ExtGState", [=](TPdfFile& AFile, int AResources) {
      const int form = AFile.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 " + P(width) + " " + P(height) +
                                           "] /Group << /S /Transparency /CS /DeviceRGB >> /Resources " +
                                           std::to_string(AResources) + " 0 R",
                                       content);
      return "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G " + std::to_string(form) + " 0 R >> >>";
    });
    const auto ops = std::make_shared<std::vector<std::function<void(TDrawer&)>>>(group.FOps);
    Op("/" + name + " gs", [=](TDrawer& D) {
      if (D.Stack.empty() || D.Mask) return;
      D.Mask = D.G->NewLayer(gfx::cBlack);
      {
        gfx::TDrawTarget& mask = D.Mask->GetTarget();
        mask.SetAntiAlias(true);
        mask.SetWorldTransform(D.G->GetWorldTransform());
        TDrawer inner;
        inner.G = &mask;
        for (const auto& op : *ops) op(inner);
      }
      D.Content = D.G->NewLayer(gfx::cTransparent);
      gfx::TDrawTarget& layer = D.Content->GetTarget();
      layer.SetAntiAlias(true);
      layer.SetWorldTransform(D.G->GetWorldTransform());
      D.Page = D.G;
      D.G = &layer;
      D.Stack.back().EndsMask = true;
    });
  }

  std::string Pdf(const std::string& APageExtras = "") const {
    TPdfFile file;
    const int resources = file.Reserve();
    std::map<std::string, std::string> groups;
    for (const TRegistry::TEntry& entry : FRegistry->Entries)
      groups[entry.Kind] += " /" + entry.Name + " " + RefOrInline(file, entry, resources);
    std::string dict = "<<";
    for (const auto& [kind, body] : groups) dict += " /" + kind + " <<" + body + " >>";
    file.SetObject(resources, dict + " >>");
    return file.Build(FWidth, FHeight, FContent, resources, APageExtras);
  }

  // As the peers size their pages: whole pixels, rounded up.
  int32_t DeviceWidth(double ADpi) const { return static_cast<int32_t>(std::ceil(FWidth * ADpi / 72 - 1e-9)); }
  int32_t DeviceHeight(double ADpi) const { return static_cast<int32_t>(std::ceil(FHeight * ADpi / 72 - 1e-9)); }

  // Straight into a bitmap.
  QImage Draw(double ADpi) const {
    QImage image(DeviceWidth(ADpi), DeviceHeight(ADpi), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      gfx::TPaintTarget target(image);
      Run(target, ADpi);
    }
    return image.convertToFormat(QImage::Format_RGB32);
  }

  // Recorded into a picture of the page's size at ADpi.
  gfx::TPicture Record(double ADpi) const {
    gfx::TPictureRecorder recorder(DeviceWidth(ADpi), DeviceHeight(ADpi));
    Run(recorder, ADpi);
    return recorder.Finish();
  }

  // Recorded (and, with AThroughBytes, written out and read back), then played turned by
  // AAngle into a bitmap of the turned size times AScale.
  QImage DrawRecorded(double ADpi, int32_t AAngle = 0, int32_t AScale = 1, bool AThroughBytes = true) const {
    gfx::TPicture picture = Record(ADpi);
    if (AThroughBytes) {
      EXPECT_TRUE(gfx::LoadPicture(gfx::SavePicture(picture), picture));
    }
    const bool sideways = AAngle % 180 != 0;
    const int32_t width = (sideways ? DeviceHeight(ADpi) : DeviceWidth(ADpi)) * AScale;
    const int32_t height = (sideways ? DeviceWidth(ADpi) : DeviceHeight(ADpi)) * AScale;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      gfx::ReplayPicture(painter, picture, AAngle, width, height);
    }
    return image.convertToFormat(QImage::Format_RGB32);
  }

private:
  struct TRegistry {
    struct TEntry {
      std::string Kind, Name;
      std::function<std::string(TPdfFile&, int)> Make;  // an object body, or "N 0 R"
    };
    std::vector<TEntry> Entries;
    std::string Add(const std::string& AKind, std::function<std::string(TPdfFile&, int)> AMake) {
      const std::string name = AKind.substr(0, 2) + std::to_string(Entries.size());
      Entries.push_back({AKind, name, std::move(AMake)});
      return name;
    }
  };

  TScene(double AWidth, double AHeight, std::shared_ptr<TRegistry> ARegistry)
      : FWidth(AWidth), FHeight(AHeight), FRegistry(std::move(ARegistry)) {}

  static std::string P(double AValue) { return TPdfFile::Num(AValue); }

  static std::string RefOrInline(TPdfFile& AFile, const TRegistry::TEntry& AEntry, int AResources) {
    const std::string made = AEntry.Make(AFile, AResources);
    if (made.size() > 4 && made.compare(made.size() - 4, 4, " 0 R") == 0) return made;
    return std::to_string(AFile.Add(made)) + " 0 R";
  }

  static std::string ShadingTail(TRgb AC0, TRgb AC1, bool AExtend0, bool AExtend1) {
    return " /Function << /FunctionType 2 /Domain [0 1] /C0 [" + AC0.Pdf() + "] /C1 [" + AC1.Pdf() + "] /N 1 >> /Extend [" +
           (AExtend0 ? "true" : "false") + " " + (AExtend1 ? "true" : "false") + "] >>";
  }

  static std::vector<gfx::TGradientStop> Stops(TRgb AC0, TRgb AC1) { return {{0, AC0.ToColor()}, {1, AC1.ToColor()}}; }

  void Shade(const std::string& AShading, const gfx::TBrush& ABrush) {
    const std::string name = FRegistry->Add("Shading", [=](TPdfFile&, int) { return AShading; });
    Op("/" + name + " sh", [=](TDrawer& D) { D.G->FillClip(ABrush); });
  }

  TScene& Op(const std::string& APdf, std::function<void(TDrawer&)> AOp) {
    if (!APdf.empty()) FContent += APdf + "\n";
    FOps.push_back(std::move(AOp));
    return *this;
  }

  void Run(gfx::TDrawTarget& ATarget, double ADpi) const {
    const double scale = ADpi / 72;
    ATarget.SetAntiAlias(true);
    ATarget.FillDeviceRect({0, 0, double(DeviceWidth(ADpi)), double(DeviceHeight(ADpi))}, gfx::cWhite);
    ATarget.SetWorldTransform({scale, 0, 0, -scale, 0, FHeight * scale});
    TDrawer drawer;
    drawer.G = &ATarget;
    for (const auto& op : FOps) op(drawer);
    while (!drawer.Stack.empty()) RestoreLevel(drawer);
  }

  static TDrawer::TSaved RestoreLevel(TDrawer& D) {
    const TDrawer::TSaved saved = D.Stack.back();
    D.Stack.pop_back();
    if (saved.EndsMask) D.EndMask();
    D.G->Restore(saved.Token);
    return saved;
  }

  double FWidth, FHeight;
  std::shared_ptr<TRegistry> FRegistry;
  std::string FContent;
  std::vector<std::function<void(TDrawer&)>> FOps;
};

}  // namespace gfxtest

namespace gfxtest {

// Onto the scene's lower left 90 × 60 points: a fill, a clipped shading and a dashed
// stroke, nothing of which looks the same turned.
inline void AddAsymmetric(TScene& AScene) {
  AScene.FillColor({0.9, 0.1, 0.1});
  AScene.Rect(5, 5, 40, 20);
  AScene.Fill();
  AScene.Save();
  AScene.Rect(50, 0, 35, 60);
  AScene.Clip();
  AScene.Axial(50, 0, 85, 0, {0.1, 0.2, 0.8}, {1, 0.85, 0.1}, true, true);
  AScene.Restore();
  AScene.StrokeColor({0.1, 0.6, 0.2});
  AScene.LineWidth(5);
  AScene.Dash({8, 4}, 0);
  AScene.Move(10, 40).Line(80, 55);
  AScene.Stroke();
}

// The scene drawn by the layer agrees with both peers' rendering of its PDF, and the
// recorded picture with the direct drawing. AWrong, when given, is the same drawing with
// one thing wrong: it must disagree with both peers, which shows that the scene can
// tell the difference at all.
inline void ExpectAgrees(const TScene& AScene, const std::string& AName, double ADpi = 72, const TScene* AWrong = nullptr,
                         std::initializer_list<TPeer> APeers = {TPeer::Poppler, TPeer::MuPdf}) {
  testsupport::TempDir dir;
  const std::filesystem::path pdf = dir / (AName + ".pdf");
  testsupport::WriteFile(pdf, AScene.Pdf());
  const QImage ours = AScene.Draw(ADpi);
  Keep(ours, AName + "-ours");
  std::map<TPeer, QImage> rendered;
  for (const TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
    std::string output;
    rendered[peer] = RenderWithPeer(peer, pdf, ADpi, &output);
    ASSERT_FALSE(rendered[peer].isNull()) << PeerName(peer) << " failed on " << AName << ": " << output;
    Keep(rendered[peer], AName + "-" + PeerName(peer));
  }
  // Said with each failure: how far the peers agree with each other on this drawing.
  const double peers = Agreement(rendered[TPeer::Poppler], rendered[TPeer::MuPdf]);
  for (const TPeer peer : APeers) {
    const QImage& theirs = rendered[peer];
    EXPECT_GE(Agreement(ours, theirs), cAgreeShare) << AName << " against " << PeerName(peer) << " (the peers agree "
                                                    << peers << ")";
    if (AWrong) {
      const QImage wrong = AWrong->Draw(ADpi);
      Keep(wrong, AName + "-wrong");
      EXPECT_LT(Agreement(wrong, theirs), cAgreeShare) << AName << ": the wrong drawing passes against " << PeerName(peer);
    }
  }
  const QImage recorded = AScene.DrawRecorded(ADpi);
  Keep(recorded, AName + "-recorded");
  EXPECT_GE(Agreement(recorded, ours), cAgreeShare) << AName << ": replayed picture against direct drawing";
}

}  // namespace gfxtest
