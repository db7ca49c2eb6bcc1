// The render device: images, form XObjects and soft masks.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"
#include "engine/render/PDImageDev.h"
#include "engine/render/PDImageDevMask.h"
#include "engine/render/RenderLimits.h"
#include "engine/render/RenderResStrings.h"
#include "platform/rtl/Format.h"

namespace pdcore {

int32_t TkxPDImageDevice::DecodeReduction(TkxPDImage& AImage, const gfx::TMatrix& AToDevice) {
  // Pixels of the image per device pixel, along its sides.
  const double across = std::hypot(AToDevice.M11, AToDevice.M12), down = std::hypot(AToDevice.M21, AToDevice.M22);
  const double width = AImage.GetWidth(), height = AImage.GetHeight();
  if (!(across > 0 && down > 0 && width > 0 && height > 0)) return 0;
  // A hair less than a whole factor counts as that factor (the page's size in points
  // rarely gives whole device pixels).
  const double factor = std::min(width / across, height / down) * (1 + 1e-4);
  // Never coarser than the device: what is decoded is averaged down from there.
  int32_t shift = 0;
  while (shift < 3 && double(2 << shift) <= factor) ++shift;
  return shift;
}

void TkxPDImageDevice::DrawImage(TkxPDState* AState, TkxPDImage* AImage) {
  if (!FGraphics || !AState || !AImage) return;
  // JPEG 2000 data is not decoded here: its coded bytes are no samples, and the image
  // is left out like any that cannot be decoded.
  if (AImage->GetImageType() == stJPX) return FGraphics->ImageNotDrawn(SErrImageJpx);
  AImage->SetState(AState);
  // The unit square with the image's first row at its top, as PDF places it.
  const gfx::TMatrix toDevice = gfx::TMatrix{1, 0, 0, -1, 0, 1}.Then(UserToDevice(*AState));
  try {
    AImage->SaveToBitmap(FImageBits, false, DecodeReduction(*AImage, toDevice));
  } catch (const std::exception& e) {
    // An image that cannot be decoded is left out, as the peers leave it out.
    return FGraphics->ImageNotDrawn(rtl::FormatMessage(SErrImageNotDrawn, {e.what()}));
  }
  if (FImageBits.GetPixelFormat() != pf32bit || FImageBits.GetWidth() <= 0 || FImageBits.GetHeight() <= 0) return;
  const int32_t width = FImageBits.GetWidth(), height = FImageBits.GetHeight();
  // An image without masks is opaque: drawn as such, it is copied rather than blended.
  const bool opaque = !AImage->GetImageMask() && !AImage->GetSoftMask() && !AImage->GetMask() &&
                      !AImage->GetHasColorKeyMask();
  // Over the bitmap every image of the page reuses: a recording keeps a copy, in its
  // smallest form.
  gfx::TImageRef image = gfx::TSharedImage::View({FImageBits.GetScanLine(0), width, height,
                                                  static_cast<int32_t>(FImageBits.GetStride()),
                                                  opaque ? gfx::TPixelFormat::Bgrx : gfx::TPixelFormat::Bgra});
  // Smoothed where the picture shrinks, sharp squares where it grows (as the peers draw).
  const bool shrinks = std::hypot(toDevice.M11, toDevice.M12) < width || std::hypot(toDevice.M21, toDevice.M22) < height;
  if (AImage->GetImageMask() && !AImage->GetHasColorKeyMask())
    if (TkxPDPattern* pattern = PatternOf(AState->GetFillColorSpace(), AState->GetFillPattern())) {
      PaintStencilPattern(*AState, *pattern, std::move(image), toDevice, shrinks);
      return;
    }
  FGraphics->SetWorldTransform(toDevice);
  FGraphics->DrawImage(std::move(image), {0, 0, 1, 1}, shrinks, FFillOpacity / 255);
}

void TkxPDImageDevice::PaintStencilPattern(TkxPDState& AState, TkxPDPattern& APattern, gfx::TImageRef AMask,
                                           const gfx::TMatrix& AToDevice, bool ASmooth) {
  // The pattern is painted over the image's square into a layer that takes the
  // stencil's coverage as its alpha.
  std::unique_ptr<gfx::TLayer> mask = FGraphics->NewLayer(gfx::cTransparent);
  {
    gfx::TDrawTarget& target = mask->GetTarget();
    target.SetAntiAlias(FAllowAntiAlias);
    target.SetWorldTransform(AToDevice);
    target.DrawImage(std::move(AMask), {0, 0, 1, 1}, ASmooth, 1);
  }
  std::unique_ptr<gfx::TLayer> content = FGraphics->NewLayer(gfx::cTransparent);
  {
    gfx::TDrawTarget& target = content->GetTarget();
    target.SetAntiAlias(FAllowAntiAlias);
    TDiversion diversion(*this, target);
    UseUserSpace(AState);
    gfx::TPath square(gfx::TFillMode::Winding);
    square.MoveTo(0, 0);
    square.LineTo(1, 0);
    square.LineTo(1, 1);
    square.LineTo(0, 1);
    square.CloseFigure();
    PaintPattern(AState, &APattern, square);
  }
  FGraphics->DrawLayer(std::move(content), std::move(mask), gfx::TMaskKind::Alpha);
}

void TkxPDImageDevice::DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) {
  if (!FGraphics || !AState || !AForm) return;
  if (AState->GetGSSMaskOwned()) {
    BeginSoftMask(*AState, *AForm);
    return;
  }
  RunForm(*AState, *AForm);
}

void TkxPDImageDevice::RunForm(TkxPDState& AState, TkxPDForm& AForm) {
  // Patterns inside the form are placed in the form's space.
  const TkxPDMatrix* matrix = AForm.GetMatrix();
  FPatternBase.push_back(matrix ? *AState.GetCTM().PreMultiply(*matrix) : AState.GetCTM());
  try {
    DisplayFormXObject(*this, AState, AForm);
  } catch (...) {
    FPatternBase.pop_back();
    throw;
  }
  FPatternBase.pop_back();
}

// ---- Soft masks

void TkxPDImageDevice::BeginSoftMask(TkxPDState& AState, TkxPDForm& AForm) {
  // A mask set again in the same state replaces the one in force.
  if (!FMasks.empty() && FMasks.back()->Depth == FStateStack.size()) EndSoftMask();
  if (FMasks.size() >= static_cast<size_t>(kxMaxSoftMaskDepth)) return;
  auto layer = std::make_unique<TMaskLayer>();
  layer->Mask = FGraphics->NewLayer(gfx::cBlack);
  gfx::TDrawTarget* below = FGraphics;
  const size_t depth = FStateStack.size();
  {
    gfx::TDrawTarget& maskTarget = layer->Mask->GetTarget();
    maskTarget.SetAntiAlias(FAllowAntiAlias);
    TDiversion diversion(*this, maskTarget);
    // The group's own forms are painted, not taken as masks again.
    std::unique_ptr<TkxPDState> group = AState.Copy();
    group->SetGSSMaskOwned(false);
    RunForm(*group, AForm);
  }
  layer->Content = FGraphics->NewLayer(gfx::cTransparent);
  layer->Content->GetTarget().SetAntiAlias(FAllowAntiAlias);
  layer->Below = below;
  layer->Depth = depth;
  FGraphics = &layer->Content->GetTarget();
  FMasks.push_back(std::move(layer));
}

void TkxPDImageDevice::EndSoftMask() {
  std::unique_ptr<TMaskLayer> layer = std::move(FMasks.back());
  FMasks.pop_back();
  FGraphics = layer->Below;
  FGraphics->DrawLayer(std::move(layer->Content), std::move(layer->Mask), gfx::TMaskKind::Luminosity);
}

void TkxPDImageDevice::ClearSoftMask(TkxPDState* /*AState*/) {
  // Masks begun in outer states hold the graphics that states saved since then restore:
  // those end with their states.
  while (!FMasks.empty() && FMasks.back()->Depth >= FStateStack.size()) EndSoftMask();
}

void TkxPDImageDevice::EndSoftMasksAbove(size_t ADepth) {
  while (!FMasks.empty() && FMasks.back()->Depth > ADepth) EndSoftMask();
}

}  // namespace pdcore
