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
  if (AImage->GetImageType() == stJPX) return;
  AImage->SetState(AState);
  // The unit square with the image's first row at its top, as PDF places it.
  const gfx::TMatrix toDevice = gfx::TMatrix{1, 0, 0, -1, 0, 1}.Then(UserToDevice(*AState));
  try {
    AImage->SaveToBitmap(FImageBits, false, DecodeReduction(*AImage, toDevice));
  } catch (const std::exception&) {
    return;  // an image that cannot be decoded is left out, as a picture that cannot be read
  }
  if (FImageBits.GetPixelFormat() != pf32bit || FImageBits.GetWidth() <= 0 || FImageBits.GetHeight() <= 0) return;
  // An image without masks is opaque: drawn as such, it is copied rather than blended.
  const bool opaque = !AImage->GetImageMask() && !AImage->GetSoftMask() && !AImage->GetMask() &&
                      !AImage->GetHasColorKeyMask();
  const gfx::TImageView view{FImageBits.GetScanLine(0), FImageBits.GetWidth(), FImageBits.GetHeight(),
                             static_cast<int32_t>(FImageBits.GetStride()),
                             opaque ? gfx::TPixelFormat::Bgrx : gfx::TPixelFormat::Bgra};
  // Smoothed where the picture shrinks, sharp squares where it grows (as the peers draw).
  const bool shrinks = std::hypot(toDevice.M11, toDevice.M12) < view.Width ||
                       std::hypot(toDevice.M21, toDevice.M22) < view.Height;
  if (AImage->GetImageMask() && !AImage->GetHasColorKeyMask())
    if (TkxPDPattern* pattern = PatternOf(AState->GetFillColorSpace(), AState->GetFillPattern())) {
      PaintStencilPattern(*AState, *pattern, view, toDevice, shrinks);
      return;
    }
  FGraphics->SetWorldTransform(toDevice);
  FGraphics->DrawImage(view, {0, 0, 1, 1}, shrinks, FFillOpacity / 255);
}

void TkxPDImageDevice::PaintStencilPattern(TkxPDState& AState, TkxPDPattern& APattern, const gfx::TImageView& AMask,
                                           const gfx::TMatrix& AToDevice, bool ASmooth) {
  // The pattern is painted over the image's square into a layer that takes the
  // stencil's coverage as its alpha.
  gfx::TPageBitmap mask(FPixelWidth, FPixelHeight), content(FPixelWidth, FPixelHeight);
  {
    std::unique_ptr<gfx::TGraphics> graphics = mask.BeginPaint();
    graphics->SetAntiAlias(FAllowAntiAlias);
    graphics->SetWorldTransform(AToDevice);
    graphics->DrawImage(AMask, {0, 0, 1, 1}, ASmooth, 1);
  }
  {
    std::unique_ptr<gfx::TGraphics> graphics = content.BeginPaint();
    graphics->SetAntiAlias(FAllowAntiAlias);
    TDiversion diversion(*this, *graphics);
    UseUserSpace(AState);
    gfx::TPath square(gfx::TFillMode::Winding);
    square.MoveTo(0, 0);
    square.LineTo(1, 0);
    square.LineTo(1, 1);
    square.LineTo(0, 1);
    square.CloseFigure();
    PaintPattern(AState, &APattern, square);
  }
  content.ApplyAlphaMask(mask);
  content.DrawOnto(*FGraphics);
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
  auto layer = std::make_unique<TMaskLayer>(FPixelWidth, FPixelHeight);
  layer->Mask.Fill(gfx::cBlack);
  gfx::TGraphics* below = FGraphics;
  const size_t depth = FStateStack.size();
  {
    std::unique_ptr<gfx::TGraphics> maskGraphics = layer->Mask.BeginPaint();
    maskGraphics->SetAntiAlias(FAllowAntiAlias);
    TDiversion diversion(*this, *maskGraphics);
    // The group's own forms are painted, not taken as masks again.
    std::unique_ptr<TkxPDState> group = AState.Copy();
    group->SetGSSMaskOwned(false);
    RunForm(*group, AForm);
  }
  layer->ContentGraphics = layer->Content.BeginPaint();
  layer->ContentGraphics->SetAntiAlias(FAllowAntiAlias);
  layer->Below = below;
  layer->Depth = depth;
  FGraphics = layer->ContentGraphics.get();
  FMasks.push_back(std::move(layer));
}

void TkxPDImageDevice::EndSoftMask() {
  std::unique_ptr<TMaskLayer> layer = std::move(FMasks.back());
  FMasks.pop_back();
  layer->ContentGraphics.reset();
  FGraphics = layer->Below;
  layer->Content.ApplyLuminosityMask(layer->Mask);
  layer->Content.DrawOnto(*FGraphics);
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
