// The render device: axial and radial shadings as gradient brushes of the graphics
// layer, their colours sampled from the shading's function through its colour space.
// Function-based and mesh shadings are not painted.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDFunction.h"
#include "engine/content/PDShadingPattern.h"
#include "engine/document/PDRect.h"
#include "engine/render/PDImageDev.h"
#include "engine/render/RenderLimits.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

uint8_t UnitByte(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  return static_cast<uint8_t>(rtl::PascalRound(std::clamp(AValue, 0.0, 1.0) * 255));
}

// The colour at parameter AT: the function's outputs as components of the space (RGB
// or grey by their number when the space is unknown).
gfx::TColor ColorAt(const TkxPDFunction& AFunction, TkxPDColorSpace* ASpace, double AT, uint8_t AAlpha) {
  TkxDoubleArray in{}, out{};
  in[0] = AT;
  AFunction.Transform(in, out);
  const int32_t n = std::clamp(AFunction.GetOutputSize(), 1, kxMaxFunctionComps);
  if (!ASpace) {
    if (n < 3) return gfx::TColor::FromArgb(AAlpha, UnitByte(out[0]), UnitByte(out[0]), UnitByte(out[0]));
    return gfx::TColor::FromArgb(AAlpha, UnitByte(out[0]), UnitByte(out[1]), UnitByte(out[2]));
  }
  TkxColor color;
  for (int32_t i = 0; i < n; ++i) {
    const double v = std::isfinite(out[size_t(i)]) ? std::clamp(out[size_t(i)], -1e4, 1e4) : 0;
    color.Comps[size_t(i)] = static_cast<int32_t>(rtl::PascalRound(v * 65536));
  }
  TkxRGB rgb;
  ASpace->GetRGB(color, rgb);
  auto byte = [](int32_t AC) { return UnitByte(AC / 65535.0); };
  return gfx::TColor::FromArgb(AAlpha, byte(rgb.R), byte(rgb.G), byte(rgb.B));
}

}  // namespace

bool TkxPDImageDevice::ShadingBrush(TkxPDShadingPattern& AShading, const gfx::TMatrix& APlacement,
                                    gfx::TBrush& ABrush) const {
  const TkxShadingPatternType type = AShading.GetShadingPatternType();
  if (type != ptSHADING_TYPE_2_AXIAL && type != ptSHADING_TYPE_3_RADIAL) return false;
  TkxPDFunction* function = AShading.GetFunction();
  if (!function) return false;
  const TkxDoubleArray domain = AShading.GetDomain();
  const TkxBooleanArray extend = AShading.GetExtend();
  const bool extendStart = extend.size() > 0 && extend[0], extendEnd = extend.size() > 1 && extend[1];
  const TkxDoubleArray c = AShading.GetCoords();
  TkxPDColorSpace* space = AShading.GetColorSpace();
  const uint8_t alpha = static_cast<uint8_t>(std::clamp<int64_t>(rtl::PascalRound(FFillOpacity), 0, 255));
  std::vector<gfx::TGradientStop> stops(static_cast<size_t>(kxShadingSamples));
  for (int32_t i = 0; i < kxShadingSamples; ++i) {
    const double s = static_cast<double>(i) / (kxShadingSamples - 1);
    stops[size_t(i)] = {s, ColorAt(*function, space, domain[0] + (domain[1] - domain[0]) * s, alpha)};
  }
  if (type == ptSHADING_TYPE_2_AXIAL)
    ABrush = gfx::TBrush::Linear(c[0], c[1], c[2], c[3], stops, extendStart, extendEnd, APlacement);
  else
    ABrush = gfx::TBrush::Radial(c[0], c[1], c[2], c[3], c[4], c[5], stops, extendStart, extendEnd, APlacement);
  return true;
}

void TkxPDImageDevice::PaintShading(TkxPDShadingPattern& AShading, const TkxPDMatrix& AShadingCTM,
                                    const gfx::TPath* AArea) {
  const gfx::TMatrix shadingToDevice = ToDevice(AShadingCTM);
  // A path is filled with the brush placed in its space (its edges smoothed); "sh"
  // paints the whole clip.
  gfx::TMatrix placement;
  if (AArea) {
    gfx::TMatrix deviceToUser;
    if (!FGraphics->GetWorldTransform().Invert(deviceToUser)) return;
    placement = shadingToDevice.Then(deviceToUser);
  }
  gfx::TBrush brush;
  try {
    if (!ShadingBrush(AShading, placement, brush)) return;
  } catch (const std::exception&) {
    return;  // a function that cannot be evaluated paints nothing
  }
  const gfx::TStateToken token = FGraphics->Save();
  if (const TkxPDRect* box = AShading.GetBBox()) {
    const gfx::TMatrix user = FGraphics->GetWorldTransform();
    FGraphics->SetWorldTransform(shadingToDevice);
    const double left = std::min(box->GetLeft(), box->GetRight()), top = std::min(box->GetTop(), box->GetBottom());
    FGraphics->IntersectClipRect({left, top, std::fabs(box->GetRight() - box->GetLeft()),
                                  std::fabs(box->GetBottom() - box->GetTop())});
    FGraphics->SetWorldTransform(user);
  }
  if (AArea) {
    FGraphics->FillPath(*AArea, brush);
  } else {
    FGraphics->SetWorldTransform(shadingToDevice);
    FGraphics->FillClip(brush);
  }
  FGraphics->Restore(token);
}

}  // namespace pdcore
