// The render device: page set-up and end, saved states, paths, fills, strokes, clips,
// the pen and the colours.
#include "engine/render/PDImageDev.h"

#include <algorithm>
#include <cmath>

#include "engine/content/PDSeparationColorSpace.h"
#include "engine/content/PDState.h"
#include "engine/render/PDImageDevMask.h"
#include "engine/render/RenderLimits.h"
#include "engine/render/RenderResStrings.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/gfx/GfxPageImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Format.h"

namespace pdcore {

namespace {

// A 16-bit colour component as a byte (65535 → 255, 32768 → 128).
uint8_t ComponentByte(int32_t AValue) {
  // The factor is 255/65536: 65535 gives 254.996, and 32768 gives exactly 127.5 before rounding.
  // Clamping first keeps components outside 16 bits from wrapping round in the byte.
  const int64_t v = rtl::PascalRound(static_cast<double>(std::clamp(AValue, 0, 65535)) * 0.0038909912109375);
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// AAlpha runs from 0 to 255, as Opacity255 delivers it, not from 0 to 1; the components of ARGB
// are 16-bit.
gfx::TColor ColorOf(const TkxRGB& ARGB, double AAlpha) {
  const int64_t alpha = std::clamp<int64_t>(rtl::PascalRound(AAlpha), 0, 255);
  return gfx::TColor::FromArgb(static_cast<uint8_t>(alpha), ComponentByte(ARGB.R), ComponentByte(ARGB.G),
                               ComponentByte(ARGB.B));
}

// A Separation or DeviceN space of the colorant /None paints nothing.
bool NonMarking(const TkxPDColorSpace* ASpace) {
  // The cast gives null for a null space and for spaces of other kinds, so those count as marking.
  const auto* tint = dynamic_cast<const TkxPDTintColorSpace*>(ASpace);
  return tint && tint->IsNonMarking();
}

// An infinite or NaN opacity counts as opaque. The result keeps its fraction (0.25 gives 63.75)
// and is rounded only in ColorOf.
double Opacity255(double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, 0.0, 1.0) * 255 : 255; }

}  // namespace

// The other two constructors delegate here with a null stream and then set their own target, so
// the flags are set in one place. FBitmap decides in StartPage between painting and recording. The
// device begins with a cache lease of its own, so FCache can be used even if UseDocumentCache is
// not called.
TkxPDImageDevice::TkxPDImageDevice(rtl::TStream* AImage, bool AAllowAntiAlias, bool /*AUseGDI*/,
                                   bool /*AUseDualEMFPlus*/)
    : FImage(AImage), FAllowAntiAlias(AAllowAntiAlias), FCache(std::make_unique<TkxPDRenderCacheLease>()) {
  FCIDToGIDNeeded = true;
  FUseShadedFill = true;
  FNeedNonText = true;
  FInterpretType3Chars = true;
  FUseDrawChar = true;
  FUseDrawForm = true;
  FUseTillingPatternFill = true;
  FUpsideDown = true;
  FShowsAnnotations = true;
}

TkxPDImageDevice::TkxPDImageDevice(QImage* ABitmap, bool AAllowAntiAlias)
    : TkxPDImageDevice(static_cast<rtl::TStream*>(nullptr), AAllowAntiAlias) {
  FBitmap = ABitmap;
}

TkxPDImageDevice::TkxPDImageDevice(gfx::TPicture* APicture, bool AAllowAntiAlias)
    : TkxPDImageDevice(static_cast<rtl::TStream*>(nullptr), AAllowAntiAlias) {
  FPicture = APicture;
}

// Nothing is handed over here: the recording of a page abandoned before EndPage is dropped, and
// neither the stream nor the picture receives it.
TkxPDImageDevice::~TkxPDImageDevice() {
  // Layers and surfaces end before the images they paint.
  FMasks.clear();
  FStateStack.clear();
  FPageGraphics.reset();
  FRecorder.reset();
}

void TkxPDImageDevice::UseDocumentCache(TkxPDDocument& ADoc) {
  // FSystemFont points to an entry of the cache's type, so it is cleared before the lease it may
  // belong to is replaced.
  FSystemFont = nullptr;
  FCache = std::make_unique<TkxPDRenderCacheLease>(ADoc);
}

void TkxPDImageDevice::PixelSize(double AWidth, double AHeight, int32_t& APixelWidth, int32_t& APixelHeight) {
  // A hair below a whole number stays that number, as the peers round.
  const double w = std::ceil(std::fabs(AWidth) - 0.001), h = std::ceil(std::fabs(AHeight) - 0.001);
  // The test states what is allowed and negates it, so that a NaN, which fails every comparison,
  // is refused too. The area is multiplied as doubles and cannot overflow an integer.
  if (!(w >= 0 && h >= 0 && w <= kxMaxRenderSide && h <= kxMaxRenderSide && w * h <= double(kxMaxRenderPixels)))
    throw ExRenderError(rtl::FormatMessage(SErrRenderTooLarge, {std::to_string(AWidth), std::to_string(AHeight)}));
  // A side of 612.0005 gives 612 pixels and one of 612.01 gives 613; a side of zero is raised to
  // one pixel.
  APixelWidth = std::max(1, static_cast<int32_t>(w));
  APixelHeight = std::max(1, static_cast<int32_t>(h));
}

void TkxPDImageDevice::StartPage(int32_t /*nPage*/, TkxPDState* AState) {
  if (!AState) return;
  FWidth = AState->GetPageWidth();
  FPageHeight = AState->GetPageHeight();
  AState->SetPageWidth(std::fabs(FWidth));
  AState->SetPageHeight(std::fabs(FPageHeight));
  PixelSize(FWidth, FPageHeight, FPixelWidth, FPixelHeight);
  // ToDevice uses this height as the offset of the flip, so it has to be positive even when the
  // state reported a negative one.
  FPageHeight = std::fabs(FPageHeight);
  EndPage();  // a device used again starts afresh
  if (FBitmap) {
    // Every page starts white.
    *FBitmap = gfx::NewPageImage(FPixelWidth, FPixelHeight, gfx::cWhite);
    // An image that could not be created comes back null and is reported like a page beyond the
    // limits.
    if (FBitmap->isNull())
      throw ExRenderError(rtl::FormatMessage(SErrRenderTooLarge, {std::to_string(FPixelWidth), std::to_string(FPixelHeight)}));
    // The target keeps a pointer into the cache, so the lease must not be replaced while the page
    // is open.
    FPageGraphics = std::make_unique<gfx::TPaintTarget>(*FBitmap, gfx::TMatrix{}, &(*FCache)->GlyphImages);
    FGraphics = FPageGraphics.get();
  } else {
    FRecorder = std::make_unique<gfx::TPictureRecorder>(FPixelWidth, FPixelHeight);
    // The page's own size, of which the picture's frame holds the whole pixels.
    FRecorder->SetContentSize(std::fabs(FWidth), FPageHeight);
    FGraphics = FRecorder.get();
    // The white page is the first thing recorded, so a replayed picture has the same background as
    // a bitmap.
    FGraphics->FillDeviceRect({0, 0, double(FPixelWidth), double(FPixelHeight)}, gfx::cWhite);
  }
  FGraphics->SetAntiAlias(FAllowAntiAlias);
  // Marks the state before any content, to which ResetDevice returns.
  FPageToken = FGraphics->Save();
  FStarted = true;
  FPageCTM.Assign(AState->GetCTM());
  // The fonts of an earlier page are gone; their programs stay read.
  (*FCache)->Glyphs.ForgetFonts();
  FSystemFont = nullptr;
  FWidgetSpace = false;
  FPatternBase.assign(1, FPageCTM);
  FPen = gfx::TPen{};
  FFillColor = gfx::cWhite;
  // The opacities need a value before UpdateAll, because the colour updates build their alpha from
  // the opacity held at that moment.
  FFillOpacity = FStrokeOpacity = 255;
  UpdateAll(AState);
}

void TkxPDImageDevice::EndPage() {
  // Makes a second call, or one before StartPage, do nothing. StartPage relies on this when it
  // calls EndPage on a fresh device.
  if (!FStarted) return;
  FStarted = false;
  while (!FMasks.empty()) EndSoftMask();
  FStateStack.clear();
  FPageGraphics.reset();
  FGraphics = nullptr;
  if (FRecorder) {
    const gfx::TPicture picture = FRecorder->Finish();
    FRecorder.reset();
    if (FPicture) *FPicture = picture;
    if (FImage) {
      // Written at the stream's current position and not rewound; RenderToMetafile does that
      // itself.
      const QByteArray bytes = gfx::SavePicture(picture);
      FImage->WriteBuffer(bytes.constData(), bytes.size());
    }
  }
}

// ---- Coordinates

gfx::TMatrix TkxPDImageDevice::ToDevice(const TkxPDMatrix& ACTM) const {
  gfx::TMatrix m{ACTM.GetM11(), ACTM.GetM12(), ACTM.GetM21(), ACTM.GetM22(), ACTM.GetDx(), ACTM.GetDy()};
  if (FWidgetSpace)
    m = m.Then({FPageCTM.GetM11(), FPageCTM.GetM12(), FPageCTM.GetM21(), FPageCTM.GetM22(), FPageCTM.GetDx(),
                FPageCTM.GetDy()});
  // The flip comes last: with a page height of 800, y = 100 becomes 700. In widget space the
  // state's CTM leads only to page space, so the page's CTM is put between the two.
  return m.Then({1, 0, 0, -1, 0, FPageHeight});
}

TkxPDPattern* TkxPDImageDevice::PatternOf(const TkxPDColorSpace* ASpace, TkxPDPattern* APattern) {
  // Null tells the caller to use the plain colour, whether the space is no pattern space or no
  // pattern is set.
  return ASpace && ASpace->GetMode() == csPattern ? APattern : nullptr;
}

gfx::TMatrix TkxPDImageDevice::UserToDevice(const TkxPDState& AState) const { return ToDevice(AState.GetCTM()); }

// FGraphics is used unchecked, so callers test it first.
void TkxPDImageDevice::UseUserSpace(const TkxPDState& AState) { FGraphics->SetWorldTransform(UserToDevice(AState)); }

// ---- Saved states

void TkxPDImageDevice::SaveState(TkxPDState* /*AState*/) {
  // The target is kept with its token because a soft mask may divert FGraphics to a layer before
  // the matching restore, and a token belongs to the target that issued it.
  if (FGraphics) FStateStack.push_back({FGraphics, FGraphics->Save()});
}

void TkxPDImageDevice::RestoreState(TkxPDState* AState) {
  if (!FStateStack.empty()) {
    // The entry is popped before masks are ended, so the stack's size is the depth of the
    // enclosing state: with three saved states, masks above depth 2 end. They end before the
    // target itself is restored.
    const TSaved saved = FStateStack.back();
    FStateStack.pop_back();
    // A soft mask set inside the state that ends now ends with it.
    EndSoftMasksAbove(FStateStack.size());
    saved.Graphics->Restore(saved.Token);
  }
  // The pen, colours and opacities are members of the device, which the target's Restore does not
  // bring back, so they are read again from AState. This also happens when no saved state was
  // left.
  if (AState) UpdateAll(AState);
}

void TkxPDImageDevice::ResetDevice(TkxPDState* AState) {
  TkxPDExportDevice::ResetDevice(AState);
  while (!FStateStack.empty()) RestoreState(AState);
  // What the content left in force (a transformation, a clip outside q/Q) ends too: the
  // widgets that follow are drawn in page space.
  if (FGraphics && FMasks.empty()) {
    // The token is used up by Restore, so a new one is saved for the next reset. With a mask open,
    // FGraphics may be a layer, while FPageToken was issued by the page's target.
    FGraphics->Restore(FPageToken);
    FPageToken = FGraphics->Save();
  }
  // From here ToDevice adds the page's CTM itself. The pattern base therefore becomes the
  // identity; keeping the page's CTM there as well would apply it twice.
  FWidgetSpace = true;
  FPatternBase.assign(1, TkxPDMatrix());
}

// ---- The pen and the colours

void TkxPDImageDevice::UpdateLineJoin(TkxPDState* AState) {
  // A value other than 0, 1 or 2 keeps the join already in the pen; UpdateLineCap treats caps the
  // same way.
  switch (AState->GetLineJoin()) {
    case 0: FPen.Join = gfx::TLineJoin::Miter; break;
    case 1: FPen.Join = gfx::TLineJoin::Round; break;
    case 2: FPen.Join = gfx::TLineJoin::Bevel; break;
    default: break;
  }
}

void TkxPDImageDevice::UpdateLineCap(TkxPDState* AState) {
  switch (AState->GetLineCap()) {
    case 0: FPen.Cap = gfx::TLineCap::Flat; break;
    case 1: FPen.Cap = gfx::TLineCap::Round; break;
    case 2: FPen.Cap = gfx::TLineCap::Square; break;
    default: break;
  }
}

void TkxPDImageDevice::UpdateMiterLimit(TkxPDState* AState) { FPen.MiterLimit = AState->GetMiterLimit(); }
void TkxPDImageDevice::UpdateLineWidth(TkxPDState* AState) { FPen.Width = AState->GetLineWidth(); }

void TkxPDImageDevice::UpdateFillColor(TkxPDState* AState) {
  TkxRGB rgb;
  AState->GetFillRGB(rgb);
  // A non-marking space gets alpha 0 rather than a separate case, so the fill calls run as usual
  // and leave nothing visible.
  FFillColor = ColorOf(rgb, NonMarking(AState->GetFillColorSpace()) ? 0 : FFillOpacity);
}

void TkxPDImageDevice::UpdateStrokeColor(TkxPDState* AState) {
  TkxRGB rgb;
  AState->GetStrokeRGB(rgb);
  FPen.Color = ColorOf(rgb, NonMarking(AState->GetStrokeColorSpace()) ? 0 : FStrokeOpacity);
}

void TkxPDImageDevice::UpdateFillOpacity(TkxPDState* AState) {
  // The alpha is baked into FFillColor, so a new opacity takes effect only once the colour is
  // rebuilt.
  FFillOpacity = Opacity255(AState->GetFillOpacity());
  UpdateFillColor(AState);
}

void TkxPDImageDevice::UpdateStrokeOpacity(TkxPDState* AState) {
  FStrokeOpacity = Opacity255(AState->GetStrokeOpacity());
  UpdateStrokeColor(AState);
}

// Dashes are read from the state for each stroke and put into a copy, so FPen itself never holds
// them. The count is limited to the array's size before it is used as an iterator offset; a
// negative count gives no dashes, and a non-finite phase becomes 0.
gfx::TPen TkxPDImageDevice::StrokePen(const TkxPDState& AState) const {
  gfx::TPen pen = FPen;
  TkxDashArray dash;
  int32_t count = 0;
  double phase = 0;
  AState.GetLineDash(dash, count, phase);
  count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(dash.size()));
  pen.Dash.assign(dash.begin(), dash.begin() + count);
  pen.DashPhase = std::isfinite(phase) ? phase : 0;
  return pen;
}

// ---- Paths

gfx::TPath TkxPDImageDevice::BuildPath(const TkxPDState& AState, gfx::TFillMode AMode) const {
  gfx::TPath path(AMode);
  const TkxPDPath& source = AState.GetPath();
  for (int32_t s = 0; s < source.SubPathCount(); ++s) {
    const TkxPDSubPath* sub = source.GetSubPath(s);
    if (!sub) continue;
    path.MoveTo(sub->X(0), sub->Y(0));
    int32_t p = 0;
    for (int32_t n = 0; n < sub->NumPoints(); ++n) {
      // p is the index of the segment's start point, and the flag at p + 1 tells a curve from a
      // line. A line moves p by one and a curve by three, past its two control points: a line
      // followed by a curve takes p from 0 to 1 to 4.
      if (sub->Curve(p + 1)) {
        path.BezierTo(sub->X(p + 1), sub->Y(p + 1), sub->X(p + 2), sub->Y(p + 2), sub->X(p + 3), sub->Y(p + 3));
        p += 3;
      } else {
        path.LineTo(sub->X(p + 1), sub->Y(p + 1));
        p += 1;
      }
    }
    // Every closed subpath is a closed figure, so that its corners join rather than cap.
    if (sub->IsClosed()) path.CloseFigure();
  }
  return path;
}

void TkxPDImageDevice::FillWith(TkxPDState& AState, gfx::TFillMode AMode) {
  if (!FGraphics) return;
  UseUserSpace(AState);
  const gfx::TPath path = BuildPath(AState, AMode);
  if (TkxPDPattern* pattern = PatternOf(AState.GetFillColorSpace(), AState.GetFillPattern())) {
    PaintPattern(AState, pattern, path);
    return;
  }
  FGraphics->FillPath(path, gfx::TBrush(FFillColor));
}

// The two fills differ only in mode: of two nested squares drawn in the same direction, Winding
// fills the inner one too, while Alternate leaves it as a hole.
void TkxPDImageDevice::Fill(TkxPDState* AState) { FillWith(*AState, gfx::TFillMode::Winding); }
void TkxPDImageDevice::EvenOddFill(TkxPDState* AState) { FillWith(*AState, gfx::TFillMode::Alternate); }

void TkxPDImageDevice::Stroke(TkxPDState* AState) {
  if (!FGraphics) return;
  UseUserSpace(*AState);
  const gfx::TPath path = BuildPath(*AState, gfx::TFillMode::Winding);
  const gfx::TPen pen = StrokePen(*AState);
  if (TkxPDPattern* pattern = PatternOf(AState->GetStrokeColorSpace(), AState->GetStrokePattern())) {
    // A pattern paints the area the stroke covers.
    const gfx::TStateToken token = FGraphics->Save();
    FGraphics->IntersectClipStroke(path, pen);
    // The path is empty because the area is already set by the clip; the Restore after it keeps
    // that clip from limiting later drawing.
    PaintPattern(*AState, pattern, gfx::TPath());
    FGraphics->Restore(token);
    return;
  }
  FGraphics->StrokePath(path, pen);
}

void TkxPDImageDevice::Clip(TkxPDState* AState) {
  if (!FGraphics) return;
  UseUserSpace(*AState);
  // Intersecting can only shrink the clip; it widens again when RestoreState or ResetDevice
  // restores an earlier state.
  FGraphics->IntersectClip(BuildPath(*AState, gfx::TFillMode::Winding));
}

void TkxPDImageDevice::EvenOddClip(TkxPDState* AState) {
  TkxPDExportDevice::EvenOddClip(AState);
  if (!FGraphics) return;
  UseUserSpace(*AState);
  FGraphics->IntersectClip(BuildPath(*AState, gfx::TFillMode::Alternate));
}

void TkxPDImageDevice::ClipToStrokePath(TkxPDState* AState) {
  if (!FGraphics) return;
  UseUserSpace(*AState);
  // Uses the same pen as Stroke, dashes included, so the clip follows what a stroke of this path
  // would cover.
  FGraphics->IntersectClipStroke(BuildPath(*AState, gfx::TFillMode::Alternate), StrokePen(*AState));
}

}  // namespace pdcore
